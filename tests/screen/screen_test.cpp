// The virtual screen: TAB rule, wrap, scroll, colours and line input.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <sstream>

#include "screen/keys.h"
#include "screen/pc_colours.h"
#include "screen/script_backend.h"

namespace orba {
namespace {

struct TabCase {
  int startCol;
  int tab;
  int row, col;
};
// Before the column: blanks up to it; at it: nothing; past it: the next row.
constexpr TabCase kTabs[] = {
    {1, 10, 1, 10}, {9, 10, 1, 10}, {10, 10, 1, 10}, {11, 10, 2, 10}, {80, 80, 1, 80}, {1, 1, 1, 1},
};

TEST(Screen, TabRule) {
  for (auto c : kTabs) {
    ScriptBackend b;
    Screen s(b);
    s.locate(1, c.startCol);
    s.tab(c.tab);
    EXPECT_EQ(s.row(), c.row) << c.startCol << "->" << c.tab;
    EXPECT_EQ(s.col(), c.col) << c.startCol << "->" << c.tab;
  }
}

TEST(Screen, TabWritesBlanksInTheCurrentColours) {
  ScriptBackend b;
  Screen s(b);
  s.color(15, 1);
  s.print("ab");
  s.tab(6);
  EXPECT_EQ(s.rowText(1).substr(0, 6), "ab    ");
  EXPECT_EQ(s.at(1, 5).bg, 1);
  EXPECT_EQ(s.at(1, 5).fg, 15);
}

TEST(Screen, AFullRowWrapsOnlyWhenTheNextCharacterComes) {
  ScriptBackend b;
  Screen s(b);
  s.locate(3, 80);
  s.print("x");
  EXPECT_EQ(s.row(), 3);  // no blank line between a full row and its line end
  s.newline();
  EXPECT_EQ(s.row(), 4);
  s.locate(3, 79);
  s.print("abc");
  EXPECT_EQ(s.at(3, 80).ch, 'b');
  EXPECT_EQ(s.at(4, 1).ch, 'c');
}

TEST(Screen, LineEndOnRow24ScrollsTheTextRowsButNotThePromptBar) {
  ScriptBackend b;
  Screen s(b);
  s.locate(1, 1);
  s.print("top");
  s.locate(24, 1);
  s.print("bottom");
  s.locate(25, 1);
  s.print("prompt");
  s.locate(24, 7);
  s.newline();
  EXPECT_EQ(s.rowText(23).substr(0, 6), "bottom");
  EXPECT_EQ(s.rowText(1).substr(0, 3), "   ");
  EXPECT_EQ(s.rowText(25).substr(0, 6), "prompt");
  EXPECT_EQ(s.row(), 24);
}

TEST(Screen, ColoursOutsideTheRangesAreFoldedIn) {
  ScriptBackend b;
  Screen s(b);
  s.color(31, 7);
  EXPECT_EQ(s.fg(), 31);  // blinking bright white
  s.color(-1, 12);
  EXPECT_EQ(s.fg(), 31);
  EXPECT_EQ(s.bg(), 4);
}

TEST(Screen, LineInputEchoesEditsAndEndsTheLine) {
  ScriptBackend b;
  b.type("w1x");
  b.press(8);
  b.type("a\r");
  Screen s(b);
  s.locate(5, 1);
  EXPECT_EQ(s.lineInput(), "w1a");
  EXPECT_EQ(s.rowText(5).substr(0, 6), "? w1a ");
  EXPECT_EQ(s.row(), 6);
}

// "Curaçao" typed into a text line: the "ç" (one key) sounds the bell and the
// rest of the name is kept.
TEST(Screen, LetterOutsideAsciiInALineIsRefusedWithTheBellAndTheLineKept) {
  const std::string typed =
      "Cura\xc3\xa7"
      "ao\r";
  KeyDecoder d;
  ScriptBackend b;
  for (unsigned char c : typed)
    if (auto k = d.feed(c)) b.press(*k);
  Screen s(b);
  EXPECT_EQ(s.lineInput(), "Curaao");
  EXPECT_EQ(b.beeps, 1);
}

TEST(Screen, KeysRunningOutEndInput) {
  ScriptBackend b("a");
  Screen s(b);
  EXPECT_EQ(s.key(), 'a');
  EXPECT_THROW(s.key(), InputEnded);
}

TEST(Screen, PausesAreVirtualAndDoNotReadKeys) {
  ScriptBackend b("k");
  Screen s(b);
  s.pause(3);
  s.pause(0.4);
  EXPECT_DOUBLE_EQ(b.elapsed, 3.4);
  EXPECT_EQ(b.keysLeft(), 1u);
}

// The screens' colours at each depth: 16-colour terminals keep the ANSI
// codes; 24 bits send the classic palette's RGB; 256 colours its nearest.
TEST(PcColours, EachDepthSendsThePaletteItCan) {
  struct Case {
    int fg, bg;
    ColourDepth depth;
    const char* codes;
  };
  const Case kCases[] = {
      {15, 7, ColourDepth::Ansi16, "97;47"},  // "Good" on the band-openings rows
      {1, 7, ColourDepth::Ansi16, "34;47"},
      {31, 7, ColourDepth::Ansi16, "5;97;47"},  // blinking
      {11, 9, ColourDepth::Ansi16, "96;104"},   // bright backgrounds of the terminal map
      {15, 7, ColourDepth::TrueColour, "38;2;255;255;255;48;2;170;170;170"},
      {8, 1, ColourDepth::TrueColour, "38;2;85;85;85;48;2;0;0;170"},
      {6, 0, ColourDepth::TrueColour, "38;2;170;85;0;48;2;0;0;0"},  // brown, not dark yellow
      {31, 7, ColourDepth::TrueColour, "5;38;2;255;255;255;48;2;170;170;170"},
      {15, 7, ColourDepth::Indexed256, "38;5;231;48;5;248"},
      {1, 3, ColourDepth::Indexed256, "38;5;19;48;5;37"},
  };
  for (const Case& c : kCases) EXPECT_EQ(pcColourCodes(c.fg, c.bg, c.depth), c.codes) << c.fg << " on " << c.bg;
}

TEST(PcColours, DepthFromTheEnvironment) {
  EXPECT_EQ(colourDepthFor("truecolor", "xterm"), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFor("24bit", nullptr), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFor("", "xterm-256color"), ColourDepth::Indexed256);
  EXPECT_EQ(colourDepthFor(nullptr, "tmux-256color"), ColourDepth::Indexed256);
  EXPECT_EQ(colourDepthFor(nullptr, "xterm"), ColourDepth::Ansi16);
  EXPECT_EQ(colourDepthFor(nullptr, nullptr), ColourDepth::Ansi16);
}

// A picture's colour keeps its own 256-colour place (the colour cube, each
// channel rounded), a foreground alone has no background part, and a
// picture's bright backgrounds reach 100 to 107 on 16 colours.
TEST(PcColours, PictureColoursAndLoneForegrounds) {
  const TerminalColour grey = pictureTerminalColour({128, 128, 128}, 8),
                       site = pictureTerminalColour({255, 0, 255}, 13);
  EXPECT_EQ(colourCodes(grey, &site, ColourDepth::Indexed256), "38;5;145;48;5;201");
  EXPECT_EQ(colourCodes(grey, nullptr, ColourDepth::TrueColour), "38;2;128;128;128");
  EXPECT_EQ(colourCodes(site, &grey, ColourDepth::Ansi16), "95;100");
  EXPECT_EQ(pcForegroundCode(15, ColourDepth::Indexed256), "38;5;231");
  EXPECT_EQ(pcForegroundCode(4, ColourDepth::Ansi16), "31");
}

// One rule for every coloured output: plain when asked, when NO_COLOR holds
// anything, or when the output is no terminal; an empty NO_COLOR counts as unset.
TEST(PcColours, WhenTextIsColoured) {
  struct Case {
    bool plainAsked;
    const char* NO_COLOR;
    bool toTerminal, coloured;
  };
  const Case kCases[] = {
      {false, nullptr, true, true}, {false, "", true, true},        {false, "1", true, false},
      {true, nullptr, true, false}, {false, nullptr, false, false}, {false, "0", true, false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(colourWanted(c.plainAsked, c.NO_COLOR, c.toTerminal), c.coloured)
        << c.plainAsked << " " << (c.NO_COLOR ? c.NO_COLOR : "(unset)") << " " << c.toTerminal;
  // A stream other than standard output is no terminal, whatever stdout is.
  std::ostringstream text;
  EXPECT_FALSE(textColourDepth(false, text));
}

}  // namespace
}  // namespace orba
