// Small text helpers shared by both programs. Letters are ASCII: the files
// and the command line hold nothing else that changes case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orba {

// The text with a to z made A to Z; every other byte as it is.
std::string upper(std::string s);
// The text with A to Z made a to z; every other byte as it is.
std::string lower(std::string s);

// The text without its trailing spaces.
std::string trimRight(std::string s);

// The text cut or padded with spaces to width bytes: a fixed-width field.
std::string fixedWidth(std::string s, std::size_t width);
// The text after the spaces that bring it to width bytes; a longer text as it is.
std::string rightAligned(const std::string& s, std::size_t width);

// v with decimals digits after the point, rounded as printf rounds: "20.4".
std::string fixedDecimals(double v, int decimals);

// The text without the blanks and control characters (bytes up to 32, and
// 127) around it: a value a file gives, read as its writer meant it.
std::string trim(std::string_view s);
// The text without the bytes of blanks around it: a format that names its
// own blanks (" \t" in HTTP, " \t\r" in a text list) keeps every other byte.
std::string trim(std::string_view s, std::string_view blanks);

// The parts of the text between the bytes by, every one kept: "a,,b" is
// three parts, "" one empty part.
std::vector<std::string> split(std::string_view s, char by);

// The items of a comma-separated list as a user types one ("40, 20,15"):
// each without the spaces and tabs around it, empty items left out.
std::vector<std::string> splitList(std::string_view text);

// The whole text read as one finite decimal number (a leading "+" allowed,
// but no second sign after it); false, and v untouched or partly read, for
// anything else: no blanks around it, no hexadecimal, no "inf" or "nan". The
// one reader of every number from outside.
bool readNumber(std::string_view text, double& v);

// BASIC-style VAL, as the screens and the settings file read a typed value:
// the number the text begins with after its spaces (a sign, digits with a
// point; with exponent also an exponent of E or D, "1.5D3"), 0 when it begins
// with none. "12.5DB" is 12.5, "1E3" is 1 without exponent.
double leadingNumber(std::string_view text, bool exponent = false);

// The whole text read as one whole number that fits an int: digits with an
// optional leading "-" (no "+", no point, no exponent); false for anything
// else. The one reader of every whole number from outside.
bool readWhole(std::string_view text, int& v);

// Outside text (a file's bytes, a value given) as a message may quote it on
// a terminal: UTF-8 characters as they are; control characters (C1 ones
// included) and bytes that are no UTF-8 escaped as \x1b; cut
// after limit bytes of the text with "..." so that one value cannot flood
// the line.
inline constexpr std::size_t kQuoteLimit = 64;
std::string quotable(std::string_view text, std::size_t limit = kQuoteLimit);

}  // namespace orba
