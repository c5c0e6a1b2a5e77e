// The prefix lookup and the country list, driven by key scripts against small
// location files written in a temporary folder.
#include "tui/prefix_screens.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "locations/qth_list.h"
#include "screen/script_backend.h"
#include "support/folders.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

// Keeps a copy of the screen at every pause and every key read, so that
// messages cleared right after their pause can still be checked.
class SnapshotBackend : public ScriptBackend {
 public:
  using ScriptBackend::ScriptBackend;
  // The copy is taken before the base call, so it holds the screen as the user would see it during
  // the pause.
  void sleep(double seconds) override {
    atPause.push_back(*screen);
    ScriptBackend::sleep(seconds);
  }
  // atKey[n] is the screen on which key n, counted from 0, was awaited. The copy is made even when
  // no key is left and the base call throws.
  int readKey() override {
    atKey.push_back(*screen);
    return ScriptBackend::readKey();
  }
  // A pointer, because the backend has to exist before the Screen built on it. SetUp fills it in;
  // a pause or key read before that would dereference null.
  Screen* screen = nullptr;
  std::vector<Screen> atPause, atKey;
};

class Lookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test gets its own folder, and TearDown removes it with all the location files written
    // there.
    dir = testing::uniqueFolder("lookup");
    path = (dir / "ORBA.QTH").string();
    p.RLAT = 40;
    p.RLON = 75;
    p.RNAME = "Remote";
    p.LLAT = 42.4f;
    p.LLON = 71.1f;
    p.LNAME = "Local";
    for (int k = 0; k < 16; ++k) p.CLR[k] = int16(k);
    p.CLR[6] = 12;  // moved, so that the messages show they use the table
    p.CLR[11] = 13;
    backend.screen = &screen;
  }
  void TearDown() override { fs::remove_all(dir); }

  // A failed ASSERT leaves only this helper, not the test that called it, so the test would go on
  // without its file.
  void writeFile(const std::vector<QthRecord>& records) {
    std::string error;
    ASSERT_TRUE(writeQthFile(path, records, true, error)) << error;
  }
  // The records cover a one-letter prefix, a four-character one, two that share the V, and
  // southern and eastern places, whose latitude and longitude are negative. Q is a record too, and
  // looking it up needs it.
  void writeStandard() {
    writeFile({{"W1", 42.4f, 71.1f, "New England"},
               {"G", 51.5f, 0.1f, "England"},
               {"VK2", -33.9f, -151.2f, "New South Wales"},
               {"VK9X", -10.48f, -105.63f, "Christmas Island"},
               {"Q", 1, 2, "Coordinates"}});
  }
  static bool shows(const Screen& sc, const std::string& text) { return sc.text().find(text) != std::string::npos; }
  static const std::string kPrompt;

  fs::path dir;
  std::string path;
  Params p;
  SnapshotBackend backend;
  // Must stay below backend, which it is built on.
  Screen screen{backend};
};

const std::string Lookup::kPrompt = " Enter prefix (Q to use geographic co-ordinates) ? ";

TEST_F(Lookup, LowerCaseGFindsGForTheSideGiven) {
  writeStandard();
  struct Case {
    Side side;
    bool local;
  };
  for (Case c : {Case{Side::Remote, false}, Case{Side::Local, true}}) {
    // The copy serves as the reference for the untouched side and puts the parameters back, so the
    // second case starts from the same sites.
    Params before = p;
    backend.type("g\r");
    EXPECT_EQ(lookUpPrefix(screen, p, c.side, path), LookupResult::Found);
    EXPECT_EQ(c.local ? p.LTAG : p.RTAG, " (G)");
    EXPECT_EQ(c.local ? p.LNAME : p.RNAME, "England");
    EXPECT_FLOAT_EQ(c.local ? p.LLAT : p.RLAT, 51.5f);
    EXPECT_FLOAT_EQ(c.local ? p.LLON : p.RLON, 0.1f);
    // The other side is untouched.
    EXPECT_EQ(c.local ? p.RNAME : p.LNAME, c.local ? before.RNAME : before.LNAME);
    EXPECT_FLOAT_EQ(c.local ? p.RLAT : p.LLAT, c.local ? before.RLAT : before.LLAT);
    p = before;
  }
  // The prompt and the echo: row 7 from column 11.
  EXPECT_EQ(backend.atKey.back().rowText(7).substr(10, kPrompt.size() + 1), kPrompt + "G");
  EXPECT_EQ(backend.beeps, 0);
}

