// Start-up, the loop top and the error handler of the prediction program.
#include "tui/program.h"

#include "cliwords/errors.h"
#include "engine/noise_table.h"
#include "locations/qth_file.h"
#include "report/printed_text.h"
#include "settings/colours.h"
#include "settings/settings_file.h"
#include "tui/entry/entry_screens.h"
#include "tui/entry/settings_prompts.h"
#include "tui/header.h"
#include "tui/listing_screen.h"
#include "tui/presentation_header.h"

namespace orba {

// Carries the program from start-up to its exit status: run() checks the location file and loads
// the settings, then alternates loopTop() with passes of menuLoop() until a ProgramEnd thrown from
// inside a screen unwinds to it. Printer codes pass through printed() to onError(), whose failure
// count in e.PRTRIES can raise that same exception. The screen is held by reference and must
// outlive the object.
Orba36::Orba36(Screen& screen, const std::string& folder) : Orba36(screen, FilePlaces::inFolder(folder)) {}

Orba36::Orba36(Screen& screen, FilePlaces places) : s(screen), places_(std::move(places)) {}

// A printer handed over through setPrinter() beforehand is used as it is; the system printer is
// made only when there is none.
Printer& Orba36::printer() {
  if (!printer_) printer_ = std::make_unique<Printer>(systemPrinter());
  return *printer_;
}

// The code goes back to the caller unless onError() ends the program, in which case this call does
// not return.
int Orba36::printed(int code) {
  if (code != 0) onError(code);
  return code;
}

int Orba36::lprint(const PrintLine& line) { return printed(printer().printLine(line)); }

ListingDevices Orba36::listingDevices() {
  // The result refers to this object's members and must not outlive it. Without "-> Printer&" the
  // lambda would return by value instead of giving the shared printer.
  return {s,      p,       [this]() -> Printer& { return printer(); }, [this](int code) { return printed(code); },
          listed, farewell};
}

void Orba36::prepareEngine(Engine& target) {
  if (p.listing() != Listing::None)
    target.listingHook = [this](Engine& run) { diagnosticListing(listingDevices(), run); };
  else
    target.listingHook = nullptr;
}

void Orba36::presentationHeader(const HeaderPath& path, bool printHeading) {
  drawPresentationHeader(s, p, path);
  if (p.HARDCOPY != HardCopy::On || !printHeading) return;
  // Each line reports its own failure, and the lines after it are still sent unless the handler
  // throws.
  for (const PrintLine& l : printedHeading(p, path)) lprint(l);
}

void Orba36::onError(int code) {
  s.beep();
  e.ERRCODE = int16(code);
  // Other codes end here, with only the beep and the recorded code.
  if (code != kPrinterTimeout && code != kPrinterFault && code != kPrinterOutOfPaper) return;
  s.cls();
  s.newline();
  ++e.PRTRIES;
  s.tab(15);
  s.print("Check printer &/or paper and we'll try again!");
  // Counts down over the whole run: the first failure shows 9, the eighth 2.
  s.number(10 - e.PRTRIES);
  s.newline();
  s.pause(3);
  if (e.PRTRIES >= 9) {
    s.color(p.CLR[Role::FailureText], p.CLR[Role::ShellGround]);
    s.cls();
    s.present();
    // The screen is cleared as the program ends: name the printer and the cause.
    const PrinterSink& sink = printer().sink();
    throw ProgramEnd{1, "",
                     messageText("the printer " + sink.destination() + " failed " + std::to_string(e.PRTRIES) +
                                 " times: " + (sink.failure().empty() ? "no reason given" : sink.failure())) +
                         "\n"};
  }
}

bool Orba36::startUp() {
  // The location file must hold at least one record; the check creates nothing.
  QthResult r;
  qthCount(qthPath(), &r);
  if (!r) {
    e.ERRCODE = int16(r.error);
    // The settings are not loaded yet, so the colours are the defaults.
    s.color(defaultColour(Role::ShellText), defaultColour(Role::ShellGround));
    s.cls();
    s.newline();
    const std::string line1 = "The file ORBA.QTH must be on the same drive and in the";
    const std::string line2 = std::string("same directory as ") + kProgramName + ".EXE. Read DOC file and restart.";
    s.tab(10);
    s.println(line1);
    s.tab(11);
    s.println(line2);
    // TAB 10 is matched by nine spaces and TAB 11 by ten, so the terminal repeats the screen's
    // layout.
    farewell = std::string(9, ' ') + line1 + "\n" + std::string(10, ' ') + line2 + "\n";
    if (!places_.qthFromFolderOnly()) {
      s.newline();
      s.tab(10);
      s.println("Looked for ORBA.QTH in:");
      farewell += "\n" + std::string(9, ' ') + "Looked for ORBA.QTH in:\n";
      for (const auto& place : places_.qthLookedIn()) {
        s.tab(12);
        s.println(place);
        farewell += std::string(11, ' ') + place + "\n";
      }
    }
    s.present();
    return false;
  }

  loadSettings(s, p, m, places_.settings());

  s.color(s.fg(), defaultColour(Role::Page));
  showHeader(s, p);
  s.color(defaultColour(Role::Value), defaultColour(Role::Page));
  s.newline();
  s.newline();
  s.newline();
  s.color(p.CLR[Role::BarText], p.CLR[Role::Bar]);
  s.locate(25, 1);
  s.print(std::string(31, ' ') + "Press any key" + std::string(36, ' '));
  s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
  s.key();
  return true;
}

void Orba36::loopTop() {
  if (m.SETUPKEY.empty()) {
    // After L the menu has set ZONE to "R"; it stays, and the noise values are loaded with it in
    // place.
    if (m.OPTKEY != "L") p.ZONE = p.ZONESAVED;
    loadNoiseValues(p);
  }
  resetCalendar(p);
  // Hard copy switched on with H therefore lasts only until the next return to the loop top.
  p.HARDCOPY = HardCopy::Off;
  if (m.TIMESRC == TimeSource::Clock) {
    m.DTSTART = 0;
    dateTimeScreen(s, p, m);
  }
}

int Orba36::run() {
  try {
    // Inside the try because loading the settings can also end in a ProgramEnd.
    if (!startUp()) return 1;  // a start that cannot run is a failure
    for (;;) {
      loopTop();
      while (!menuLoop()) {}
    }
  } catch (const ProgramEnd& end) {
    // Appended, so lines already left in farewell are kept.
    farewell += end.notice;
    failure += end.reason;
    return end.status;
  }
}

}  // namespace orba
