#pragma once

// A bounded multi-producer, single-consumer channel for coroutines, safe
// across the threads of a multi-threaded io_context.
//
//   auto [tx, rx] = sync::channel<Frame>(executor, 256);
//   co_await tx.send(frame);          // waits while full; false: receiver gone
//   auto v = co_await rx.receive();   // nullopt: every sender gone and drained
//
// - Senders are copyable; the channel closes when the last one is destroyed
//   (or close()d), and the receiver still gets every value sent before that.
// - When the Receiver is destroyed, waiting and later sends return false and
//   the value is dropped.
// - Waiting (a full channel for senders, an empty one for the receiver) is
//   cancellable through asio's per-operation cancellation; a cancelled wait
//   throws std::system_error(operation_aborted), like any asio operation
//   awaited with use_awaitable, and loses no value.
// - To wait on several sources at once, wait with ready() (it takes nothing)
//   and then take with try_receive(): racing receive() itself against other
//   operations with awaitable operators can drop the value that completes in
//   the same instant as the winner.
//
// Wake-ups are posted to the channel's executor, never run inside a caller's
// send or receive. A channel must not outlive its executor's execution context.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/error.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

namespace zarn_client::sync {

template <class T>
class Sender;
template <class T>
class Receiver;

enum class TrySend : std::uint8_t { Sent, Full, Closed };

namespace detail {

// A wake-up with room for one pending nudge, so a nudge given between a
// waiter's check and its wait is never lost. Spurious wake-ups are fine:
// every waiter checks the state again.
using Signal = asio::experimental::concurrent_channel<void(std::error_code, bool)>;

template <class T>
struct ChannelState {
  ChannelState(asio::any_io_executor ex, std::size_t cap)
      : executor(ex), capacity(cap ? cap : 1), data_ready(ex, 1), space_ready(ex, 1) {}

  asio::any_io_executor executor;
  std::mutex mutex;
  std::deque<T> queue;
  std::size_t capacity;
  std::size_t senders = 0;
  std::size_t waiting_senders = 0;
  bool receiver_alive = true;
  Signal data_ready;   // the receiver's: a value came, or the last sender left
  Signal space_ready;  // one waiting sender's: a slot came free

  static void nudge(const std::shared_ptr<ChannelState>& self, Signal ChannelState::*signal) {
    asio::post(self->executor, [self, signal] { (self.get()->*signal).try_send(std::error_code{}, true); });
  }

  static void close_space(const std::shared_ptr<ChannelState>& self) {
    asio::post(self->executor, [self] { self->space_ready.close(); });
  }

  static bool cancelled(const std::error_code& ec) {
    return ec == asio::error::operation_aborted || ec == asio::experimental::error::channel_cancelled;
  }
};

}  // namespace detail

template <class T>
std::pair<Sender<T>, Receiver<T>> channel(asio::any_io_executor executor, std::size_t capacity);

template <class T>
class Sender {
 public:
  Sender() = default;
  Sender(const Sender& o) : state_(o.state_) { join(); }
  Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {}
  Sender& operator=(Sender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Sender() { close(); }

  // Waits while the channel is full. False when the receiver is gone (the
  // value is dropped).
  asio::awaitable<bool> send(T value) {
    auto state = state_;
    if (!state) co_return false;
    for (;;) {
      bool pass_on = false;
      {
        std::unique_lock lock(state->mutex);
        if (!state->receiver_alive) co_return false;
        if (state->queue.size() < state->capacity) {
          state->queue.push_back(std::move(value));
          pass_on = state->queue.size() < state->capacity && state->waiting_senders > 0;
          lock.unlock();
          State::nudge(state, &State::data_ready);
          if (pass_on) State::nudge(state, &State::space_ready);
          co_return true;
        }
        ++state->waiting_senders;
      }
      std::error_code ec;
      co_await state->space_ready.async_receive(asio::redirect_error(asio::use_awaitable, ec));
      {
        std::unique_lock lock(state->mutex);
        --state->waiting_senders;
        if (!state->receiver_alive) co_return false;
        if (!(ec && State::cancelled(ec))) continue;
        // The nudge this sender may have swallowed belongs to the next one.
        pass_on = state->queue.size() < state->capacity && state->waiting_senders > 0;
      }
      if (pass_on) State::nudge(state, &State::space_ready);
      throw std::system_error(asio::error::operation_aborted);
    }
  }

  // Never waits; the value is moved out only when Sent.
  TrySend try_send(T& value) {
    if (!state_) return TrySend::Closed;
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) return TrySend::Closed;
      if (state_->queue.size() >= state_->capacity) return TrySend::Full;
      state_->queue.push_back(std::move(value));
    }
    State::nudge(state_, &State::data_ready);
    return TrySend::Sent;
  }
  TrySend try_send(T&& value) { return try_send(value); }

