// The text helpers: values trimmed of blanks and control characters, and
// outside text made safe to quote on a terminal.
#include "text/text_helpers.h"

#include <gtest/gtest.h>

namespace orba {
namespace {

TEST(Trim, BlanksAndControlCharactersAroundGoInsideStay) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {{"20m\n", "20m"},     {"\t 14.074\r\n", "14.074"},
                        {"K1 ABC", "K1 ABC"}, {std::string("\0G3ABC\x7f", 7), "G3ABC"},
                        {" \x1b ", ""},       {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

// A title-setting sequence, a colour, a PNG's bytes: each shown as escapes, so
// that quoting a file's bytes never drives the terminal; UTF-8 text stays.
TEST(Quotable, ControlCharactersAndBytesThatAreNoTextAreEscaped) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"\x1b]2;HACKED\x07\x1b[41mEVIL\x1b[0m", "\\x1b]2;HACKED\\x07\\x1b[41mEVIL\\x1b[0m"},
      {"\x89PNG\r\n\x1a\n", "\\x89PNG\\x0d\\x0a\\x1a\\x0a"},
      {"m\xc3\xa9t\xc3\xa9o \xe2\x82\xac \xf0\x9f\x93\xbb", "m\xc3\xa9t\xc3\xa9o \xe2\x82\xac \xf0\x9f\x93\xbb"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},                    // the C1 control CSI, in UTF-8
      {"\xe9t\xe9", "\\xe9t\\xe9"},         // Latin-1
      {"\xc3", "\\xc3"},                    // cut short
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xc0\xaf", "\\xc0\\xaf"},           // an overlong '/'
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const auto& c : cases) EXPECT_EQ(quotable(c.in), c.out) << c.out;
  // A long quote is cut: one value cannot flood the line.
  const std::string cut = quotable(std::string(100000, 'x'));
  EXPECT_EQ(cut, std::string(kQuoteLimit, 'x') + "...");
  EXPECT_EQ(quotable(std::string(kQuoteLimit, 'x')), std::string(kQuoteLimit, 'x'));
  EXPECT_EQ(quotable("abcdef", 3), "abc...");
}

}  // namespace
}  // namespace orba
