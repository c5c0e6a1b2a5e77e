// Small text helpers shared by both programs. Letters are ASCII: the files
// and the command line hold nothing else that changes case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orba {

// The text with a to z made A to Z; every other byte as it is.
std::string upper(std::string s);

// The text without its trailing spaces.
std::string trimRight(std::string s);

// The text without the blanks and control characters (bytes up to 32, and
// 127) around it: a value a file gives, read as its writer meant it.
std::string trim(std::string_view s);

// The whole text read as one finite decimal number (a leading "+" allowed);
// false, and v untouched or partly read, for anything else.
bool readNumber(const std::string& text, double& v);

// Outside text (a file's bytes, a value given) as a message may quote it on
// a terminal: UTF-8 characters as they are; control characters (C1 ones
// included) and bytes that are no UTF-8 escaped as \x1b; cut
// after limit bytes of the text with "..." so that one value cannot flood
// the line.
inline constexpr std::size_t kQuoteLimit = 64;
std::string quotable(std::string_view text, std::size_t limit = kQuoteLimit);

}  // namespace orba
