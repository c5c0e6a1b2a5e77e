// Fault paths: a printer that fails at each write, a settings save on a full
// file system, a location file that changes length under the programs.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "locations/qth_file.h"
#include "screen/script_backend.h"
#include "settings/settings_file.h"
#include "support/folders.h"
#include "tests/hardening/drivers.h"
#include "tui/entry/settings_prompts.h"

namespace orba::hardening {
namespace {

namespace fs = std::filesystem;

std::vector<int> keysOf(std::string_view text) {
  std::vector<int> keys;
  for (char c : text) keys.push_back(c == '\r' ? 13 : static_cast<unsigned char>(c));
  return keys;
}

std::string settingsWith(const std::string& pmode, int pvar) {
  Params p;
  applyDefaults(p);
  p.PMODE = pmode;
  p.PVAR = int16(pvar);
  return settingsText(p);
}

struct PrintCase {
  const char* what;
  std::string pmode;
  int pvar;
  const char* keys;
};

// Every print-out, with the printer failing from its first write, its second,
// and so on to one past the last: each failure is reported, the ninth ends
// the program with status 1, and fewer let it run on until the keys run out.
TEST(FaultPaths, PrinterFailingFromEachWriteOnIsReportedAndTheNinthFailureEnds) {
  const PrintCase kCases[] = {
      {"chart", "N", 0, "aH \r\r\r"},
      {"band openings", "B", 0, "aH  \r\r"},
      {"printed listing", "C", 2, "a          "},
  };
  Workspace w(testing::uniqueFolder("fault-printer"));
  for (const auto& c : kCases) {
    const std::string ini = settingsWith(c.pmode, c.pvar);
    const auto keys = keysOf(c.keys);
    w.reset(&deliveredQth(), &ini);
    std::size_t from = 0;
    const RunResult sound = runOrba36(w.dir(), keys, from);
    ASSERT_EQ(sound.fault, "") << c.what;
    ASSERT_TRUE(sound.inputEnded) << c.what << ":\n" << sound.screen;
    ASSERT_GT(sound.printerWrites, 5) << c.what;
    for (int failAt = 1; failAt <= sound.printerWrites + 1; ++failAt) {
      w.reset(&deliveredQth(), &ini);
      from = 0;
      const RunResult r = runOrba36(w.dir(), keys, from, failAt);
      const int failures = std::max(0, r.printerWrites - failAt + 1);
      const std::string where = std::string(c.what) + ", failing from write " + std::to_string(failAt) + ", " +
                                std::to_string(failures) + " failures";
      EXPECT_EQ(r.fault, "") << where;
      EXPECT_LE(failures, 9) << where << ": printing went on after the ninth";
      if (failures >= 9)
        EXPECT_EQ(r.status, 1) << where << ":\n" << r.screen;
      else
        EXPECT_TRUE(r.inputEnded) << where << ":\n" << r.screen;
    }
  }
}

// A small tmpfs of its own for the test, unmounted at the end. Needs root.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const fs::path& dir) : dir_(dir) {
    fs::create_directories(dir_);
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  bool mounted() const { return mounted_; }
  // Writes a filler file until no byte more fits.
  void fill() const {
    std::FILE* f = std::fopen((dir_ / "filler").c_str(), "wb");
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {}
    while (std::fputc('x', f) != EOF) {}
    std::fclose(f);
  }
  void empty() const { fs::remove(dir_ / "filler"); }
  bool readOnly() const { return ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0; }

