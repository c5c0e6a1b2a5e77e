// The HTTP side of orba36 serve.
//
// cpp-httplib parses, routes and writes each request; the connections are
// kept here. One thread accepts them and reads every request head without a
// thread of its own per connection: a head has a deadline from the accept (or
// from the answer before it), a client that pauses is dropped, and the size
// and count of the headers are capped, so slow or flooding clients hold
// neither a worker nor memory. A whole head goes to a bounded queue for a few
// workers; a worker answers the requests the connection holds (pipelined ones
// in order) and gives the connection back. When the queue is full the reading
// thread answers 503 at once; a connection that waited past the deadline is
// answered 503 too. Only the names the server listens as are answered, and
// nothing a page of another site asks.
#include "web/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "text/text_helpers.h"
#include "web/encoding.h"

namespace orba::web {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How the request being answered on this thread goes.
struct Turn {
  const char* refusal = nullptr;  // answered 503 with this reason, the request not run
  bool last = false;              // the connection's last answer: cpp-httplib says "Connection: close"
  bool closeAfter = false;        // a refusal closes the connection after its answer
  Coding coding = Coding::Plain;  // what the client's Accept-Encoding asks for
  bool computed = false;          // the answer was computed, not taken from those kept
};
thread_local Turn turn;

// A request head: the request line (cpp-httplib answers 414 beyond 8 kB) and
// the headers, in all at most so many bytes, and at most so many header lines.
constexpr std::size_t kHeadBytes = 16 * 1024;
constexpr std::size_t kHeadLines = 64;
// Connections open at once; beyond, the one reading its head longest is dropped.
constexpr std::size_t kConnections = 512;
// A client that pauses this long inside a head is dropped; an idle one after an answer waits a second.
constexpr milliseconds kPause{500}, kIdle{1000};
constexpr milliseconds kWriteLimit{5000};
constexpr std::size_t kKeepAliveCount = 20;

// The allocator's memory: a computed answer frees tens of megabytes of working
// memory that glibc would keep in the arena of each thread that touched it.
// Two arenas, each trimmed back to what is in use after every computation,
// keep the process within the kept answers' bound and a computation's own.
constexpr int kArenas = 2;
void giveBackFreedMemory() { ::malloc_trim(0); }

enum class Head { Partial, Whole, LineTooLong, TooLarge };

// What the bytes read hold at their start. A head ends at its blank line,
// as cpp-httplib reads it: a line of CR LF after a line's LF.
Head headOf(const std::string& in, std::size_t& lines) {
  const auto end = in.find("\n\r\n");
  const std::size_t upTo = end == std::string::npos ? in.size() : end + 3;
  lines = std::size_t(std::count(in.begin(), in.begin() + std::ptrdiff_t(upTo), '\n'));
  const bool lineDone = in.find('\n') < kHeadBytes;
  // The lines: the request line, the headers and the blank line.
  if (lines > kHeadLines + 2 || upTo > kHeadBytes) return lineDone ? Head::TooLarge : Head::LineTooLong;
  if (end == std::string::npos)
    return in.size() >= kHeadBytes ? (lineDone ? Head::TooLarge : Head::LineTooLong) : Head::Partial;
  return Head::Whole;
}
bool wholeHead(const std::string& in) {
  std::size_t lines;
  return headOf(in, lines) == Head::Whole;
}

struct Connection {
  int fd = -1;
  std::string in;              // read and not yet answered
  Clock::time_point deadline;  // the head whole by then
  Clock::time_point heard;     // when bytes last came, or the last answer went
  std::size_t answered = 0;
  explicit Connection(int f) : fd(f) {}
  ~Connection() {
    // What the client sent and nobody reads would turn the close into a
    // reset, which can take the last answer with it.
    char sink[4096];
    for (int k = 0; k < 16 && ::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++k) {}
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
};
using Held = std::unique_ptr<Connection>;

// Closes the connection that has been reading its head longest.
void dropLongest(std::vector<Held>& reading) {
  reading.erase(std::min_element(reading.begin(), reading.end(),
                                 [](const Held& a, const Held& b) { return a->deadline < b->deadline; }));
}

std::string addressText(const sockaddr_storage& a, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  return text;
}

// A connection's bytes as cpp-httplib reads a request: the head already read
// (never a byte more from the socket), the answer written to the socket.
class HeldStream : public httplib::Stream {
 public:
  HeldStream(Connection& c, milliseconds writeLimit) : c_(c), writeLimit_(writeLimit) {}
  bool is_readable() const override { return used_ < c_.in.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const std::size_t n = std::min(size, c_.in.size() - used_);
    std::memcpy(ptr, c_.in.data() + used_, n);
    used_ += n;
    return ssize_t(n);
  }
  // A client that takes nothing for the write limit is given up; one that
  // reads slowly gets the whole answer.
  ssize_t write(const char* ptr, size_t size) override {
    auto end = Clock::now() + writeLimit_;
    std::size_t sent = 0;
    while (sent < size) {
      const ssize_t n = ::send(c_.fd, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        sent += std::size_t(n);
        end = Clock::now() + writeLimit_;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
      pollfd p{c_.fd, POLLOUT, 0};
      if (left <= 0 || ::poll(&p, 1, int(left)) <= 0) return -1;
    }
    return ssize_t(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getpeername(c_.fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) ip = addressText(a, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getsockname(c_.fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) ip = addressText(a, port);
  }
  socket_t socket() const override { return c_.fd; }
  std::size_t used() const { return used_; }

 private:
  Connection& c_;
  milliseconds writeLimit_;
  std::size_t used_ = 0;
};

// cpp-httplib's answer to one request, on a stream of ours.
class Http : public httplib::Server {
 public:
  bool answer(httplib::Stream& s, bool last, bool& closed) { return process_request(s, last, closed, nullptr); }
};

// The workers: connections first, in the order they came, then work for
// later on at most half of them. No job ends a worker, whatever it throws.
class BoundedPool {
 public:
  using Answer = std::function<void(const char* refusal)>;
  BoundedPool(int workers, int queue, milliseconds deadline)
      : limit_(std::size_t(queue)), deadline_(deadline), background_(std::max(1, workers / 2)) {
    for (int k = 0; k < workers; ++k) threads_.emplace_back([this] { work(); });
  }
  ~BoundedPool() { shutdown(); }
  BoundedPool(const BoundedPool&) = delete;
  BoundedPool& operator=(const BoundedPool&) = delete;

  // False when the queue is full or the pool stops. A light job (the page,
  // an answer kept) goes before the others, and is not held to the queue's
  // bound: it takes a worker a moment.
  bool enqueue(Answer fn, bool light) {
    std::lock_guard lock(m_);
    if (stopping_ || (!light && jobs_.size() >= limit_)) return false;
    if (light)
      jobs_.push_front({std::move(fn), Clock::now()});
    else
      jobs_.push_back({std::move(fn), Clock::now()});
    ready_.notify_one();
    return true;
  }

  // Work of the lowest priority, taken when the queue has room and run when
  // no connection waits. False when refused.
  bool later(std::function<void()>& fn) {
    {
      std::lock_guard lock(m_);
      if (stopping_ || jobs_.size() + idle_.size() >= limit_) return false;
      idle_.push_back(std::move(fn));
    }
    ready_.notify_one();
    return true;
  }

  // Takes no more; the connections queued are answered that the server
  // stops, work for later is dropped, what runs is finished.
  void shutdown() {
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(m_);
      if (stopping_) return;
      stopping_ = true;
      dropped.swap(idle_);
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  struct Job {
    Answer fn;
    Clock::time_point queued;
  };
  bool idleReady() const { return !idle_.empty() && runningIdle_ < background_; }
  void work() {
    for (;;) {
      Job job;
      std::function<void()> idle;
      const char* refusal = nullptr;
      {
        std::unique_lock lock(m_);
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty() || idleReady(); });
        if (!jobs_.empty()) {
          job = std::move(jobs_.front());
          jobs_.pop_front();
          if (stopping_)
            refusal = "the server is stopping";
          else if (Clock::now() - job.queued > deadline_)
            refusal = "the request waited too long; try again";
        } else if (!stopping_ && idleReady()) {
          idle = std::move(idle_.front());
          idle_.pop_front();
          ++runningIdle_;
        } else {
          return;  // stopping, every queued connection answered
        }
      }
      try {
        if (idle)
          idle();
        else
          job.fn(refusal);
      } catch (...) {  // NOLINT(bugprone-empty-catch): a job's failure is its own; the worker goes on
      }
      if (idle) {
        idle = nullptr;  // what it holds goes before the next job
        giveBackFreedMemory();
        std::lock_guard lock(m_);
        --runningIdle_;
        ready_.notify_one();
      }
    }
  }

  std::size_t limit_;
  milliseconds deadline_;
  int background_;  // workers that may run work for later at once
  int runningIdle_ = 0;
  std::mutex m_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  std::deque<std::function<void()>> idle_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

// Scripts and styles only from the page's own address, pictures also from the
// blobs the page makes of the map it fetched; nothing framed, posted or fetched elsewhere.
constexpr const char* kPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' blob:; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// A small icon, so that the browser's own request finds one.
constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><circle cx=\"8\" cy=\"8\" r=\"7\" "
    "fill=\"#2a6\"/><path d=\"M1 8h14M8 1v14\" stroke=\"#fff\"/></svg>";

bool isAddress(const std::string& name) {
  unsigned char raw[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, name.c_str(), raw) == 1 || ::inet_pton(AF_INET6, name.c_str(), raw) == 1;
}

// 127.0.0.0/8 or ::1.
bool isLoopback(const std::string& name) {
  in_addr v4{};
  in6_addr v6{};
  if (::inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return ::inet_pton(AF_INET6, name.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// "name[:port]" or "[v6]:port" split; false when it is neither.
bool splitHost(const std::string& text, std::string& name, std::string& port) {
  if (text.empty()) return false;
  if (text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos) return false;
    name = text.substr(1, close - 1);
    if (close + 1 == text.size()) return port.clear(), true;
    if (text[close + 1] != ':') return false;
    port = text.substr(close + 2);
    return true;
  }
  const auto colon = text.find(':');
  name = text.substr(0, colon);
  port = colon == std::string::npos ? "" : text.substr(colon + 1);
  return !name.empty() && name.find(':') == std::string::npos;
}

bool wildcard(const std::string& host) { return host == "0.0.0.0" || host == "::" || host.empty(); }

// A request's query, its parameters in their order and each as often as it
// came; "+" is a space and %XX a byte, as forms send them.
Query queryOf(const std::string& target) {
  Query q;
  const auto mark = target.find('?');
  if (mark == std::string::npos) return q;
  auto hex = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  auto decode = [&](const std::string& s) {
    std::string d;
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (s[k] == '+') {
        d += ' ';
      } else if (s[k] == '%' && k + 2 < s.size() && hex(s[k + 1]) >= 0 && hex(s[k + 2]) >= 0) {
        d += char(hex(s[k + 1]) * 16 + hex(s[k + 2]));
        k += 2;
      } else {
        d += s[k];
      }
    }
    return d;
  };
  const std::string text = target.substr(mark + 1, target.find('#', mark) - mark - 1);
  for (std::size_t start = 0; start <= text.size();) {
    const auto end = std::min(text.find('&', start), text.size());
    const std::string part = text.substr(start, end - start);
    const auto eq = part.find('=');
    const std::string name = decode(part.substr(0, eq));
    if (!name.empty()) q.emplace_back(name, eq == std::string::npos ? "" : decode(part.substr(eq + 1)));
    start = end + 1;
  }
  return q;
}

// A request for the page or its parts, made of nothing but what the program
// holds, or for an answer kept: it waits for no computation.
bool light(const std::string& in, Api& api) {
  for (const char* line : {"GET / ", "GET /page.js ", "GET /page.css ", "GET /favicon.ico ", "HEAD / "})
    if (in.rfind(line, 0) == 0) return true;
  const auto space = in.find(' '), end = in.find(' ', space + 1);
  if (space == std::string::npos || end == std::string::npos || in.compare(0, space, "GET") != 0) return false;
  const std::string target = in.substr(space + 1, end - space - 1);
  return api.kept(target.substr(0, target.find('?')), queryOf(target));
}

// A body in the coding it was made in, sent as it is.
void sendBody(httplib::Response& res, const std::string& body, const std::string& type, const std::string& encoding) {
  res.set_header("Vary", "Accept-Encoding");
  if (!encoding.empty()) res.set_header("Content-Encoding", encoding);
  res.set_content(body, type);
}

// A part of the page in each coding, compressed once.
class PagePart {
 public:
  PagePart(const std::string& body, std::string type) : type_(std::move(type)) {
    forms_[0] = body;
    for (const Coding c : {Coding::Brotli, Coding::Gzip})
      if (!encode(body, c, forms_[int(c)])) forms_[int(c)].clear();
  }
  void send(httplib::Response& res) const {
    Coding c = turn.coding;
    if (forms_[int(c)].empty()) c = Coding::Plain;
    sendBody(res, forms_[int(c)], type_, codingName(c));
  }

 private:
  std::string forms_[3];
  std::string type_;
};

// The deepest queue of connections the kernel keeps for a listener.
int kernelBacklog() {
  int depth = 0;
  std::ifstream("/proc/sys/net/core/somaxconn") >> depth;
  return depth > 0 ? depth : SOMAXCONN;
}

}  // namespace

struct Server::Impl {
  Api& api;
  ServeConfig config;
  Http http;
  int listener = -1, wake = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  // The pool while the server runs, for the work the API does ahead.
  std::mutex poolMutex;
  BoundedPool* pool = nullptr;
  // Connections the workers are done with, for the reading thread.
  std::mutex backMutex;
  std::vector<Held> back;

  explicit Impl(Api& a) : api(a), config(a.config()) { wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }
  ~Impl() {
    if (listener >= 0) ::close(listener);
    if (wake >= 0) ::close(wake);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void wakeUp() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
  }

  // The names the server answers to: the loopback names and addresses, the
  // --listen host, and on every interface any address and the machine's own
  // name (a rebinding name is none of them).
  bool hostAnswered(const std::string& name) const {
    const std::string n = lower(name);
    if (n == "localhost" || (n.size() > 10 && n.ends_with(".localhost")) || isLoopback(n)) return true;
    if (n == lower(config.host)) return true;
    if (!wildcard(config.host)) return false;
    if (isAddress(n)) return true;
    char self[256] = "";
    if (::gethostname(self, sizeof self - 1) != 0) return false;
    const std::string me = lower(self);
    return n == me || n == me + ".local";
  }

  // Origin "http://HOST[:PORT]": the server's own, or refused.
  bool originAnswered(const std::string& origin) const {
    static const std::string scheme = "http://";
    if (origin.rfind(scheme, 0) != 0) return false;
    std::string name, p;
    if (!splitHost(origin.substr(scheme.size()), name, p) || !hostAnswered(name)) return false;
    double n = 80;
    return (p.empty() || readNumber(p, n)) && n == port;
  }

  // The answer to every request the connection holds, then the connection
  // back to the reading thread (or closed).
  void answer(Held c, const char* refusal, milliseconds writeLimit) {
    for (;;) {
      const bool last = refusal || c->answered + 1 >= kKeepAliveCount;
      HeldStream s(*c, writeLimit);
      turn = {refusal, last, false};
      bool closed = false;
      const bool ok = http.answer(s, last, closed);
      const bool closeAfter = turn.closeAfter;
      if (turn.computed) giveBackFreedMemory();
      turn = {};
      c->in.erase(0, s.used());
      ++c->answered;
      if (!ok || closed || last || closeAfter) return;
      if (!wholeHead(c->in)) break;
    }
    c->heard = Clock::now();
    c->deadline = c->heard + config.headDeadline;
    std::lock_guard lock(backMutex);
    if (stopping) return;
    back.push_back(std::move(c));
    wakeUp();
  }

  // A whole head: to the workers, or answered busy here at once.
  void dispatch(Held c, BoundedPool& workers) {
    auto shared = std::make_shared<Held>(std::move(c));
    if (workers.enqueue([this, shared](const char* refusal) { answer(std::move(*shared), refusal, kWriteLimit); },
                        light((*shared)->in, api)))
      return;
    answer(std::move(*shared), "the server is busy; try again in a moment", milliseconds(200));
  }

  // A head beyond its bounds, refused in cpp-httplib's form and closed.
  static void refuseHead(Connection& c, Head h) {
    const bool line = h == Head::LineTooLong;
    const std::string body =
        errorJson(line ? "the request line is too long" : "the request's headers are too many or too long");
    std::string a = line ? "HTTP/1.1 414 URI Too Long\r\n" : "HTTP/1.1 431 Request Header Fields Too Large\r\n";
    a += "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nContent-Security-Policy: " + kPolicy +
         "\r\nContent-Type: application/json\r\nReferrer-Policy: no-referrer\r\nX-Content-Type-Options: "
         "nosniff\r\n\r\n" +
         body;
    HeldStream s(c, milliseconds(200));
    s.write(a.data(), a.size());
  }

  void serve();
};

Server::Server(Api& api) : impl_(std::make_unique<Impl>(api)) {
  httplib::Server& s = impl_->http;
  Impl* impl = impl_.get();
  api.setBackground([impl](std::function<void()> fn) {
    std::lock_guard lock(impl->poolMutex);
    return impl->pool && impl->pool->later(fn);
  });
  s.set_keep_alive_max_count(kKeepAliveCount);
  s.set_keep_alive_timeout(1);
  s.set_payload_max_length(1024);
  s.set_default_headers({{"Content-Security-Policy", kPolicy},
                         {"X-Content-Type-Options", "nosniff"},
                         {"Referrer-Policy", "no-referrer"}});
  // The page and its parts are asked again each time (a new program may
  // serve a new page); the icon is kept a day; every other answer (made for
  // the clock and the indices of the moment, kept by the server itself) and
  // every refusal is not stored.
  s.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.has_header("Cache-Control")) res.set_header("Cache-Control", "no-store");
  });

