// The non-interactive command line of orba36.
#pragma once

namespace orba {

// Runs orba36 with arguments; returns the exit status (2 for a usage error).
int commandLine(int argc, char** argv);

}  // namespace orba
