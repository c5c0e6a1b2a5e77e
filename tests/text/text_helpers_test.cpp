// The text helpers: case, values trimmed of blanks and control characters,
// parts and lists, the one number reader, and outside text made safe to
// quote on a terminal.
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

TEST(Trim, OnlyTheBlanksAFormatNamesGo) {
  EXPECT_EQ(trim(" \tgzip\t ", " \t"), "gzip");
  EXPECT_EQ(trim("\r K1ABC |\x01", " \t\r"), "K1ABC |\x01");  // a control character stays a name's byte
  EXPECT_EQ(trim("  ", " "), "");
  EXPECT_EQ(trim("", " "), "");
  EXPECT_EQ(trimRight("  20m  "), "  20m");
}

TEST(Fields, CutOrPaddedToTheirWidth) {
  EXPECT_EQ(fixedWidth("G", 4), "G   ");
  EXPECT_EQ(fixedWidth("Democratic Republic of Congo", 24), "Democratic Republic of C");
  EXPECT_EQ(rightAligned("7", 3), "  7");
  EXPECT_EQ(rightAligned("12345", 3), "12345");  // a longer text is never cut
  EXPECT_EQ(fixedDecimals(20.44, 1), "20.4");
  EXPECT_EQ(fixedDecimals(-3.14159, 2), "-3.14");
  EXPECT_EQ(fixedDecimals(2.5, 0), "2");  // as printf rounds: half to even
}

TEST(Case, OnlyAsciiLettersChange) {
  EXPECT_EQ(upper("vk2/w1aw \xe9"), "VK2/W1AW \xe9");
  EXPECT_EQ(lower("GZip-X \xc9"), "gzip-x \xc9");
}

TEST(Split, EveryPartKeptListsDropTheirEmptyItems) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(split("a,,b", ','), (Parts{"a", "", "b"}));
  EXPECT_EQ(split("", ','), (Parts{""}));
  EXPECT_EQ(split("VK2/P/", '/'), (Parts{"VK2", "P", ""}));
  EXPECT_EQ(split(" 40 ", ','), (Parts{" 40 "}));
  EXPECT_EQ(splitList(" 40, 20 ,\t15\t"), (Parts{"40", "20", "15"}));
  EXPECT_EQ(splitList(",VK,, ,ZL,"), (Parts{"VK", "ZL"}));
  EXPECT_EQ(splitList(""), Parts{});
}

// The one reader of numbers from outside: the command line, the web's limits,
// the location list and the solar products all read through it.
TEST(ReadNumber, OneWholeFiniteDecimalNumber) {
  struct Case {
    const char* text;
    bool read;
    double value;
  };
  const Case cases[] = {
      {"14.074", true, 14.074}, {"+0.25", true, 0.25}, {"-40", true, -40},  {"1.87e+002", true, 187}, {".5", true, 0.5},
      {"5.", true, 5},          {"", false, 0},        {"+", false, 0},     {"+-0.25", false, 0},     {"++1", false, 0},
      {" 1", false, 0},         {"1 ", false, 0},      {"0x10", false, 0},  {"inf", false, 0},        {"nan", false, 0},
      {"1e400", false, 0},      {"1,5", false, 0},     {"12abc", false, 0},
  };
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(readNumber(c.text, v), c.read) << c.text;
    if (c.read) { EXPECT_DOUBLE_EQ(v, c.value) << c.text; }
  }
}

TEST(ReadWhole, OneWholeNumberThatFitsAnInt) {
  struct Case {
    const char* text;
    bool read;
    int value;
  };
  const Case cases[] = {{"2024", true, 2024}, {"-5", true, -5},          {"07", true, 7}, {"+5", false, 0},
                        {"5.0", false, 0},    {"1e2", false, 0},         {"", false, 0},  {" 5", false, 0},
                        {"5 ", false, 0},     {"99999999999", false, 0}, {"-", false, 0}};
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(readWhole(c.text, v), c.read) << c.text;
    if (c.read) { EXPECT_EQ(v, c.value) << c.text; }
  }
}

// The typed values of the screens and the settings file's gain: the number
// the text begins with, as BASIC's VAL reads it.
TEST(LeadingNumber, TheNumberATextBeginsWith) {
  struct Case {
    const char* text;
    bool exponent;
    double value;
  };
  const Case cases[] = {
      {"12.5DB", false, 12.5}, {"  -3", false, -3},  {" +7.25x", false, 7.25}, {".5", false, 0.5}, {"1E3", false, 1},
      {"1E3", true, 1000},     {"1.5D2", true, 150}, {"-2.5e-1", true, -0.25}, {"2E", true, 2},    {"2E+", true, 2},
      {"+.", false, 0},        {"abc", true, 0},     {"", false, 0},           {"- 5", false, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text, c.exponent), c.value) << c.text << c.exponent;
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
