// orba36 sky: the fresh ionosonde stations of the lists given, each with its
// measured foF2 and MUF(3000) beside the model's MUF(3000) for the same
// place and hour, the summary of where the prediction stands against the
// sky, and with --check the leave-one-out test of the now-cast.
#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>

#include "cli/command_options.h"
#include "cli/sky_option.h"

namespace orba::cli {

// The subcommand's name in the subcommand table.
inline constexpr const char* kSkyCommand = "sky";

struct SkyCommandOptions {
  bool check = false;
};

void addSkyCommandOptions(CLI::App* c, Options& o, SkyCommandOptions& s);

// p: the settings and options applied, the now-cast's index in it when
// there is one. Throws UsageError without a list.
void runSkyCommand(const Options& o, const SkyCommandOptions& s, const Params& p, const SkyUse& sky, std::ostream& out);

}  // namespace orba::cli
