// Seeded random walks of 10,000 keys through both programs: every screen is
// checked as it is shown, and a program that ends is started again on the
// keys that are left, in the same folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/hardening/drivers.h"

namespace orba::hardening {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kWalkKeys = 10000;
constexpr std::uint32_t kSeeds[] = {1, 36, 2026};

fs::path walkFolder(const char* name) { return fs::temp_directory_path() / (std::string("orba_walk_") + name); }

TEST(RandomWalk, Orba36TakesTenThousandKeysWithSoundScreens) {
  for (std::uint32_t seed : kSeeds) {
    Workspace w(walkFolder("orba36"));
    w.reset(&deliveredQth());
    const auto keys = randomKeys(seed, kWalkKeys, "DTSNKFPMLRHE CBQGWAVIOYX");
    std::size_t from = 0;
    int starts = 0;
    while (from < keys.size()) {
      std::size_t before = from;
      RunResult r = runOrba36(w.dir(), keys, from);
      ++starts;
      ASSERT_EQ(r.fault, "") << "seed " << seed << ", keys " << before << " to " << from;
      ASSERT_TRUE(r.inputEnded || from > before) << "seed " << seed << ": the program ended without a key";
      EXPECT_TRUE(w.strayFiles().empty()) << "seed " << seed << ": " << w.strayFiles().front();
    }
    EXPECT_EQ(fileBytes(w.dir() / "ORBA.QTH"), deliveredQth()) << "orba36 changed the location file";
    RecordProperty("orba36_starts_seed_" + std::to_string(seed), starts);
  }
}

TEST(RandomWalk, OrbaqthTakesTenThousandKeysWithSoundScreensAndFile) {
  for (std::uint32_t seed : kSeeds) {
    Workspace w(walkFolder("orbaqth"));
    w.reset(&deliveredQth());
    const auto keys = randomKeys(seed, kWalkKeys, "LSUDNXGFKWQSSSAB");
    std::size_t from = 0;
    while (from < keys.size()) {
      std::size_t before = from;
      RunResult r = runOrbaqth(w.dir(), keys, from);
      ASSERT_EQ(r.fault, "") << "seed " << seed << ", keys " << before << " to " << from;
      ASSERT_TRUE(r.inputEnded || from > before) << "seed " << seed << ": the program ended without a key";
      ASSERT_EQ(qthFault(fileBytes(w.dir() / "ORBA.QTH")), "")
          << "seed " << seed << ", keys " << before << " to " << from;
    }
  }
}

}  // namespace
}  // namespace orba::hardening
