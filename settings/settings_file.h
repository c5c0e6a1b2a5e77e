// The settings file ORBA36.INI: the user's own defaults between runs, as 62
// lines of comma-separated items (quoted texts, plain numbers), CR LF ended.
//
// A damaged file never stops the program. Loading starts from the built-in
// defaults; each item is then taken in order, and an item that is missing
// (the file ended early) or of the wrong type (a number that does not read as
// one) leaves that field at its built-in default. PVAR, which has no built-in
// default, keeps its present value when it is not read. After reading, every
// value outside its accepted range goes back to its built-in default, an
// unknown code (antenna, zone, presentation, site noise) takes the default
// code, and the site separation is applied, so that no edited file can make a
// calculation divide by zero.
#pragma once

#include <string>

#include "screen/screen.h"
#include "settings/params.h"
#include "settings/state.h"

namespace orba {

// "ORBA36.INI": the program's base name and ".INI".
std::string settingsFileName();

// The 62 lines of the file for the present parameters, each ended by CR LF.
std::string settingsText(const Params& p);

// Takes the items of a file's text into p, in the order of the 62 lines, over
// the fields' present values; returns how many items were read and usable.
int readSettingsItems(const std::string& text, Params& p);

// The range rules, code checks and site separation applied after every load.
void settleSettings(Params& p);

// Loads the settings file at path (ORBA36.INI) into p, or the built-in defaults when there is none.
// fromSetupDefaults: the load of set-up option D, which may ask whether to
// keep the date and time (sets m.TIMESRC to Stored or Clock). Empties LTAG and
// m.SETUPKEY and derives SSN. A file that exists but cannot be opened shows
// "FATAL ERROR, CODE #" and throws ProgramEnd.
void loadSettings(Screen& s, Params& p, MainState& m, const std::string& path, bool fromSetupDefaults = false);

// Writes the parameters to the settings file at path (its missing folders
// made first) through a temporary file that is
// renamed over the old one, so a failed save leaves the old file whole.
// Returns 0, or kDiskFull / kPermissionDenied (write-protected) after showing the
// three-line message; any other failure shows "FATAL ERROR, CODE #" and throws
// ProgramEnd.
int saveSettings(Screen& s, const Params& p, const std::string& path);

}  // namespace orba
