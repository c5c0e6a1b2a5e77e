// Small text helpers shared by both programs. Letters are ASCII: the files
// and the command line hold nothing else that changes case.
#pragma once

#include <string>

namespace orba {

// The text with a to z made A to Z; every other byte as it is.
std::string upper(std::string s);

// The text without its trailing spaces.
std::string trimRight(std::string s);

// The whole text read as one finite decimal number (a leading "+" allowed);
// false, and v untouched or partly read, for anything else.
bool readNumber(const std::string& text, double& v);

}  // namespace orba