TEST_F(Lookup, FifthKeyEndsTheEntryUnusedAndUnchecked) {
  writeStandard();
  // The four characters fill the entry and the minus is only the key that ends it. As one of the
  // first four it would have beeped, as the next test shows.
  backend.type("vk9x-");
  EXPECT_EQ(lookUpPrefix(screen, p, Side::Remote, path), LookupResult::Found);
  EXPECT_EQ(p.RTAG, " (VK9X)");
  EXPECT_EQ(p.RNAME, "Christmas Island");
  EXPECT_FLOAT_EQ(p.RLAT, -10.48f);
  EXPECT_EQ(backend.beeps, 0);
  EXPECT_TRUE(backend.pauses.empty());
  EXPECT_EQ(screen.rowText(9).substr(31, 10), "Searching!");
  EXPECT_EQ(screen.at(9, 32).fg, 13);
}

TEST_F(Lookup, NonAlphanumericKeyBeepsShowsTheMessageAndStartsAgain) {
  writeStandard();
  // The minus discards the W, so the G that follows is the whole prefix.
  backend.type("W-G\r");
  EXPECT_EQ(lookUpPrefix(screen, p, Side::Remote, path), LookupResult::Found);
  EXPECT_EQ(p.RTAG, " (G)");  // the W typed before the minus was dropped
  EXPECT_EQ(backend.beeps, 1);
  ASSERT_EQ(backend.pauses, std::vector<double>{2});
  const Screen& msg = backend.atPause[0];
  EXPECT_EQ(msg.rowText(9).substr(14, 46), "Prefix must be alpha-numeric. Please re-enter.");
  EXPECT_EQ(msg.at(9, 15).fg, 12);
  EXPECT_FALSE(shows(msg, "Searching!"));
  // The key after the message meets a fresh prompt.
  EXPECT_EQ(backend.atKey[2].rowText(7).substr(10), kPrompt + std::string(80 - 10 - kPrompt.size(), ' '));
}

TEST_F(Lookup, EnterAtOnceAsksAgainWithoutMessage) {
  writeStandard();
  backend.type("\rg\r");
  EXPECT_EQ(lookUpPrefix(screen, p, Side::Remote, path), LookupResult::Found);
  EXPECT_EQ(p.RTAG, " (G)");
  EXPECT_EQ(backend.beeps, 0);
  EXPECT_TRUE(backend.pauses.empty());
  // Copy 1 was taken after the first Enter: the prompt is back and no search was started.
  EXPECT_TRUE(shows(backend.atKey[1], kPrompt));
  EXPECT_FALSE(shows(backend.atKey[1], "Searching!"));
}

TEST_F(Lookup, TheFoundSiteIsSeparatedFromTheOtherSite) {
  writeStandard();
  // This is the latitude of G in the file, so the lookup would put both sites on the same
  // parallel. The site looked up is the one that moves, by 0.1 degree.
  p.LLAT = 51.5f;
  backend.type("G\r");
  EXPECT_EQ(lookUpPrefix(screen, p, Side::Remote, path), LookupResult::Found);
  EXPECT_FLOAT_EQ(p.RLAT, 51.6f) << "a shared latitude moves the remote site one step";
  EXPECT_FLOAT_EQ(p.LLAT, 51.5f);
}

TEST_F(Lookup, QKeepsThePointAndAsksForCoordinates) {
  writeStandard();
  backend.type("Q\r");
  EXPECT_EQ(lookUpPrefix(screen, p, Side::Remote, path), LookupResult::Coordinates);
  EXPECT_EQ(p.RTAG, " (Q)");
  EXPECT_EQ(p.RNAME, "Coordinates");
  // The record of Q holds 1 and 2, so 40 and 75 show that its name and tag are taken but its
  // position is not.
  EXPECT_FLOAT_EQ(p.RLAT, 40);
  EXPECT_FLOAT_EQ(p.RLON, 75);
}

TEST_F(Lookup, NoMatchShowsTheListOfItsFirstCharacterAndAsksAgain) {
  writeStandard();
  // VK7 is not there: message, the list of V, Space, then a prefix that is.
  backend.type("VK7\r G\r");
  EXPECT_EQ(lookUpPrefix(screen, p, Side::Remote, path), LookupResult::Found);
  EXPECT_EQ(p.RTAG, " (G)");
  ASSERT_EQ(backend.pauses, std::vector<double>{2});
  const Screen& msg = backend.atPause[0];
  EXPECT_EQ(msg.rowText(11).substr(14, 46), "No matching data. Data base will be displayed.");
  EXPECT_EQ(msg.at(11, 15).fg, 12);
  // The key read after the message waits on the list of V.
  const Screen& list = backend.atKey[4];
  EXPECT_EQ(list.rowText(8).substr(14, 4), "VK2 ");
  EXPECT_EQ(list.rowText(9).substr(14, 4), "VK9X");
  EXPECT_EQ(list.rowText(11).substr(21, 23), "Press SPACE to continue");
  EXPECT_TRUE(shows(backend.atKey[5], kPrompt));
}

