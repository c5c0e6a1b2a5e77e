// Seeded random walks of 10,000 keys through both programs: every screen is
// checked as it is shown, and a program that ends is started again on the
// keys that are left, in the same folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/settings_file.h"
#include "support/folders.h"
#include "tests/hardening/drivers.h"

namespace orba::hardening {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kWalkKeys = 10000;

fs::path walkFolder(const char* name) { return testing::uniqueFolder(std::string("walk-") + name); }

// Each walk starts from a settings file with its own presentation, so that
// SPACE reaches the chart, the band openings and the analysis; the keys lean
// towards SPACE and the menu letters, and towards G, a prefix that exists, so
// that the prefix lookup (which lets go only of a known prefix) ends soon.
TEST(RandomWalk, Orba36TakesTenThousandKeysWithSoundScreens) {
  struct Walk {
    std::uint32_t seed;
    const char* pmode;
  };
  for (const Walk walk : {Walk{1, "N"}, Walk{36, "B"}, Walk{2026, "C"}}) {
    Params p;
    applyDefaults(p);
    p.PMODE = walk.pmode;
    const std::string ini = settingsText(p);
    Workspace w(walkFolder("orba36"));
    w.reset(&deliveredQth(), &ini);
    const auto keys = randomKeys(walk.seed, kWalkKeys, "   DTSNKFPMMHEEE  CBNSXLRGGGG");
    std::size_t from = 0;
    while (from < keys.size()) {
      std::size_t before = from;
      RunResult r = runOrba36(w.dir(), keys, from);
      ASSERT_EQ(r.fault, "") << "seed " << walk.seed << ", keys " << before << " to " << from;
      ASSERT_TRUE(r.inputEnded || from > before) << "seed " << walk.seed << ": the program ended without a key";
      EXPECT_TRUE(w.strayFiles().empty()) << "seed " << walk.seed << ": " << w.strayFiles().front();
    }
    EXPECT_EQ(fileBytes(w.dir() / "ORBA.QTH"), deliveredQth()) << "orba36 changed the location file";
  }
}

TEST(RandomWalk, OrbaqthTakesTenThousandKeysWithSoundScreensAndFile) {
  for (std::uint32_t seed : {1u, 36u, 2026u}) {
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
