// The state the prediction program shares between its screens: the console,
// the prediction parameters, the main-loop state and the error state.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "files/file_places.h"
#include "screen/printer.h"
#include "screen/screen.h"
#include "settings/params.h"
#include "tui/listing_screen.h"
#include "tui/presentation_header.h"
#include "tui/state.h"

namespace orba {

class Orba36 {
 public:
  // folder: where ORBA.QTH and ORBA36.INI are read and written.
  explicit Orba36(Screen& screen, const std::string& folder = ".");
  // places: where the location and settings files are found.
  Orba36(Screen& screen, FilePlaces places);

  // Start-up, the loop top and the main menu loop; returns the exit status.
  int run();

  // Records a run-time error; printer codes show the retry message and the
  // ninth printer failure of the run ends the program.
  void onError(int code);

  // Printing: each call goes through the error handler; returns the code.
  Printer& printer();
  void setPrinter(std::unique_ptr<Printer> printer) { printer_ = std::move(printer); }
  int printed(int code);
  // Sends one printed line; a failure goes through the error handler.
  int lprint(const PrintLine& line);

  // The header of the chart and band-openings screens (and its printed form
  // while hard copy is on and printHeading asks for it: the second half of a
  // chart carries no printed heading).
  void presentationHeader(const HeaderPath& path, bool printHeading = true);

  // The location file.
  const std::string& qthPath() { return places_.qth(); }

  // The three presentations the compute key (SPACE) runs, by presentation().
  void analysisDisplay();      // single calculation
  void chartDisplay();         // the S/N and signal charts
  void bandOpeningsDisplay();  // band openings

  // Installs the diagnostic listing on an engine when the parameters ask for
  // one (on the screen or the printer); every display calls it on the engine it makes.
  void prepareEngine(Engine& target);
  // The screen, printer and memory the diagnostic listing uses.
  ListingDevices listingDevices();

  // The main menu screen as it stands (also drawn by each pass of the menu
  // loop); draws only, and changes no parameter or state.
  void drawMenu();

  Screen& s;
  Params p;
  // One set of working values for the whole run: some steps keep what an
  // earlier calculation left (E hop angles on long paths, the skip distance
  // above the MUF), and the listing compares with the last values shown.
  Engine engine{p};
  MainState m;
  ErrorState e;
  // Lines to show on the normal terminal after the program has ended, and
  // the cause of a failure, for stderr.
  std::string farewell;
  std::string failure;
  // The values the last diagnostic listing showed, by item position; screen
  // and printer listings share them.
  std::array<float, kListingItems> listed{};

 private:
  bool startUp();
  void loopTop();
  // Returns true to go back to the loop top, false to draw the menu again.
  bool menuLoop();
  void drawSpecialModeLine();
  void drawPromptLine();

  FilePlaces places_;
  std::unique_ptr<Printer> printer_;
};

}  // namespace orba
