// orbaqth's subcommands on a small location file: what each prints and writes,
// the editor's rules for a record, and a failed write that leaves the file as it was.
#include "editor/subcommands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "locations/qth_file.h"
#include "support/command_run.h"
#include "support/folders.h"
#include "tests/locations/file_size_limit.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

using testing::Result;

// Every test builds its own temporary folder with a five-record file in it, runs commands
// in-process against that folder, and compares exit status, printed text and the file's contents
// with what is expected. The steps within a test share that one file, so later expectations depend
// on the changes made by earlier ones and the order must be kept. Two views of the file are used:
// its raw bytes, to prove that nothing changed, and its prefixes by record position, to show which
// place a change took. The folder is removed when the test's fixture goes out of scope.
struct QthFolder {
  fs::path dir;
  std::string qth;
  QthFolder() {
    dir = testing::uniqueFolder("qthcmd");
    qth = (dir / "ORBA.QTH").string();
    std::ofstream(qth).close();
    const QthRecord records[] = {{"G   ", 51.5f, 0.1f, "England                 "},
                                 {"????", 0, 0, std::string(24, ' ')},
                                 {"W1  ", 42.4f, 71.1f, "New England             "},
                                 {"Q   ", 0, 0, "Coordinates             "},
                                 endMarker()};
    int n = 0;
    // Records are numbered from 1, hence the increment before the call. A constructor cannot use
    // ASSERT_TRUE, which returns from the function on failure, so a failed write is reported and
    // setup goes on.
    for (const auto& r : records) EXPECT_TRUE(qthWrite(qth, ++n, r));
  }
  ~QthFolder() {
    std::error_code ec;
    // One test leaves the file read-only and another removes it. Write permission is given back
    // here, and the error code overload keeps a missing file from throwing out of the destructor.
    fs::permissions(qth, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir);
  }
  Result run(const std::vector<std::string>& args) const {
    FilePlaces places = FilePlaces::inFolder(dir.string());
    return testing::captured(
        [&](std::ostream& out, std::ostream& err) { return runQthCommand(args, out, err, places); });
  }
  std::string bytes() const {
    // Binary mode keeps the bytes untranslated, so two snapshots are equal only if the files are.
    std::ifstream in(qth, std::ios::binary);
    std::ostringstream b;
    b << in.rdbuf();
    return b.str();
  }
  std::vector<std::string> prefixes() const {
    std::vector<std::string> p;
    const int n = qthCount(qth);
    for (int i = 1; i <= n; ++i) {
      QthRecord r;
      EXPECT_TRUE(qthRead(qth, i, r));
      p.push_back(prefixKey(r.prefix));
    }
    return p;
  }
};

