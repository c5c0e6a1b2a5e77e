// Golden screen files: all 25 rows of a screen, compared as text.
#pragma once

#include <string>

namespace orba::testing {

// Compares the screen with tests/golden/<name>.txt; ORBA_UPDATE_GOLDEN=1 rewrites it.
void expectGolden(const std::string& screenText, const std::string& name);

}  // namespace orba::testing
