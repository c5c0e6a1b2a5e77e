// The two faces of orba36 agree: the command line's text of a chart and of
// the band openings is the interactive program's hard copy of the same
// prediction, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../screen/memory_sink.h"
#include "screen/script_backend.h"
#include "support/command_run.h"
#include "support/folders.h"
#include "support/sample_params.h"
#include "tui/program.h"

namespace orba {
namespace {

using testing::Result;
using testing::run;

std::vector<std::string> with(std::vector<std::string> args) {
  for (const char* a : {"--date", "2024-06-15", "--time", "14:30"}) args.emplace_back(a);
  return args;
}

// Collects what the hard-copy display sends to the printer.
using PaperSink = testing::MemorySink;

std::string hardCopy(const std::filesystem::path& dir, const std::string& PMODE, const std::string& EMCODE,
                     std::string_view keys) {
  ScriptBackend b(keys);
  Screen s(b);
  Orba36 program(s, dir.string());
  program.p = testing::sampleParams();
  program.p.PMODE = PMODE;
  program.p.EMCODE = EMCODE;
  program.p.HARDCOPY = HardCopy::On;
  std::string paper;
  program.setPrinter(std::make_unique<Printer>(std::make_unique<PaperSink>(paper)));
  if (PMODE == "B")
    program.bandOpeningsDisplay();
  else
    program.chartDisplay();
  return paper;
}

TEST(Faces, CommandLineTextIsTheHardCopyPrintOut) {
  auto dir = testing::freshFolder();
  Result chart = run(with({"chart"}), dir);
  ASSERT_EQ(chart.status, 0) << chart.err;
  EXPECT_EQ(chart.out, hardCopy(dir, "N", "", "  "));
  EXPECT_NE(chart.out.find("    TIME  0    5   10"), std::string::npos);

  Result bands = run(with({"bands", "--emission", "SS"}), dir);
  ASSERT_EQ(bands.status, 0) << bands.err;
  EXPECT_EQ(bands.out, hardCopy(dir, "B", "  (SSB)", " "));
  EXPECT_NE(bands.out.find("BAND OPENINGS (SNR BASIS)"), std::string::npos);
}

}  // namespace
}  // namespace orba