TEST_F(Lookup, PrefixQWithoutItsRecordIsNotFound) {
  writeFile({{"G", 51.5f, 0.1f, "England"}, {"Q", 0, 0, "Coordinates"}});
  // writeQthFile adds Q when missing, so remove it by hand: overwrite it with G2.
  ASSERT_TRUE(qthWrite(path, 2, QthRecord{"G2", 1, 1, "Second"}));
  backend.type("Q\r G\r");
  // Q is now treated like any unknown prefix: one message, its list, Space, and then the G is
  // found.
  EXPECT_EQ(lookUpPrefix(screen, p, Side::Remote, path), LookupResult::Found);
  EXPECT_EQ(backend.pauses.size(), 1u);
}

TEST_F(Lookup, UnreadableFileLeavesTheSideUnchanged) {
  backend.type("G\r");
  EXPECT_EQ(lookUpPrefix(screen, p, Side::Remote, path + ".missing"), LookupResult::FileError);
  EXPECT_EQ(p.RNAME, "Remote");
  // Both keys were read, so the failure comes up after the entry and not before the prompt.
  EXPECT_EQ(backend.keysLeft(), 0u);
}

// The lookup went back to the menu without a word; it names the file and the
// system's reason, as the other file failures do.
TEST_F(Lookup, UnreadableFileIsNamedWithTheSystemsReason) {
  struct Case {
    std::string path;
    const char* shown;
  };
  // Four different failures: a folder in place of the file, no file, no bytes, and one byte where
  // a record needs 36. The message names ORBA.QTH in each case, whatever the path.
  fs::create_directories(dir / "folder.QTH");
  { std::ofstream(dir / "empty.QTH"); }
  { std::ofstream(dir / "short.QTH") << "G"; }
  const Case kCases[] = {
      {(dir / "folder.QTH").string(), "ORBA.QTH cannot be read: Is a directory."},
      {path + ".missing", "ORBA.QTH cannot be read: No such file or directory."},
      {(dir / "empty.QTH").string(), "ORBA.QTH cannot be read: it holds no record."},
      {(dir / "short.QTH").string(), "ORBA.QTH is damaged: its length is not a multiple of 36 bytes."},
  };
  for (const Case& c : kCases) {
    // The copies pile up over the cases, and the size check below expects only the one of this
    // case.
    backend.atPause.clear();
    backend.type("G\r");
    EXPECT_EQ(lookUpPrefix(screen, p, Side::Remote, c.path), LookupResult::FileError) << c.path;
    ASSERT_EQ(backend.atPause.size(), 1u) << c.path;
    const std::string text = backend.atPause[0].text();
    EXPECT_NE(text.find(c.shown), std::string::npos) << c.path << "\n" << text;
  }
}

// Country list -----------------------------------------------------------

// An 80-column row holding texts at the given columns.
std::string row(std::initializer_list<std::pair<int, std::string>> items) {
  std::string r(80, ' ');
  // Columns count from 1. Each text replaces as many blanks as it is long, so the row stays 80
  // wide and can be compared with a whole screen row.
  for (const auto& [col, text] : items) r.replace(std::size_t(col - 1), text.size(), text);
  return r;
}

// The number of the prefix starts at from while the other fields count from 0: run('B', 15, 14)
// gives B14 to B28.
std::vector<QthRecord> run(char first, int n, int from = 1) {
  std::vector<QthRecord> r;
  for (int i = 0; i < n; ++i)
    r.push_back({std::string(1, first) + std::to_string(from + i), float(i), float(-i), "Place " + std::to_string(i)});
  return r;
}

