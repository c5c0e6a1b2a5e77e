// The command line on the file places: the message of a missing list, and the
// user's own list and settings read where the interactive program saved them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/command_line.h"
#include "settings/settings_file.h"
#include "tests/files/places_fixture.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using testing::Places;

TEST_F(Places, AMissingInstalledListIsNamedWithEveryPlaceLookedIn) {
  fs::remove(installed);
  FilePlaces places(inputs());
  const std::vector<std::string> looked = places.qthLookedIn();
  ASSERT_EQ(looked.size(), 3u);
  std::ostringstream out, err;
  EXPECT_EQ(commandLine({"bands"}, out, err, places), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "orba36: the location file ORBA.QTH is missing or empty; looked in " + looked[0] + ", " +
                           looked[1] + " and " + looked[2] + "\n");
}

TEST_F(Places, TheCommandLineUsesTheUsersListAndSettings) {
  Params p;
  FilePlaces first(inputs());
  readSettingsFile(p, first.settings());
  p.FLUX = 200;
  ASSERT_TRUE(writeSettingsFile(p, first.settings()));

  FilePlaces second(inputs());
  std::ostringstream out, err;
  EXPECT_EQ(commandLine({"bands", "--json", "--date", "2024-06-15", "--time", "12:00"}, out, err, second), 0)
      << err.str();
  EXPECT_NE(out.str().find("\"prefix\""), std::string::npos);
  EXPECT_NE(out.str().find("\"flux\": 200"), std::string::npos) << "the user's settings were read";
  EXPECT_TRUE(fs::exists(userQth()));
}

}  // namespace
}  // namespace orba
