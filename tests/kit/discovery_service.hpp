#pragma once

// A scripted private-server discovery service on 127.0.0.N:22048. The port
// is the service's fixed one, so each test listens on its own loopback
// address N and tests running side by side never collide.
//
// Every connection takes the next scripted reply (the last one repeats):
// once the request's first two bytes are in, the reply's bytes go out; a
// reply that ends the connection early half-closes after its bytes. The
// service then reads until the client hangs up and records everything the
// client sent as that connection's request.
//
//   DiscoveryService service(21);                 // 127.0.0.21:22048
//   service.reply(DiscoveryService::framed("1.2.3.4|55901|99"));
//   ... find_pserver(...) ...
//   service.wait_requests(1);  // exact: waits for the connection's end

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zarn_3d::test {

class DiscoveryService {
 public:
  struct Reply {
    std::string bytes;
    // Sends nothing and reads on until the client gives up.
    bool silent = false;
  };

  static constexpr std::uint16_t port = 22048;

  // The length prefix and the text.
  static std::string framed(std::string_view text) {
    std::string out;
    out += static_cast<char>(text.size() >> 8 & 0xFF);
    out += static_cast<char>(text.size() & 0xFF);
    out += text;
    return out;
  }

  explicit DiscoveryService(int n) : address_("127.0.0." + std::to_string(n)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // A test repeated at once binds the same address while the last
    // connection's ends wait out their close.
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    ::inet_pton(AF_INET, address_.c_str(), &at.sin_addr);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener_, 16) != 0) {
      throw std::runtime_error("cannot listen on " + address_ + ":22048");
    }
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    thread_ = std::thread([this] { serve(); });
  }
  ~DiscoveryService() {
    const char byte = 0;
    [[maybe_unused]] auto n = ::write(wake_[1], &byte, 1);
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }
  DiscoveryService(const DiscoveryService&) = delete;
  DiscoveryService& operator=(const DiscoveryService&) = delete;

  const std::string& address() const { return address_; }

  void reply(std::string bytes) { push(Reply{std::move(bytes), false}); }
  // Sends the bytes, then ends its side of the connection.
  void reply_and_close(std::string bytes) { push(Reply{std::move(bytes), false}, true); }
  void stay_silent() { push(Reply{{}, true}); }

  // Waits until n connections have ended; their requests in order.
  std::vector<std::string> wait_requests(std::size_t n) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return requests_.size() >= n; });
    return requests_;
  }
  // Waits until n connections have sent their first bytes.
  void wait_received(std::size_t n) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return received_ >= n; });
  }

 private:
  struct Script {
    Reply reply;
    bool close_early = false;
  };

  void push(Reply r, bool close_early = false) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(Script{std::move(r), close_early});
  }

  Script next_script() {
    std::lock_guard lock(mutex_);
    if (scripts_.empty()) return Script{Reply{{}, true}, false};
    Script s = scripts_.front();
    if (scripts_.size() > 1) scripts_.pop_front();
    return s;
  }

  // Reads into `into`; false at the end of the stream or on the wake pipe.
  bool read_some(int fd, std::string& into) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 || fds[1].revents) return false;
    char buffer[2048];
    const auto n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  void serve() {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    for (;;) {
      pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents) return;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      serve_one(fd);
      ::close(fd);
    }
  }

  void serve_one(int fd) {
    const Script script = next_script();
    std::string request;
    bool open = true;
    while (open && request.size() < 2) open = read_some(fd, request);
    {
      std::lock_guard lock(mutex_);
      ++received_;
    }
    changed_.notify_all();
    if (open && !script.reply.silent) {
      const auto& bytes = script.reply.bytes;
      for (std::size_t at = 0; at < bytes.size();) {
        const auto n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      if (script.close_early) ::shutdown(fd, SHUT_WR);
    }
    while (open) open = read_some(fd, request);
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(request));
    }
    changed_.notify_all();
  }

  std::string address_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Script> scripts_;
  std::vector<std::string> requests_;
  std::size_t received_ = 0;
  std::thread thread_;
};

}  // namespace zarn_3d::test
