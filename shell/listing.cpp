// The diagnostic variable listing called from the path set-up.
#include "shell/program.h"

namespace orba {

void Orba36::prepareEngine(Engine& engine) { (void)engine; }

}  // namespace orba