TEST(QthCommands, ListFindAddSetDelete) {
  QthFolder f;
  Result list = f.run({"list"});
  EXPECT_EQ(list.status, 0);
  // Only three of the five records are printed: the deleted one and the end marker are left out.
  EXPECT_EQ(list.out,
            "G       51.50     0.10  England\n"
            "W1      42.40    71.10  New England\n"
            "Q        0.00     0.00  Coordinates\n");
  // The JSON carries the place in the file, not the place in the list: W1 is element 1 of the
  // array but record 3, because the deleted record 2 still counts.
  nlohmann::json j = nlohmann::json::parse(f.run({"list", "--json"}).out);
  EXPECT_EQ(j["format"], 1);
  ASSERT_EQ(j["records"].size(), 3u);
  EXPECT_EQ(j["records"][1],
            nlohmann::json::parse(R"({"record": 3, "prefix": "W1", "lat": 42.4, "lon": 71.1, "name": "New England"})"));
  // A lower-case prefix finds the upper-case record.
  nlohmann::json found = nlohmann::json::parse(f.run({"find", "w1", "--json"}).out);
  EXPECT_EQ(found["record"]["record"], 3);
  EXPECT_EQ(f.run({"find", "W1"}).out, "W1      42.40    71.10  New England\n");

  // The first deleted record is reused, then the end marker's place.
  EXPECT_EQ(f.run({"add", "vk2", "-33.9", "-151.2", "New South Wales"}).status, 0);
  // VK2 has taken the only deleted place, record 2, so ZL1 goes into record 5 and the end marker
  // moves to record 6.
  EXPECT_EQ(f.run({"add", "ZL1", "-36.9", "-174.8", "Auckland"}).status, 0);
  EXPECT_EQ(f.prefixes(), (std::vector<std::string>{"G", "VK2", "W1", "Q", "ZL1", "...."}));
  EXPECT_EQ(f.run({"find", "VK2"}).out, "VK2    -33.90  -151.20  New South Wales\n");

  // Fields without an option keep their values, here the longitude -151.20. A value that begins
  // with a minus sign is still read as the option's value.
  EXPECT_EQ(f.run({"set", "VK2", "--lat", "-34", "--name", "Sydney"}).status, 0);
  EXPECT_EQ(f.run({"find", "VK2"}).out, "VK2    -34.00  -151.20  Sydney\n");
  EXPECT_EQ(f.run({"set", "VK2", "--lon=-150.5"}).status, 0);
  EXPECT_EQ(f.run({"find", "VK2"}).out, "VK2    -34.00  -150.50  Sydney\n");

  // Deleting marks the record in place: the file keeps six records and those after W1 keep their
  // numbers.
  EXPECT_EQ(f.run({"delete", "W1"}).status, 0);
  EXPECT_EQ(f.prefixes(), (std::vector<std::string>{"G", "VK2", "????", "Q", "ZL1", "...."}));
  EXPECT_EQ(f.run({"find", "W1"}).status, 1);
  EXPECT_FALSE(fs::exists(f.qth + ".tmp"));

  Result version = f.run({"--version"});
  EXPECT_EQ(version.status, 0);
  // Finding the text at position 0 tests only the beginning of the output, so the version number
  // itself is not pinned.
  EXPECT_EQ(version.out.rfind("orbaqth ", 0), 0u);
  Result help = f.run({"--help"});
  EXPECT_NE(help.out.find("Usage: orbaqth [OPTIONS] [SUBCOMMAND]"), std::string::npos) << help.out;
}

// One refused command line and what it must produce. The file's path is known only at run time, so
// a message holds {QTH} where the path belongs.
struct Refusal {
  std::vector<std::string> args;
  int status;
  const char* message;  // the whole line after "orbaqth: "
};

// Status 1 is for a prefix that is not in the file; the other rows give 2, including the one that
// adds a prefix already present. Several rows sit just past a limit: latitude 90 against 89.9,
// longitude -180.1 against -180, a name of 25 characters against 24. W0 is refused because a new
// prefix may not contain the digit 0.
const Refusal kRefusals[] = {
    {{"foo"},
     2,
     "\"foo\" is not a subcommand; the subcommands are list, find, add, set and delete (see orbaqth --help)"},
    {{"--bogus"}, 2, "there is no option --bogus (see orbaqth --help)"},
    {{"list", "--json", "--json"}, 2, "--json is given twice; give it once"},
    {{"add", "--lat", "1"}, 2, "--lat is an option of set, not of add (see orbaqth add --help)"},
    {{"set", "G", "--lat"}, 2, "--lat needs a value (DEG)"},
    {{"find", "ZZ"}, 1, "ZZ is not in {QTH}"},
    {{"delete", "ZZ"}, 1, "ZZ is not in {QTH}"},
    {{"set", "ZZ", "--lat", "1"}, 1, "ZZ is not in {QTH}"},
    {{"find", "W-1"}, 2, "\"W-1\" is not a prefix (1 to 4 letters and digits)"},
    {{"add", "QX", "1", "2", "A"},
     2,
     "\"QX\" is not a prefix for a new record (1 to 4 letters and digits 1 to 9, not Q first)"},
    {{"add", "W0", "1", "2", "A"},
     2,
     "\"W0\" is not a prefix for a new record (1 to 4 letters and digits 1 to 9, not Q first)"},
    {{"add", "ABCDE", "1", "2", "A"},
     2,
     "\"ABCDE\" is not a prefix for a new record (1 to 4 letters and digits 1 to 9, not Q first)"},
    {{"add", "G", "1", "2", "A"}, 2, "G is already in {QTH}; correct it with orbaqth set"},
    {{"add", "XX", "90", "2", "A"},
     2,
     "the latitude \"90\" is not accepted; expected degrees from -89.9 to 89.9 (north positive)"},
    {{"add", "XX", "1", "-180.1", "A"},
     2,
     "the longitude \"-180.1\" is not accepted; expected degrees from -180 to 180 (west positive)"},
    {{"add", "XX", "1N", "2", "A"},
     2,
     "the latitude \"1N\" is not accepted; expected degrees from -89.9 to 89.9 (north positive)"},
    {{"add", "XX", "1", "2", "Two  Blanks"},
     2,
     "the name \"Two  Blanks\" is not accepted; expected 1 to 24 printable characters with single blanks between "
     "words"},
    {{"add", "XX", "1", "2", "A Name Of Twenty-Five Chr"},
     2,
     "the name \"A Name Of Twenty-Five Chr\" is not accepted; expected 1 to 24 printable characters with single "
     "blanks between words"},
    {{"add", "XX", "1", "2", ""},
     2,
     "the name \"\" is not accepted; expected 1 to 24 printable characters with single blanks between words"},
    {{"set", "G"}, 2, "set needs --lat, --lon or --name"},
    {{"delete", "q"},
     2,
     "Q is the record orba36 places typed coordinates by and is not deleted; orbaqth set Q --name NAME renames it"},
    {{"set", "G", "--lat", "-91"},
     2,
     "the latitude \"-91\" is not accepted; expected degrees from -89.9 to 89.9 (north positive)"},
};

