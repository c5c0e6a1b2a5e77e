// The web API: each answer made by the command line itself.
#include "web/api.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string_view>

#include "cli/chart_pictures.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/json_text.h"
#include "cli/option_table.h"
#include "cli/sky_command.h"
#include "cliwords/errors.h"
#include "cliwords/json_format.h"
#include "solar/indices.h"
#include "text/text_helpers.h"
#include "web/meta.h"
#include "web/sun.h"

namespace orba::web {

namespace {

using Json = nlohmann::ordered_json;

// The row of the subcommand table a name is; null for a name that is none.
const SubcommandFacts* subcommandRow(const std::string& name) {
  static const std::vector<SubcommandFacts> rows = subcommands();
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const SubcommandFacts& s) { return s.name == name; });
  return it == rows.end() ? nullptr : &*it;
}

// Whether the API answers a subcommand with its JSON (web) or its pictures.
bool answered(const std::string& name, bool pictures) {
  const SubcommandFacts* s = subcommandRow(name);
  return s && (pictures ? s->pictures : s->web);
}

// The format of a picture by the option that writes it ("svg"); null for none.
const PictureFormatName* pictureFormat(const std::string& name) {
  for (const PictureFormatName& f : kPictureFormats)
    if (name == f.option) return &f;
  return nullptr;
}

// Whether the subcommand takes the option (else the command line refuses it in its own words).
bool takes(const std::string& command, const std::string& option) {
  const std::vector<std::string> options = subcommandOptions(command);
  return std::find(options.begin(), options.end(), option) != options.end();
}

// Accepts 1 to 40 characters, a lower-case letter first, then lower-case letters, digits or "-".
// Since "=" is refused, a name such as "grid=1" cannot bring its own value into the option built
// from it. The casts are needed because the character tests are undefined for negative values.
bool plainName(const std::string& name) {
  if (name.empty() || name.size() > 40 || !std::islower(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-';
  });
}

