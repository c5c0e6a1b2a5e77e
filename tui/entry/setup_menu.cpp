// The set-up menu and its option screens.
#include "tui/entry/setup_menu.h"

#include <cmath>
#include <limits>

#include "screen/keys.h"
#include "settings/colours.h"
#include "settings/param_rules.h"
#include "settings/settings_file.h"
#include "text/number_format.h"
#include "text/text_helpers.h"
#include "tui/entry/entry_screens.h"
#include "tui/entry/field_editors.h"
#include "tui/entry/mode_screen.h"
#include "tui/entry/settings_prompts.h"
#include "tui/header.h"

namespace orba {

namespace {

// Runs one set-up option for each call: setupMenu waits for a valid key, and the option's screens
// write their answers straight into Params. Options that change defaults then pass through
// savePrompt, which writes the file if asked and in either case loads it again, so edits that are
// not saved are replaced by the file's values. B and L only show information, and D only loads. An
// escape with "*" returns at once, with neither a save nor a load.
void drawMenu(Screen& s, const Params& p) {
  showHeader(s, p);
  s.color(p.CLR[Role::BarText], p.CLR[Role::Bar]);
  s.locate(6, 29);
  s.print(std::string(15, ' '));
  s.locate(7, 29);
  s.print("  SET-UP MENU  ");
  s.locate(8, 29);
  s.print(std::string(15, ' '));
  s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
  s.newline();
  const char* groups[4][3] = {
      {"To read background information,  enter B", "To return to default conditions, enter D",
       "To change default presentation,  enter P"},
      {"To change the program default conditions", "substituting the present values, enter C",
       "To obtain standard colors also,  enter S"},
      {"To change the operating options, enter O", "To save your local noise values, enter N",
       "(If you use N, you must have noise maps)"},
      {"To obtain a list of countries,   enter L", "You can change the remote countries list",
       "for the Band-Open presentation;  enter R"},
  };
  for (int g = 0; g < 4; ++g) {
    s.newline();
    for (int l = 0; l < 3; ++l) {
      s.tab(18);
      s.print(groups[g][l]);
      // The groups take rows 10-12, 14-16, 18-20 and 22-24; leaving out the last newline keeps the
      // cursor on row 24.
      if (!(g == 3 && l == 2)) s.newline();
    }
  }
}

void savePrompt(Screen& s, Params& p, MainState& m, const std::string& settingsFile) {
  for (;;) {
    // Option S sets each of the 16 colours to its own number before the header is drawn, so the
    // prompt already appears in them. Answering R brings back the file's colours through the load.
    if (m.SETUPKEY == "S")
      for (int k = 0; k < 16; ++k) p.CLR[k] = int16(k);
    showHeader(s, p);
    s.newline();
    s.newline();
    s.newline();
    s.tab(17);
    s.print("To save to file " + settingsFileName() + ", enter S");
    fillRow(s);
    s.newline();
    s.tab(18);
    s.print("to return with no action, enter R");
    fillRow(s);
    s.newline();
    int k = upperKey(s.key());
    if (k == 'S') {
      saveSettings(s, p, settingsFile);
      // The load must follow the save, or it would overwrite the edits in p before they were
      // written. It also empties SETUPKEY.
      loadSettings(s, p, m, settingsFile);
      return;
    }
    if (k == 'R') {
      loadSettings(s, p, m, settingsFile);
      return;
    }
    s.beep();
  }
}

// The noise zone screen: the codes by location and the question.
void zoneQuestion(Screen& s, const Params& p) {
  showHeader(s, p);
  s.newline();
  s.tab(11);
  s.println("Please enter your local noise zone code as requested below:");
  s.newline();
  s.tab(15);
  s.println("Your Location                      NOISE ZONE CODE");
  s.newline();
  for (const char* line :
       {"Continental USA                  FCC District Number", "Canada (VE1 - VE8)                VE + Prefix Number",
        "Alaska (KL7)                              A", "Hawaii (KH6)                              H",
        "England (G)                               G", "Chile (CE)                                C",
        "Falkland Is. (VP8)                        P", "Rest of the world.                        R",
        "Local entry                               L"}) {
    s.tab(15);
    s.println(line);
  }
  s.newline();
  s.tab(11);
  s.println("The district or prefix number should be that in which your");
  s.tab(11);
  s.println("station is located, not necessarily the same as your call.");
  s.newline();
  s.tab(15);
  s.print("Please enter the code, followed by <CR> ? ");
}

// The zone code typed, each key echoed as it is taken, ended by Enter; empty
// when the keys make no code.
std::string zoneCodeKeys(Screen& s) {
  auto echo = [&](int k) { s.putChar(std::uint8_t(k)); };
  std::string code;
  s.showCursor(true);
  int k = upperKey(s.key());
  // VE codes take three keys, so V, E, 3 and Enter give "VE3". A wrong key at any step leaves the
  // code empty.
  if (k == 'V') {
    echo(k);
    int e = upperKey(s.key());
    if (e == 'E') {
      echo(e);
      int d = s.key();
      if (d >= kZoneVeFirst && d <= kZoneVeLast) {
        echo(d);
        code = std::string("VE") + char(d);
      }
    }
  } else if (k < 256 && kZoneCharacters.find(char(k)) != std::string_view::npos) {
    echo(k);
    code = std::string(1, char(k));
  }
  // With an empty code no further key is read, so a wrong key is reported at once without waiting
  // for Enter. After a complete code anything but Enter rejects it: V, E, 3, 4 gives an empty
  // code. There is no correcting of single keys.
  if (!code.empty() && s.key() != kKeyEnter) code.clear();
  s.showCursor(false);
  return code;
}

// What the user makes of local entry L.
enum class LocalZone { Taken, Escaped, NoData };

// Local entry L: the note that the saved noise data is used, with "*" to
// escape; told, and not taken, when no noise data is saved.
LocalZone localZone(Screen& s, Params& p) {
  showHeader(s, p);
  s.newline();
  s.newline();
  s.newline();
  s.newline();
  s.tab(14);
  s.println("Noise calculations will use the data you have saved");
  s.tab(14);
  s.println("in 'initialize' file.  If this is not what you want,");
  s.tab(14);
  s.println("enter * (asterisk). To continue press any other key.");
  if (s.key() == '*') return LocalZone::Escaped;
  bool noData = false;
  // One negative value among entries 1 to 24 is enough to count as no data; entry 0 is not looked
  // at.
  for (int i = 1; i <= 24; ++i) noData = noData || p.LOCNOISE[i] < 0;
  if (!noData) return LocalZone::Taken;
  s.newline();
  s.newline();
  // This replaces the "L" that noiseZone has just stored, and stands until the next accepted code
  // overwrites it.
  p.ZONESAVED = "NO DATA";
  s.tab(20);
  s.println("No noise data is loaded in " + settingsFileName());
  s.tab(20);
  s.println("Option 'L' is therefore not available.");
  s.tab(20);
  s.println("To enter your noise map data you need");
  s.tab(20);
  s.println("to use Option 'N' in the SET-UP menu.");
  s.pause(2);
  return LocalZone::NoData;
}

// Reads the noise zone code; returns false on "*" after code L.
bool noiseZone(Screen& s, Params& p) {
  for (;;) {
    zoneQuestion(s, p);
    const std::string code = zoneCodeKeys(s);
    if (code.empty()) {
      // Row 23 holds the question from column 15 and the keys echoed after it; the padded message
      // starts at column 11 and covers both.
      s.locate(23, 11);
      s.color(p.CLR[Role::Warning], p.CLR[Role::Page]);
      s.print("    Check the instructions and re-enter!         ");
      s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
      s.beep();
      s.pauseForMessage(2);
      continue;
    }

    // The code has to be stored before localZone runs, because localZone may put "NO DATA" in its
    // place.
    p.ZONESAVED = code;
    if (code != "L") return true;
    switch (localZone(s, p)) {
      case LocalZone::Taken: return true;
      case LocalZone::Escaped: return false;
      // This break leaves only the switch, so the loop asks for a zone code again.
      case LocalZone::NoData: break;
    }
  }
}

void antennaGain(Screen& s, Params& p) {
  for (;;) {
    showHeader(s, p);
    s.newline();
    s.tab(9);
    s.println("To use your own antenna gain values,  enter the sum of the dB");
    s.tab(9);
    s.println("gains for transmit & receive antennas. (" + limitText(kGainAbove) + " < gain < " +
              limitText(kGainBelow) + "). For");
    s.tab(9);
    s.println("isotropics, enter ISO, for internal values, enter INT or <CR>");
    s.tab(9);
    s.print("Enter required value");
    std::string answer = upper(s.lineInput(20));
    // A bare Enter is turned into the word for internal values, so it takes the same branch as
    // typing INT.
    if (answer.empty()) answer = kGainInternal;
    // The engine and the settings file take GAINMODE only as "ISO", "INT" or
    // a plain number, so an answer that merely contains ISO or INT is stored
    // as that word, and a gain as the number it starts with; otherwise
    // "INTERNAL" would be computed as a gain of 0 dB after promising
    // internal values, and "12.5DB" would be dropped by the next load.
    std::string message;
    // ISO is looked for first, so an answer containing both words selects isotropic antennas.
    if (answer.find(kGainIsotropic) != std::string::npos) {
      p.GAINMODE = kGainIsotropic;
      message = "  Isotropic antennas have been selected.";
    } else if (answer.find(kGainInternal) != std::string::npos) {
      p.GAINMODE = kGainInternal;
      message = "  Antenna gain is calculated internally.";
    } else {
      // Judged as it will be stored, so that 29.99999999 (kept as 30) is refused.
      const std::string text = numberText(leadingNumber(answer));
      const double g = leadingNumber(text);
      // A gain outside the range is not stored; the whole question is drawn again.
      if (!gainInRange(g)) continue;
      p.GAINMODE = text;
      // Only the display is cut to three decimals, towards zero: 12.3456 shows as 12.345, while
      // GAINMODE keeps the text made above.
      message = "  Total antenna gain is now" + freeNumber(std::trunc(g * 1000) / 1000) + "dB";
    }
    // The message goes over the typed answer on the prompt's row. The screen is not cleared
    // afterwards, because operatingOptions continues below it from row 11.
    s.locate(9, 31);
    s.color(p.CLR[Role::Value], p.CLR[Role::Page]);
    s.print(message);
    return;
  }
}

// Returns false when the user escapes with "*" (back to the main menu).
bool operatingOptions(Screen& s, Params& p) {
  showHeader(s, p);
  p.LTAG.clear();
  s.newline();
  s.newline();
  s.tab(10);
  s.println("Station name already entered is  " + p.LNAME);
  s.tab(10);
  s.print("Enter new name, <CR> to accept ");
  std::string name = s.lineInput(24);
  if (!name.empty()) p.LNAME = name;
  s.newline();

  coordinateScreen(s, p, false, true);
  if (!noiseZone(s, p)) return false;
  // This has to be the last of the full-screen questions: it clears the screen when it starts, and
  // the prompts that follow share its screen.
  antennaGain(s, p);

  s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
  s.locate(11, 9);
  s.print("To accept present values for the following, enter <CR>");
  // Prompt text and limits come from the same ParamRule, so the range enforced belongs to the text
  // shown. Each question fills its row and the next one, hence the steps of three rows: 13, 16,
  // 19.
  auto ask = [&](int row, const ParamRule& r, const char* second, int keys, double present) {
    return askPromptField(s, p, row, r.message, second, keys, 6, present, r.low, r.high);
  };
  p.ANTIPODAL = CINT(ask(13, kAntipodalRule, "Default is 25 % and present maximum % is ", 3, p.ANTIPODAL));
  p.TAKEOFF = float(ask(16, kTakeoffRule, "Default is 3 deg. and present minimum is ", 2, p.TAKEOFF));
  p.CLOCKADJ = CINT(ask(19, kClockAdjustRule, "Default is 0 hrs. and present adjustment is ", 3, p.CLOCKADJ));
  for (;;) {
    s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
    s.locate(22, 9);
    // Starting at column 9, kCols - 8 blanks reach the last column and wipe a refused answer. The
    // cursor is then set back, since printing them moved it.
    s.print(std::string(kCols - 8, ' '));
    s.locate(22, 9);
    s.print("Enter FF if you want form feed after print-out, <CR> if not ");
    std::string answer = upper(s.lineInput(8));
    if (answer == "FF") {
      p.FORMFEED = 1;
      break;
    }
    if (answer.empty()) {
      p.FORMFEED = 0;
      break;
    }
    s.beep();
  }
  return true;
}

// Asks n answers two to a line: "Next prefix (# 1 )  ? " at columns 9 and 39.
template <class Store>
void askList(Screen& s, const char* label, int count, Store store) {
  for (int n = 1; n <= count; ++n) {
    bool left = n % 2 == 1;
    s.tab(left ? 9 : 39);
    s.print(std::string(label) + freeNumber(n) + ")  ");
    // An answer on the left keeps the cursor on its row so that the next question fits beside it.
    // The last answer ends the line even on the left: of 15 prefixes, number 15 stands alone,
    // while 24 values end on the right.
    std::string answer = left && n < count ? lineInputOnLine(s, 7) : s.lineInput(7);
    store(n, answer);
  }
}

bool remoteList(Screen& s, Params& p) {
  showHeader(s, p);
  s.newline();
  s.newline();
  s.tab(16);
  s.println("To enter a new remote countries listing for");
  s.tab(16);
  s.println("Band-Opening presentation, you must provide");
  s.tab(16);
  s.println("15 prefixes.  If you are not ready, enter *");
  s.tab(16);
  s.println("(asterisk). Any other character to continue.");
  // The escape comes before the first answer, so REMLIST is still untouched; once the list has
  // begun, all 15 entries are overwritten.
  if (s.key() == '*') return false;
  s.newline();
  askList(s, "Next prefix (#", 15, [&](int n, const std::string& a) { p.REMLIST[n] = upper(a); });
  return true;
}

bool localNoise(Screen& s, Params& p) {
  showHeader(s, p);
  s.newline();
  s.newline();
  for (const char* line :
       {"To save a noise value base for any location not now", "covered you need  CCIR Report Nr 322 maps. (Details",
        "are in the references, to be found in text messages", "accessed from option  'EB').  (You must also select",
        "operating option noise code L, to use these values).",
        "Enter * to escape,  any other character to continue."}) {
    s.tab(16);
    s.println(line);
  }
  if (s.key() == '*') return false;
  s.newline();
  askList(s, "Next value (#", 24, [&](int n, const std::string& a) {
    // The value is rounded and then limited to what int16 holds before the cast, so 40000 is
    // stored as 32767. Negative values are accepted here, but a single one makes localZone report
    // that there is no data.
    double v = std::nearbyint(leadingNumber(a));
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    p.LOCNOISE[n] = int16(v);
  });
  return true;
}

}  // namespace

void setupMenu(Screen& s, Params& p, MainState& m, const std::string& settingsFile, const SetupLinks& links) {
  drawMenu(s, p);
  for (;;) {
    int k = upperKey(s.key());
    // The test against 256 must come first: cast to an 8-bit char, key 322 would become 66 and
    // pass as B. After a wrong key the menu is not redrawn, as the beep leaves the screen intact.
    if (k >= 256 || std::string("BLDPCSONR").find(char(k)) == std::string::npos) {
      s.beep();
      continue;
    }
    // The key is stored before the option runs because savePrompt reads it to recognise option S.
    m.SETUPKEY = std::string(1, char(k));
    switch (k) {
      case 'B': backgroundText(s, p); return;
      case 'L':
        // Calling an empty std::function throws, so without a link option L simply returns.
        if (links.countryList) links.countryList(0);
        return;
      case 'D': loadSettings(s, p, m, settingsFile, true); return;
      case 'P': modeScreen(s, p, true); break;
      // C and S ask nothing here: C offers the present values for saving as they are, and S has
      // its colours set in savePrompt.
      case 'C':
      case 'S': break;
      case 'O':
        // False means the user escaped, and the return skips the save prompt.
        if (!operatingOptions(s, p)) return;
        break;
      case 'N':
        if (!localNoise(s, p)) return;
        break;
      case 'R':
        if (!remoteList(s, p)) return;
        break;
    }
    savePrompt(s, p, m, settingsFile);
    return;
  }
}

}  // namespace orba
