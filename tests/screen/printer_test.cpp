// Printed lines: the TAB rule, 80 columns, form feeds and failure codes.
#include "screen/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "memory_sink.h"
#include "support/folders.h"

namespace orba {
namespace {

using testing::MemorySink;

TEST(Printer, FollowsTheTabRuleAndWrapsPastColumn80) {
  std::string out;
  Printer p(std::make_unique<MemorySink>(out));
  p.print("ab");
  p.tab(5);
  p.print("c");
  p.tab(3);  // past column 3: next line
  p.print("d");
  p.newline();
  p.print(std::string(81, 'x'));
  p.formFeed();
  EXPECT_EQ(out, "ab  c\n  d\n" + std::string(80, 'x') + "\nx\f");
}

TEST(Printer, APrintLineIsOneWriteWithTheSameRules) {
  std::string out;
  auto sink = std::make_unique<MemorySink>(out);
  Printer p(std::move(sink));
  PrintLine line;
  line.number(7).tab(6).print("W1").tab(4).print("x");
  EXPECT_EQ(p.printLine(line), 0);
  EXPECT_EQ(out, " 7   W1\n   x\n");
}

TEST(Printer, FileSinkAppendsAndReportsAnUnreachablePrinter) {
  auto dir = testing::uniqueFolder("printer");
  auto file = dir / "ORBA.PRN";
  std::filesystem::remove(file);
  {
    Printer p(std::make_unique<FilePrinterSink>(file.string()));
    EXPECT_EQ(p.print("one"), 0);
    EXPECT_EQ(p.newline(), 0);
    EXPECT_EQ(p.close(), 0);
    EXPECT_EQ(p.print("two"), 0);
  }
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "one\ntwo");

  Printer missing(std::make_unique<FilePrinterSink>((dir / "no/such/folder/ORBA.PRN").string()));
  EXPECT_EQ(missing.print("x"), kPrinterTimeout);
  std::filesystem::remove_all(dir);
}

TEST(Printer, FullDeviceIsOutOfPaperAndAFailingPipeADeviceFault) {
  if (std::filesystem::exists("/dev/full")) {
    Printer full(std::make_unique<FilePrinterSink>("/dev/full"));
    EXPECT_EQ(full.print("x"), kPrinterOutOfPaper);
  }
  // The command may end before or after the write reaches it: the failure
  // shows at the write (a closed pipe) or at the close (its exit status).
  Printer pipe(std::make_unique<PipePrinterSink>("exit 3"));
  const int written = pipe.print("x");
  const int closed = pipe.close();
  EXPECT_TRUE(written == kPrinterFault || closed == kPrinterFault) << written << " " << closed;
}

// The program ended after nine failures without saying where it printed or why.
TEST(Printer, AFailingPrinterNamesItsDestinationAndTheSystemsReason) {
  FilePrinterSink missing("/nonexistent/x.prn");
  EXPECT_EQ(missing.write("x"), kPrinterTimeout);
  EXPECT_EQ(missing.destination(), "/nonexistent/x.prn");
  EXPECT_EQ(missing.failure(), "No such file or directory");
  if (std::filesystem::exists("/dev/full")) {
    FilePrinterSink full("/dev/full");
    EXPECT_EQ(full.write("x"), kPrinterOutOfPaper);
    EXPECT_EQ(full.failure(), "No space left on device");
  }
  PipePrinterSink pipe("cat >/dev/null; exit 3");
  EXPECT_EQ(pipe.write("x"), 0);
  EXPECT_EQ(pipe.close(), kPrinterFault);
  EXPECT_EQ(pipe.destination(), "|cat >/dev/null; exit 3");
  EXPECT_EQ(pipe.failure(), "the command exited with status 3");
}

// A printer command's own words went to the terminal, over the full-screen
// display: they are kept aside and the failure names them.
TEST(Printer, WhatAPrinterCommandSaysIsKeptOffTheScreenAndNamedWithItsFailure) {
  const int saved = ::dup(2);
  const std::string caught = testing::uniqueFolder("printer").string() + "/stderr";
  const int fd = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 2);
  ::close(fd);
  PipePrinterSink failing("cat >/dev/null; echo 'lp: no default destination' >&2; exit 1");
  EXPECT_EQ(failing.write("x"), 0);
  EXPECT_EQ(failing.close(), kPrinterFault);
  PipePrinterSink fine("cat >/dev/null; echo 'request id is lp-1 (1 file(s))'");
  EXPECT_EQ(fine.write("x"), 0);
  EXPECT_EQ(fine.close(), 0);
  ::dup2(saved, 2);
  ::close(saved);
  EXPECT_EQ(failing.failure(), "the command exited with status 1: lp: no default destination");
  std::ifstream in(caught);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "");
}

}  // namespace
}  // namespace orba
