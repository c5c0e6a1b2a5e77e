// A fresh working folder per test, holding a copy of the delivered location file.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace orba::testing {

inline std::filesystem::path freshFolder(bool withLocations = true) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::temp_directory_path() /
             (std::string("orba_") + info->test_suite_name() + "_" + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  if (withLocations)
    std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.QTH", dir / "ORBA.QTH");
  return dir;
}

// Compares all 25 rows with tests/golden/<name>.txt; ORBA_UPDATE_GOLDEN=1 rewrites it.
void expectGolden(const std::string& screenText, const std::string& name);

}  // namespace orba::testing
