// The web API of orba36 serve: a request's path and query turned into the
// arguments of the command line, run through the same entry as orba36 itself,
// the JSON or picture it wrote taken as the answer. No HTTP here: the server
// hands each GET to answer().
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/chart_pictures.h"
#include "cli/command_line.h"
#include "cli/option_table.h"
#include "files/file_places.h"
#include "web/encoding.h"

namespace orba::web {

// What the server was started with: the files a request may not name come
// from here, and the limits the web sets over the command line's own.
struct ServeConfig {
  std::string host = kServeHost;
  int port = kServePort;
  bool open = false;
  std::string solar;                          // --solar of the server (else ORBA_SOLAR, as the command line reads it)
  std::string sky;                            // --sky of the server: the station lists beside every answer
  std::string needed;                         // --needed: the log dx marks the worked bands from
  std::string threads;                        // --threads for map and dx ("" or 0: every core)
  int workers = 4;                            // requests served at once
  int queue = 32;                             // connections waiting for a worker; more are answered 503
  std::chrono::milliseconds deadline{10000};  // a connection that waited longer is answered 503
  std::chrono::milliseconds headDeadline{4000};  // a request head not whole by then (from the accept) is dropped
  double minGrid = cli::kWebGridStepRule.low;    // the finest map grid a request may ask for, in degrees
  int maxPictureSide = int(cli::kWebPictureSideRule.high);  // the largest --size of a picture, in pixels
  // Answers kept, by their arguments: a day of the slider's maps for one view
  // at 2 degrees (24 times a 2.8 MB SVG and two 1.3 MB JSON maps) fits.
  std::size_t cacheBytes = std::size_t(192) << 20;
  std::chrono::seconds cacheAge{600};  // and for how long
};

struct Answer {
  int status = 200;
  std::string type = "application/json";
  std::string body;
  bool kept = false;       // taken from the answers kept, not computed for this request
  std::string encoding{};  // the body's Content-Encoding ("": plain)
  std::string key{};       // where it is kept ("": an answer not kept)
};

// A request's query: its parameters in order (a name may come twice).
using Query = std::vector<std::pair<std::string, std::string>>;

// The command line's arguments for a query: the subcommand, --json (for an
// answer in JSON), then --NAME=VALUE for each parameter (--NAME alone for an
// empty value, a flag). A name that is not a plain long option, or that names
// a file, a thread count or an output the server chooses, is refused with the
// line the answer carries in error.
bool queryArguments(const std::string& command, const Query& query, bool json, std::vector<std::string>& args,
                    std::string& error);

class Api {
 public:
  Api(ServeConfig config, FilePlaces places);

  // GET path?query, its body in coding when it is worth it. Thread-safe. A
  // map for a given date and time also has the maps of the next hours
  // computed in the background (in the same coding), for the slider. A kept
  // answer keeps its compressed forms: each is made once.
  Answer answer(const std::string& path, const Query& query, Coding coding = Coding::Plain);

  // Whether the answer is among those kept: it is then answered at once. Thread-safe.
  bool kept(const std::string& path, const Query& query);

  // Where background work goes: the pool takes a job when it has room (true)
  // and runs it when no request waits. Without it nothing is computed ahead.
  using Background = std::function<bool(std::function<void()>)>;
  void setBackground(Background background);
  // fn given to the background; false when it is not taken.
  bool later(std::function<void()> fn);

  // What the answers cost and where they came from, for the tests and the benchmarks.
  struct Counts {
    std::size_t computed = 0;    // answers computed for a request
    std::size_t kept = 0;        // answers taken from those kept
    std::size_t ahead = 0;       // maps computed in the background
    std::size_t batches = 0;     // slider batches under way
    std::size_t keptBytes = 0;   // what the kept answers hold, keys and compressed forms included
    std::size_t compressed = 0;  // bodies compressed
  };
  Counts counts();

  // The command line run on args with its output and error captured.
  struct Run {
    int status = 0;
    std::string out, err;
  };
  Run run(const std::vector<std::string>& args);
  // The server's own files and addresses (its indices, its sky, its log) read
  // by the command line as every answer reads them: a status other than 0
  // and the command line's words when they fail.
  Run checkServerOptions();

  const ServeConfig& config() const { return config_; }

 private:
  Answer respond(const std::string& path, const Query& query);
  void ahead(const std::string& path, const Query& query, Coding coding);
  // The answer in coding, its kept form when it has one.
  Answer encoded(Answer a, Coding coding);
  Answer command(const std::string& name, const Query& query);
  Answer solar(const Query& query);
  Answer meta(const Query& query) const;
  // orba36 sky's answer for the server's station lists (none without them).
  Answer sky(const Query& query);
  Answer picture(const std::string& what, const PictureFormatName& format, const Query& query);
  bool webLimits(const std::string& command, const Query& query, std::string& error) const;
  // The command line's arguments for a request: its own, checked, then the server's.
  bool arguments(const std::string& command, const Query& query, bool json, std::vector<std::string>& args,
                 std::string& error) const;
  // The server's own options the subcommand takes (only the one named, when only is given).
  std::vector<std::string> serverArguments(const std::string& command, const char* only = nullptr) const;

  // Answers by their arguments, the oldest dropped first beyond the byte bound.
  bool cached(const std::string& key, Answer& a);
  void keep(const std::string& key, const Answer& a);
  void dropBeyondBound();  // with cacheMutex_ held

  ServeConfig config_;
  FilePlaces places_;
  std::mutex cacheMutex_;
  struct Kept {
    Answer answer;
    std::string brotli, gzip;  // its compressed forms, once made
    std::size_t cost = 0;      // key, answer and forms
    std::chrono::steady_clock::time_point at;
    std::list<std::string>::iterator order;
  };
  std::unordered_map<std::string, Kept> cache_;
  std::list<std::string> order_;  // most recent first
  std::size_t cachedBytes_ = 0;
  std::size_t computed_ = 0, kept_ = 0, ahead_ = 0, compressed_ = 0;

  struct Batch;
  std::mutex batchMutex_;
  Background background_;
  std::set<std::string> batches_;  // the input sets whose next hours are under way
};

// {"error": message}
std::string errorJson(const std::string& message);

// The page and its own script and style, as built into the program.
const std::string& pageHtml();
const std::string& pageScript();
const std::string& pageStyle();

}  // namespace orba::web
