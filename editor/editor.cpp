// The location editor's screens: menu, lists, update, delete and new entry.
#include "editor/editor.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "screen/field_reader.h"
#include "screen/keys.h"
#include "settings/colours.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

// Ends the program from inside a screen; run() turns it into the exit status.
struct ProgramEnd {
  int status;
};

// First characters a country list can start with: no Q (the coordinate
// record) and no 0.
constexpr std::string_view kListKeys = "ABCDEFGHIJKLMNOPRSTUVWXYZ123456789";
// Keys of a prefix to look for.
constexpr std::string_view kSearchKeys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Keys of a corrected or new prefix.
constexpr std::string_view kPrefixKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";

bool oneOf(int key, std::string_view keys) {
  return key > 0 && key < 128 && keys.find(char(key)) != std::string_view::npos;
}

// The system's own text for a file error.
std::string errorText(int code) {
  switch (code) {
    case kFileNotFound: return "File not found";
    case kDiskFull: return "Disk full";
    case kInputPastEnd: return "Input past end of file";
    case kPermissionDenied: return "Permission denied";
    default: return "Error " + std::to_string(code);
  }
}

}  // namespace

Editor::Editor(Screen& screen, std::string path) : s(screen), path_(std::move(path)) {}

int Editor::run() {
  try {
    for (;;) {
      int k = menu();
      if (k == 'X') break;
      if (k == 'L' || k == 'S')
        list(k);
      else
        edit(k);
    }
  } catch (const ProgramEnd& end) { return end.status; }
  s.color(defaultColour(Role::ShellText), defaultColour(Role::ShellGround));
  s.cls();
  s.present();
  return 0;
}

void Editor::header() {
  s.showCursor(false);
  s.color(defaultColour(Role::Label), defaultColour(Role::Page));
  s.cls();
  s.color(defaultColour(Role::BarText), defaultColour(Role::Bar));
  s.print(std::string(4 * kCols, ' '));
  s.locate(2, 9);
  s.print("QUORVANE");
  s.locate(3, 20);
  s.print(" Editor for Country Data File");
  s.print("     (V.4)");
  s.color(defaultColour(Role::Label), defaultColour(Role::Page));
  s.locate(5, 1);
}

int Editor::menu() {
  header();
  s.newline();
  for (const char* line : {"To obtain a list of countries,   enter L", "To obtain a list of U.S. states, enter S",
                           "To update a country now listed,  enter U", "To delete a country now listed,  enter D",
                           "To put a new country in the list enter N"}) {
    s.newline();
    s.tab(17);
    s.println(line);
  }
  s.newline();
  s.newline();
  s.tab(20);
  s.print("To exit from this program, enter X ");
  for (;;) {
    int k = upperKey(s.key());
    if (oneOf(k, "LSUDNX")) return k;
    s.beep();
  }
}

// Checks the file before a list or a search. A missing file, or one shorter
// than one record, ends the program; it is never created by the check, so
// there is nothing to delete.
void Editor::checkFile(bool forList) {
  QthResult r;
  qthCount(path_, &r);
  if (r) return;
  if (r.error != kFileNotFound) systemError(r);
  const char* first = "File ORBA.QTH must be on same drive as ORBAQTH.EXE.";
  const char* second =
      forList ? "See instructions in ORBA.ASC and restart." : "See instructions in ORBAxx.DOC and restart.";
  s.color(defaultColour(Role::ShellText), defaultColour(Role::ShellGround));
  s.cls();
  s.newline();
  s.tab(15);
  s.println(first);
  s.tab(18);
  s.println(second);
  farewell = std::string(first) + "\n" + second + "\n";
  if (!lookedIn.empty()) {
    s.newline();
    s.tab(15);
    s.println("Looked for ORBA.QTH in:");
    farewell += "\nLooked for ORBA.QTH in:\n";
    for (const auto& place : lookedIn) {
      s.tab(17);
      s.println(place);
      farewell += "  " + place + "\n";
    }
  }
  s.present();
  throw ProgramEnd{1};
}

