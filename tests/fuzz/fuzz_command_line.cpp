// Any arguments to orba36 calc, chart and bands: the options are checked
// where they enter. A run ends with status 0, 1 (a missing file) or 2 (one
// line naming the option, nothing on standard output); what it prints holds
// no "nan" or "inf", and --json output is valid JSON.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/fuzz/fuzz_common.h"
#include "tests/hardening/drivers.h"
#include "text/number_format.h"

namespace {

constexpr const char* kCommands[] = {"calc", "chart", "bands", "--help", "--version", "help"};
constexpr const char* kOptions[] = {
    "--local",     "--remote",    "--local-prefix", "--remote-prefix", "--date",           "--time",
    "--flux",      "--ssn",       "--a-index",      "--k-index",       "--freq",           "--power",
    "--bandwidth", "--noise",     "--zone",         "--local-antenna", "--remote-antenna", "--gain",
    "--takeoff",   "--antipodal", "--long-path",    "--chordal",       "--antipodean",     "--json",
    "--db",        "--signal",    "--emission",     "--help"};

const std::string& folder() {
  static const std::string dir = [] {
    auto d = orba::fuzz::scratchFolder("command_line");
    std::ofstream(d / "ORBA.QTH", std::ios::binary) << orba::hardening::deliveredQth();
    return d.string();
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<std::string> args;
  args.push_back(in.ConsumeBool() ? kCommands[in.ConsumeIntegralInRange<int>(0, 5)] : in.ConsumeRandomLengthString(12));
  std::string typed = args[0];
  for (int n = in.ConsumeIntegralInRange<int>(0, 10); n > 0 && in.remaining_bytes() > 0; --n) {
    std::string a;
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: a = in.PickValueInArray(kOptions); break;
      case 1: a = std::string(in.PickValueInArray(kOptions)) + "=" + in.ConsumeRandomLengthString(16); break;
      default: a = in.ConsumeRandomLengthString(16); break;
    }
    typed += " " + a;
    args.push_back(a);
  }
  // "--json=false" and the like switch it off again, so only a plain --json
  // with no valued form beside it asks for JSON for certain.
  const bool json = [&] {
    bool plain = false;
    for (const auto& a : args) {
      if (a.rfind("--json=", 0) == 0) return false;
      plain = plain || a == "--json";
    }
    return plain;
  }();

  if (std::getenv("ORBA_FUZZ_SHOW")) {  // a reproducer's arguments, one per line
    for (const auto& a : args) std::fprintf(stderr, "ARG [%s]\n", a.c_str());
  }
  std::ostringstream out, err;
  const long before = orba::nonFiniteFormatted();
  const int status = orba::commandLine(args, out, err, folder());
  if (status != 0 && status != 1 && status != 2) orba::fuzz::fault("exit status " + std::to_string(status));
  if (status == 2) {
    if (!out.str().empty()) orba::fuzz::fault("a usage error printed on standard output");
    if (err.str().empty()) orba::fuzz::fault("a usage error without a message");
  }
  if (status == 0 && args[0] != "--help" && args[0] != "--version") {
    if (orba::nonFiniteFormatted() != before) orba::fuzz::fault("a non-finite value was printed:\n" + out.str());
    if (auto t = orba::hardening::nonFiniteText(out.str(), typed); !t.empty())
      orba::fuzz::fault("\"" + t + "\" printed:\n" + out.str());
    if (json && out.str().find("Usage") == std::string::npos && !nlohmann::json::accept(out.str()))
      orba::fuzz::fault("--json output is not JSON:\n" + out.str());
  }
  return 0;
}
