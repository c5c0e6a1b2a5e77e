// Working folders of the tests: each is made new under the temporary folder
// with a name no other run can hold (two test runs at once never meet), and
// removed with all it holds when the test that made it ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orba::testing {

// A new empty folder named after stem (and the running test), removed at the
// end of the test.
std::filesystem::path uniqueFolder(std::string_view stem = "");

// A new folder for the running test, holding a copy of the delivered location
// file unless withLocations is false.
std::filesystem::path freshFolder(bool withLocations = true);

// The whole content of a file, empty when it cannot be read.
std::string readFile(const std::filesystem::path& f);

// Writes text as the whole of a file, its folders made first.
void writeFile(const std::filesystem::path& f, const std::string& text);

// A location file of two records, W1 damaged (its latitude not a number)
// and G sound, in a folder of its own; returns the file's path.
std::string damagedLocationFile();

}  // namespace orba::testing
