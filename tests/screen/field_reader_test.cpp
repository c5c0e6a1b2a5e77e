// The field reader: each field's rules on keys typed into it.
#include "screen/field_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/keys.h"
#include "screen/script_backend.h"

namespace orba {
namespace {

// Runs the field reader on scripted keys and checks the entry, the beeps and the keys left unread.
// A FieldKeys value describes a field: which keys it takes, when it ends by itself and what a
// refused key does. readField applies it to a Screen over a ScriptBackend and returns the text, or
// nothing when the field has to restart. This number field, which takes digits, a leading minus
// and one point and ends at the first decimal or when full, is the base of several tests.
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
  // An empty string is a valid entry made by Enter alone, which is why a restart needs the
  // separate empty optional.
  int beeps;
  // Keys still waiting show exactly where the reader stopped: "-12.34" ends at "-12.3" and leaves
  // the 4.
  std::size_t keysLeft;
};

TEST(FieldReader, EachFieldTakesItsKeysAndEndsByItsRule) {
  FieldKeys prefix;
  prefix.maxKeys = 4;
  prefix.upperCase = true;
  prefix.emptyEnterRefused = true;
  // The test sees the key after upper-casing, so it only has to allow capitals. In "w1" the w
  // passes as W and the 1 restarts the field, which leaves the Enter unread.
  prefix.takes = [](const std::string& t, int k) { return k >= 'A' && k <= 'Z' && !(t.empty() && k == 'Q'); };
  FieldKeys name;
  name.maxKeys = 24;
  // Bell covers keys reported as unknown. A control key such as \x01 is a different matter and
  // still restarts the field without a beep.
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
  // An unknown key has no character, so it is pressed as a key code instead of being typed.
  b.press(kKeyUnknown);
  b.type("c\r");
  Screen s(b);
  FieldKeys name;
  name.unknown = Refusal::Bell;
  EXPECT_EQ(readField(s, name), std::string("abc"));
  EXPECT_EQ(b.beeps, 1);
  // The blank in the fourth column shows that the unknown key printed nothing.
  EXPECT_EQ(s.rowText(1).substr(0, 4), "abc ");
}

TEST(FieldReader, ALineEditsWithBackspaceAndDropsKeysPastItsLength) {
  ScriptBackend b;
  b.type("abc");
  b.press(kKeyBackspace);
  b.type("xyz\r");
  Screen s(b);
  // Backspace leaves "ab", x and y fill the four places, and z is dropped without a beep. A full
  // line does not end by itself; it waits for Enter.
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
  // Each call would overwrite first, so finding '7' at the end proves that the later keys did not
  // trigger it.
  f.firstKey = [&](int k) { first = k; };
  f.echo = [&](const std::string& t, int) { shown = t; };
  EXPECT_EQ(readField(s, f), std::string("7.5"));
  EXPECT_EQ(first, '7');
  EXPECT_EQ(shown, "7.5");
  EXPECT_EQ(s.rowText(1).substr(0, 3), "   ") << "the echo replaces the printed key";
}

// An entry that ends by itself is often followed by the Enter meant for it:
// the field it moved to drops that Enter when it is the very first key.
TEST(FieldReader, AnEnterRightAfterAFieldThatEndedByItselfIsDropped) {
  struct EnterCase {
    const char* what;
    const char* typed;
    std::size_t maxKeys;
    bool afterAutomaticEnd;
    std::string entry;
    bool endedByItself;
  };
  const EnterCase kCases[] = {
      {"the first Enter is dropped, the second ends the field", "\r\r", 6, true, "", false},
      {"only the first key: an Enter after a digit ends the field", "5\r", 6, true, "5", false},
      {"only one Enter is dropped", "\r-151.2", 6, true, "-151.2", true},
      {"without the flag Enter ends the field at once", "\r", 6, false, "", false},
      {"a full field ended by itself", "123", 3, false, "123", true},
  };
  for (const EnterCase& c : kCases) {
    ScriptBackend b(c.typed);
    Screen s(b);
    FieldKeys f = numberKeys(c.maxKeys);
    f.afterAutomaticEnd = c.afterAutomaticEnd;
    // The flag starts as the opposite of the expected answer, so the check fails if the reader
    // leaves it unset.
    bool ended = !c.endedByItself;
    EXPECT_EQ(readField(s, f, &ended), c.entry) << c.what;
    EXPECT_EQ(ended, c.endedByItself) << c.what;
    EXPECT_EQ(b.keysLeft(), 0u) << c.what;
  }
}

// Keeps the cursor's visibility and column each time the screen is shown.
struct CursorBackend : ScriptBackend {
  using ScriptBackend::ScriptBackend;
  // The base class shows the screen first, then the cursor is noted as it stood at that moment.
  void present(const Screen& s) override {
    ScriptBackend::present(s);
    shown.push_back(s.cursorVisible() ? s.col() : 0);
  }
  std::vector<int> shown;  // the cursor's column, 0 when hidden
};

TEST(FieldReader, TheCursorIsShownWhereTypingGoesAndHiddenAgainAfter) {
  CursorBackend b("12\r");
  Screen s(b);
  s.locate(17, 28);
  EXPECT_EQ(readField(s, numberKeys(5)), std::string("12"));
  // The screen is shown once before each of the three keys: at the starting column 28, after the 1
  // and after the 2.
  EXPECT_EQ(b.shown, (std::vector<int>{28, 29, 30}));
  EXPECT_FALSE(s.cursorVisible());
}

}  // namespace
}  // namespace orba
