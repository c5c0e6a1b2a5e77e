// The parameters of the interactive program after start-up on the built-in
// defaults (Colorado to London), on 15 June 2024 at 14:30 GMT.
#pragma once

#include "settings/params.h"

namespace orba::testing {

Params sampleParams();

}  // namespace orba::testing
