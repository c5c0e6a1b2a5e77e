// A fresh working folder per test, holding a copy of the delivered location file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "locations/qth_file.h"

namespace orba::testing {

inline std::filesystem::path freshFolder(bool withLocations = true) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir =
      std::filesystem::temp_directory_path() / (std::string("orba_") + info->test_suite_name() + "_" + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  if (withLocations) std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.QTH", dir / "ORBA.QTH");
  return dir;
}

// A location file of two records, W1 damaged (its latitude not a number)
// and G sound, in a fresh folder; returns the file's path.
inline std::string damagedLocationFile() {
  const std::string qth = (freshFolder(false) / "ORBA.QTH").string();
  std::ofstream(qth).close();
  EXPECT_TRUE(qthWrite(qth, 1, QthRecord{"W1  ", std::nanf(""), 71.1f, "New England"}));
  EXPECT_TRUE(qthWrite(qth, 2, QthRecord{"G   ", 51.5f, 0.1f, "England"}));
  EXPECT_TRUE(qthWrite(qth, 3, endMarker()));
  return qth;
}

// Compares all 25 rows with tests/golden/<name>.txt; ORBA_UPDATE_GOLDEN=1 rewrites it.
void expectGolden(const std::string& screenText, const std::string& name);

}  // namespace orba::testing
