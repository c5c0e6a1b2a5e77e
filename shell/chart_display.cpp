// The time-frequency chart display: two pages of 12 hours, and its printed form.
#include "shell/program.h"

namespace orba {

void Orba36::chartDisplay() {}

}  // namespace orba
