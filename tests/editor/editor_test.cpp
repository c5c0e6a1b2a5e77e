// The location editor driven by key scripts on the script backend.
#include "editor/editor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "screen/keys.h"
#include "screen/script_backend.h"
#include "support/folders.h"
#include "tests/locations/file_size_limit.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

// Pads the prefix to 4 and the name to 24 characters with blanks, so that a record built here
// compares equal to one read back from the file: rec("G", ...) has the prefix "G   ". resize also
// cuts, so a fifth prefix character would be dropped without notice.
QthRecord rec(const char* prefix, float lat, float lon, const char* name) {
  QthRecord r{prefix, lat, lon, name};
  r.prefix.resize(4, ' ');
  r.name.resize(24, ' ');
  return r;
}

// Record numbers count from 1 and the tests rely on this order: G is 1, F 2, VK2 3, SM 4, and the
// end marker 8. STNY and STCA are states, "ST" followed by the two-letter code; they share their
// first letter with SM, so a list by S has to tell states from countries. Adding or moving an
// entry shifts the numbers given to record().
std::vector<QthRecord> sampleRecords() {
  return {rec("G", 51.5f, 0.1f, "England"),
          rec("F", 48.9f, -2.3f, "France"),
          rec("VK2", -33.9f, -151.2f, "New South Wales"),
          rec("SM", 59.3f, -18.1f, "Sweden"),
          rec("STNY", 42.7f, 73.8f, "New York"),
          rec("STCA", 38.6f, 121.5f, "California"),
          rec("Q", 0, 0, "Coordinates"),
          endMarker()};
}

// Read in binary, so that a copy taken before a run and one taken after it differ if any byte of
// the file changed. A file that cannot be opened gives an empty string, not an error.
std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An 80-column row built from texts at their columns.
std::string rowOf(std::initializer_list<std::pair<int, std::string>> items) {
  // Columns count from 1: {15, "SM"} fills positions 14 and 15 of the string. Each text replaces
  // as many characters as it is long, which keeps the row at 80 as long as the text ends by column
  // 80. The rest stays blank, so a comparison with rowOf also shows that nothing else stands on
  // the row.
  std::string r(80, ' ');
  for (const auto& [col, text] : items) r.replace(std::size_t(col - 1), text.size(), text);
  return r;
}

// Keeps the screen as it stood at each timed pause.
class RecordingBackend : public ScriptBackend {
 public:
  // Keeps the address of the screen and not its text, so the screen has to live as long as shown
  // is used; in Fixture both are members.
  void present(const Screen& s) override {
    ScriptBackend::present(s);
    shown = &s;
  }
  // The text is copied before the pause, because a message shown for a few seconds may be gone by
  // the time run returns. A present must have come first, since shown starts as null.
  void sleep(double seconds) override {
    pausedScreens.push_back(shown->text());
    ScriptBackend::sleep(seconds);
  }
  // Another program's work, done as the last scripted key is read.
  int readKey() override {
    // keysLeft still counts the key about to be read, so 1 means the last one. std::exchange
    // empties the hook before calling it, so it runs once, and the key is handed over after the
    // hook is done: the editor acts on its answer with the file already changed.
    if (beforeLastKey && keysLeft() == 1) std::exchange(beforeLastKey, nullptr)();
    return ScriptBackend::readKey();
  }
  std::function<void()> beforeLastKey;
  std::vector<std::string> pausedScreens;
  const Screen* shown = nullptr;
};

// Row r of a screen text.
std::string rowIn(const std::string& text, int r) { return text.substr(std::size_t(r - 1) * 81, 80); }

// Gives a test its own script, screen and data file. Rows, columns and record numbers all count
// from 1 in its helpers.
struct Fixture {
  // An empty list creates no file at all, which is how the tests get a missing one. The screen is
  // built on backend, so backend has to stay declared before screen: members are built in the
  // order of their declaration.
  explicit Fixture(const std::vector<QthRecord>& records = sampleRecords()) : screen(backend) {
    const fs::path dir = testing::uniqueFolder("editor");
    // The serial number keeps two fixtures of one test on separate files. What an earlier run left
    // under the same name is removed next, so the missing-file tests really start without one.
    path = (dir / ("ORBA" + std::to_string(serial++) + ".QTH")).string();
    fs::remove(path);
    if (!records.empty()) {
      std::ofstream out(path, std::ios::binary);
      for (const auto& r : records) {
        unsigned char buf[kQthRecordSize];
        encodeRecord(r, buf);
        out.write(reinterpret_cast<const char*>(buf), sizeof buf);
      }
    }
  }

  // Runs the editor from its menu on a key script: the exit status, or -1
  // when the keys ran out with the editor still waiting.
  int run(std::string_view keys) {
    // The keys go behind those already queued, so a test can queue special keys before calling
    // run. Each call builds a new Editor, which starts at the menu, while the screen and the file
    // keep what the last call left.
    backend.type(keys);
    Editor editor(screen, path);
    try {
      int status = editor.run();
      // Copied while the editor still exists. When the keys run out this line is skipped, and
      // farewell keeps its former value.
      farewell = editor.farewell;
      return status;
    } catch (const InputEnded&) { return -1; }
  }