// Any other failure of a file operation ends the program with the system's
// text for it.
void Editor::systemError(const QthResult& failure) {
  // The text of the call that failed; the code's own text when no call gave one.
  const std::string text = failure.systemError != 0 ? failure.systemText() : errorText(failure.error);
  s.showCursor(false);
  s.color(defaultColour(Role::ShellText), defaultColour(Role::ShellGround));
  s.cls();
  s.println(text);
  s.print("Hit any key to return to system");
  farewell = text + "\n";
  try {
    s.key();
  } catch (const InputEnded&) {}
  throw ProgramEnd{1};
}

int Editor::writeRecord(int number, const QthRecord& read, QthRecord r, QthStale* stale) {
  r.prefix = fixedWidth(r.prefix, 4);
  r.name = fixedWidth(r.name, 24);
  const QthReplaced written = qthReplace(path_, number, read, r);
  if (!written.result) systemError(written.result);
  if (stale) *stale = written.stale;
  return written.number;
}

void Editor::listHeading(bool states) {
  header();
  s.newline();
  s.tab(14);
  s.print(states ? "State" : "Prefix");
  s.tab(30);
  s.print("Latitude");
  s.tab(40);
  s.print("Longitude");
  s.tab(52);
  s.println("Name");
  s.newline();
}

void Editor::list(int menuKey) {
  const bool states = menuKey == 'S';
  char first = 'S';
  while (!states) {
    header();
    s.newline();
    s.newline();
    s.tab(11);
    s.println("Enter the first character of the prefix of interest.");
    int k = upperKey(s.key());
    if (oneOf(k, kListKeys)) {
      first = char(k);
      break;
    }
    s.newline();
    s.newline();
    s.tab(14);
    s.println("The character must be alphanumeric (but not Q).");
    s.pauseForMessage(2);
  }
  checkFile(true);
  listHeading(states);
  const int count = qthCount(path_);
  int shown = 0;
  for (int n = 1; n <= count; ++n) {
    QthRecord r;
    QthResult result = qthRead(path_, n, r);
    if (!result) systemError(result);
    const std::string prefix = prefixKey(r.prefix);
    if (prefix.empty() || prefix[0] != first || isStatePrefix(prefix) != states) continue;
    s.tab(15);
    s.print(states ? prefix.substr(2) : prefix);
    s.tab(30);
    s.number(r.lat);
    s.tab(40);
    s.number(r.lon);
    s.tab(50);
    s.println(r.name);
    if (++shown == 14) {
      shown = 0;
      s.newline();
      s.tab(16);
      s.print("Press SPACE to continue, <CR> to return.");
      for (;;) {
        int k = s.key();
        if (k == ' ') break;
        if (k == kKeyEnter) return;
      }
      listHeading(states);
    }
  }
  s.newline();
  s.tab(22);
  s.print("Press SPACE to continue.");
  while (s.key() != ' ') {}
}

void Editor::editIntro(int menuKey) {
  header();
  s.newline();
  s.newline();
  if (menuKey == 'N') {
    s.tab(19);
    s.println("Enter data for new country as requested.");
    s.tab(15);
    s.println("North and West +ve degrees, South and East -ve.");
  } else if (menuKey == 'U') {
    for (const char* line : {"Enter the prefix for the country you want to update. If you don't",
                             "know whether it already exists, enter an asterisk (*) to escape,",
                             "and then use option 'L'.  Enter any other character to continue."}) {
      s.tab(7);
      s.println(line);
    }
  } else {
    s.tab(12);
    s.println("Enter the prefix for the country you wish to delete.");
  }
}

// Reads the prefix to look for. Returns false when the user escapes with "*".
bool Editor::askPrefix(int menuKey, std::string& wanted) {
  for (;;) {
    editIntro(menuKey);
    s.newline();
    s.tab(19);
    s.print(" COUNTRY (or State) PREFIX    ");
    s.showCursor(true);
    wanted.clear();
    bool refused = false;
    while (wanted.size() < 4) {
      int k = upperKey(s.key());
      if (k == '*') return false;
      if (k == kKeyEnter) {
        if (!wanted.empty()) break;
        s.beep();
        continue;
      }
      if (!oneOf(k, kSearchKeys)) {
        refused = true;
        break;
      }
      s.putChar(std::uint8_t(k));
      wanted.push_back(char(k));
    }
    s.showCursor(false);
    if (!refused) return true;
    s.newline();
    s.newline();
    s.tab(17);
    s.println("Prefix must be alpha-numeric. Please re-enter.");
    s.pauseForMessage(2);
  }
}

