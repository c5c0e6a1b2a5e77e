/*
 * Compares a screen's text byte for byte with a stored file, or overwrites that file when the
 * environment asks for it.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orba::testing {

void expectGolden(const std::string& screenText, const std::string& name) {
  auto file = std::filesystem::path(ORBA_SOURCE_DIR) / "tests" / "golden" / (name + ".txt");
  if (const char* u = std::getenv("ORBA_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    std::ofstream(file, std::ios::binary) << screenText;
    // An update run compares nothing, so it accepts whatever the screen shows.
    return;
  }
  std::ifstream in(file, std::ios::binary);
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(in) << "missing golden file " << file << " (run with ORBA_UPDATE_GOLDEN=1 to create it)";
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(screenText, ss.str()) << "screen differs from " << file;
}

}  // namespace orba::testing
