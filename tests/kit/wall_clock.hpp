#pragma once

// A wall clock for the lookup workers that moves only when a test says so.
// A worker's wait blocks until advance() has covered it or its stop is
// asked for; wait_sleepers lets the test see the worker is in its wait.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <vector>

#include <zarn_3d/core/online/server_ip.hpp>

namespace zarn_3d::test {

class ManualWallClock final : public server_ip::Clock {
 public:
  using time_point = std::filesystem::file_time_type;

  explicit ManualWallClock(time_point start = std::filesystem::file_time_type::clock::now()) : now_(start) {}

  time_point now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }

  bool wait(std::chrono::seconds span, std::stop_token stop) override {
    std::unique_lock lock(mutex_);
    const auto until = now_ + span;
    waits_.push_back(span);
    ++sleepers_;
    changed_.notify_all();
    const bool woke = changed_.wait(lock, stop, [&] { return now_ >= until; });
    --sleepers_;
    changed_.notify_all();
    return woke;
  }

  void advance(std::chrono::seconds span) {
    {
      std::lock_guard lock(mutex_);
      now_ += span;
    }
    changed_.notify_all();
  }

  void wait_sleepers(std::size_t n) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return sleepers_ >= n; });
  }

  std::vector<std::chrono::seconds> waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable_any changed_;
  time_point now_;
  std::size_t sleepers_ = 0;
  std::vector<std::chrono::seconds> waits_;
};

}  // namespace zarn_3d::test
