// The non-interactive command line of orba36: one prediction (calc, chart or
// bands) printed as text or JSON, from the settings file of the folder and the
// options given.
#pragma once

#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "files/file_places.h"
#include "render/picture.h"

namespace orba {

// What runs orba36 serve, with the arguments from "serve" on: the web server
// lives in a program of its own (orba36-serve), whose main gives its entry;
// orba36's main gives the start of that program. Without one (the web API's
// own runs, the tests) the subcommand says it is not built in.
using ServeEntry =
    std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places)>;

// Runs orba36 with the arguments after the program name (--qth and
// --settings taken out already) on the files places finds; returns the exit
// status: 0, 1 when a needed file is missing, 2 for a usage error (one line on
// stderr, nothing on stdout). The subcommands are rows of one table, which
// gives each its options, its line in --help and what it runs.
int commandLine(const std::vector<std::string>& args, FilePlaces& places, const ServeEntry& serve = {});

// The same with the output streams given, and the files found in places or
// in one folder that holds ORBA36.INI and ORBA.QTH.
int commandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places,
                const ServeEntry& serve = {});
int commandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const std::string& folder = ".");

// Where orba36 serve listens unless told otherwise, and that as HOST:PORT.
inline constexpr const char* kServeHost = "127.0.0.1";
inline constexpr int kServePort = 8036;
std::string defaultServeAddress();

// A row of the subcommand table as the other faces read it: its name, its
// line in --help, whether the web API answers with its JSON, whether it
// draws pictures (--png, --svg), and whether the web computes its next hours
// ahead (the page's time slider moves it).
struct SubcommandFacts {
  std::string name, description;
  bool web = false, pictures = false, ahead = false;
};
// Every row, in the order --help lists them (serve last).
std::vector<SubcommandFacts> subcommands();

// The options a subcommand takes (their rows in cli/option_table.h), by name
// without the dashes, in the order its --help lists them; none for a name
// that is no subcommand.
std::vector<std::string> subcommandOptions(const std::string& name);

// The subcommands runSubcommand runs, in the order --help lists them.
std::vector<std::string> subcommandNames();

// One subcommand run with long options given as (name, value) pairs, names
// without the dashes: ("freq", "14.1") stands for --freq=14.1, an empty
// value for a flag (("json", "")). The same path as the command line: the
// same refusals on err, the same output on out, the same status.
int runSubcommand(const std::string& name, const std::vector<std::pair<std::string, std::string>>& options,
                  std::ostream& out, std::ostream& err, FilePlaces& places);

// The run of args (a subcommand that draws pictures, without --png and
// --svg) with its picture drawn in format into bytes in place of a file: the
// same refusals on err, the same status.
int drawPicture(const std::vector<std::string>& args, PictureFormat format, std::string& bytes, std::ostream& out,
                std::ostream& err, FilePlaces& places);

// The "inputs" of the JSON the run of args (a calc) writes, the indices and
// where they came from (--solar, --sky) among them, without the prediction:
// the same refusals and warnings on err, the same status.
int calcInputs(const std::vector<std::string>& args, nlohmann::ordered_json& inputs, std::ostream& out,
               std::ostream& err, FilePlaces& places);

}  // namespace orba
