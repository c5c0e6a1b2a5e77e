// A small HTTP server on 127.0.0.1 for the fetch tests: it binds a free port,
// answers each request by its path, counts the requests, and stops with the
// test. It never sends anything anywhere but to the test's own connections.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace orba::test {

struct Answer {
  int status = 200;
  std::string body;
  bool never = false;  // accept, read the request, then say nothing until the test ends
  // When not 0: the body repeated in chunks (no Content-Length) up to this
  // many bytes, or until the client stops reading.
  std::size_t chunkedBytes = 0;
};

class LocalServer {
 public:
  // route: path and the request's User-Agent (empty when none) to the answer.
  explicit LocalServer(std::function<Answer(const std::string& path, const std::string& agent)> route)
      : route_(std::move(route)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0)
      throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LocalServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int requests(const std::string& path) {
    std::lock_guard lock(m_);
    return count_[path];
  }

 private:
  bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }

  void serve() {
    while (!stop_) {
      if (!readable(fd_, 50)) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string request;
      char buf[2048];
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
        if (!readable(c, 50)) continue;
        ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, std::size_t(n));
      }
      const auto sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
      const std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
      std::string agent;
      if (auto at = request.find("\r\nUser-Agent: "); at != std::string::npos) {
        at += 14;
        agent = request.substr(at, request.find("\r\n", at) - at);
      }
      {
        std::lock_guard lock(m_);
        ++count_[path];
      }
      const Answer a = route_(path, agent);
      if (a.never) {
        while (!stop_ && !readable(c, 50)) {}
        ::close(c);
        continue;
      }
      if (a.chunkedBytes) {
        sendChunked(c, a);
        ::close(c);
        continue;
      }
      std::string reply = "HTTP/1.1 " + std::to_string(a.status) +
                          " X\r\nContent-Length: " + std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" +
                          a.body;
      ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }

  void sendChunked(int c, const Answer& a) {
    std::string head =
        "HTTP/1.1 " + std::to_string(a.status) + " X\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    if (::send(c, head.data(), head.size(), MSG_NOSIGNAL) < 0) return;
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", a.body.size());
    const std::string chunk = size + a.body + "\r\n";
    for (std::size_t sent = 0; sent < a.chunkedBytes && !stop_; sent += a.body.size())
      if (::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) return;
    ::send(c, "0\r\n\r\n", 5, MSG_NOSIGNAL);
  }

  std::function<Answer(const std::string&, const std::string&)> route_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex m_;
  std::map<std::string, int> count_;
};

}  // namespace orba::test