  std::string row(int r) const { return screen.rowText(r); }
  // Text from column col, trailing blanks removed.
  std::string at(int r, int col) const {
    // On a blank rest of the row find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // result is the empty string.
    std::string t = screen.rowText(r).substr(std::size_t(col - 1));
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  QthRecord record(int n) const {
    QthRecord r;
    // A failed read marks the test as failed but does not stop it; the caller then goes on with a
    // default record.
    EXPECT_TRUE(qthRead(path, n, r));
    return r;
  }

  static inline int serial = 0;
  RecordingBackend backend;
  Screen screen;
  std::string path;
  std::string farewell;
};

// Found at row 7, column 17, this text serves the tests as the sign that the editor is back at its
// menu.
const std::string kMenuFirstLine = "To obtain a list of countries,   enter L";

TEST(EditorMenu, HeaderAndMenuRows) {
  // "?" is no menu choice: it beeps once and the menu stays, so the keys run out and run gives -1
  // with the menu still on the screen to be examined.
  Fixture f;
  EXPECT_EQ(f.run("?"), -1);
  EXPECT_EQ(f.backend.beeps, 1);
  EXPECT_EQ(f.row(2), rowOf({{9, "QUORVANE"}}));
  EXPECT_EQ(f.row(3), rowOf({{20, " Editor for Country Data File     (V.4)"}}));
  const char* expected[] = {"To obtain a list of countries,   enter L", "To obtain a list of U.S. states, enter S",
                            "To update a country now listed,  enter U", "To delete a country now listed,  enter D",
                            "To put a new country in the list enter N"};
  // The five choices stand on every second row: 7, 9, 11, 13 and 15.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.row(7 + 2 * i), rowOf({{17, expected[i]}}));
  EXPECT_EQ(f.row(18), rowOf({{20, "To exit from this program, enter X "}}));
  for (int r : {1, 4, 5, 6, 8, 10, 12, 14, 16, 17, 19, 20, 25}) EXPECT_EQ(f.row(r), rowOf({})) << r;
  for (int col = 1; col <= 80; ++col) {
    for (int r = 1; r <= 4; ++r) {
      EXPECT_EQ(f.screen.at(r, col).fg, 15);
      EXPECT_EQ(f.screen.at(r, col).bg, 1);
    }
    EXPECT_EQ(f.screen.at(5, col).bg, 7);
    EXPECT_EQ(f.screen.at(25, col).bg, 7);
  }
  EXPECT_EQ(f.screen.at(7, 17).fg, 1);
}

TEST(EditorMenu, XEndsInWhiteOnBlack) {
  Fixture f;
  EXPECT_EQ(f.run("x"), 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.row(r), rowOf({}));
  EXPECT_EQ(f.screen.at(1, 1).bg, 0);
  EXPECT_EQ(f.screen.at(1, 1).fg, 7);
}

TEST(EditorList, CountriesByFirstCharacterLeaveOutStates) {
  Fixture f;
  // S fits SM, STNY and STCA, but the country list shows SM alone. The key is typed in lower case
  // and still finds the upper-case prefix. The prompt follows two rows below the last entry, here
  // 8 + 2 = 10.
  EXPECT_EQ(f.run("Ls"), -1);
  EXPECT_EQ(f.row(6), rowOf({{14, "Prefix"}, {30, "Latitude"}, {40, "Longitude"}, {52, "Name"}}));
  EXPECT_EQ(f.row(8), rowOf({{15, "SM"}, {30, " 59.3"}, {40, "-18.1"}, {50, "Sweden"}}));
  EXPECT_EQ(f.row(9), rowOf({}));
  EXPECT_EQ(f.row(10), rowOf({{22, "Press SPACE to continue."}}));
  EXPECT_EQ(f.run("a x"), 0);  // other keys wait; space returns to the menu
  EXPECT_EQ(f.backend.keysLeft(), 0u);
}

TEST(EditorList, StatesShowTheirTwoLetterCode) {
  Fixture f;
  EXPECT_EQ(f.run("S"), -1);
  EXPECT_EQ(f.row(6), rowOf({{14, "State"}, {30, "Latitude"}, {40, "Longitude"}, {52, "Name"}}));
  // The "ST" is left off, so STNY shows as NY. A number keeps its first place for the sign, so "
  // 42.7" and "-18.1" both start at column 30 or 40 with their digits in line.
  EXPECT_EQ(f.row(8), rowOf({{15, "NY"}, {30, " 42.7"}, {40, " 73.8"}, {50, "New York"}}));
  EXPECT_EQ(f.row(9), rowOf({{15, "CA"}, {30, " 38.6"}, {40, " 121.5"}, {50, "California"}}));
  EXPECT_EQ(f.row(11), rowOf({{22, "Press SPACE to continue."}}));
}

TEST(EditorList, RefusesQAndZeroAsFirstCharacter) {
  Fixture f;
  // q and 0 are each refused with a two-second message, then v is taken. The message is looked for
  // in the saved screens, because the list has replaced it by the end of the run.
  EXPECT_EQ(f.run("Lq0v"), -1);
  ASSERT_EQ(f.backend.pauses, (std::vector<double>{2, 2}));
  EXPECT_EQ(rowIn(f.backend.pausedScreens[0], 7),
            rowOf({{11, "Enter the first character of the prefix of interest."}}));
  EXPECT_EQ(rowIn(f.backend.pausedScreens[0], 10), rowOf({{14, "The character must be alphanumeric (but not Q)."}}));
  EXPECT_EQ(f.row(8), rowOf({{15, "VK2"}, {30, "-33.9"}, {40, "-151.2"}, {50, "New South Wales"}}));
}

TEST(EditorList, FourteenLinesToAPage) {
  std::vector<QthRecord> records;
  // The digit repeats after ten records but the letter moves on, so each prefix is different: i =
  // 0 gives K0A, 13 gives K3N, 14 gives K4O and 15 gives K5P.
  for (int i = 0; i < 16; ++i)
    records.push_back(rec(("K" + std::to_string(i % 10) + char('A' + i)).c_str(), 1, 2, "Area"));
  records.push_back(endMarker());
  Fixture f(records);
  EXPECT_EQ(f.run("Lk"), -1);
  // Rows 8 to 21 hold the fourteen entries K0A to K3N. The other two of the sixteen follow on the
  // second page, whose shorter prompt stands at row 9 + 2 = 11.
  EXPECT_EQ(f.at(8, 15).substr(0, 3), "K0A");
  EXPECT_EQ(f.at(21, 15).substr(0, 3), "K3N");
  EXPECT_EQ(f.row(22), rowOf({}));
  EXPECT_EQ(f.row(23), rowOf({{16, "Press SPACE to continue, <CR> to return."}}));

  Fixture g(records);
  EXPECT_EQ(g.run("Lka "), -1);  // other keys are ignored; space shows the next page
  EXPECT_EQ(g.at(6, 14).substr(0, 6), "Prefix");
  EXPECT_EQ(g.at(8, 15).substr(0, 3), "K4O");
  EXPECT_EQ(g.at(9, 15).substr(0, 3), "K5P");
  EXPECT_EQ(g.row(11), rowOf({{22, "Press SPACE to continue."}}));

  Fixture h(records);
  EXPECT_EQ(h.run("Lk\r"), -1);  // Enter returns to the menu
  EXPECT_EQ(h.at(7, 17), kMenuFirstLine);
}

TEST(EditorUpdate, ScreenRowsUpToTheConfirmation) {
  Fixture f;
  // The first Enter ends the prefix to look for; the other four accept the existing prefix,
  // latitude, longitude and name. The script stops there, which leaves the question on the screen.
  EXPECT_EQ(f.run("Uvk2\r\r\r\r\r"), -1);
  EXPECT_EQ(f.row(7), rowOf({{7, "Enter the prefix for the country you want to update. If you don't"}}));
  EXPECT_EQ(f.row(8), rowOf({{7, "know whether it already exists, enter an asterisk (*) to escape,"}}));
  EXPECT_EQ(f.row(9), rowOf({{7, "and then use option 'L'.  Enter any other character to continue."}}));
  EXPECT_EQ(f.row(11), rowOf({{19, " COUNTRY (or State) PREFIX    VK2"}}));
  EXPECT_EQ(f.row(13), rowOf({{7, "You can now correct the latitude, longitude or the country name."}}));
  EXPECT_EQ(f.row(14), rowOf({{7, "North or West are +ve degrees, East or South -ve.  Please enter"}}));
  EXPECT_EQ(f.row(15), rowOf({{7, "the new data below.  To accept any existing values,  enter <CR>"}}));
  EXPECT_EQ(f.row(17), rowOf({{10, "Data      PREFIX   LATITUDE  LONGITUDE        COUNTRY NAME"}}));
  // The existing name is centred in columns 50 to 75 and not set at column 50 as in the lists: 15
  // letters start at 56 here, and the 6 of Sweden start at 60 in the delete screen.
  EXPECT_EQ(f.row(19), rowOf({{8, "Existing"}, {21, "VK2"}, {30, "-33.9"}, {40, "-151.2"}, {56, "New South Wales"}}));
  EXPECT_EQ(f.row(20), rowOf({{8, "Corrected"}}));
  EXPECT_EQ(f.row(22), rowOf({{13, "Enter S to save to file, anything else to return."}}));
  // These are the first and last columns of the four input fields: 20-25, 30-36, 40-47 and 50-75.
  // The next loop checks the gaps between them, so a field drawn one column too wide or too narrow
  // fails.
  for (int col : {20, 25, 30, 36, 40, 47, 50, 75}) {
    EXPECT_EQ(f.screen.at(20, col).fg, 15) << col;
    EXPECT_EQ(f.screen.at(20, col).bg, 11 % 8) << col;
  }
  for (int col : {26, 29, 37, 39, 48, 49, 76}) EXPECT_EQ(f.screen.at(20, col).bg, 7) << col;
  EXPECT_EQ(f.screen.at(22, 13).fg, 1);
  EXPECT_EQ(f.screen.at(22, 13).bg, 7);
}

TEST(EditorUpdate, EnterInEveryFieldThenSaveLeavesTheBytesUnchanged) {
  Fixture f;
  const std::string before = bytesOf(f.path);
  // The whole file is compared, so a save that disturbed a neighbouring record, the padding or the
  // end marker would show as well.
  EXPECT_EQ(f.run("Uvk2\r\r\r\r\rs"), -1);
  EXPECT_EQ(f.at(7, 17), kMenuFirstLine);
  EXPECT_EQ(bytesOf(f.path), before);
}

TEST(EditorUpdate, TypedFieldsReplaceTheRecord) {
  Fixture f;
  const auto size = fs::file_size(f.path);
  // The keys split as f Enter (find), fa Enter (new prefix), -12.3, 2.5, the name with its Enter,
  // and s. Neither coordinate needs an Enter, since its first decimal ends the field. The typed
  // prefix is stored in upper case, and the record keeps its place as number 2.
  EXPECT_EQ(f.run("Uf\rfa\r-12.32.5La Belle France\rs"), -1);
  QthRecord r = f.record(2);
  EXPECT_EQ(r.prefix, "FA  ");
  EXPECT_EQ(r.lat, -12.3f);
  EXPECT_EQ(r.lon, 2.5f);
  EXPECT_EQ(r.name, "La Belle France         ");
  EXPECT_EQ(fs::file_size(f.path), size);
}

TEST(EditorUpdate, AnswerOtherThanSLeavesTheFileAlone) {
  Fixture f;
  const std::string before = bytesOf(f.path);
  // Each field is given a new value first, so the unchanged bytes show that nothing is written
  // before the answer.
  EXPECT_EQ(f.run("Ug\rXX\r1\r2\rSomewhere\rn"), -1);
  EXPECT_EQ(bytesOf(f.path), before);
}

TEST(EditorUpdate, UnknownPrefixShowsNoMatchingData) {
  Fixture f;
  const std::string before = bytesOf(f.path);
  // After the two-second message the editor is back at its menu, where x ends it with status 0;
  // the x is not taken as another prefix.
  EXPECT_EQ(f.run("Uzz\rx"), 0);
  ASSERT_EQ(f.backend.pauses, std::vector<double>{2});
  EXPECT_EQ(rowIn(f.backend.pausedScreens[0], 13), rowOf({{10, "No matching data. Use 'L' option from Main Menu."}}));
  EXPECT_EQ(bytesOf(f.path), before);
}

TEST(EditorUpdate, PrefixToFind) {
  Fixture f;
  EXPECT_EQ(f.run("U\r"), -1);  // an empty prefix beeps and waits
  EXPECT_EQ(f.backend.beeps, 1);

  Fixture g;
  // The g typed before the refused "-" is lost: the screen is drawn anew with an empty prefix and
  // waits for a whole new one.
  EXPECT_EQ(g.run("Ug-"), -1);  // a refused key: message, then the whole screen again
  ASSERT_EQ(g.backend.pauses, std::vector<double>{2});
  EXPECT_EQ(rowIn(g.backend.pausedScreens[0], 13), rowOf({{17, "Prefix must be alpha-numeric. Please re-enter."}}));
  EXPECT_EQ(g.row(11), rowOf({{19, " COUNTRY (or State) PREFIX    "}}));
  EXPECT_EQ(g.row(13), rowOf({}));

  Fixture h;
  // No Enter is typed, yet the record is already shown, because a prefix has at most four
  // characters.
  EXPECT_EQ(h.run("Ustny"), -1);  // the fourth key ends the prefix
  EXPECT_EQ(h.at(19, 8).substr(0, 17), "Existing     STNY");

  Fixture i;
  EXPECT_EQ(i.run("Uvk*"), -1);  // "*" escapes to the menu
  EXPECT_EQ(i.at(7, 17), kMenuFirstLine);
}

TEST(EditorFields, RefusedKeysRestartTheField) {
  struct Case {
    const char* keys;
    const char* prefix;
    float lat, lon;
    const char* name;
  };
  // The keys fill the prefix, latitude, longitude and name of the F record in turn. In
  // "\r1.2.3\r\r" the first Enter keeps the prefix, 1.2 ends the latitude at its decimal, .3 ends
  // the longitude as 0.3, the next Enter confirms that longitude, and the last one keeps the name.
  // A field left empty after a restart keeps its existing value, as 48.9 does after "1..".
  const Case cases[] = {
      {"Q\r\r\r\r", "F   ", 48.9f, -2.3f, "France"},    // Q first restarts the prefix
      {"AQ\r\r\r\r", "AQ  ", 48.9f, -2.3f, "France"},   // Q later is taken
      {"A0B\r\r\r\r", "B   ", 48.9f, -2.3f, "France"},  // 0 restarts it
      {"ABCD5\r\r\r", "ABCD", 5, -2.3f, "France"},      // the fourth key ends it
      {"\r1-2\r\r\r", "F   ", 2, -2.3f, "France"},      // "-" only first
      {"\r1.2.3\r\r", "F   ", 1.2f, 0.3f, "France"},    // the first decimal ends the field
      {"\r1..\r\r\r", "F   ", 48.9f, -2.3f, "France"},  // one point
      {"\r\r-.5\r\r", "F   ", 48.9f, -0.5f, "France"},
      {"\r\r0001234\r", "F   ", 48.9f, 123, "4"},        // six keys end the longitude
      {"\r\r\rNo\bNew\r", "F   ", 48.9f, -2.3f, "New"},  // backspace restarts the name
      {"\r\r\r   \r", "F   ", 48.9f, -2.3f, ""},         // typed blanks replace the name
  };
  for (const auto& c : cases) {
    Fixture f;
    // The s is the answer to the save question. If a field took one key too many or too few, the s
    // would land elsewhere and the menu check below would fail.
    EXPECT_EQ(f.run(std::string("Uf\r") + c.keys + "s"), -1) << c.keys;
    EXPECT_EQ(f.at(7, 17), kMenuFirstLine) << c.keys;
    QthRecord r = f.record(2);
    EXPECT_EQ(r.prefix, c.prefix) << c.keys;
    EXPECT_EQ(r.lat, c.lat) << c.keys;
    EXPECT_EQ(r.lon, c.lon) << c.keys;
    // The expected names are written without padding, so the stored name is compared through
    // nameKey and not as its 24 characters.
    EXPECT_EQ(nameKey(r.name), c.name) << c.keys;
  }
}

TEST(EditorFields, RangeMessages) {
  Fixture f;
  // After the prefix is kept, 90 Enter is refused, -89.9 is taken, -180.1 is refused and -180
  // Enter is taken; the last Enter keeps the name. The two limits differ: a latitude of exactly 90
  // is refused, a longitude of exactly 180 is accepted.
  EXPECT_EQ(f.run("Ug\r\r90\r-89.9-180.1-180\r\rs"), -1);
  ASSERT_EQ(f.backend.pauses, (std::vector<double>{3, 3}));
  EXPECT_EQ(rowIn(f.backend.pausedScreens[0], 22), rowOf({{18, " Latitude cannot be greater than 90 degrees."}}));
  EXPECT_EQ(rowIn(f.backend.pausedScreens[1], 22), rowOf({{18, " Longitude cannot be greater than 180 degrees."}}));
  QthRecord r = f.record(1);
  EXPECT_EQ(r.lat, -89.9f);  // a magnitude of 89.9 is taken
  EXPECT_EQ(r.lon, -180.0f);

  // The message was blanked from column 20 and left " L" behind; it goes whole.
  Fixture g;
  EXPECT_EQ(g.run("Ug\r\r90\r"), -1);  // the latitude is asked again
  EXPECT_EQ(g.row(22), std::string(80, ' '));
  for (int col = 18; col <= 69; ++col) EXPECT_EQ(g.screen.at(22, col).bg, 7) << col;
  EXPECT_EQ(g.row(20), rowOf({{8, "Corrected"}}));
}

// A letter outside ASCII in the name restarted the field and lost the name.
TEST(EditorFields, LetterOutsideAsciiInTheNameIsRefusedWithTheBellAndTheNameKept) {
  Fixture f;
  // The special key cannot be written in the script string, so it is queued between two pieces of
  // text: these keys, then the press, then those given to run. The first Enter ends the search for
  // G and the next three keep prefix, latitude and longitude.
  f.backend.type("Ug\r\r\r\rCura");
  f.backend.press(kKeyUnknown);  // the "ç" of "Curaçao", one key
  EXPECT_EQ(f.run("ao\rs"), -1);
  EXPECT_EQ(f.backend.beeps, 1);
  EXPECT_EQ(f.record(1).name, "Curaao                  ");
}

TEST(EditorDelete, ScreenRows) {
  Fixture f;
  EXPECT_EQ(f.run("Dsm\r"), -1);
  EXPECT_EQ(f.row(7), rowOf({{12, "Enter the prefix for the country you wish to delete."}}));
  EXPECT_EQ(f.row(9), rowOf({{19, " COUNTRY (or State) PREFIX    SM"}}));
  EXPECT_EQ(f.row(12), rowOf({{10, "Data      PREFIX   LATITUDE  LONGITUDE        COUNTRY NAME"}}));
  EXPECT_EQ(f.row(14), rowOf({{8, "Existing"}, {21, "SM"}, {30, " 59.3"}, {40, "-18.1"}, {60, "Sweden"}}));
  EXPECT_EQ(f.row(17), rowOf({{10, "If you are certain you want to delete this entry then"}}));
  EXPECT_EQ(f.row(18), rowOf({{13, "enter S to do so, any other character to escape."}}));
}

TEST(EditorDelete, SaveTurnsTheRecordIntoADeletedOne) {
  Fixture f;
  const auto size = fs::file_size(f.path);
  // The capital S confirms the deletion, then L and s list the countries under S. SM was the sole
  // one, so the list is empty and its prompt moves up to row 9.
  EXPECT_EQ(f.run("Dsm\rSLs"), -1);
  QthRecord r = f.record(4);
  EXPECT_EQ(r.prefix, "????");
  EXPECT_EQ(r.lat, 0.0f);
  EXPECT_EQ(r.lon, 0.0f);
  EXPECT_EQ(r.name, std::string(24, ' '));
  // The deleted record keeps its place in the file, so the numbers of the records behind it stay
  // valid.
  EXPECT_EQ(fs::file_size(f.path), size);
  EXPECT_EQ(f.row(8), rowOf({}));  // the list no longer shows it
  EXPECT_EQ(f.row(9), rowOf({{22, "Press SPACE to continue."}}));
}

TEST(EditorDelete, OtherAnswerKeepsTheRecord) {
  Fixture f;
  const std::string before = bytesOf(f.path);
  // y counts as an escape like any key other than S; x then ends the editor from the menu.
  EXPECT_EQ(f.run("Dsm\ryx"), 0);
  EXPECT_EQ(bytesOf(f.path), before);
}

TEST(EditorNew, ScreenRowsAndTheEndMarkerWrittenAtOnce) {
  Fixture f;
  const auto size = fs::file_size(f.path);
  EXPECT_EQ(f.run("N"), -1);
  EXPECT_EQ(f.row(7), rowOf({{19, "Enter data for new country as requested."}}));
  EXPECT_EQ(f.row(8), rowOf({{15, "North and West +ve degrees, South and East -ve."}}));
  EXPECT_EQ(f.row(12), rowOf({{10, "Data      PREFIX   LATITUDE  LONGITUDE        COUNTRY NAME"}}));
  EXPECT_EQ(f.row(15), rowOf({{8, "New Entry"}}));
  // The file has already grown by one record though no field has been filled in: the new entry is
  // to take the old end marker's place, number 8, and a fresh marker stands behind it as number 9.
  EXPECT_EQ(fs::file_size(f.path), size + 36);

  Fixture g;
  EXPECT_EQ(g.run("Nzz9\r10\r20\rTest Land\r"), -1);
  // Typed text starts one column inside its field, at 21, 31, 41 and 51.
  EXPECT_EQ(g.row(15), rowOf({{8, "New Entry"}, {21, "ZZ9"}, {31, "10"}, {41, "20"}, {51, "Test Land"}}));
  EXPECT_EQ(g.row(17), rowOf({{13, "Enter S to save to file, anything else to return."}}));
}

// N, SYD Enter, -33.9 Enter, -151.2 Enter: each coordinate ends by itself at
// its decimal, and the Enter typed after it confirms it; the name is still
// asked (it took "-151.2" and the longitude stayed 0).
TEST(EditorNew, AnEnterAfterACoordinateEndedByItselfConfirmsIt) {
  Fixture f;
  EXPECT_EQ(f.run("NSYD\r-33.9\r-151.2\rSydney\rs"), -1);
  EXPECT_EQ(f.at(7, 17), kMenuFirstLine);
  // The new record is the last but one, just before the end marker: nine records in the file give
  // number 8.
  const QthRecord r = f.record(int(fs::file_size(f.path) / kQthRecordSize) - 1);
  EXPECT_EQ(r.prefix, "SYD ");
  EXPECT_FLOAT_EQ(r.lat, -33.9f);
  EXPECT_FLOAT_EQ(r.lon, -151.2f);
  EXPECT_EQ(nameKey(r.name), "Sydney");

  // The prefix ends by itself at its fourth key: the Enter after it is
  // dropped by the latitude, and a second Enter keeps the latitude.
  Fixture g;
  EXPECT_EQ(g.run("Nzzzz\r\r5.5\rLand\rs"), -1);
  const QthRecord q = g.record(int(fs::file_size(g.path) / kQthRecordSize) - 1);
  EXPECT_EQ(q.prefix, "ZZZZ");
  // Nothing was typed for the latitude, so it keeps the 0 a new entry starts with.
  EXPECT_EQ(q.lat, 0);
  EXPECT_FLOAT_EQ(q.lon, 5.5f);
  EXPECT_EQ(nameKey(q.name), "Land");
}

TEST(EditorNew, WithoutDeletedRecordTheFileGrowsByOneRecordSavedOrNot) {
  Fixture f;
  const auto size = fs::file_size(f.path);
  EXPECT_EQ(f.run("Nzz9\r10\r20\rTest Land\rs"), -1);
  EXPECT_EQ(fs::file_size(f.path), size + 36);
  QthRecord r = f.record(8);
  EXPECT_EQ(r.prefix, "ZZ9 ");
  EXPECT_EQ(r.lat, 10.0f);
  EXPECT_EQ(r.lon, 20.0f);
  EXPECT_EQ(r.name, "Test Land               ");
  EXPECT_EQ(f.record(9).prefix, "....");

  Fixture g;
  // Declining leaves the file one record longer, but no ZZ9 can be found in it and the end marker
  // is still the last record.
  EXPECT_EQ(g.run("Nzz9\r10\r20\rTest Land\rnx"), 0);
  EXPECT_EQ(fs::file_size(g.path), size + 36);
  EXPECT_EQ(qthFind(g.path, "ZZ9"), 0);
  EXPECT_EQ(g.record(9).prefix, "....");
}

// A new record saved with an empty prefix was stored as a deleted record,
// listed nowhere and overwritten by the next N.
TEST(EditorNew, EmptyPrefixOfANewRecordIsRefusedWithTheBell) {
  Fixture f;
  EXPECT_EQ(f.run("N\r"), -1);
  EXPECT_EQ(f.backend.beeps, 1);
  EXPECT_EQ(f.row(15), rowOf({{8, "New Entry"}}));
  EXPECT_EQ(f.screen.row(), 15);  // still in the prefix field
  EXPECT_EQ(f.screen.col(), 21);

  Fixture g;
  // The first Enter meets the empty prefix and beeps. After gh Enter the two 10.5 end by
  // themselves at their decimal, so the keys that follow go straight into the name.
  EXPECT_EQ(g.run("N\rgh\r10.510.5Ghost\rs"), -1);
  EXPECT_EQ(g.backend.beeps, 1);
  EXPECT_EQ(g.record(8).prefix, "GH  ");
  EXPECT_EQ(g.record(8).name, "Ghost                   ");
  EXPECT_EQ(g.record(9).prefix, "....");
}

TEST(EditorNew, ReusesTheFirstDeletedRecord) {
  auto records = sampleRecords();
  // Index 1 is record 2 and index 3 is record 4. The new entry has to take 2, leave 4 deleted and
  // not lengthen the file.
  records[1] = deletedRecord();
  records[3] = deletedRecord();
  Fixture f(records);
  const auto size = fs::file_size(f.path);
  EXPECT_EQ(f.run("Nzz9\r10\r20\rTest Land\rsLz"), -1);
  EXPECT_EQ(fs::file_size(f.path), size);
  EXPECT_EQ(qthFind(f.path, "ZZ9"), 2);
  EXPECT_EQ(f.record(4).prefix, "????");
  EXPECT_EQ(f.row(8), rowOf({{15, "ZZ9"}, {30, " 10"}, {40, " 20"}, {50, "Test Land"}}));
}

// Another program changes the file while the editor shows a record: the
// save writes where the record read still is, else says why and writes
// nothing. (It overwrote whatever held the record's old place.)
TEST(EditorSave, ARecordChangedByAnotherProgramMeanwhileIsNeverOverwritten) {
  // What the other program adds, or moves to the front, in the cases below. The lambdas hold these
  // by reference, so they have to outlive the loop.
  const QthRecord zb2 = rec("ZB2", -36.9f, -174.8f, "New Zealand");
  const QthRecord sm = rec("SM", 59.3f, -18.1f, "Sweden");
  auto vk2 = [](const std::string& path) { return qthFind(path, "VK2"); };
  struct Case {
    const char* what;
    const char* keys;  // the last key saves
    std::vector<QthRecord> records;
    std::function<void(const std::string&)> other;
    std::function<void(Fixture&)> expect;
    const char* message;  // two rows below the question, or empty when the change was written
  };
  // With record 2 deleted, N picks that place instead of growing the file, and the other program
  // can then take it first.
  auto withDeleted = sampleRecords();
  withDeleted[1] = deletedRecord();
  // In the first two cases qthDelete frees place 3 and qthAdd fills it with ZB2, so the place the
  // editor remembers holds a different country. In the last case ZB2 takes place 2, and the new
  // entry has to go to the end instead: ZZ9 becomes 8 and the end marker 9.
  const Case cases[] = {
      {"update: VK2 deleted, ZB2 in its place", "Uvk2\r\r\r\rSydney\rs", sampleRecords(),
       [&](const std::string& p) { qthDelete(p, vk2(p)), qthAdd(p, zb2); },
       [&](Fixture& f) { EXPECT_EQ(f.record(3).name, zb2.name); },
       "This entry was deleted by another program meanwhile; not saved."},
      {"delete: VK2 deleted, ZB2 in its place", "Dvk2\rs", sampleRecords(),
       [&](const std::string& p) { qthDelete(p, vk2(p)), qthAdd(p, zb2); },
       [&](Fixture& f) { EXPECT_EQ(f.record(3).prefix, zb2.prefix); },
       "This entry was deleted by another program meanwhile; nothing deleted."},
      {"update: VK2 corrected by another", "Uvk2\r\r\r\rSydney\rs", sampleRecords(),
       [&](const std::string& p) { qthWrite(p, vk2(p), rec("VK2", -33.9f, -151.2f, "NSW")); },
       [&](Fixture& f) { EXPECT_EQ(nameKey(f.record(3).name), "NSW"); },
       "This entry was changed by another program meanwhile; not saved."},
      {"delete: the file rewritten with SM in front", "Dvk2\rs", sampleRecords(),
       [&](const std::string& p) {
         // With SM put in front, index 4 is the old SM, which is erased. The file keeps its
         // length, but VK2 moves from number 3 to 4, and the deletion has to follow it there.
         auto all = sampleRecords();
         all.insert(all.begin(), sm);
         all.erase(all.begin() + 4);
         ASSERT_TRUE(qthWriteAll(p, all));
       },
       [&](Fixture& f) {
         // VK2 is gone from its new place 4, and the SM now at the front is untouched.
         EXPECT_EQ(vk2(f.path), 0);
         EXPECT_EQ(f.record(4).prefix, "????");
         EXPECT_EQ(qthFind(f.path, "SM"), 1);
       },
       ""},
      {"new: its deleted place taken by another", "Nzz9\r10\r20\rTest Land\rs", withDeleted,
       [&](const std::string& p) { qthAdd(p, zb2); },
       [&](Fixture& f) {
         EXPECT_EQ(f.record(2).prefix, zb2.prefix);
         EXPECT_EQ(qthFind(f.path, "ZZ9"), 8);
         EXPECT_EQ(f.record(9).prefix, "....");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(c.records);
    // Runs as the final s is read, after the editor has read and shown the record but before it
    // saves.
    f.backend.beforeLastKey = [&] { c.other(f.path); };
    EXPECT_EQ(f.run(c.keys), -1);
    c.expect(f);
    if (*c.message) {
      ASSERT_EQ(f.backend.pausedScreens.size(), 1u);
      // The update question stands on row 22 and the delete question on row 18, so the message is
      // expected on row 24 or 20.
      EXPECT_EQ(rowIn(f.backend.pausedScreens[0], c.keys[0] == 'U' ? 24 : 20), rowOf({{6, c.message}}));
    } else {
      EXPECT_EQ(f.at(7, 17), kMenuFirstLine);
    }
  }
}

TEST(EditorFile, MissingFileEndsTheProgramAndIsNotCreated) {
  Fixture f(std::vector<QthRecord>{});
  // The status is 1 and not -1: the editor ends by itself and does not wait for more keys. L and N
  // point to different instruction files, so both ways in are tried.
  EXPECT_EQ(f.run("Lg"), 1);
  EXPECT_EQ(f.row(2), rowOf({{15, "File ORBA.QTH must be on same drive as ORBAQTH.EXE."}}));
  EXPECT_EQ(f.row(3), rowOf({{18, "See instructions in ORBA.ASC and restart."}}));
  EXPECT_EQ(f.screen.at(2, 15).bg, 0);
  EXPECT_EQ(f.screen.at(2, 15).fg, 7);
  // Opening a missing file for writing would create it, so its absence is checked after a list and
  // after a new entry.
  EXPECT_FALSE(fs::exists(f.path));
  EXPECT_NE(f.farewell.find("ORBA.ASC"), std::string::npos);

  Fixture g(std::vector<QthRecord>{});
  EXPECT_EQ(g.run("N"), 1);
  EXPECT_EQ(g.row(3), rowOf({{18, "See instructions in ORBAxx.DOC and restart."}}));
  EXPECT_FALSE(fs::exists(g.path));
}

TEST(EditorFile, ShortFileEndsTheProgramAndKeepsItsBytes) {
  Fixture f(std::vector<QthRecord>{});
  // Five bytes are less than one record, and this ends the editor with the same advice as a
  // missing file. The bytes have to survive, so that nothing is written over a file the editor
  // could not make sense of.
  std::ofstream(f.path) << "short";
  EXPECT_EQ(f.run("Ug\r"), 1);
  EXPECT_EQ(f.row(3), rowOf({{18, "See instructions in ORBAxx.DOC and restart."}}));
  EXPECT_EQ(bytesOf(f.path), "short");
}

TEST(EditorFile, ReadFailureEndsWithTheSystemText) {
  Fixture f;
  // Twenty bytes behind the end marker are too few for a record. Unlike the wholly short file,
  // this one ends with an error text and a request for a key, which the q answers.
  std::ofstream(f.path, std::ios::binary | std::ios::app) << std::string(20, 'x');  // a torn last record
  EXPECT_EQ(f.run("Lgq"), 1);
  EXPECT_EQ(f.at(1, 1), "Input past end of file");
  EXPECT_EQ(f.at(2, 1), "Hit any key to return to system");
  EXPECT_EQ(f.backend.keysLeft(), 0u);
  EXPECT_EQ(f.farewell, "Input past end of file\n");
}

// A failed write was reported by a fixed text for its code ("File not
// found", "Disk full"), not by the system's reason for it.
TEST(EditorFile, FailedWriteNamesTheSystemsReason) {
  {
    Fixture f;  // a record that would grow the file past its size limit
    // Set to the present size, the limit lets the file be read but not grow. N fails at once,
    // since it writes the new end marker before asking for anything. The inner block confines the
    // limit to this half of the test.
    FileSizeLimit limit(fs::file_size(f.path));
    ASSERT_TRUE(limit.ok());
    EXPECT_EQ(f.run("N"), 1);
    EXPECT_EQ(f.at(1, 1), "File too large");
    EXPECT_EQ(f.farewell, "File too large\n");
  }
  // An immutable file, where the file system and the user allow one.
  Fixture g;
  const std::string quoted = "'" + g.path + "'";
  // The user is checked first, so chattr is not tried without root. If it fails, as on a file
  // system without this attribute, the test is skipped from here on, with the half above already
  // checked.
  if (::geteuid() != 0 || std::system(("chattr +i " + quoted + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no immutable files here";
  // The status is kept and checked later, so that the attribute is taken off again before any
  // check. A file left immutable could not be removed by the next fixture using its name.
  const int status = g.run("Ug\r\r\r\r\rs");
  std::system(("chattr -i " + quoted).c_str());
  EXPECT_EQ(status, 1);
  EXPECT_EQ(g.at(1, 1), "Operation not permitted");
  EXPECT_EQ(g.at(2, 1), "Hit any key to return to system");
}

}  // namespace
}  // namespace orba
