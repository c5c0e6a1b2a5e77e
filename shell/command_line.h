// The non-interactive command line of orba36: one prediction (calc, chart or
// bands) printed as text or JSON, from the settings file of the folder and the
// options given.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orba {

// Runs orba36 with arguments; returns the exit status: 0, 1 when a needed
// file is missing, 2 for a usage error (one line on stderr, nothing on stdout).
int commandLine(int argc, char** argv);

// The same with the arguments after the program name, the output streams and
// the folder that holds ORBA36.INI and ORBA.QTH given.
int commandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const std::string& folder = ".");

}  // namespace orba
