// The single-calculation analysis display: three pages per pass.
#include "shell/program.h"

namespace orba {

void Orba36::analysisDisplay() {}

}  // namespace orba