  s.set_pre_routing_handler([impl](const httplib::Request& req, httplib::Response& res) {
    // The coding is chosen here and the body compressed once, by the API; the
    // header is taken out of the request so that cpp-httplib, which would
    // compress every body again at its slowest brotli level, sees none.
    turn.coding = acceptedCoding(req.get_header_value("Accept-Encoding"));
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): the request is cpp-httplib's own local, not const
    const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
    auto refuse = [&](int status, const std::string& why) {
      res.status = status;
      res.set_content(errorJson(why), "application/json");
      // What follows a refused request is not read as another.
      if (!turn.last) res.set_header("Connection", "close");
      turn.closeAfter = true;
      return httplib::Server::HandlerResponse::Handled;
    };
    if (turn.refusal) {
      res.set_header("Retry-After", "1");
      return refuse(503, turn.refusal);
    }
    if (req.method != "GET" && req.method != "HEAD") {
      res.set_header("Allow", "GET, HEAD");
      return refuse(405, "only GET is answered");
    }
    std::string name, port;
    if (req.has_header("Host") && (!splitHost(req.get_header_value("Host"), name, port) || !impl->hostAnswered(name)))
      return refuse(421, "this server does not answer for that host name");
    const std::string site = req.get_header_value("Sec-Fetch-Site");
    if ((req.has_header("Origin") && !impl->originAnswered(req.get_header_value("Origin"))) || site == "cross-site" ||
        site == "same-site")
      return refuse(403, "a page of another site may not ask this server");
    const std::string length = req.get_header_value("Content-Length");
    if ((!length.empty() && length != "0") || req.has_header("Transfer-Encoding"))
      return refuse(400, "a GET carries no body");
    return httplib::Server::HandlerResponse::Unhandled;
  });

