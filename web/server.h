// orba36 serve's HTTP server: its own connections, each request read and
// answered by cpp-httplib, a bounded pool, GET only, the page and the API of
// api.h.
#pragma once

#include <memory>
#include <string>

#include "web/api.h"

namespace orba::web {

class Server {
 public:
  explicit Server(Api& api);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on host and port (0: any free port), alone on it; false with
  // error when it cannot.
  bool bind(const std::string& host, int port, std::string& error);
  int port() const;
  // Serves until stop() (from any thread).
  void run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orba::web
