#pragma once

// A scripted private-server discovery service on 127.0.0.N, on a port the
// system hands out (the real service's port is fixed; `Discovery::port`
// points a lookup at this one), so test runs side by side never collide.
//
// Every connection takes the next scripted reply (the last one repeats):
// once the request's first two bytes are in, the reply's bytes go out; a
// reply that ends the connection early half-closes after its bytes. The
// service then reads until the client hangs up and records everything the
// client sent as that connection's request.
//
//   DiscoveryService service(21);                 // 127.0.0.21, service.port()
//   service.reply(DiscoveryService::framed("1.2.3.4|55901|99"));
//   ... find_pserver(...) ...
//   service.wait_requests(1);  // exact: waits for the connection's end

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/socket.h>

#include <kit/loopback.hpp>

namespace zarn_3d::test {

class DiscoveryService {
 public:
  struct Reply {
    std::string bytes;
    // Sends nothing and reads on until the client gives up.
    bool silent = false;
  };

  // The length prefix and the text.
  static std::string framed(std::string_view text) {
    std::string out;
    out += static_cast<char>(text.size() >> 8 & 0xFF);
    out += static_cast<char>(text.size() & 0xFF);
    out += text;
    return out;
  }

  explicit DiscoveryService(int n)
      : address_("127.0.0." + std::to_string(n)), listener_(address_, 0, false, [this](int fd) { serve_one(fd); }) {}
  DiscoveryService(const DiscoveryService&) = delete;
  DiscoveryService& operator=(const DiscoveryService&) = delete;

  const std::string& address() const { return address_; }
  std::uint16_t port() const { return listener_.port(); }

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

  // Reads into `into`; false at the end of the stream or when the service goes.
  bool read_some(int fd, std::string& into) {
    if (!listener_.wait_readable(fd)) return false;
    char buffer[2048];
    const auto n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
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
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Script> scripts_;
  std::vector<std::string> requests_;
  std::size_t received_ = 0;
  // Last: its thread goes before what it serves with.
  LoopbackListener listener_;
};

}  // namespace zarn_3d::test
