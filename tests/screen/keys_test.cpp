// The key decoder, without a terminal.
#include "screen/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orba {
namespace {

// Feeds bytes to a KeyDecoder one at a time and collects the keys it reports. A byte that may
// start a longer sequence yields nothing until the sequence is complete or flush settles it, so
// the flush at the end is needed to catch a waiting key.
std::vector<int> decode(const std::string& bytes, bool flushAtEnd = true) {
  KeyDecoder d;
  std::vector<int> keys;
  for (unsigned char b : bytes)
    if (auto k = d.feed(b)) keys.push_back(*k);
  if (flushAtEnd)
    if (auto k = d.flush()) keys.push_back(*k);
  return keys;
}

TEST(KeyDecoder, NormalisesEnterAndBackspace) {
  EXPECT_EQ(decode("\r"), std::vector<int>{kKeyEnter});
  EXPECT_EQ(decode("\n"), std::vector<int>{kKeyEnter});
  EXPECT_EQ(decode("\x7f"), std::vector<int>{kKeyBackspace});
  EXPECT_EQ(decode("\b"), std::vector<int>{kKeyBackspace});
}

TEST(KeyDecoder, EscapeSequencesAreOneUnknownKeyNeverTheirLetters) {
  struct Case {
    const char* bytes;
    int keys;
  };
  const Case cases[] = {
      {"\x1b[A", 1},     // arrow up
      {"\x1bOP", 1},     // F1
      {"\x1b[15~", 1},   // F5
      {"\x1b[1;5C", 1},  // ctrl-right
      {"\x1b[3~", 1},    // delete
  };
  for (auto c : cases) {
    auto keys = decode(c.bytes);
    // The message skips the escape byte, so a failure prints readable text.
    ASSERT_EQ(int(keys.size()), c.keys) << c.bytes + 1;
    EXPECT_EQ(keys[0], kKeyUnknown) << c.bytes + 1;
  }
  // The sequence ends at its final letter, and the x after it is a key of its own.
  EXPECT_EQ(decode("\x1b[Ax"), (std::vector<int>{kKeyUnknown, 'x'}));
}

TEST(KeyDecoder, ALoneEscapeArrivesWhenNothingFollows) {
  KeyDecoder d;
  // Escape (27) also opens the arrow and function key sequences, so the decoder has to hold it
  // back until flush.
  EXPECT_FALSE(d.feed(27).has_value());
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(d.flush(), kKeyEscape);
}

TEST(KeyDecoder, NonAsciiCharacterIsOneUnknownKey) {
  // The literal is split because "\xa9a" would be read as one longer hex escape.
  EXPECT_EQ(decode("\xc3\xa9"
                   "a"),
            (std::vector<int>{kKeyUnknown, 'a'}));
  EXPECT_EQ(decode("\xe2\x82\xac"), std::vector<int>{kKeyUnknown});
}

TEST(KeyDecoder, UpperCasesLettersOnly) {
  EXPECT_EQ(upperKey('x'), 'X');
  EXPECT_EQ(upperKey('X'), 'X');
  EXPECT_EQ(upperKey('1'), '1');
  EXPECT_EQ(upperKey(kKeyUnknown), kKeyUnknown);
}

}  // namespace
}  // namespace orba
