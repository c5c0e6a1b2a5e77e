// The main menu: a summary of every prediction parameter and the one-key dispatch.
#include <string>

#include "locations/prefix_lookup.h"
#include "runners/runners.h"
#include "screen/colours.h"
#include "screen/format.h"
#include "screen/keys.h"
#include "settings/entry_screens.h"
#include "settings/header.h"
#include "settings/mode_screen.h"
#include "settings/setup_menu.h"
#include "tui/program.h"

namespace orba {

void Orba36::drawMenu() {
  const auto& C = p.CLR;
  auto letter = [&](const char* t) {
    s.color(C[Role::Value]);
    s.print(t);
  };
  auto label = [&](int col, const std::string& t) {
    s.color(C[Role::Label]);
    s.tab(col);
    s.print(t);
  };
  auto value = [&](int col, const std::string& t) {
    s.color(C[Role::Value]);
    s.tab(col);
    s.print(t);
  };
  auto numberAt = [&](int col, double v) {
    s.color(C[Role::Value]);
    s.tab(col);
    s.number(v);
  };
  // A number can run past the column of the text after it (most location-file
  // latitudes have two decimals: " 35.38 " ends at column 51); a TAB would then
  // push the rest of the line, and the menu below it, down a row, and a second
  // site doing the same scrolls the title band away. Such text follows the
  // number on the same row instead.
  auto onRow = [&](int col) {
    if (s.col() < col) s.tab(col);
  };
  auto unitAt = [&](int col, const char* t) {
    s.color(C[Role::Label]);
    onRow(col);
    s.print(t);
  };

  const Presentation mode = p.presentation();
  showHeader(s, p);
  s.newline();  // row 5

  if (mode == Presentation::BandOpenings || mode == Presentation::SingleCalculation || m.OPTKEY == "F") {
    letter("     F ");
    label(15, "Frequency (Openings & Analysis)");
    numberAt(47, p.FR);
    unitAt(54, " MHz");
  }
  s.newline();

  letter("     D ");
  label(15, "Date");
  value(47, p.DATETEXT);
  s.newline();
  letter("     T ");
  label(15, "Time GMT");
  value(48, p.TIMETEXT);
  s.newline();

  letter("     S");
  s.color(C[Role::Label]);
  s.print(" (N,K)");
  if (m.OPTKEY == "K") {
    label(15, "Solar Flux & K Index");
    value(47, freeNumberText(p.FLUX));
    value(63, freeNumberText(p.KINDEX));
  } else if (m.OPTKEY == "N") {
    label(15, "Sunspot Number & A Index");
    value(47, freeNumberText(p.SSN));
    value(63, freeNumberText(p.AINDEX));
  } else {
    label(15, "Solar Flux & A Index");
    value(47, freeNumberText(p.FLUX));
    value(63, freeNumberText(p.AINDEX));
  }
  s.newline();

  letter("     P ");
  label(15, "Power & Receiver Bandwidth");
  numberAt(47, p.POWER);
  s.color(C[Role::Label]);
  s.print(" Watts");
  numberAt(63, p.RBW);
  s.color(C[Role::Label]);
  s.print(" Hz");
  s.newline();

  label(15, "Receive Noise Level");
  value(48, p.NOISETEXT);
  label(64, "Zone");
  s.tab(70);
  s.color(p.ZONE == p.ZONESAVED ? C[Role::Value] : C[Role::Changed]);
  s.print(p.ZONE);
  s.newline();

  label(15, "Antenna Types, Local & Remote");
  switch (p.gainMode()) {
    case GainMode::Antennas:
      value(48, p.LANTTEXT);
      value(64, p.RANTTEXT);
      break;
    case GainMode::Isotropic: value(48, "Isotropic"); break;
    case GainMode::UserTotal: value(48, "User selected gain"); break;
  }
  s.newline();
  s.newline();  // row 13

  auto site = [&](const char* key, const char* nameLabel, const char* locLabel, const std::string& name,
                  const std::string& tag, float lat, float lon) {
    letter(key);
    label(15, nameLabel);
    s.tab(46);
    s.color(C[Role::Highlight]);
    s.print(name + tag);
    s.newline();
    label(15, locLabel);
    numberAt(45, lat);
    unitAt(51, lat >= 0 ? " North" : " South");
    s.color(C[Role::Value]);
    onRow(59);
    s.number(lon);
    unitAt(66, lon >= 0 ? " West" : " East");
    s.newline();
  };
  site("     L ", "Local Site Name", "Local Site Location", p.LNAME, p.LTAG, p.LLAT, p.LLON);
  if (mode != Presentation::BandOpenings)
    site("     R ", "Remote Site Name", "Remote Site Location", p.RNAME, p.RTAG, p.RLAT, p.RLON);
  else
    s.newline();
  s.newline();

  letter("     M");
  s.color(C[Role::Label]);
  s.print("ode ");
  const bool dB = p.decibels();
  switch (mode) {
    case Presentation::SingleCalculation: label(15, "Single calculation shown for analysis purposes."); break;
    case Presentation::SignalNoiseChart:
      label(15, dB ? "Signal-noise ratio (dB/10) shown vs time and frequency."
                   : "Signal-noise ratio (S-units) shown vs time & frequency.");
      break;
    case Presentation::SignalChart:
      label(15, dB ? "Signal strength (dB/10) shown vs time and frequency."
                   : "Signal strength (S-units) shown vs time & frequency.");
      break;
    case Presentation::BandOpenings: label(15, "Band openings shown for chosen remote sites."); break;
  }
  s.color(C[Role::Value]);
  s.print(p.EMCODE);
  s.newline();

  letter("     H ");
  label(15, "Hard copy is ");
  if (p.HARDCOPY == HardCopy::On) {
    s.color(C[Role::Enabled]);
    s.print("ENABLED.");
  } else
    s.print("disabled.");
  s.newline();

  letter("     E ");
  label(15, "Enter set-up, default & information menu");
  s.newline();
  s.newline();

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
  // The menu shows a band-openings emission code in its display form, and
  // keeps it so from here on; a fresh menu has no exit pending, and a date
  // entered from it is no longer part of start-up.
  p.EMCODE = emissionDisplayForm(p.EMCODE);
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
