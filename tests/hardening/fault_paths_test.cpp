// Fault paths: a printer that fails at each write, a settings save on a full
// file system, a location file that changes length under the programs.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "locations/qth_file.h"
#include "screen/script_backend.h"
#include "settings/settings_file.h"
#include "tests/hardening/drivers.h"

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
  Workspace w(fs::temp_directory_path() / "orba_fault_printer");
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

}  // namespace
}  // namespace orba::hardening
