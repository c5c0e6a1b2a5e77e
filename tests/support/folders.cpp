/*
 * Makes temporary folders for tests and deletes them through a GoogleTest listener. uniqueFolder
 * records each path in one process-wide list; the listener empties that list after each test, and
 * again at program end for folders made outside a test. The list has no lock, so folders must not
 * be made from two threads at once.
 */
#include "support/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "locations/qth_file.h"

namespace orba::testing {
namespace fs = std::filesystem;

namespace {

std::vector<fs::path>& made() {
  static std::vector<fs::path> folders;
  return folders;
}

void removeMade() {
  for (const fs::path& dir : made()) {
    // With an error code, a folder that cannot be deleted does not throw out of the listener.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  made().clear();
}

// Removes the folders a test made once the test (its fixture included) is done.
struct RemoveAfterEachTest : ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { removeMade(); }
  void OnTestProgramEnd(const ::testing::UnitTest&) override { removeMade(); }
};

void listenOnce() {
  // The static's initialiser runs once, so repeated calls add one listener; GoogleTest takes
  // ownership of it.
  static const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RemoveAfterEachTest);
    return true;
  }();
  (void)listening;
}

// A name part made of the characters a folder name may hold.
std::string namePart(std::string_view text) {
  std::string out;
  for (char c : text) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  // Keeps the whole name within the usual 255 bytes: 4 for "orba", twice 1 + 120, and 7 for
  // "-XXXXXX" make 253.
  return out.substr(0, 120);
}

}  // namespace

fs::path uniqueFolder(std::string_view stem) {
  listenOnce();
  std::string name = "orba";
  if (!stem.empty()) name += "-" + namePart(stem);
  // Null outside a running test; the name then has no test part.
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    name += "-" + namePart(std::string(info->test_suite_name()) + "." + info->name());
  std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern holds the real path from here on.
  if (!::mkdtemp(pattern.data())) {
    ADD_FAILURE() << "no temporary folder " << pattern;
    return {};
  }
  made().push_back(pattern);
  return pattern;
}

fs::path freshFolder(bool withLocations) {
  fs::path dir = uniqueFolder();
  if (withLocations) fs::copy_file(fs::path(ORBA_BINARY_DIR) / "ORBA.QTH", dir / "ORBA.QTH");
  return dir;
}

std::string readFile(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& f, const std::string& text) {
  if (f.has_parent_path()) fs::create_directories(f.parent_path());
  std::ofstream(f, std::ios::binary) << text;
}

std::string damagedLocationFile() {
  std::string qth = (uniqueFolder("damaged") / "ORBA.QTH").string();
  std::ofstream(qth).close();
  EXPECT_TRUE(qthWrite(qth, 1, QthRecord{"W1  ", std::nanf(""), 71.1f, "New England"}));
  EXPECT_TRUE(qthWrite(qth, 2, QthRecord{"G   ", 51.5f, 0.1f, "England"}));
  EXPECT_TRUE(qthWrite(qth, 3, endMarker()));
  return qth;
}

}  // namespace orba::testing
