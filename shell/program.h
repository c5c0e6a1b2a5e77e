// The state the prediction program shares between its screens: the console,
// the prediction parameters, the main-loop state and the error state.
#pragma once

#include <memory>
#include <string>

#include "screen/printer.h"
#include "screen/screen.h"
#include "settings/params.h"

namespace orba {

// Raised to end the program from inside a screen (the error handler's ninth
// printer failure, a fatal file error); main catches it.
struct ProgramEnd {
  int status = 0;
};

struct MainState {
  std::string OPTKEY;    // the last option key, upper-cased
  int16 EXITASK = 0;     // 1 while an exit confirmation is pending
  int16 TIMESRC = 67;    // 67 clock time, 84 keep the stored time, 1 after a local-site change
  int16 DTSTART = 0;     // 0 while the date and time are set as part of start-up
  std::string SETUPKEY;  // last key of the set-up menu; empty asks the loop top to reload the noise row
};

struct ErrorState {
  int16 ERRCODE = 0;  // code of the last run-time error
  int16 PRTRIES = 0;  // printer failures so far in this run
};

class Orba36 {
 public:
  // folder: where ORBA.QTH and ORBA36.INI are read and written.
  explicit Orba36(Screen& screen, std::string folder = ".");

  // Start-up, the loop top and the main menu loop; returns the exit status.
  int run();

  // Records a run-time error; printer codes show the retry message and the
  // ninth printer failure of the run ends the program.
  void onError(int code);

  // Printing: each call goes through the error handler; returns the code.
  Printer& printer();
  int printed(int code);

  std::string path(const std::string& name) const;

  Screen& s;
  Params p;
  MainState m;
  ErrorState e;
  // Lines to show on the normal terminal after the program has ended.
  std::string farewell;

 private:
  bool startUp();
  void loopTop();
  // Returns true to go back to the loop top, false to draw the menu again.
  bool menuLoop();
  void drawMenu();
  void drawSpecialModeLine();
  void drawPromptLine();
  void emissionDisplayForm();

  std::string folder_;
  std::unique_ptr<Printer> printer_;
};

}  // namespace orba
