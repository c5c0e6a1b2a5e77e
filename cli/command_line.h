// The non-interactive command line of orba36: one prediction (calc, chart or
// bands) printed as text or JSON, from the settings file of the folder and the
// options given.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "files/file_places.h"

namespace orba {

// Runs orba36 with the arguments after the program name (--qth and
// --settings taken out already) on the files places finds; returns the exit
// status: 0, 1 when a needed file is missing, 2 for a usage error (one line on
// stderr, nothing on stdout). The subcommands are rows of one table, which
// gives each its options, its line in --help and what it runs.
int commandLine(const std::vector<std::string>& args, FilePlaces& places);

// The same with the output streams given, and the files found in places or
// in one folder that holds ORBA36.INI and ORBA.QTH.
int commandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places);
int commandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const std::string& folder = ".");

// The subcommands, in the order --help lists them.
std::vector<std::string> subcommandNames();

// One subcommand run with long options given as (name, value) pairs, names
// without the dashes: ("freq", "14.1") stands for --freq=14.1, an empty
// value for a flag (("json", "")). The same path as the command line: the
// same refusals on err, the same output on out, the same status.
int runSubcommand(const std::string& name, const std::vector<std::pair<std::string, std::string>>& options,
                  std::ostream& out, std::ostream& err, FilePlaces& places);

// orba36 serve: the program that carries the web server registers the
// subcommand's handler here; it gets the arguments from "serve" on. Without a
// handler the subcommand says it is not built in.
using SubcommandHandler =
    std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places)>;
void setServeHandler(SubcommandHandler handler);

}  // namespace orba