  static const PagePart html(pageHtml(), "text/html; charset=utf-8");
  static const PagePart script(pageScript(), "text/javascript; charset=utf-8");
  static const PagePart style(pageStyle(), "text/css; charset=utf-8");
  for (const auto& served : {std::pair{"/", &html}, {"/page.js", &script}, {"/page.css", &style}}) {
    const PagePart* part = served.second;
    s.Get(served.first, [part](const httplib::Request&, httplib::Response& res) {
      res.set_header("Cache-Control", "no-cache");
      part->send(res);
    });
  }
  s.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "max-age=86400");
    res.set_content(kIcon, "image/svg+xml");
  });
  Api* a = &api;
  s.Get(R"(/.*)", [a](const httplib::Request& req, httplib::Response& res) {
    const Answer answer = a->answer(req.path, queryOf(req.target), turn.coding);
    res.status = answer.status;
    res.set_header("X-Orba-Cache", answer.kept ? "hit" : "miss");
    turn.computed = !answer.kept;
    sendBody(res, answer.body, answer.type, answer.encoding);
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
    res.status = 500;
    res.set_content(errorJson("the answer failed"), "application/json");
  });
}

Server::~Server() { impl_->api.setBackground({}); }

bool Server::bind(const std::string& host, int port, std::string& error) {
  const std::string where = "cannot listen on " + host + ":" + std::to_string(port) + ": ";
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int e = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found); e != 0) {
    error = where + (e == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(e));
    return false;
  }
  int reason = 0;
  for (addrinfo* ai = found; ai && impl_->listener < 0; ai = ai->ai_next) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) {
      reason = errno;
      continue;
    }
    // An address in TIME_WAIT may be taken again; a port another server
    // listens on may not (no SO_REUSEPORT: the kernel would share its
    // connections between the two).
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, ai->ai_addr, ai->ai_addrlen) != 0 || ::listen(fd, kernelBacklog()) != 0) {
      reason = errno;
      ::close(fd);
      continue;
    }
    impl_->listener = fd;
  }
  ::freeaddrinfo(found);
  if (impl_->listener < 0) {
    error = where + std::strerror(reason);
    return false;
  }
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&a), &len);
  addressText(a, impl_->port);
  return true;
}

