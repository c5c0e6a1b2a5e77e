// The band-openings display: one line per remote prefix, and its printed form.
#include "shell/program.h"

namespace orba {

void Orba36::bandOpeningsDisplay() {}

}  // namespace orba
