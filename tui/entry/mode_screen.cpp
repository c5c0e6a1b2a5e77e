// The mode screen with its pointer, and the emission screen of band openings.
#include "tui/entry/mode_screen.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "screen/keys.h"
#include "settings/colours.h"
#include "settings/emissions.h"
#include "tui/header.h"

namespace orba {

namespace {

// Runs the choice of presentation from one table of two-letter codes, which supplies the list on
// the screen, the code that Enter picks and the changes a code makes in Params. modeScreen turns
// keys into a code and hands it to applyModeCode, starting again until one is accepted. It then
// looks at the presentation now set: band openings go on to emissionScreen, which stores a row of
// the emission table in EMCODE, and the others set EMCODE to null.
struct Mode {
  const char* code;
  int row;  // 0: accepted when typed, not shown
  const char* text;
  std::optional<Presentation> presentation;  // none: a special mode, switched on or off
  int pvar;                                  // kKeep: unchanged
};

constexpr auto kSN = Presentation::SignalNoiseChart, kSS = Presentation::SignalChart, kBO = Presentation::BandOpenings,
               kCC = Presentation::SingleCalculation;

// kKeep is tested before PVAR is written, so the -1 itself is not stored.
constexpr int kKeep = -1, kS = kPvarSUnits, kDB = kPvarDecibels, kListS = kPvarListOnScreen,
              kListP = kPvarListOnPrinter;

// Only XA and XC may have no presentation: applyModeCode handles these two by name and
// dereferences the optional for all other codes. Their text lacks the code because drawModes
// prints that separately in another colour.
constexpr Mode kModes[] = {
    {"SN", 9, "SN   Signal-noise S-Units vs time & frequency.", kSN, kS},
    {"DN", 10, "DN   Signal-noise in dB  vs  time & frequency.", kSN, kDB},
    {"SS", 12, "SS   Signal strength S-Units vs time & frequency.", kSS, kS},
    {"DS", 13, "DS   Signal strength in dB  vs  time & frequency.", kSS, kDB},
    {"BO", 15, "BO   Band openings to preselected remote sites.", kBO, kKeep},
    {"CC", 16, "CC   Single calculation for analysis purposes.", kCC, kS},
    {"XA", 18, "   Select antipodean signal enhancement mode.", std::nullopt, kKeep},
    {"XC", 19, "   Select chordal hop enhancement.", std::nullopt, kKeep},
    // Variable listing of the path set-up together with a presentation.
    {"CT", 0, "", kCC, kListS},
    {"CP", 0, "", kCC, kListP},
    {"ST", 0, "", kSN, kListS},
    {"SP", 0, "", kSN, kListP},
    {"BT", 0, "", kBO, kListS},
};

// These must match the nonzero rows of kModes, or Enter on a row would find no code. The count, 8,
// is also written out in modeScreen's wrap-around.
constexpr int kPointerRows[] = {9, 10, 12, 13, 15, 16, 18, 19};

// pointer is a screen row, not an index into kPointerRows. The marks take columns 12-13 and 65-66,
// the cells modeScreen blanks when the pointer moves.
void drawModes(Screen& s, const Params& p, int pointer) {
  showHeader(s, p);
  s.locate(7, 23);
  s.color(p.CLR[Role::BarText], p.CLR[Role::Bar]);
  s.print(" These modes are available:- ");
  for (const auto& m : kModes) {
    if (m.row == 0) continue;
    s.locate(m.row, 15);
    if (!m.presentation) {
      s.color(p.CLR[Role::Value], p.CLR[Role::Page]);
      s.print(m.code);
    }
    s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
    s.print(m.text);
  }
  s.color(p.CLR[Role::BarText], p.CLR[Role::Bar]);
  s.locate(22, 13);
  s.print(" Enter <SPACE> to move the pointer and <CR> to select  ");
  s.locate(23, 13);
  s.print(" the required presentation,  or enter two letter code. ");
  s.color(p.CLR[Role::Highlight], p.CLR[Role::Page]);
  s.locate(pointer, 12);
  s.putChar(16);
  s.putChar(16);
  s.locate(pointer, 65);
  s.putChar(17);
  s.putChar(17);
  s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
}

}  // namespace

bool applyModeCode(Params& p, const std::string& code) {
  for (const auto& m : kModes) {
    if (code != m.code) continue;
    if (code == "XA") {
      p.setAntipodean(!p.antipodean());
    } else if (code == "XC") {
      p.setChordalHop(!p.chordalHop());
    } else {
      p.setPresentation(*m.presentation);
      // SN and DN share a presentation and differ only here: S-units or decibels. BO carries
      // kKeep, so PVAR is not written for it.
      if (m.pvar != kKeep) p.PVAR = int16(m.pvar);
    }
    return true;
  }
  return false;
}

void modeScreen(Screen& s, Params& p, bool fromSetup) {
  for (;;) {
    int pointer = 0;  // index into kPointerRows
    drawModes(s, p, kPointerRows[pointer]);
    std::string code;
    while (code.empty()) {
      int k = upperKey(s.key());
      if (k == ' ') {
        s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
        s.locate(kPointerRows[pointer], 12);
        s.print("  ");
        s.locate(kPointerRows[pointer], 65);
        s.print("  ");
        // From index 7 (row 19) the pointer goes back to index 0 (row 9).
        pointer = (pointer + 1) % 8;
        drawModes(s, p, kPointerRows[pointer]);
      } else if (k == kKeyEnter) {
        // Pointer rows are all nonzero, so the unlisted codes with row 0 cannot match; row 12, for
        // example, gives SS.
        for (const auto& m : kModes)
          if (m.row == kPointerRows[pointer]) code = m.code;
      } else if (k == 'S' || k == 'D' || k == 'B' || k == 'C' || k == 'X') {
        int second = upperKey(s.key());
        // A key of 256 or more does not fit in a char. It becomes "?", so "S?" is refused as
        // unknown below and the screen starts again with the pointer at row 9.
        code = std::string(1, char(k)) + (second < 256 ? std::string(1, char(second)) : std::string("?"));
      } else {
        s.beep();
      }
    }
    // The first letter covers both BO and BT. The test comes before applyModeCode so that a
    // refusal leaves Params unchanged. The notice overwrites the BO line, which the next round
    // draws again.
    if (fromSetup && code[0] == 'B') {
      s.beep();
      s.locate(15, 15);
      s.color(p.CLR[Role::Notice], p.CLR[Role::Page]);
      s.print("Band-open is not available as a default mode.  ");
      s.pause(3);
      continue;
    }
    if (!applyModeCode(p, code)) {
      s.beep();
      continue;
    }
    break;
  }
  // This tests the stored presentation, not the code typed, so XA or XC chosen while band openings
  // are set also leads to the emission question.
  if (p.presentation() != Presentation::BandOpenings) {
    p.EMCODE = nullptr;
    return;
  }
  emissionScreen(s, p);
}

void emissionScreen(Screen& s, Params& p) {
  // The emissions of band openings in the order of the screen's list.
  std::vector<const EmissionRow*> offered;
  // bandOpenings is both the filter and the sort key: zero or less keeps an emission off the list.
  // Pointers to the rows are collected, so the table must outlive this loop.
  for (const EmissionRow& e : emissionTable())
    if (e.bandOpenings > 0) offered.push_back(&e);
  std::sort(offered.begin(), offered.end(),
            [](const EmissionRow* a, const EmissionRow* b) { return a->bandOpenings < b->bandOpenings; });
  for (;;) {
    showHeader(s, p);
    s.color(p.CLR[Role::BarText], p.CLR[Role::Bar]);
    s.locate(10, 11);
    s.print(std::string(57, ' '));
    s.locate(11, 11);
    s.print("  Band opening modes are ");
    // Each name with its code, its first two letters, highlighted: "SSB".
    for (std::size_t k = 0; k < offered.size(); ++k) {
      s.color(p.CLR[Role::Highlight]);
      s.print(offered[k]->code);
      s.color(p.CLR[Role::BarText]);
      // substr(2) drops the letters already printed as the code and throws for a name shorter than
      // two characters. Three names are joined by ", " and " and ", with ".  " after the last.
      s.print(std::string(offered[k]->name).substr(2) + (k + 1 == offered.size()   ? ".  "
                                                         : k + 2 == offered.size() ? " and "
                                                                                   : ", "));
    }
    s.locate(12, 11);
    s.print("    Please enter the first two letters as shown above.   ");
    s.locate(13, 11);
    s.print(std::string(57, ' '));
    s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
    // Both keys are read before either is judged, so a wrong first key still takes a second one
    // before the beep.
    int a = upperKey(s.key());
    int b = upperKey(s.key());
    if (a < 256 && b < 256) {
      const std::string code{char(a), char(b)};
      if (const EmissionRow* em = bandOpeningsEmission(code)) {
        p.EMCODE = em;
        return;
      }
    }
    s.beep();
  }
}

}  // namespace orba
