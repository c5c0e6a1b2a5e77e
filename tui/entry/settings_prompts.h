// The screens' side of the settings file: a load or a save, and the messages
// its result calls for.
#pragma once

#include <string>

#include "screen/screen.h"
#include "settings/params.h"
#include "tui/state.h"

namespace orba {

// Loads the settings file at path into p (readSettingsFile).
// fromSetupDefaults: the load of set-up option D, which may ask whether to
// keep the date and time (sets m.TIMESRC to Stored or Clock). Empties
// m.SETUPKEY. A file that exists but cannot be read shows
// "FATAL ERROR, CODE #" and throws ProgramEnd.
void loadSettings(Screen& s, Params& p, MainState& m, const std::string& path, bool fromSetupDefaults = false);

// Saves the parameters to the settings file at path (writeSettingsFile).
// Returns 0, or kDiskFull / kPermissionDenied (write-protected) after showing
// the three-line message; any other failure shows "FATAL ERROR, CODE #" and
// throws ProgramEnd.
int saveSettings(Screen& s, const Params& p, const std::string& path);

}  // namespace orba
