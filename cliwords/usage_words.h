// The command-line mistakes of both programs told in our words: an unknown
// subcommand with the list of them, an unknown option by its name, an option
// of another subcommand with the one that takes it, an option given twice,
// an option without its value, two options that exclude each other. One line,
// without the program's name (the caller begins the line with messageLine).
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace orba {

// Checks the arguments (after the program name) against the options and
// subcommands of app before it parses them; returns the message of the first
// mistake, or an empty text when CLI11 may parse them.
std::string argumentMistake(const CLI::App& app, const std::vector<std::string>& args);

// "\"word\" is not a subcommand; the subcommands are ..." for app.
std::string notSubcommandText(const CLI::App& app, const std::string& word);

// A parse error CLI11 found that argumentMistake did not, in our words.
std::string parseErrorText(const CLI::App& app, const CLI::ParseError& e);

}  // namespace orba

namespace orba {

// Standard streams that are closed when the program starts are held by
// /dev/null opened for reading: no file the program opens takes their
// number (a location file written to as if it were the output), and a write
// to them still fails, as to a closed stream.
void holdClosedStandardStreams();

// The end of a run: standard output flushed and closed. When any write to
// it failed (a full disk, /dev/full, a closed stream), one line on standard
// error and status 1; else status.
int endStandardOutput(const char* program, int status);

}  // namespace orba