int Server::port() const { return impl_->port; }

void Server::run() {
  if (impl_->listener < 0) return;
  impl_->serve();
}

void Server::stop() {
  impl_->stopping = true;
  impl_->wakeUp();
}

void Server::Impl::serve() {
  ::mallopt(M_ARENA_MAX, kArenas);  // before the workers: each would have an arena of its own
  BoundedPool workers(config.workers, config.queue, config.deadline);
  {
    std::lock_guard lock(poolMutex);
    pool = &workers;
  }
  std::vector<Held> reading;  // connections whose head is on its way
  std::vector<pollfd> polled;
  auto take = [&](Held c) {
    std::size_t lines;
    switch (headOf(c->in, lines)) {
      case Head::Whole: dispatch(std::move(c), workers); break;
      case Head::Partial: reading.push_back(std::move(c)); break;
      case Head::LineTooLong:
      case Head::TooLarge: refuseHead(*c, headOf(c->in, lines)); break;
    }
  };
  while (!stopping) {
    std::vector<Held> returned;
    {
      std::lock_guard lock(backMutex);
      returned.swap(back);
    }
    for (Held& c : returned) take(std::move(c));

    polled.assign({{listener, POLLIN, 0}, {wake, POLLIN, 0}});
    for (const Held& c : reading) polled.push_back({c->fd, POLLIN, 0});
    if (::poll(polled.data(), polled.size(), 100) < 0 && errno != EINTR) break;
    if (polled[1].revents) {
      std::uint64_t n;
      [[maybe_unused]] const ssize_t r = ::read(wake, &n, sizeof n);
    }

    // Bytes in, each connection read as far as a whole head; the connections
    // out of the polled set are handed on or closed, the others kept.
    const auto now = Clock::now();
    std::vector<Held> still;
    for (std::size_t k = 0; k < reading.size(); ++k) {
      Held& c = reading[k];
      if (polled[k + 2].revents) {
        char buf[4096];
        const std::size_t room = kHeadBytes + 1 - std::min(c->in.size(), kHeadBytes);
        const ssize_t n = ::recv(c->fd, buf, std::min(room, sizeof buf), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) continue;  // gone: closed
        if (n > 0) {
          c->in.append(buf, std::size_t(n));
          c->heard = now;
          std::size_t lines;
          if (headOf(c->in, lines) != Head::Partial) {
            take(std::move(c));
            continue;
          }
        }
      }
      const bool late = now > c->deadline || now - c->heard > (c->in.empty() ? kIdle : kPause);
      if (!late) still.push_back(std::move(c));
    }
    reading.swap(still);

    if (polled[0].revents) {
      for (int k = 0; k < 64; ++k) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
          // Out of descriptors: the connection reading longest makes room,
          // else the next round waits a moment rather than spin.
          if (reading.empty())
            std::this_thread::sleep_for(milliseconds(50));
          else
            dropLongest(reading);
        }
        if (fd < 0) break;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (reading.size() >= kConnections) dropLongest(reading);
        auto c = std::make_unique<Connection>(fd);
        c->heard = now;
        c->deadline = now + config.headDeadline;
        reading.push_back(std::move(c));
      }
    }
  }
  // Stopping: nothing more is taken, heads on their way are dropped, the
  // connections queued are told, and what runs is finished.
  ::close(listener);
  listener = -1;
  reading.clear();
  {
    std::lock_guard lock(poolMutex);
    pool = nullptr;
  }
  workers.shutdown();
  std::lock_guard lock(backMutex);
  back.clear();
}

}  // namespace orba::web