TEST_F(Lookup, ListRowsAndColumns) {
  writeFile({{"G", 51.5f, 0.1f, "England"},
             {"GD", 54.2f, 4.5f, "Isle of Man"},
             {"W1", 42.4f, 71.1f, "New England"},
             {"GW", -52.4f, -3.75f, "Wales"}});
  backend.type(" ");
  // The lower-case g must find the capital prefixes, and W1, which stands between two matches,
  // must not take up a row.
  showCountryList(screen, p, 'g', path);
  const Screen& sc = backend.atKey[0];
  EXPECT_EQ(sc.rowText(6), row({{14, "Prefix"}, {30, "Latitude"}, {40, "Longitude"}, {52, "Name"}}));
  // Numbers have a sign column and no zero before the point, so 0.1 is shown as " .1" and lines up
  // with "-3.75".
  EXPECT_EQ(sc.rowText(8), row({{15, "G   "}, {30, " 51.5"}, {40, " .1"}, {50, "England"}}));
  EXPECT_EQ(sc.rowText(9), row({{15, "GD  "}, {30, " 54.2"}, {40, " 4.5"}, {50, "Isle of Man"}}));
  EXPECT_EQ(sc.rowText(10), row({{15, "GW  "}, {30, "-52.4"}, {40, "-3.75"}, {50, "Wales"}}));
  EXPECT_EQ(sc.rowText(11), std::string(80, ' '));
  // The prompt comes two rows below the last record: three records fill rows 8 to 10, and row 11
  // stays blank.
  EXPECT_EQ(sc.rowText(12).substr(21, 23), "Press SPACE to continue");
  EXPECT_EQ(sc.rowText(12).substr(44), std::string(36, ' '));
}

TEST_F(Lookup, ListAsksForTheCharacterWhenNoneIsGiven) {
  writeFile({{"G", 51.5f, 0.1f, "England"}, {"W1", 42.4f, 71.1f, "New England"}});
  backend.type("wx ");  // x is ignored at the final prompt
  // The 0 stands for no character given, so the first key, w, answers the question and is not
  // taken as part of the list.
  showCountryList(screen, p, 0, path);
  EXPECT_EQ(backend.atKey[0].rowText(8).substr(10, 52), "Enter the first character of the prefix of interest.");
  EXPECT_EQ(backend.atKey[1].rowText(8).substr(14, 4), "W1  ");
  EXPECT_EQ(backend.keysLeft(), 0u);
}

TEST_F(Lookup, FourteenRecordsFillAPageThenAnEmptyPageEndsTheList) {
  // Fourteen records fill rows 8 to 21 exactly. The page stop comes before it is known that
  // nothing follows, hence the second page with only its heading.
  writeFile(run('A', 14));
  backend.type("x  ");  // x is ignored at the page prompt
  showCountryList(screen, p, 'A', path);
  ASSERT_EQ(backend.atKey.size(), 3u);
  const Screen& page = backend.atKey[0];
  EXPECT_EQ(page.rowText(21).substr(14, 4), "A14 ");
  EXPECT_EQ(page.rowText(22), std::string(80, ' '));
  EXPECT_EQ(page.rowText(23).substr(15, 40), "Press SPACE to continue, <CR> to return.");
  const Screen& last = backend.atKey[2];
  EXPECT_TRUE(shows(last, "Prefix          Latitude"));
  EXPECT_EQ(last.rowText(8), std::string(80, ' '));
  // With no records on the page, the final prompt moves up to row 9, just below the empty row 8.
  EXPECT_EQ(last.rowText(9).substr(21, 23), "Press SPACE to continue");
  EXPECT_FALSE(shows(last, "A1 "));
}

TEST_F(Lookup, EnterAtThePagePromptReturns) {
  writeFile(run('A', 20));
  // Twenty records would need a second page. The Space left unread shows that Enter ended the list
  // at the first stop.
  backend.type("\r ");
  showCountryList(screen, p, 'A', path);
  EXPECT_EQ(backend.keysLeft(), 1u);
}

TEST_F(Lookup, EachRunOfMatchesCountsItsOwnPage) {
  // 13 + 13 matches split by one other record: neither run reaches 14.
  auto records = run('B', 13);
  records.push_back({"C1", 0, 0, "Split"});
  auto second = run('B', 15, 14);
  records.insert(records.end(), second.begin(), second.end());
  writeFile(records);
  backend.type("  ");
  showCountryList(screen, p, 'B', path);
  // One page stop, after the 14th record of the second run (B27).
  ASSERT_EQ(backend.atKey.size(), 2u);
  const Screen& stop = backend.atKey[0];
  EXPECT_TRUE(shows(stop, "Press SPACE to continue, <CR> to return."));
  // Twenty-seven rows do not fit below row 8, so B27 stands in row 22, where the last record of a
  // full page is followed by the prompt.
  EXPECT_EQ(stop.rowText(22).substr(14, 4), "B27 ");
  EXPECT_FALSE(shows(stop, "C1"));
  // After the Space the remaining record starts a cleared page at row 8.
  EXPECT_EQ(backend.atKey[1].rowText(8).substr(14, 4), "B28 ");
}

}  // namespace
}  // namespace orba
