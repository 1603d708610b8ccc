#pragma once

// Worker threads that answer the main thread through a queue it polls once
// a frame without waiting. A worker holds only a Sender, which gives up as
// soon as the main thread has dropped the queue, and closes the queue when
// it goes, so the main thread can tell "nothing yet" from "nothing more".
//
//   auto spawned = worker::spawn<int>("answer", [](worker::Sender<int> send, std::stop_token) { send(42); });
//   if (spawned) keep(std::move(spawned->thread));   // joined when dropped
//   ... each frame: while (auto v = spawned->inbox->try_take()) use(*v);
//
// Threads are std::jthreads: dropping one asks its body to stop (the bodies
// end their waits and network reads at once on that) and joins it.

#include <atomic>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>

namespace zarn_3d::worker {

// An unbounded queue from one worker to the main thread.
template <class T>
class Inbox {
 public:
  void push(T value) {
    std::lock_guard lock(mutex_);
    values_.push_back(std::move(value));
  }
  // The worker has finished: nothing more will come after what is queued.
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  std::optional<T> try_take() {
    std::lock_guard lock(mutex_);
    if (values_.empty()) return std::nullopt;
    T v = std::move(values_.front());
    values_.pop_front();
    return v;
  }
  // Closed and emptied.
  bool finished() const {
    std::lock_guard lock(mutex_);
    return closed_ && values_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<T> values_;
  bool closed_ = false;
};

// The worker's end: sends while the main thread still holds the inbox and
// closes it when the worker lets go.
template <class T>
class Sender {
 public:
  explicit Sender(const std::shared_ptr<Inbox<T>>& inbox) : inbox_(inbox) {}
  Sender(Sender&& other) noexcept : inbox_(std::exchange(other.inbox_, {})) {}
  Sender& operator=(Sender&& other) noexcept {
    if (this != &other) {
      close();
      inbox_ = std::exchange(other.inbox_, {});
    }
    return *this;
  }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  ~Sender() { close(); }

  // False once nobody reads the inbox any more.
  bool operator()(T value) const {
    auto inbox = inbox_.lock();
    if (!inbox) return false;
    inbox->push(std::move(value));
    return true;
  }

 private:
  void close() {
    if (auto inbox = inbox_.lock()) inbox->close();
    inbox_.reset();
  }
  std::weak_ptr<Inbox<T>> inbox_;
};

using Body = std::move_only_function<void(std::stop_token)>;

// Starts a thread that takes the name (the system keeps its first 15 bytes)
// and runs the body; the system's error text when it refuses. An exception
// leaving the body is logged by the thread and goes no further.
using Starter = std::function<std::expected<std::jthread, std::string>(std::string_view name, Body body)>;

std::expected<std::jthread, std::string> start_thread(std::string_view name, Body body);
// The system's starter, for code that takes a Starter.
Starter system_starter();

template <class T>
struct Spawned {
  std::shared_ptr<Inbox<T>> inbox;
  std::jthread thread;
};

// A worker with its inbox. The body gets the inbox's sender; the inbox is
// closed when the body has returned (or thrown).
template <class T, class F>
std::expected<Spawned<T>, std::string> spawn(std::string_view name, F body, const Starter& starter = system_starter()) {
  auto inbox = std::make_shared<Inbox<T>>();
  auto started = starter(name, [body = std::move(body), sender = Sender<T>(inbox)](std::stop_token stop) mutable {
    body(std::move(sender), std::move(stop));
  });
  if (!started) return std::unexpected(std::move(started.error()));
  return Spawned<T>{std::move(inbox), std::move(*started)};
}

// A thread whose body gives one result, which the owner takes with join;
// finished() tells without waiting whether it is there. Dropping a task
// that was not joined asks it to stop and waits for it.
template <class T>
class Task {
 public:
  Task() = default;

  template <class F>
  static std::expected<Task, std::string> start(std::string_view name, F body,
                                                const Starter& starter = system_starter()) {
    auto state = std::make_shared<State>();
    auto started = starter(name, [state, body = std::move(body)](std::stop_token stop) mutable {
      try {
        if constexpr (std::is_invocable_v<F&, std::stop_token>) {
          state->result.emplace(body(std::move(stop)));
        } else {
          state->result.emplace(body());
        }
      } catch (...) {
        // No result: the owner reads that as the body having failed.
      }
      state->done.store(true, std::memory_order_release);
    });
    if (!started) return std::unexpected(std::move(started.error()));
    return Task(std::move(state), std::move(*started));
  }

  bool finished() const { return state_ && state_->done.load(std::memory_order_acquire); }
  // Waits for the body; nothing when it threw.
  std::optional<T> join() {
    if (thread_.joinable()) thread_.join();
    if (!state_) return std::nullopt;
    return std::move(state_->result);
  }

 private:
  struct State {
    std::atomic<bool> done{false};
    std::optional<T> result;
  };
  Task(std::shared_ptr<State> state, std::jthread thread) : state_(std::move(state)), thread_(std::move(thread)) {}

  std::shared_ptr<State> state_;
  std::jthread thread_;
};

}  // namespace zarn_3d::worker
