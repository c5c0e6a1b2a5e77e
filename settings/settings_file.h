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

#include "settings/params.h"

namespace orba {

// The program's base name, used in the title band, the settings file name and messages.
inline constexpr const char* kProgramName = "ORBA36";

// "ORBA36.INI": the program's base name and ".INI".
std::string settingsFileName();

// The 62 lines of the file for the present parameters, each ended by CR LF.
std::string settingsText(const Params& p);

// Takes the items of a file's text into p, in the order of the 62 lines, over
// the fields' present values; returns how many items were read and usable.
int readSettingsItems(const std::string& text, Params& p);

// The range rules, code checks and site separation applied after every load.
void settleSettings(Params& p);

// What a load or a save of the file came to: a file error code of
// files/file_errors.h and the system's error number behind it.
struct SettingsResult {
  int code = 0;        // 0: done
  int reason = 0;      // errno of the failure
  bool found = false;  // a load read an existing file; a save wrote one
  explicit operator bool() const { return code == 0; }
};

// Loads the settings file at path (ORBA36.INI) into p: the built-in defaults,
// the file's items over them, then settled. A missing file gives the built-in
// defaults; so does a file that exists but cannot be read, whose code is
// returned. Empties LTAG and derives SSN either way.
SettingsResult readSettingsFile(Params& p, const std::string& path);

// Writes the parameters to the settings file at path (its missing folders
// made first) through a temporary file that is renamed over the old one, so
// a failed save leaves the old file whole.
SettingsResult writeSettingsFile(const Params& p, const std::string& path);

// "PATH cannot be DOING: REASON", the system's words for a failure.
std::string settingsFailureText(const SettingsResult& r, const std::string& path, const char* doing);

}  // namespace orba