// Adds ('N'), updates ('U') or deletes ('D') an entry: the entry is found or
// made, shown, corrected and, once the user confirms, written.
void Editor::edit(int menuKey) {
  std::string wanted;
  if (menuKey == 'N')
    editIntro(menuKey);
  else if (!askPrefix(menuKey, wanted))
    return;
  checkFile(false);

  int number = 0;
  QthRecord current;
  if (!entryToEdit(menuKey, wanted, number, current)) return;
  // The record as read: the save checks that the file still holds it.
  const QthRecord read = current;
  entryHeading(menuKey, current);
  if (menuKey == 'D')
    current = deletedRecord();
  else
    enterFields(menuKey, current);
  confirmAndWrite(menuKey, number, read, current);
}

// The entry the edit works on: a new record's place (a deleted record found
// there is written back as it is), or the first entry matching the prefix
// wanted. False, after saying so, when none matches.
bool Editor::entryToEdit(int menuKey, const std::string& wanted, int& number, QthRecord& current) {
  if (menuKey == 'N') {
    QthResult result;
    number = qthNewPlace(path_, &result, &current);
    if (!result) systemError(result);
    if (prefixKey(current.prefix) == kDeletedPrefix) number = writeRecord(number, current, current);
    return true;
  }
  QthSearch found = qthSearch(path_, wanted);
  if (!found.result) systemError(found.result);
  if (!found.matched) {
    s.newline();
    s.newline();
    s.tab(10);
    s.println("No matching data. Use 'L' option from Main Menu.");
    s.pause(2);
    return false;
  }
  number = found.number;
  current = found.record;
  return true;
}

// The update's note, the columns' heading and, but for a new entry, the
// entry as it stands.
void Editor::entryHeading(int menuKey, const QthRecord& current) {
  s.newline();
  s.newline();
  if (menuKey == 'U') {
    for (const char* line : {"You can now correct the latitude, longitude or the country name.",
                             "North or West are +ve degrees, East or South -ve.  Please enter",
                             "the new data below.  To accept any existing values,  enter <CR>"}) {
      s.tab(7);
      s.println(line);
    }
  }
  s.newline();
  s.tab(10);
  s.println("Data      PREFIX   LATITUDE  LONGITUDE        COUNTRY NAME");
  if (menuKey != 'N') {
    s.newline();
    s.tab(8);
    s.print("Existing");
    s.tab(21);
    s.print(prefixKey(current.prefix));
    s.tab(30);
    s.number(current.lat);
    s.tab(40);
    s.number(current.lon);
    const std::string name = nameKey(current.name);
    s.tab(63 - int(name.size()) / 2);
    s.println(name);
  }
}

// The entry row of an update or a new entry: each field left empty keeps the
// value current holds.
void Editor::enterFields(int menuKey, QthRecord& current) {
  if (menuKey == 'U') {
    s.tab(8);
    s.print("Corrected");
  } else {
    s.newline();
    s.newline();
    s.tab(8);
    s.print("New Entry");
  }
  const int row = s.row();
  // A field that ends by itself (the prefix at its fourth key, a
  // coordinate at its decimal) moves on at once; an Enter typed next
  // confirms it and is dropped by the field it moved to.
  bool ended = false;
  const std::string prefix = prefixField(row, menuKey == 'N', ended);
  const std::string lat = numberField(row, 30, 7, 5, kLatitudeRule, ended, ended);
  const std::string lon = numberField(row, 40, 8, 6, kLongitudeRule, ended, ended);
  const std::string name = nameField(row, ended);
  if (!prefix.empty()) current.prefix = prefix;
  if (!lat.empty()) current.lat = float(std::strtod(lat.c_str(), nullptr));
  if (!lon.empty()) current.lon = float(std::strtod(lon.c_str(), nullptr));
  if (!name.empty()) current.name = name;
}