// All rows run against the same folder, so the single comparison after the loop covers every one
// of them.
TEST(QthCommands, BadInputAndUnknownPrefixesLeaveTheFileAsItWas) {
  QthFolder f;
  const std::string before = f.bytes();
  for (const auto& c : kRefusals) {
    Result r = f.run(c.args);
    // The joined arguments label a failure with the row it came from.
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    std::string message = c.message;
    // The 5 is the length of "{QTH}"; only the first occurrence is replaced, and a row holds at
    // most one.
    if (auto at = message.find("{QTH}"); at != std::string::npos) message.replace(at, 5, f.qth);
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(r.err, "orbaqth: " + message + "\n") << shown;
    EXPECT_EQ(r.out, "") << shown;
  }
  EXPECT_EQ(f.bytes(), before);
}

TEST(QthCommands, AMissingOrDamagedFileExitsOne) {
  QthFolder f;
  // Five records of 36 bytes make 180; the extra byte leaves a remainder of 1.
  std::ofstream(f.qth, std::ios::app) << "x";  // 181 bytes
  Result damaged = f.run({"list"});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.err, "orbaqth: " + f.qth + " is damaged: its length is not a multiple of 36 bytes\n");
  // The arguments are valid, so the refusal comes from the file's damaged length.
  EXPECT_EQ(f.run({"add", "XX", "1", "2", "A"}).status, 1);
  fs::remove(f.qth);
  // The first element names its type because the bare braces after it cannot supply one; they then
  // take that type.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"find", "G"}, {"delete", "G"}}) {
    Result r = f.run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "orbaqth: " + f.qth + " is missing from the current folder or cannot be read\n");
  }
  // A failed command must not create the missing file.
  EXPECT_FALSE(fs::exists(f.qth));
}

