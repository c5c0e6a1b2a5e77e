// The run-time error handler: printer failures are counted and reported.
#include <gtest/gtest.h>

#include "screen/script_backend.h"
#include "tui/program.h"

namespace orba {
namespace {

// Drives the program's printer error path on a scripted backend, with sinks whose writes fail. A
// failed lprint returns the fault code, and the count in e.PRTRIES carries over from one call to
// the next until the ninth failure throws ProgramEnd. A non-printer error given straight to
// onError must leave that count, the screen and the pauses alone.
class FailingSink : public PrinterSink {
 public:
  int write(std::string_view) override { return kPrinterFault; }
};

TEST(ErrorHandler, PrinterFailuresCountDownAndTheNinthEndsTheProgram) {
  ScriptBackend b;
  Screen s(b);
  Orba36 program(s);
  applyDefaults(program.p);
  program.setPrinter(std::make_unique<Printer>(std::make_unique<FailingSink>()));
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(program.lprint(PrintLine().print("x")), kPrinterFault);
    // The number shown is 10 - i, from 9 after the first failure to 2 after the eighth, so one
    // digit always fills the 48 columns.
    EXPECT_EQ(s.rowText(2).substr(14, 48),
              "Check printer &/or paper and we'll try again! " + std::to_string(10 - i) + " ");
    EXPECT_EQ(program.e.PRTRIES, i);
  }
  EXPECT_EQ(b.beeps, 8);
  EXPECT_EQ(b.pauses, std::vector<double>(8, 3.0));
  EXPECT_THROW(program.lprint(PrintLine().print("x")), ProgramEnd);
  // The count already includes the failure that threw.
  EXPECT_EQ(program.e.PRTRIES, 9);
  EXPECT_EQ(s.at(1, 1).bg, 0);
}

// The ninth failure ended the program with an empty screen and no word of
// the printer or the cause.
TEST(ErrorHandler, TheNinthPrinterFailureNamesThePrinterAndTheReason) {
  ScriptBackend b;
  Screen s(b);
  Orba36 program(s);
  applyDefaults(program.p);
  // The folder does not exist, so the system's own error text ends up in the reason.
  program.setPrinter(std::make_unique<Printer>(std::make_unique<FilePrinterSink>("/nonexistent/x.prn")));
  for (int i = 1; i <= 8; ++i) program.lprint(PrintLine().print("x"));
  try {
    program.lprint(PrintLine().print("x"));
    ADD_FAILURE() << "the ninth failure did not end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.reason, "orba36: the printer /nonexistent/x.prn failed 9 times: No such file or directory\n");
  }
}

TEST(ErrorHandler, OtherErrorsAreOnlyRecorded) {
  ScriptBackend b;
  Screen s(b);
  Orba36 program(s);
  // Text put up beforehand would reveal a handler that cleared or overwrote the screen.
  s.print("keep");
  program.onError(53);
  EXPECT_EQ(program.e.ERRCODE, 53);
  EXPECT_EQ(program.e.PRTRIES, 0);
  EXPECT_EQ(s.rowText(1).substr(0, 4), "keep");
  EXPECT_TRUE(b.pauses.empty());
}

}  // namespace
}  // namespace orba
