// orba36 serve: the server's time for a 2-degree world map (JSON and SVG) on
// 2 threads and for a chart, each answer made anew (nothing kept); and the
// wait of 200 clients at once, on a server on 127.0.0.1, for a kept answer
// and for distinct maps.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "web/api.h"
#include "web/server.h"

namespace orba::web {
namespace {

Api& api() {
  static Api a = [] {
    ServeConfig c;
    c.threads = "2";
    c.cacheBytes = 0;  // every answer computed
    return Api(c, FilePlaces::inFolder(ORBA_BINARY_DIR));
  }();
  return a;
}

void answer(benchmark::State& state, const std::string& path, const Query& query) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Answer a = api().answer(path, query);
    if (a.status != 200) state.SkipWithError(a.body.c_str());
    bytes = a.body.size();
  }
  state.counters["bytes"] = double(bytes);
}

const Query kWhen{{"date", "2024-06-15"}, {"time", "12:00"}};
Query with(Query q) {
  q.insert(q.begin(), kWhen.begin(), kWhen.end());
  return q;
}

void WebWorldMapJson(benchmark::State& state) { answer(state, "/api/map", with({{"grid", "2"}, {"band", "20m"}})); }
BENCHMARK(WebWorldMapJson)->Unit(benchmark::kMillisecond)->UseRealTime();

void WebWorldMapSvg(benchmark::State& state) { answer(state, "/map.svg", with({{"grid", "2"}, {"band", "20m"}})); }
BENCHMARK(WebWorldMapSvg)->Unit(benchmark::kMillisecond)->UseRealTime();

void WebChart(benchmark::State& state) { answer(state, "/api/chart", with({{"remote", "35.7,-139.7"}})); }
BENCHMARK(WebChart)->Unit(benchmark::kMillisecond)->UseRealTime();

// A server at a free port of 127.0.0.1, as orba36 serve starts it.
class Served {
 public:
  Served() : api_(config(), FilePlaces::inFolder(ORBA_BINARY_DIR)), server_(api_) {
    std::string error;
    if (server_.bind("127.0.0.1", 0, error)) thread_ = std::thread([this] { server_.run(); });
  }
  ~Served() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  Served(const Served&) = delete;
  Served& operator=(const Served&) = delete;
  int port() const { return server_.port(); }

 private:
  static ServeConfig config() {
    ServeConfig c;
    c.threads = "2";
    return c;
  }
  Api api_;
  Server server_;
  std::thread thread_;
};

// One GET on a connection of its own: the answer's status, 0 when the
// connection failed.
int fetch(int port, const std::string& target) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(std::uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int status = 0;
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::send(s, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
    std::string got;
    char buf[65536];
    for (ssize_t n; (n = ::recv(s, buf, sizeof buf, 0)) > 0;) got.append(buf, std::size_t(n));
    if (got.rfind("HTTP/1.1 ", 0) == 0 && got.size() > 12) status = std::atoi(got.c_str() + 9);
  }
  ::close(s);
  return status;
}

// clients at once, client k asking target(k): the wait to the whole answer
// at the median, the 99th percentile and the worst, and the answers by status.
void atOnce(benchmark::State& state, const Served& served, const std::function<std::string(int)>& target) {
  const int clients = 200;
  for (auto _ : state) {
    std::vector<double> ms(std::size_t(clients), 0);
    std::vector<int> status(std::size_t(clients), 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < clients; ++k)
      threads.emplace_back([&, k] {
        const std::string t = target(k);
        ++ready;
        while (ready < clients) std::this_thread::yield();
        const auto begun = std::chrono::steady_clock::now();
        status[std::size_t(k)] = fetch(served.port(), t);
        ms[std::size_t(k)] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
      });
    for (auto& t : threads) t.join();
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["max_ms"] = ms.back();
    state.counters["ok"] = double(std::count(status.begin(), status.end(), 200));
    state.counters["busy"] = double(std::count(status.begin(), status.end(), 503));
    state.counters["failed"] = double(std::count(status.begin(), status.end(), 0));
  }
}

const std::string kMapAt = "/api/map?date=2024-06-15&grid=10&band=20m&time=";

void WebKeptAnswerTo200Clients(benchmark::State& state) {
  Served served;
  fetch(served.port(), kMapAt + "12:00");  // computed once, kept
  atOnce(state, served, [](int) { return kMapAt + "12:00"; });
}
BENCHMARK(WebKeptAnswerTo200Clients)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void WebDistinctMapsTo200Clients(benchmark::State& state) {
  Served served;
  std::atomic<int> round{0};
  atOnce(state, served, [&](int k) {
    char at[8];
    const int minute = (round++ % 1440 + k * 7) % 1440;
    std::snprintf(at, sizeof at, "%02d:%02d", minute / 60, minute % 60);
    return kMapAt + at;
  });
}
BENCHMARK(WebDistinctMapsTo200Clients)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace orba::web