TEST(QthCommands, AFullDiskOrAReadOnlyFileLeavesTheFileUnchanged) {
  QthFolder f;
  const std::string before = f.bytes();
  {
    // XX would reuse deleted record 2, so the new file would still have five records, and a limit
    // of 100 bytes stops it part-way. The block ends the limit's life before the later runs that
    // have to write.
    FileSizeLimit limit(100);  // the new file would be 180 bytes
    ASSERT_TRUE(limit.ok());
    Result full = f.run({"add", "XX", "1", "2", "A"});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("the file is unchanged"), std::string::npos) << full.err;
  }
  EXPECT_EQ(f.bytes(), before);
  // The partly written temporary file must be gone as well.
  EXPECT_FALSE(fs::exists(f.qth + ".tmp"));

  {
    FileSizeLimit limit(0);  // no room at all
    ASSERT_TRUE(limit.ok());
    Result none = f.run({"delete", "G"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "orbaqth: " + f.qth + ": File too large; the file is unchanged\n");
  }
  EXPECT_EQ(f.bytes(), before);

  // A linked location file stays linked; the file it points at takes the change.
  const std::string real = (f.dir / "real.qth").string();
  // The real file moves to another name and a link takes its old one, so the commands still open
  // the same path.
  fs::rename(f.qth, real);
  fs::create_symlink(real, f.qth);
  EXPECT_EQ(f.run({"set", "G", "--name", "Britain"}).status, 0);
  // A writer that renamed its new file over the link would leave a regular file here.
  EXPECT_TRUE(fs::is_symlink(f.qth));
  EXPECT_EQ(f.run({"find", "G"}).out, "G       51.50     0.10  Britain\n");
  // The old name is put back so that the file can be compared with the first snapshot again.
  EXPECT_EQ(f.run({"set", "G", "--name", "England"}).status, 0);
  // This removes the link, not the file it points at, which is then moved back to its own name.
  fs::remove(f.qth);
  fs::rename(real, f.qth);
  EXPECT_EQ(f.bytes(), before);

  ::chmod(f.qth.c_str(), 0444);
  // The folder itself stays writable, and renaming over a read-only file needs only that, so the
  // refusal has to come from the file's own permission.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"delete", "G"}, {"add", "XX", "1", "2", "A"}, {"set", "G", "--name", "Britain"}}) {
    Result r = f.run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "orbaqth: " + f.qth + " is read-only; the file is unchanged\n") << args[0];
  }
  EXPECT_EQ(f.bytes(), before);
  EXPECT_EQ(f.run({"find", "G"}).status, 0);  // reading it is fine
}

// No writer makes a file longer than a location file may be: add on a full
// file and an import of a list that would not fit say "full", exit 1 and
// write nothing.
TEST(QthCommands, TheRecordLimitIsKeptByAddAndImport) {
  QthFolder f;
  // Gives a distinct four-character prefix for each index: adding 1000 and dropping the first
  // digit pads with zeros, so 7 becomes A007 and 1234 becomes B234. Indexes below 10,000 stop at
  // J, so none begins with Q.
  auto prefix = [](int i) { return std::string(1, char('A' + i / 1000)) + std::to_string(1000 + i % 1000).substr(1); };
  std::vector<QthRecord> full;
  // The loop makes 9,999 records; the end marker brings the file to exactly 10,000.
  for (int i = 0; i + 1 < kQthMaxRecords; ++i) full.push_back({prefix(i), 1, 2, std::string(24, ' ')});
  full.push_back(endMarker());
  ASSERT_TRUE(qthWriteAll(f.qth, full));
  const std::string before = f.bytes();
  // No record is deleted, so adding one would need a record 10,001.
  Result add = f.run({"add", "ZZ", "1", "2", "A"});
  EXPECT_EQ(add.status, 1);
  EXPECT_EQ(add.err, "orbaqth: " + f.qth + ": full: a location file holds at most 10000 records, the end marker " +
                         "included; the file is unchanged\n");
  EXPECT_EQ(f.bytes(), before);
  EXPECT_EQ(f.run({"delete", "A000"}).status, 0);  // a deleted record's place is taken again
  EXPECT_EQ(f.run({"add", "ZZ", "1", "2", "A"}).status, 0);
  // The new record took the deleted place, so the file did not grow.
  EXPECT_EQ(f.bytes().size(), before.size());

  // Beside the Q record and the end marker a list fits with 9,998 records.
  for (const int count : {kQthMaxRecords - 2, kQthMaxRecords - 1}) {
    std::string list;
    // The list has no Q line and no end marker; the import supplies both, which is why they count
    // against the limit.
    for (int i = 0; i < count; ++i) list += prefix(i) + "|1|2|Land\n";
    const std::string source = (f.dir / "list.txt").string();
    std::ofstream(source) << list;
    const std::string target = (f.dir / "new.qth").string();
    // The first round leaves a file here. Without this removal the second round could not show
    // that a refused import creates none.
    fs::remove(target);
    Result r = f.run({"--import", source, "--output", target});
    if (count == kQthMaxRecords - 2) {
      EXPECT_EQ(r.status, 0) << r.err;
      // 9,998 listed records and the two supplied ones fill the file to its limit exactly.
      EXPECT_EQ(fs::file_size(target), std::uintmax_t(kQthFileLimit));
    } else {
      EXPECT_EQ(r.status, 1);
      // The message names the output file, not the folder's usual location file.
      EXPECT_NE(r.err.find(target + ": full: "), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(target));
    }
  }
}

}  // namespace
}  // namespace orba
