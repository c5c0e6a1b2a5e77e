// The parameters of the interactive program after start-up on the built-in
// defaults (Colorado to London), on 15 June 2024 at 14:30 GMT.
#pragma once

#include "settings/params.h"

namespace orba::testing {

Params sampleParams();
// The built-in defaults at the script backend's clock, 31 December 1999 at
// 22:30: the parameters of a screen test driven by a key script.
Params scriptClockParams();

}  // namespace orba::testing