 private:
  fs::path dir_;
  bool mounted_ = false;
};

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(FaultPaths, SettingsSaveOnAFullOrReadOnlyFileSystemLeavesTheOldFileByteForByte) {
  const fs::path dir = testing::uniqueFolder("small-fs");
  SmallFileSystem small(dir);
  if (!small.mounted()) GTEST_SKIP() << "a small tmpfs needs root";
  Params old;
  applyDefaults(old);
  old.LNAME = "Old name";
  const std::string oldText = settingsText(old);
  writeFile(dir / "ORBA36.INI", oldText);
  Params changed = old;
  changed.LNAME = "New name";

  small.fill();
  {
    ScriptBackend b;
    Screen s(b);
    EXPECT_EQ(saveSettings(s, changed, (dir / "ORBA36.INI").string()), 61);
    EXPECT_NE(s.text().find("Disk is full or write-protected."), std::string::npos) << s.text();
  }
  EXPECT_EQ(fileBytes(dir / "ORBA36.INI"), oldText);
  EXPECT_FALSE(fs::exists(dir / "ORBA36.INI.tmp"));

  small.empty();
  {
    ScriptBackend b;
    Screen s(b);
    EXPECT_EQ(saveSettings(s, changed, (dir / "ORBA36.INI").string()), 0);
  }
  EXPECT_EQ(fileBytes(dir / "ORBA36.INI"), settingsText(changed));

  ASSERT_TRUE(small.readOnly());
  {
    ScriptBackend b;
    Screen s(b);
    EXPECT_EQ(saveSettings(s, old, (dir / "ORBA36.INI").string()), 70);
  }
  EXPECT_EQ(fileBytes(dir / "ORBA36.INI"), settingsText(changed));
}

// The location file as a changing length under a program: cut to any length
// (inside a record too), removed, or grown by whole records or stray bytes,
// between two keys.
void changeLength(const fs::path& qth, std::mt19937& rng) {
  std::string bytes = fileBytes(qth);
  switch (rng() % 5) {
    case 0: bytes.resize(rng() % (bytes.size() + 1)); break;
    case 1: bytes.resize(bytes.size() / kQthRecordSize / 2 * kQthRecordSize); break;
    case 2: bytes += std::string(rng() % 40, char(rng() % 256)); break;
    case 3: bytes += deliveredQth().substr(0, kQthRecordSize * (1 + rng() % 3)); break;
    case 4: fs::remove(qth); return;
  }
  writeFile(qth, bytes);
}

// The programs change the location file only by whole records at record places:
// its length stays, or becomes a whole number of records.
std::string writeFault(const std::string& before, const std::string& after) {
  if (after.size() == before.size() || after.size() % kQthRecordSize == 0) return "";
  return "the file went from " + std::to_string(before.size()) + " to " + std::to_string(after.size()) + " bytes";
}

TEST(FaultPaths, LocationFileChangingLengthBetweenKeysKeepsBothProgramsSound) {
  Workspace w(testing::uniqueFolder("fault-qth"));
  const fs::path qth = w.dir() / "ORBA.QTH";
  for (std::uint32_t seed : {7u, 8u, 9u}) {
    std::mt19937 rng(seed);
    for (bool editor : {false, true}) {
      w.reset(&deliveredQth());
      const auto keys = editor ? randomKeys(seed, 4000, "LSUDNXGFKWQSSSAB") : randomKeys(seed, 4000, "LRGWKFQB EHMX");
      std::string last = fileBytes(qth);
      auto between = [&](long) {
        const std::string now = fileBytes(qth);
        if (auto f = writeFault(last, now); !f.empty()) ADD_FAILURE() << (editor ? "orbaqth: " : "orba36: ") << f;
        if (!editor && now != last) ADD_FAILURE() << "orba36 wrote to the location file";
        if (rng() % 8 == 0) changeLength(qth, rng);
        last = fileBytes(qth);
      };
      std::size_t from = 0;
      while (from < keys.size()) {
        const std::size_t before = from;
        const RunResult r =
            editor ? runOrbaqth(w.dir(), keys, from, between) : runOrba36(w.dir(), keys, from, 0, between);
        ASSERT_EQ(r.fault, "") << (editor ? "orbaqth" : "orba36") << ", seed " << seed << ", keys " << before << " to "
                               << from;
        if (from == before && !r.inputEnded) {  // ended at once on a missing or short file
          w.reset(&deliveredQth());
          last = fileBytes(qth);
          ++from;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orba::hardening
