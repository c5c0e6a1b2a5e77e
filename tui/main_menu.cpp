// The main menu: a summary of every prediction parameter and the one-key dispatch.
#include <string>

#include "runners/runners.h"
#include "screen/keys.h"
#include "settings/colours.h"
#include "settings/emissions.h"
#include "text/number_format.h"
#include "tui/entry/entry_screens.h"
#include "tui/entry/mode_screen.h"
#include "tui/entry/setup_menu.h"
#include "tui/header.h"
#include "tui/prefix_screens.h"
#include "tui/program.h"

namespace orba {

namespace {

// The pieces the menu's rows are made of: option letters and values in the
// value colour, labels in the label colour, each at its column.
struct MenuWriter {
  Screen& s;
  const ColourTable& C;

  void letter(const char* t) {
    s.color(C[Role::Value]);
    s.print(t);
  }
  void label(int col, const std::string& t) {
    s.color(C[Role::Label]);
    s.tab(col);
    s.print(t);
  }
  void value(int col, const std::string& t) {
    s.color(C[Role::Value]);
    s.tab(col);
    s.print(t);
  }
  void numberAt(int col, double v) {
    s.color(C[Role::Value]);
    s.tab(col);
    s.number(v);
  }
  // A number can run past the column of the text after it (most location-file
  // latitudes have two decimals: " 35.38 " ends at column 51); a TAB would then
  // push the rest of the line, and the menu below it, down a row, and a second
  // site doing the same scrolls the title band away. Such text follows the
  // number on the same row instead.
  void onRow(int col) {
    if (s.col() < col) s.tab(col);
  }
  void unitAt(int col, const char* t) {
    s.color(C[Role::Label]);
    onRow(col);
    s.print(t);
  }
};

// Rows 6 to 9: frequency, date, time and the solar indices.
void frequencyAndTimeRows(MenuWriter& w, const Params& p, const MainState& m) {
  Screen& s = w.s;
  const auto& C = w.C;
  const Presentation mode = p.presentation();
  if (mode == Presentation::BandOpenings || mode == Presentation::SingleCalculation || m.OPTKEY == "F") {
    w.letter("     F ");
    w.label(15, "Frequency (Openings & Analysis)");
    w.numberAt(47, p.FR);
    w.unitAt(54, " MHz");
  }
  s.newline();

  w.letter("     D ");
  w.label(15, "Date");
  w.value(47, p.DATETEXT);
  s.newline();
  w.letter("     T ");
  w.label(15, "Time GMT");
  w.value(48, p.TIMETEXT);
  s.newline();

  w.letter("     S");
  s.color(C[Role::Label]);
  s.print(" (N,K)");
  if (m.OPTKEY == "K") {
    w.label(15, "Solar Flux & K Index");
    w.value(47, freeNumberText(p.FLUX));
    w.value(63, freeNumberText(p.KINDEX));
  } else if (m.OPTKEY == "N") {
    w.label(15, "Sunspot Number & A Index");
    w.value(47, freeNumberText(p.SSN));
    w.value(63, freeNumberText(p.AINDEX));
  } else {
    w.label(15, "Solar Flux & A Index");
    w.value(47, freeNumberText(p.FLUX));
    w.value(63, freeNumberText(p.AINDEX));
  }
  s.newline();
}

// Rows 10 to 12: power and bandwidth, noise and zone, the antennas.
void stationRows(MenuWriter& w, const Params& p) {
  Screen& s = w.s;
  const auto& C = w.C;
  w.letter("     P ");
  w.label(15, "Power & Receiver Bandwidth");
  w.numberAt(47, p.POWER);
  s.color(C[Role::Label]);
  s.print(" Watts");
  w.numberAt(63, p.RBW);
  s.color(C[Role::Label]);
  s.print(" Hz");
  s.newline();

  w.label(15, "Receive Noise Level");
  w.value(48, p.NOISETEXT);
  w.label(64, "Zone");
  s.tab(70);
  s.color(p.ZONE == p.ZONESAVED ? C[Role::Value] : C[Role::Changed]);
  s.print(p.ZONE);
  s.newline();

  w.label(15, "Antenna Types, Local & Remote");
  switch (p.gainMode()) {
    case GainMode::Antennas:
      w.value(48, p.LANTTEXT);
      w.value(64, p.RANTTEXT);
      break;
    case GainMode::Isotropic: w.value(48, "Isotropic"); break;
    case GainMode::UserTotal: w.value(48, "User selected gain"); break;
  }
  s.newline();
}

// Two rows of a site: its name, then its latitude and longitude.
void siteRows(MenuWriter& w, const char* key, const char* nameLabel, const char* locLabel, const std::string& name,
              const std::string& tag, float lat, float lon) {
  Screen& s = w.s;
  const auto& C = w.C;
  w.letter(key);
  w.label(15, nameLabel);
  s.tab(46);
  s.color(C[Role::Highlight]);
  s.print(name + tag);
  s.newline();
  w.label(15, locLabel);
  w.numberAt(45, lat);
  w.unitAt(51, lat >= 0 ? " North" : " South");
  s.color(C[Role::Value]);
  w.onRow(59);
  s.number(lon);
  w.unitAt(66, lon >= 0 ? " West" : " East");
  s.newline();
}

// The mode and emission, hard copy, and the set-up menu's letter.
void modeRows(MenuWriter& w, const Params& p) {
  Screen& s = w.s;
  const auto& C = w.C;
  w.letter("     M");
  s.color(C[Role::Label]);
  s.print("ode ");
  const bool dB = p.decibels();
  switch (p.presentation()) {
    case Presentation::SingleCalculation: w.label(15, "Single calculation shown for analysis purposes."); break;
    case Presentation::SignalNoiseChart:
      w.label(15, dB ? "Signal-noise ratio (dB/10) shown vs time and frequency."
                     : "Signal-noise ratio (S-units) shown vs time & frequency.");
      break;
    case Presentation::SignalChart:
      w.label(15, dB ? "Signal strength (dB/10) shown vs time and frequency."
                     : "Signal strength (S-units) shown vs time & frequency.");
      break;
    case Presentation::BandOpenings: w.label(15, "Band openings shown for chosen remote sites."); break;
  }
  s.color(C[Role::Value]);
  s.print(p.EMCODE ? p.EMCODE->display : "");
  s.newline();

  w.letter("     H ");
  w.label(15, "Hard copy is ");
  if (p.HARDCOPY == HardCopy::On) {
    s.color(C[Role::Enabled]);
    s.print("ENABLED.");
  } else
    s.print("disabled.");
  s.newline();

  w.letter("     E ");
  w.label(15, "Enter set-up, default & information menu");
  s.newline();
  s.newline();
}

}  // namespace

void Orba36::drawMenu() {
  MenuWriter w{s, p.CLR};
  showHeader(s, p);
  s.newline();  // row 5
  frequencyAndTimeRows(w, p, m);
  stationRows(w, p);
  s.newline();  // row 13
  siteRows(w, "     L ", "Local Site Name", "Local Site Location", p.LNAME, p.LTAG, p.LLAT, p.LLON);
  if (p.presentation() != Presentation::BandOpenings)
    siteRows(w, "     R ", "Remote Site Name", "Remote Site Location", p.RNAME, p.RTAG, p.RLAT, p.RLON);
  else
    s.newline();
  s.newline();
  modeRows(w, p);
  if (p.antipodean() || p.chordalHop() || p.longPath()) drawSpecialModeLine();
  drawPromptLine();
}

void Orba36::drawSpecialModeLine() {
  std::string t;
  if (p.antipodean()) {
    t = "Antipodean enhancement ";
    if (p.chordalHop() || p.longPath()) t += "and ";
  }
  if (p.chordalHop()) t += "Chordal hop";
  if (p.longPath()) {
    // Chordal hop and long path together only come from an edited settings
    // file or the command line.
    if (p.chordalHop()) t += " & ";
    t += "Long path";
  }
  s.tab(25 - int(t.size()) / 2);
  s.color(p.CLR[Role::Highlight], p.CLR[Role::Contrast]);
  s.print(" Special mode");
  const bool one = int(p.antipodean()) + int(p.chordalHop()) + int(p.longPath()) == 1;
  s.print(one ? " is" : "s are");
  s.print(" in use :  " + t + " ");
}

void Orba36::drawPromptLine() {
  const auto& C = p.CLR;
  s.locate(25, 1);
  s.color(C[Role::BarText], C[Role::Bar]);
  s.print(std::string(13, ' ') + " Enter option letter, or ");
  s.color(C[Role::Highlight]);
  s.print("<SPACE>");
  s.color(C[Role::BarText]);
  s.print(" to compute, ");
  s.color(defaultColour(Role::Highlight));
  s.print("X");
  s.color(defaultColour(Role::BarText));
  s.print(" to exit." + std::string(12, ' '));
  s.color(C[Role::Label], C[Role::Page]);
}

bool Orba36::menuLoop() {
  // A fresh menu has no exit pending, and a date entered from it is no
  // longer part of start-up.
  drawMenu();
  m.EXITASK = 0;
  m.DTSTART = 1;
  for (;;) {
    int k = upperKey(s.key());
    m.OPTKEY = k < 256 ? std::string(1, char(k)) : std::string();
    if (k == ' ') {
      switch (p.presentation()) {
        case Presentation::SingleCalculation: analysisDisplay(); break;
        case Presentation::SignalNoiseChart:
        case Presentation::SignalChart: chartDisplay(); break;
        case Presentation::BandOpenings: bandOpeningsDisplay(); break;
      }
      return false;
    }
    switch (k) {
      case 'X':
        if (m.EXITASK == 0) {
          m.EXITASK = 1;
          s.color(defaultColour(Role::BarText), defaultColour(Role::Bar));
          s.locate(25, 1);
          s.print(std::string(26, ' ') + "Sure?   Repeat ");
          s.color(defaultColour(Role::Highlight));
          s.print("X");
          s.color(defaultColour(Role::BarText));
          s.print(" to exit." + std::string(20, ' '));
          s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
          continue;
        }
        s.color(p.CLR[Role::ShellText], p.CLR[Role::ShellGround]);
        s.cls();
        s.present();
        throw ProgramEnd{0};
      case 'D':
      case 'T': dateTimeScreen(s, p, m); return false;
      case 'S':
      case 'N':
      case 'K':
      case 'F': solarScreen(s, p, m); return false;
      case 'P': powerScreen(s, p); return false;
      case 'M': modeScreen(s, p, false); return false;
      case 'L':
      case 'R':
        // A prefix places the site; prefix Q goes on to typed coordinates.
        if (lookUpPrefix(s, p, k == 'R' ? Side::Remote : Side::Local, qthPath()) == LookupResult::Coordinates)
          coordinateScreen(s, p, k == 'R', false);
        if (k == 'R') return false;
        m.SETUPKEY.clear();
        m.TIMESRC = TimeSource::SiteChanged;
        p.ZONE = "R";
        return true;
      case 'E': {
        // The country list lives above the settings layer; the set-up menu gets it as a link.
        SetupLinks links;
        links.countryList = [this](int firstChar) { showCountryList(s, p, firstChar, qthPath()); };
        setupMenu(s, p, m, places_.settings(), links);
        return true;
      }
      case 'H': p.HARDCOPY = p.HARDCOPY == HardCopy::On ? HardCopy::Off : HardCopy::On; return false;
      default: s.beep(); continue;
    }
  }
}

}  // namespace orba
