// orba36 serve from orba36 itself: the web server lives in a program of its
// own beside orba36 (orba36-serve), so that orba36 does not load the HTTP,
// TLS and compression libraries at every start.
#pragma once

namespace orba::web {

// Replaces this process with orba36-serve and the same arguments: beside the
// running program (the build folder), else in ../libexec/orba from its bin
// folder. Returns 1 with a line on stderr when it cannot.
int startServeProgram(char** argv);

}  // namespace orba::web