  // True while a receiver may still take what is sent.
  bool is_open() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->receiver_alive;
  }

  // Gives up this sender (as destroying it would).
  void close() {
    if (!state_) return;
    bool last = false;
    {
      std::lock_guard lock(state_->mutex);
      last = --state_->senders == 0;
    }
    if (last) State::nudge(state_, &State::data_ready);
    state_.reset();
  }

 private:
  using State = detail::ChannelState<T>;
  friend std::pair<Sender<T>, Receiver<T>> channel<T>(asio::any_io_executor, std::size_t);
  explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) { join(); }
  void join() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  std::shared_ptr<State> state_;
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& o) noexcept {
    if (this != &o) {
      close();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { close(); }

  // The next value; nullopt once every sender is gone and the values sent
  // before that have been taken.
  asio::awaitable<std::optional<T>> receive() {
    auto state = state_;
    if (!state) co_return std::nullopt;
    for (;;) {
      if (auto v = try_receive()) co_return v;
      if (ended()) co_return std::nullopt;
      co_await wait(*state);
    }
  }

  // Waits until a value can be taken (true) or the channel has ended (false);
  // takes nothing.
  asio::awaitable<bool> ready() {
    auto state = state_;
    if (!state) co_return false;
    for (;;) {
      {
        std::lock_guard lock(state->mutex);
        if (!state->queue.empty()) co_return true;
        if (state->senders == 0) co_return false;
      }
      co_await wait(*state);
    }
  }

  std::optional<T> try_receive() {
    if (!state_) return std::nullopt;
    std::optional<T> v;
    bool wake_sender = false;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->queue.empty()) return std::nullopt;
      v.emplace(std::move(state_->queue.front()));
      state_->queue.pop_front();
      wake_sender = state_->waiting_senders > 0;
    }
    if (wake_sender) State::nudge(state_, &State::space_ready);
    return v;
  }

  // Every sender gone and nothing left to take.
  bool ended() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->senders == 0 && state_->queue.empty();
  }

  std::size_t size() const {
    if (!state_) return 0;
    std::lock_guard lock(state_->mutex);
    return state_->queue.size();
  }

  // Drops the receiving end: senders stop and values still queued are dropped.
  void close() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_alive = false;
      state_->queue.clear();
    }
    State::close_space(state_);
    state_.reset();
  }

 private:
  using State = detail::ChannelState<T>;
  friend std::pair<Sender<T>, Receiver<T>> channel<T>(asio::any_io_executor, std::size_t);
  explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}

  static asio::awaitable<void> wait(State& state) {
    std::error_code ec;
    co_await state.data_ready.async_receive(asio::redirect_error(asio::use_awaitable, ec));
    if (ec && State::cancelled(ec)) throw std::system_error(asio::error::operation_aborted);
  }

  std::shared_ptr<State> state_;
};

// A channel holding at most `capacity` values (at least 1).
template <class T>
std::pair<Sender<T>, Receiver<T>> channel(asio::any_io_executor executor, std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>(std::move(executor), capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace zarn_client::sync
