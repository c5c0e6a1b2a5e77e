// orba36 serve: its options, the server started on them, stopped by Ctrl-C or SIGTERM.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "files/file_places.h"
#include "web/api.h"

namespace orba::web {

// "HOST:PORT" (an IPv6 host in brackets) into config; false with error.
bool readListen(const std::string& text, ServeConfig& config, std::string& error);

// args from "serve" on. Returns the exit status.
int serveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places);

}  // namespace orba::web
