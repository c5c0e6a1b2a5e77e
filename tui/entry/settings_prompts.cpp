// The messages of a settings load or save, and the time question of set-up
// option D.
#include "tui/entry/settings_prompts.h"

#include <cstdio>

#include "cliwords/errors.h"
#include "files/file_errors.h"
#include "screen/keys.h"
#include "settings/settings_file.h"
#include "text/number_format.h"
#include "tui/header.h"

namespace orba {

namespace {

// Ends the program; the message stays readable after the terminal is given
// back, with the file and the system's reason on stderr.
[[noreturn]] void fatal(Screen& s, const SettingsResult& r, const std::string& path, const char* doing) {
  const std::string message = "FATAL ERROR, CODE #" + freeNumberText(r.code);
  s.tab(26);
  s.print(message);
  s.newline();
  s.pause(3);
  // The 25 blanks put the message at column 26, where tab(26) put it on the screen.
  throw ProgramEnd{1, std::string(25, ' ') + message + "\n", messageText(settingsFailureText(r, path, doing)) + "\n"};
}

}  // namespace

void loadSettings(Screen& s, Params& p, MainState& m, const std::string& path, bool fromSetupDefaults) {
  // The file is read before the question below, so TIMETEXT there is the time just loaded.
  const SettingsResult r = readSettingsFile(p, path);
  if (!r) fatal(s, r, path, "read");

  if (fromSetupDefaults) {
    DateTime t = s.now();
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", t.hour % 100, t.minute % 100);
    // Stored "14:30" against a clock at 14:31 brings the question; within the same minute it is
    // skipped and TIMESRC stays as it was. The clock is padded to two digits, 7:05 giving "07:05",
    // so that the texts can compare equal.
    if (p.TIMETEXT != clock) {
      for (;;) {
        showHeader(s, p);
        s.newline();
        s.newline();
        s.newline();
        s.tab(15);
        s.println("To keep the time and date unchanged, enter T");
        s.tab(15);
        s.println("For clock time & date,  enter 'C' or <SPACE>");
        int k = upperKey(s.key());
        // Any key other than T, C or space draws the question again, without a beep.
        if (k == 'T') {
          m.TIMESRC = TimeSource::Stored;
          break;
        }
        if (k == 'C' || k == ' ') {
          m.TIMESRC = TimeSource::Clock;
          break;
        }
      }
    }
  }
  m.SETUPKEY.clear();
}

int saveSettings(Screen& s, const Params& p, const std::string& path) {
  const SettingsResult r = writeSettingsFile(p, path);
  if (r) return 0;
  // Only these two failures come back to the caller, since the user can act on them; fatal does
  // not return, so the lines below serve just these cases.
  if (r.code != kDiskFull && r.code != kPermissionDenied) fatal(s, r, path, "written");
  const std::string blanks(15, ' ');
  s.tab(15);
  s.println("Disk is full or write-protected. Please make" + blanks);
  s.tab(15);
  s.println("space on this disk, or copy ORBA to one with" + blanks);
  s.tab(15);
  s.println("about 750 bytes of free space for " + settingsFileName() + blanks);
  s.pause(3);
  return r.code;
}

}  // namespace orba
