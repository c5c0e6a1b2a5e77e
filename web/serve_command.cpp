// orba36 serve.
#include "web/serve_command.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

#include "cli/command_line.h"
#include "cli/option_table.h"
#include "cliwords/errors.h"
#include "cliwords/usage_words.h"
#include "text/text_helpers.h"
#include "web/server.h"

namespace orba::web {

bool readListen(const std::string& text, ServeConfig& config, std::string& error) {
  error = "--listen: \"" + text + "\" is not accepted; expected HOST:PORT with a port from 0 to 65535";
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    return false;
  }
  double p = -1;
  if (!readNumber(port, p) || p != std::floor(p) || p < 0 || p > 65535) return false;
  config.host = host;
  config.port = int(p);
  error.clear();
  return true;
}

namespace {

// Opens url in the user's browser when xdg-open is there; never waits for it.
void openBrowser(const std::string& url, std::ostream& err) {
  std::string found;
  if (const char* path = std::getenv("PATH")) {
    std::string dirs = path;
    for (std::size_t start = 0; start <= dirs.size();) {
      const auto end = std::min(dirs.find(':', start), dirs.size());
      const std::string candidate = dirs.substr(start, end - start) + "/xdg-open";
      if (end > start && ::access(candidate.c_str(), X_OK) == 0) {
        found = candidate;
        break;
      }
      start = end + 1;
    }
  }
  if (found.empty()) {
    messageLine(err) << "xdg-open is not installed; open " << url << " in a browser\n";
    return;
  }
  std::string a0 = found, a1 = url;
  char* argv[] = {a0.data(), a1.data(), nullptr};
  pid_t pid;
  if (::posix_spawn(&pid, found.c_str(), nullptr, nullptr, argv, environ) != 0)
    messageLine(err) << "xdg-open could not be started; open " << url << " in a browser\n";
  else
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
}

// The name of an option's value in --help, as the command line's option table gives it.
const char* valueName(const char* option) { return cli::optionRow(option)->value; }

}  // namespace

int serveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places) {
  CLI::App app{"The propagation dashboard: a web page and a JSON API on this machine's own address.", "orba36 serve"};
  ServeConfig config;
  std::string listen = defaultServeAddress();
  app.add_option("--listen", listen, "HOST:PORT to listen on (default " + listen + ", this machine only)")
      ->type_name("HOST:PORT");
  app.add_flag("--open", config.open, "Open the page in the browser (xdg-open)");
  app.add_option("--solar", config.solar,
                 "Today's indices for every answer (files or http(s) URLs, comma-separated; also ORBA_SOLAR)")
      ->type_name(valueName("solar"));
  app.add_option("--sky", config.sky,
                 "Ionosonde station lists beside every answer (files or http(s) URLs, "
                 "comma-separated; also ORBA_SKY)")
      ->type_name(valueName("sky"));
  app.add_option("--needed", config.needed, "ADIF log for the dx list: the bands each entity was worked on")
      ->type_name(valueName("needed"));
  app.add_option("--threads", config.threads, "Threads a map or dx list computes on (default or 0: every core)")
      ->type_name(valueName("threads"));
  std::vector<std::string> rest(args.begin() + 1, args.end());
  std::vector<std::string> argv{"orba36 serve"};
  argv.insert(argv.end(), rest.begin(), rest.end());
  std::vector<char*> ptrs;
  for (auto& a : argv) ptrs.push_back(a.data());
  try {
    app.parse(int(ptrs.size()), ptrs.data());
  } catch (const CLI::CallForHelp& e) { return app.exit(e, out, err); } catch (const CLI::ParseError& e) {
    messageLine(err) << "serve: " << parseErrorText(app, e) << "\n";
    return 2;
  }
  std::string error;
  if (!readListen(listen, config, error)) {
    messageLine(err) << "serve: " << error << "\n";
    return 2;
  }
  // Each file is checked now, so that a mistake is told at start and not by every answer.
  for (const auto& [option, file] : {std::pair{"--needed", config.needed}}) {
    std::error_code ec;
    if (!file.empty() && !std::filesystem::is_regular_file(file, ec)) {
      messageLine(err) << "serve: " << option << ": " << file << " is not a file that can be read\n";
      return 1;
    }
  }
  Api api(config, places);
  // The options a request gives are checked by the command line; those of the
  // server (its indices, its log) once here, as the command line reads them.
  if (const Api::Run r = api.checkServerOptions(); r.status != 0) {
    err << r.err;
    return r.status;
  }

  // Ctrl-C and SIGTERM are taken by one thread that stops the server; every
  // other thread (the pool's among them) has them blocked.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  Server server(api);
  if (!server.bind(config.host, config.port, error)) {
    messageLine(err) << "serve: " << error << "\n";
    return 1;
  }
  const bool v6 = config.host.find(':') != std::string::npos;
  const std::string url =
      "http://" + (v6 ? "[" + config.host + "]" : config.host) + ":" + std::to_string(server.port()) + "/";
  messageLine(out) << "serving the dashboard at " << url << " (Ctrl-C stops)" << std::endl;
  if (config.host == "0.0.0.0" || config.host == "::")
    messageLine(err) << "serve: warning: " << config.host
                     << " listens on every network this machine is on: anyone who reaches it can use the page\n";
  if (config.open) openBrowser(url, err);
  std::thread signals([&] {
    int sig = 0;
    sigwait(&stopping, &sig);
    server.stop();
  });
  server.run();
  // Stopped otherwise than by a signal: the signal thread is woken by one.
  // (Blocked everywhere and taken by sigwait: it ends no thread.)
  pthread_kill(signals.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
  signals.join();
  return 0;
}

}  // namespace orba::web
