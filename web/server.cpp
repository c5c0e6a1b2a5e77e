// The HTTP side of orba36 serve.
//
// cpp-httplib has a pool but no bound on its queue, no per-request deadline
// and no cap on connections; those are made here. A connection waits in a
// bounded queue for one of a few workers; when the queue is full it is served
// at once on the listening thread with a 503 (a short read timeout bounds
// that), and a connection that waited past the deadline gets a 503 too.
#include "web/server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orba::web {

namespace {

using Clock = std::chrono::steady_clock;

// Why the connection on this thread is answered 503 without its request running.
thread_local const char* refusal = nullptr;

class BoundedPool : public httplib::TaskQueue {
 public:
  BoundedPool(int workers, int queue, std::chrono::milliseconds deadline, std::function<void()> stopping)
      : limit_(std::size_t(queue)),
        deadline_(deadline),
        background_(std::max(1, workers / 2)),
        onStop_(std::move(stopping)) {
    for (int k = 0; k < workers; ++k) threads_.emplace_back([this] { work(); });
  }
  ~BoundedPool() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    {
      std::unique_lock lock(m_);
      if (!stopping_ && jobs_.size() < limit_) {
        jobs_.push_back({std::move(fn), Clock::now()});
        ready_.notify_one();
        return;
      }
    }
    // Full: the connection is answered "busy" here and closed.
    refusal = "the server is busy; try again in a moment";
    fn();
    refusal = nullptr;
  }

  // Work of the lowest priority, taken when the queue has room and run when
  // no connection waits, on at most half the workers. False when refused.
  bool later(std::function<void()>& fn) {
    {
      std::unique_lock lock(m_);
      if (stopping_ || jobs_.size() + idle_.size() >= limit_) return false;
      idle_.push_back(std::move(fn));
    }
    ready_.notify_one();
    return true;
  }

  void shutdown() override {
    if (onStop_) onStop_();
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(m_);
      if (stopping_) return;
      stopping_ = true;
      dropped.swap(idle_);  // work for later is not done when the server stops
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  struct Job {
    std::function<void()> fn;
    Clock::time_point queued;
  };
  bool idleReady() const { return !idle_.empty() && runningIdle_ < background_; }
  void work() {
    for (;;) {
      Job job;
      bool idle = false;
      {
        std::unique_lock lock(m_);
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty() || idleReady(); });
        if (!jobs_.empty()) {
          job = std::move(jobs_.front());
          jobs_.pop_front();
        } else if (!stopping_ && idleReady()) {
          job.fn = std::move(idle_.front());
          idle_.pop_front();
          idle = true;
          ++runningIdle_;
        } else {
          return;  // stopping, every queued connection served
        }
      }
      if (idle) {
        job.fn();
        job.fn = nullptr;  // what it holds goes before the next job
        std::lock_guard lock(m_);
        --runningIdle_;
        ready_.notify_one();
        continue;
      }
      refusal = Clock::now() - job.queued > deadline_ ? "the request waited too long; try again" : nullptr;
      job.fn();
      refusal = nullptr;
    }
  }

  std::size_t limit_;
  std::chrono::milliseconds deadline_;
  int background_;  // workers that may run work for later at once
  int runningIdle_ = 0;
  std::function<void()> onStop_;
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

}  // namespace

struct Server::Impl {
  Api& api;
  httplib::Server http;
  int port = 0;
  // The pool of the server while it runs, for the work the API does ahead.
  std::mutex poolMutex;
  BoundedPool* pool = nullptr;
  // stop() may come before run() has begun to listen.
  std::atomic<bool> entered{false}, stopping{false}, finished{false};
  explicit Impl(Api& a) : api(a) {}
};

Server::Server(Api& api) : impl_(std::make_unique<Impl>(api)) {
  httplib::Server& s = impl_->http;
  const ServeConfig& c = api.config();
  Impl* impl = impl_.get();
  s.new_task_queue = [c, impl] {
    auto* pool = new BoundedPool(c.workers, c.queue, c.deadline, [impl] {
      std::lock_guard lock(impl->poolMutex);
      impl->pool = nullptr;
    });
    std::lock_guard lock(impl->poolMutex);
    impl->pool = pool;
    return pool;
  };
  api.setBackground([impl](std::function<void()> fn) {
    std::lock_guard lock(impl->poolMutex);
    return impl->pool && impl->pool->later(fn);
  });
  // A slow or silent client is dropped between reads; an idle kept-alive
  // connection lets its worker go soon.
  s.set_read_timeout(std::chrono::milliseconds(500));
  s.set_write_timeout(std::chrono::seconds(5));
  s.set_keep_alive_max_count(20);
  s.set_keep_alive_timeout(1);
  s.set_tcp_nodelay(true);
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

  s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (refusal) {
      res.status = 503;
      res.set_header("Connection", "close");
      res.set_header("Retry-After", "1");
      res.set_content(errorJson(refusal), "application/json");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.method != "GET" && req.method != "HEAD") {
      res.status = 405;
      res.set_header("Allow", "GET, HEAD");
      res.set_content(errorJson("only GET is answered"), "application/json");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!req.body.empty()) {
      res.status = 400;
      res.set_content(errorJson("a GET carries no body"), "application/json");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  s.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-cache");
    res.set_content(pageHtml(), "text/html; charset=utf-8");
  });
  s.Get("/page.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-cache");
    res.set_content(pageScript(), "text/javascript; charset=utf-8");
  });
  s.Get("/page.css", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-cache");
    res.set_content(pageStyle(), "text/css; charset=utf-8");
  });
  s.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "max-age=86400");
    res.set_content(kIcon, "image/svg+xml");
  });
  Api* a = &api;
  s.Get(R"(/.*)", [a](const httplib::Request& req, httplib::Response& res) {
    Query q(req.params.begin(), req.params.end());
    const Answer answer = a->answer(req.path, q);
    res.status = answer.status;
    res.set_header("X-Orba-Cache", answer.kept ? "hit" : "miss");
    res.set_content(answer.body, answer.type);
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
    res.status = 500;
    res.set_content(errorJson("the answer failed"), "application/json");
  });
}

Server::~Server() { impl_->api.setBackground({}); }

bool Server::bind(const std::string& host, int port, std::string& error) {
  httplib::Server& s = impl_->http;
  if (port == 0) {
    impl_->port = s.bind_to_any_port(host);
  } else {
    impl_->port = s.bind_to_port(host, port) ? port : -1;
  }
  if (impl_->port <= 0) {
    error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

int Server::port() const { return impl_->port; }

void Server::run() {
  impl_->entered = true;
  if (!impl_->stopping) impl_->http.listen_after_bind();
  impl_->finished = true;
}

void Server::stop() {
  impl_->stopping = true;
  if (!impl_->entered) return;  // run() sees stopping and does not listen
  while (!impl_->http.is_running() && !impl_->finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_->http.stop();
}

}  // namespace orba::web