bool hasControl(const std::string& value) {
  return std::any_of(value.begin(), value.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

std::string lastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  const auto nl = t.rfind('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

// The zero byte after each argument keeps the boundaries in the key: "ab", "c" and "a", "bc" would
// otherwise give the same one.
std::string keyOf(const std::vector<std::string>& args) {
  std::string key;
  for (const std::string& a : args) key += a + '\0';
  return key;
}

bool has(const Query& query, const std::string& name) {
  return std::any_of(query.begin(), query.end(), [&](const auto& q) { return q.first == name; });
}

// The subcommand a path runs, and the picture's format ("" for its JSON).
bool routeOf(const std::string& path, std::string& command, std::string& format) {
  static const std::string api = "/api/";
  if (path.rfind(api, 0) == 0) {
    command = path.substr(api.size());
    format.clear();
    return answered(command, false);
  }
  // "/map.svg", "/chart.png": the pictures of a subcommand that draws them.
  const auto dot = path.rfind('.');
  if (path.size() < 2 || path[0] != '/' || dot == std::string::npos) return false;
  command = path.substr(1, dot - 1);
  format = path.substr(dot + 1);
  return pictureFormat(format) && answered(command, true);
}

// Whether the path answers a subcommand whose next hours are computed ahead.
bool movesWithSlider(const std::string& path) {
  std::string command, format;
  const SubcommandFacts* s = routeOf(path, command, format) ? subcommandRow(command) : nullptr;
  return s && s->ahead;
}

// The query with its date (YYYY-MM-DD) and time (HH:MM) moved on by hours, in
// place, so that it is the query the page sends for that hour. False when the
// query has no date and time of that form.
bool laterQuery(const Query& query, int hours, Query& later) {
  using namespace std::chrono;
  auto date = std::find_if(query.begin(), query.end(), [](const auto& q) { return q.first == "date"; });
  auto time = std::find_if(query.begin(), query.end(), [](const auto& q) { return q.first == "time"; });
  if (date == query.end() || time == query.end()) return false;
  // Read by the command line's own readers of --date and --time.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  if (!cli::readDateOption(date->second, y, mo, d) || !cli::readTimeOption(time->second, h, mi)) return false;
  const year_month_day day{year{y}, month{unsigned(mo)}, std::chrono::day{unsigned(d)}};
  const auto at = sys_days{day} + std::chrono::hours{h + hours} + minutes{mi};
  const year_month_day laterDay{floor<days>(at)};
  const hh_mm_ss clock{at - floor<days>(at)};
  char dateText[16], timeText[8];
  std::snprintf(dateText, sizeof dateText, "%04d-%02u-%02u", int(laterDay.year()), unsigned(laterDay.month()),
                unsigned(laterDay.day()));
  std::snprintf(timeText, sizeof timeText, "%02d:%02d", int(clock.hours().count()), int(clock.minutes().count()));
  later = query;
  later[std::size_t(date - query.begin())].second = dateText;
  later[std::size_t(time - query.begin())].second = timeText;
  return true;
}

// What an answer kept costs: its key, its body and its type.
std::size_t costOf(const std::string& key, const Answer& a) { return key.size() + a.body.size() + a.type.size(); }

// The K index where the indices give one (only a source of today's has it),
// and each source's age in the words of the command line's warnings ("ages",
// in the order of the sources; null for a source without an issue time).
void sourcesAged(Json& j) {
  const Json& solar = j["solar"];
  j["k_index"] = solar.is_object() ? solar.value("k_index", Json()) : Json();
  Json ages = Json::array();
  if (solar.is_object() && solar.contains("sources"))
    for (const Json& s : solar["sources"])
      ages.push_back(s.contains("age_hours") && s["age_hours"].is_number()
                         ? Json(issuedAgoText(s["age_hours"].get<double>() * 3600))
                         : Json());
  j["ages"] = ages;
}

}  // namespace

std::string errorJson(const std::string& message) { return cli::jsonDump(Json{{"error", message}}) + "\n"; }

bool queryArguments(const std::string& command, const Query& query, bool json, std::vector<std::string>& args,
                    std::string& error) {
  args = {command};
  if (json) args.push_back("--json");
  for (const auto& [name, value] : query) {
    if (!plainName(name)) {
      error = messageText("\"");
      error += name;
      error += "\" is not an option of orba36 " + command;
      return false;
    }
    // The option table's web column: an option no request may give (files on
    // the server, the threads it computes on, the outputs it chooses itself) is
    // refused here; a name that is no option the command line refuses in its words.
    if (const cli::OptionRow* row = cli::optionRow(name); row && !row->web) {
      error = messageText("--");
      error += name;
      error += " is not taken from a request; the server's own command line sets it";
      return false;
    }
    // A NUL would end the argument early, a newline the message: no value holds either, nor any other control.
    if (hasControl(value)) {
      error = messageText("--" + name + ": \"" + quotable(value) +
                          "\" is not accepted; a value holds no control characters");
      return false;
    }
    // With "=" a value that begins with "-" stays a value.
    std::string option = "--";
    option += name;
    if (!value.empty()) option += "=" + value;
    args.push_back(std::move(option));
  }
  return true;
}

Api::Api(ServeConfig config, FilePlaces places) : config_(std::move(config)), places_(std::move(places)) {
  places_.qth();  // found once: each request works on a copy
}

Api::Run Api::run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  // Each run gets its own copy, so requests on several threads do not share one while the command
  // line works with it.
  FilePlaces places = places_;
  Run r;
  r.status = commandLine(args, out, err, places);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The options of the command line the server's own command line sets (no
// request gives them), each with its value and whether it names what the
// server reads (a file or an address, read once at its start to check it).
struct ServerOption {
  const char* name;
  std::string ServeConfig::*value;
  bool read;
};
constexpr ServerOption kServerOptions[] = {{"solar", &ServeConfig::solar, true},
                                           {"sky", &ServeConfig::sky, true},
                                           {"needed", &ServeConfig::needed, true},
                                           {"threads", &ServeConfig::threads, false}};

Api::Run Api::checkServerOptions() {
  // The first subcommand the web answers (the settings, and what it reads of
  // the server's), then for each other file the server reads the first that
  // takes it, as every answer reads them.
  std::vector<std::string> runs;
  const std::vector<SubcommandFacts> rows = subcommands();
  const auto web = std::find_if(rows.begin(), rows.end(), [](const SubcommandFacts& s) { return s.web; });
  if (web != rows.end()) runs.push_back(web->name);
  for (const ServerOption& o : kServerOptions) {
    if (!o.read || (config_.*o.value).empty()) continue;
    const auto first = std::find_if(rows.begin(), rows.end(),
                                    [&](const SubcommandFacts& s) { return s.web && takes(s.name, o.name); });
    if (first != rows.end() && std::find(runs.begin(), runs.end(), first->name) == runs.end())
      runs.push_back(first->name);
  }
  for (const std::string& command : runs) {
    std::vector<std::string> args{command, "--json"};
    for (const std::string& a : serverArguments(command)) args.push_back(a);
    if (Run r = run(args); r.status != 0) return r;
  }
  return {};
}

std::vector<std::string> Api::serverArguments(const std::string& command, const char* only) const {
  std::vector<std::string> a;
  for (const ServerOption& o : kServerOptions)
    if (!(config_.*o.value).empty() && takes(command, o.name) && (!only || std::string_view(only) == o.name))
      a.push_back(std::string("--") + o.name + "=" + config_.*o.value);
  return a;
}

// Each limit is checked on the value the command line reads, by its own
// readers: what they refuse the command line refuses. The limits are the
// option table's web rules, as the server's configuration sets them.
bool Api::webLimits(const std::string& command, const Query& query, std::string& error) const {
  for (const auto& [name, value] : query) {
    const cli::OptionRow* row = cli::optionRow(name);
    if (!row || !row->webRule) continue;
    // The grid where the subcommand takes one (else the command line refuses
    // it in its words); a picture's size whichever subcommand is named.
    double v;
    if (row->webRule == &cli::kWebGridStepRule && takes(command, name) && readNumber(value, v) && v < config_.minGrid) {
      std::ostringstream m;
      messageLine(m) << "--grid: \"" << value << "\" is not accepted on the web; expected a grid step from "
                     << config_.minGrid << " to " << limitText(row->rule->high)
                     << " degrees (finer grids on the command line)";
      error = m.str();
      return false;
    }
    int w, h;
    if (row->webRule == &cli::kWebPictureSideRule && readPictureSize(value, w, h) &&
        (w > config_.maxPictureSide || h > config_.maxPictureSide)) {
      error = messageText("--size: \"" + value + "\" is not accepted on the web; expected each side at most " +
                          std::to_string(config_.maxPictureSide) + " pixels");
      return false;
    }
  }
  return true;
}

bool Api::cached(const std::string& key, Answer& a) {
  std::lock_guard lock(cacheMutex_);
  auto it = cache_.find(key);
  if (it == cache_.end()) return false;
  if (std::chrono::steady_clock::now() - it->second.at > config_.cacheAge) {
    cachedBytes_ -= it->second.cost;
    order_.erase(it->second.order);
    cache_.erase(it);
    return false;
  }
  order_.splice(order_.begin(), order_, it->second.order);
  a = it->second.answer;
  a.kept = true;
  a.key = key;
  return true;
}

void Api::keep(const std::string& key, const Answer& a) {
  if (a.status != 200 || costOf(key, a) > config_.cacheBytes / 4) return;
  std::lock_guard lock(cacheMutex_);
  if (cache_.count(key)) return;
  order_.push_front(key);
  const std::size_t cost = costOf(key, a);
  cache_.emplace(key, Kept{a, {}, {}, cost, std::chrono::steady_clock::now(), order_.begin()});
  cachedBytes_ += cost;
  dropBeyondBound();
}

void Api::dropBeyondBound() {
  while (cachedBytes_ > config_.cacheBytes && !order_.empty()) {
    auto old = cache_.find(order_.back());
    cachedBytes_ -= old->second.cost;
    cache_.erase(old);
    order_.pop_back();
  }
}

Answer Api::encoded(Answer a, Coding coding) {
  if (coding == Coding::Plain || a.status != 200 || !compressible(a.type)) return a;
  auto form = [&](Kept& k) -> std::string& { return coding == Coding::Brotli ? k.brotli : k.gzip; };
  if (!a.key.empty()) {
    std::lock_guard lock(cacheMutex_);
    auto it = cache_.find(a.key);
    if (it != cache_.end() && !form(it->second).empty()) {
      a.body = form(it->second);
      a.encoding = codingName(coding);
      return a;
    }
  }
  std::string out;
  if (!encode(a.body, coding, out)) return a;
  std::lock_guard lock(cacheMutex_);
  ++compressed_;
  if (!a.key.empty()) {
    auto it = cache_.find(a.key);
    if (it != cache_.end() && form(it->second).empty()) {
      form(it->second) = out;
      it->second.cost += out.size();
      cachedBytes_ += out.size();
      dropBeyondBound();
    }
  }
  a.body = std::move(out);
  a.encoding = codingName(coding);
  return a;
}

// One slider batch: the next hours of one map's inputs, computed one at a
// time, each a background job of its own that queues the next, so that
// requests go first between two maps. Dropped (by a full queue or a server
// that stops), it frees its input set for another batch.
struct Api::Batch {
  Api& api;
  std::string inputs, path;
  Query query;
  Coding coding;  // the form the page asks for, made with each hour
  int hour = 1;
  Batch(Api& a, std::string i, std::string p, Query q, Coding c)
      : api(a), inputs(std::move(i)), path(std::move(p)), query(std::move(q)), coding(c) {}
  ~Batch() {
    std::lock_guard lock(api.batchMutex_);
    api.batches_.erase(inputs);
  }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  static void queue(const std::shared_ptr<Batch>& b) {
    b->api.later([b] { b->step(b); });
  }
  void step(const std::shared_ptr<Batch>& self) {
    Query later;
    if (!laterQuery(query, hour, later)) return;
    const Answer a = api.respond(path, later);
    if (a.status != 200) return;
    api.encoded(a, coding);
    if (!a.kept) {
      std::lock_guard lock(api.cacheMutex_);
      ++api.ahead_;
    }
    if (++hour <= kSliderHours) queue(self);
  }
};

void Api::setBackground(Background background) {
  std::lock_guard lock(batchMutex_);
  background_ = std::move(background);
}

bool Api::later(std::function<void()> fn) {
  Background background;
  {
    std::lock_guard lock(batchMutex_);
    background = background_;
  }
  return background && background(std::move(fn));
}

Api::Counts Api::counts() {
  Counts c;
  {
    std::lock_guard lock(batchMutex_);
    c.batches = batches_.size();
  }
  std::lock_guard lock(cacheMutex_);
  c.computed = computed_;
  c.kept = kept_;
  c.ahead = ahead_;
  c.keptBytes = cachedBytes_;
  c.compressed = compressed_;
  return c;
}

void Api::ahead(const std::string& path, const Query& query, Coding coding) {
  Query probe;
  if (!movesWithSlider(path) || !laterQuery(query, 1, probe)) return;
  // The input set: everything but the date and time.
  std::string inputs = path;
  for (const auto& [name, value] : query)
    if (name != "date" && name != "time") {
      inputs += '\0';
      inputs += name;
      inputs += '=';
      inputs += value;
    }
  std::shared_ptr<Batch> b;
  {
    std::lock_guard lock(batchMutex_);
    if (!background_ || !batches_.insert(inputs).second) return;
    b = std::make_shared<Batch>(*this, inputs, path, query, coding);
  }
  Batch::queue(b);
}

Answer Api::answer(const std::string& path, const Query& query, Coding coding) {
  Answer a = encoded(respond(path, query), coding);
  {
    std::lock_guard lock(cacheMutex_);
    ++(a.kept ? kept_ : computed_);
  }
  // A map computed for this request: its next hours are likely asked next. (A
  // kept one was computed before, with its next hours then.)
  if (a.status == 200 && !a.kept) ahead(path, query, coding);
  return a;
}

Answer Api::respond(const std::string& path, const Query& query) {
  if (path == "/api/solar") return solar(query);
  if (path == "/api/meta") return meta(query);
  if (path == "/api/sun") return sunAnswer(query);
  std::string name, format;
  if (!routeOf(path, name, format)) return {404, "application/json", errorJson("no such page: " + path)};
  if (!format.empty()) return picture(name, *pictureFormat(format), query);
  return name == cli::kSkyCommand ? sky(query) : command(name, query);
}

namespace {
Answer failed(const Api::Run& r) {
  // The command line's own line; a usage mistake is the request's, a file the server's.
  return {r.status == 2 ? 400 : 500, "application/json", errorJson(lastLine(r.err))};
}
}  // namespace

bool Api::arguments(const std::string& command, const Query& query, bool json, std::vector<std::string>& args,
                    std::string& error) const {
  if (!queryArguments(command, query, json, args, error) || !webLimits(command, query, error)) return false;
  for (const std::string& a : serverArguments(command)) args.push_back(a);
  return true;
}

bool Api::kept(const std::string& path, const Query& query) {
  std::string command, format;
  if (!routeOf(path, command, format)) return false;
  std::vector<std::string> args;
  std::string error;
  if (!has(query, "date") || !has(query, "time") || !arguments(command, query, format.empty(), args, error))
    return false;
  const std::string key = keyOf(args) + format;
  std::lock_guard lock(cacheMutex_);
  auto it = cache_.find(key);
  return it != cache_.end() && std::chrono::steady_clock::now() - it->second.at <= config_.cacheAge;
}

Answer Api::command(const std::string& name, const Query& query) {
  std::vector<std::string> args;
  std::string error;
  if (!arguments(name, query, true, args, error)) return {400, "application/json", errorJson(error)};
  // Without a date and time the clock decides: such an answer is not kept.
  const bool keepable = has(query, "date") && has(query, "time");
  const std::string key = keyOf(args);
  Answer a;
  if (keepable && cached(key, a)) return a;
  const Run r = run(args);
  if (r.status != 0) return failed(r);
  a = {200, "application/json", r.out};
  if (keepable) {
    keep(key, a);
    a.key = key;
  }
  return a;
}

Answer Api::solar(const Query& query) {
  if (!query.empty()) return {400, "application/json", errorJson("/api/solar takes no parameters")};
  std::vector<std::string> args{"calc", "--json"};
  for (const std::string& a : serverArguments("calc", "solar")) args.push_back(a);  // the indices alone
  // The inputs as calc's JSON would hold them, from the command line's own run.
  std::ostringstream out, err;
  FilePlaces places = places_;
  Json in;
  const Run r{calcInputs(args, in, out, err, places), out.str(), err.str()};
  if (r.status != 0) return failed(r);
  if (!in.is_object()) return {500, "application/json", errorJson("the indices could not be read")};
  Json j;
  j["format"] = kJsonFormat;
  for (const char* k : {"date", "time_utc", "flux", "ssn", "a_index", "k_index"}) j[k] = in.value(k, Json());
  j["solar"] = in.value("solar", Json());
  sourcesAged(j);
  // The warnings the command line gives (indices issued long ago among them), as it words them.
  Json warnings = Json::array();
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) warnings.push_back(line);
  j["warnings"] = warnings;
  return {200, "application/json", cli::jsonDump(j, 2) + "\n"};
}

Answer Api::sky(const Query& query) {
  // Without station lists there is nothing to show: the page leaves its panel out.
  if (config_.sky.empty())
    return {200, "application/json",
            cli::jsonDump(Json{{"format", kJsonFormat}, {"stations", Json::array()}, {"summary", nullptr}}, 2) + "\n"};
  return command(cli::kSkyCommand, query);
}

Answer Api::meta(const Query& query) const {
  if (!query.empty()) return {400, "application/json", errorJson("/api/meta takes no parameters")};
  return {200, "application/json", metaJson(config_)};
}

Answer Api::picture(const std::string& what, const PictureFormatName& format, const Query& query) {
  std::vector<std::string> args;
  std::string error;
  if (!arguments(what, query, false, args, error)) return {400, "application/json", errorJson(error)};
  const bool keepable = has(query, "date") && has(query, "time");
  const std::string key = keyOf(args) + format.option;
  Answer a;
  if (keepable && cached(key, a)) return a;
  // Drawn in memory by the command line's own run, its bytes the answer.
  std::ostringstream out, err;
  FilePlaces places = places_;
  const Run r{drawPicture(args, format.format, a.body, out, err, places), out.str(), err.str()};
  if (r.status != 0) return failed(r);
  a.type = format.format == PictureFormat::Svg ? "image/svg+xml" : "image/png";
  if (keepable) {
    keep(key, a);
    a.key = key;
  }
  return a;
}

}  // namespace orba::web
