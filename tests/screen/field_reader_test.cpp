// The field reader: each field's rules on keys typed into it.
#include "screen/field_reader.h"

#include <gtest/gtest.h>

#include "screen/keys.h"
#include "screen/script_backend.h"

namespace orba {
namespace {

FieldKeys numberKeys(std::size_t maxKeys) {
  FieldKeys f;
  f.maxKeys = maxKeys;
  f.takes = [](const std::string& t, int k) { return isDigitKey(k) || isLeadingMinus(t, k) || isOnePoint(t, k); };
  f.endsAfter = endsAtFirstDecimal;
  return f;
}

struct Case {
  const char* what;
  FieldKeys keys;
  const char* typed;
  std::optional<std::string> entry;  // nothing: the field restarts
  int beeps;
  std::size_t keysLeft;
};

TEST(FieldReader, EachFieldTakesItsKeysAndEndsByItsRule) {
  FieldKeys prefix;
  prefix.maxKeys = 4;
  prefix.upperCase = true;
  prefix.emptyEnterRefused = true;
  prefix.takes = [](const std::string& t, int k) { return k >= 'A' && k <= 'Z' && !(t.empty() && k == 'Q'); };
  FieldKeys name;
  name.maxKeys = 24;
  name.unknown = Refusal::Bell;
  FieldKeys prompt = numberKeys(3);
  prompt.refused = Refusal::RestartWithBell;
  const Case kCases[] = {
      {"a number ends at the first decimal", numberKeys(6), "-12.34", std::string("-12.3"), 0, 1},
      {"a number ends when full", numberKeys(3), "1234", std::string("123"), 0, 1},
      {"a second minus restarts", numberKeys(6), "1-2", std::nullopt, 0, 1},
      {"a refused key can ring", prompt, "1x2", std::nullopt, 1, 1},
      {"Enter ends an empty field", numberKeys(3), "\r", std::string(), 0, 0},
      {"letters are upper-cased first", prefix, "w1\r", std::nullopt, 0, 1},
      {"an empty required field rings on Enter", prefix, "\rdlx\r", std::string("DLX"), 1, 0},
      {"Q cannot start a prefix", prefix, "q", std::nullopt, 0, 0},
      {"a control key restarts a name", name, "ab\x01", std::nullopt, 0, 0},
  };
  for (const Case& c : kCases) {
    ScriptBackend b(c.typed);
    Screen s(b);
    EXPECT_EQ(readField(s, c.keys), c.entry) << c.what;
    EXPECT_EQ(b.beeps, c.beeps) << c.what;
    EXPECT_EQ(b.keysLeft(), c.keysLeft) << c.what;
  }
}

TEST(FieldReader, AKeyOutsideAsciiRingsAndKeepsWhatWasTyped) {
  ScriptBackend b;
  b.type("ab");
  b.press(kKeyUnknown);
  b.type("c\r");
  Screen s(b);
  FieldKeys name;
  name.unknown = Refusal::Bell;
  EXPECT_EQ(readField(s, name), std::string("abc"));
  EXPECT_EQ(b.beeps, 1);
  EXPECT_EQ(s.rowText(1).substr(0, 4), "abc ");
}

TEST(FieldReader, ALineEditsWithBackspaceAndDropsKeysPastItsLength) {
  ScriptBackend b;
  b.type("abc");
  b.press(kKeyBackspace);
  b.type("xyz\r");
  Screen s(b);
  EXPECT_EQ(readField(s, lineKeys(s, 4)), std::string("abxy"));
  EXPECT_EQ(s.rowText(1).substr(0, 5), "abxy ");
  EXPECT_EQ(b.beeps, 0);
}

TEST(FieldReader, TheFirstKeyIsSeenBeforeItIsJudgedAndTheEchoShowsTheText) {
  ScriptBackend b("7.5");
  Screen s(b);
  FieldKeys f = numberKeys(4);
  int first = 0;
  std::string shown;
  f.firstKey = [&](int k) { first = k; };
  f.echo = [&](const std::string& t, int) { shown = t; };
  EXPECT_EQ(readField(s, f), std::string("7.5"));
  EXPECT_EQ(first, '7');
  EXPECT_EQ(shown, "7.5");
  EXPECT_EQ(s.rowText(1).substr(0, 3), "   ") << "the echo replaces the printed key";
}

}  // namespace
}  // namespace orba