// Asks to save (or, for a delete, to be certain); S writes the record, unless
// another program has changed or deleted it since it was read.
void Editor::confirmAndWrite(int menuKey, int number, const QthRecord& read, const QthRecord& current) {
  s.newline();
  s.newline();
  if (menuKey == 'D') {
    s.tab(10);
    s.println("If you are certain you want to delete this entry then");
    s.tab(13);
    s.print("enter S to do so, any other character to escape.");
  } else {
    s.tab(13);
    s.print("Enter S to save to file, anything else to return.");
  }
  if (upperKey(s.key()) != 'S') return;
  QthStale stale = QthStale::None;
  if (writeRecord(number, read, current, &stale) != 0) return;
  s.newline();
  s.newline();
  s.tab(6);
  s.print(std::string("This entry was ") + (stale == QthStale::Changed ? "changed" : "deleted") +
          " by another program meanwhile; " + (menuKey == 'D' ? "nothing deleted." : "not saved."));
  s.pause(2);
}

// Blanks a field of the entry row in the entry colours; typing starts one
// column further on.
void Editor::blankField(int row, int col, int width) {
  s.color(defaultColour(Role::FieldText), defaultColour(Role::Field));
  s.locate(row, col);
  s.print(std::string(std::size_t(width), ' '));
  s.locate(row, col + 1);
}

// A refused key starts the field again. A new record must have a prefix:
// Enter on an empty field sounds the bell and the keys are read again.
std::string Editor::prefixField(int row, bool required, bool& ended) {
  for (;;) {
    blankField(row, 20, 6);
    FieldKeys keys;
    keys.maxKeys = 4;
    keys.upperCase = true;
    keys.emptyEnterRefused = required;
    keys.takes = [](const std::string& text, int k) { return oneOf(k, kPrefixKeys) && !(text.empty() && k == 'Q'); };
    const std::optional<std::string> text = readField(s, keys, &ended);
    s.color(defaultColour(Role::Label), defaultColour(Role::Page));
    if (text) return *text;
  }
}

// Digits, a leading "-" and one "."; the entry ends at the first digit after
// the point, so a value carries at most one decimal.
std::string Editor::numberKeys(int row, int col, int width, std::size_t maxKeys, bool dropEnter, bool& ended) {
  for (;;) {
    blankField(row, col, width);
    FieldKeys keys;
    keys.maxKeys = maxKeys;
    keys.takes = [](const std::string& t, int k) { return isDigitKey(k) || isLeadingMinus(t, k) || isOnePoint(t, k); };
    keys.endsAfter = endsAtFirstDecimal;
    keys.afterAutomaticEnd = std::exchange(dropEnter, false);  // the field asked again takes an Enter
    const std::optional<std::string> text = readField(s, keys, &ended);
    s.color(defaultColour(Role::Label), defaultColour(Role::Page));
    if (text) return *text;
  }
}

// A typed value outside the rule's range is refused with its message two rows
// below the entry row. The value is compared as it will be stored.
std::string Editor::numberField(int row, int col, int width, std::size_t maxKeys, const ParamRule& rule, bool dropEnter,
                                bool& ended) {
  for (;;) {
    std::string text = numberKeys(row, col, width, maxKeys, std::exchange(dropEnter, false), ended);
    if (text.empty() || rule.holds(float(std::strtod(text.c_str(), nullptr)))) return text;
    s.color(defaultColour(Role::RefusalText), defaultColour(Role::Refusal));
    s.locate(row + 2, 18);
    s.print(" ");
    s.print(rule.message);
    s.pauseForMessage(3);
    // The message goes as a whole, with the blank in front of it.
    s.color(defaultColour(Role::Label), defaultColour(Role::Page));
    s.locate(row + 2, 18);
    s.print(std::string(52, ' '));
  }
}

// Any printable character; a control key (backspace, character 0 or 127
// among them) starts the field again, so the file keeps printable names. A
// key outside ASCII (a letter such as "ç", an arrow) is refused with the bell
// and what was typed is kept.
std::string Editor::nameField(int row, bool dropEnter) {
  for (;;) {
    blankField(row, 50, 26);
    FieldKeys keys;
    keys.maxKeys = 24;
    keys.unknown = Refusal::Bell;
    keys.afterAutomaticEnd = std::exchange(dropEnter, false);
    const std::optional<std::string> text = readField(s, keys);
    s.color(defaultColour(Role::Label), defaultColour(Role::Page));
    if (text) return *text;
  }
}

}  // namespace orba
