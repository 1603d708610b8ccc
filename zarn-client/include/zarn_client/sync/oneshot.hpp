#pragma once

// A one-shot channel: one value from one sender to one receiver, with the
// receiver able to tell "closed without a value" (the sender was dropped).
//
// The two ends may live on different threads. The receiver is awaited from an
// Asio coroutine (or any completion token); its completion runs on the
// handler's associated executor, never inside the sender's call.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/system_executor.hpp>
#include <asio/use_awaitable.hpp>

namespace zarn_client::sync::oneshot {

namespace detail {

template <class T>
struct State {
  std::mutex mutex;
  std::optional<T> value;
  bool sender_gone = false;    // sent, or dropped without a value
  bool receiver_gone = false;
  bool taken = false;          // the receiver has had its outcome
  // The waiting receiver's completion, already bound to its executor.
  std::move_only_function<void(std::optional<T>)> waiter;
};

}  // namespace detail

template <class T>
class Sender;
template <class T>
class Receiver;

template <class T>
struct Pair {
  Sender<T> sender;
  Receiver<T> receiver;
};

template <class T>
Pair<T> make();

template <class T>
class Sender {
 public:
  Sender() = default;
  Sender(Sender&&) noexcept = default;
  Sender& operator=(Sender&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  ~Sender() { close(); }

  // Hands the value over and uses the sender up. False when the receiver is
  // gone (the value is dropped) or the sender was used already.
  bool send(T value) {
    auto state = std::move(state_);
    if (!state) return false;
    std::unique_lock lock(state->mutex);
    state->sender_gone = true;
    if (state->waiter) {
      // A started receive completes even if its Receiver object is gone.
      auto waiter = std::move(state->waiter);
      state->waiter = nullptr;
      state->taken = true;
      lock.unlock();
      waiter(std::optional<T>(std::move(value)));
      return true;
    }
    if (state->receiver_gone) return false;
    state->value.emplace(std::move(value));
    return true;
  }

  // True when nobody can receive any more: the receiver was dropped, or this
  // sender was used up or moved from.
  bool is_closed() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->receiver_gone;
  }

  explicit operator bool() const { return static_cast<bool>(state_); }

 private:
  friend Pair<T> make<T>();
  explicit Sender(std::shared_ptr<detail::State<T>> s) : state_(std::move(s)) {}

  // Dropping an unused sender closes the channel without a value.
  void close() {
    auto state = std::move(state_);
    if (!state) return;
    std::unique_lock lock(state->mutex);
    state->sender_gone = true;
    if (state->waiter) {
      auto waiter = std::move(state->waiter);
      state->waiter = nullptr;
      state->taken = true;
      lock.unlock();
      waiter(std::nullopt);
    }
  }

  std::shared_ptr<detail::State<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      release();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { release(); }

  // Completes with the value, or with nothing when the sender was dropped
  // without sending. Only one receive may be outstanding; a second receive
  // after the outcome was taken completes with nothing.
  template <class Token = asio::use_awaitable_t<>>
  auto async_receive(Token&& token = {}) {
    return asio::async_initiate<Token, void(std::optional<T>)>(
        [state = state_](auto handler) mutable { start(std::move(state), std::move(handler)); },
        token);
  }

  // The value when it has arrived; nothing while it is still awaited or once
  // the channel closed without one (tell them apart with closed()).
  std::optional<T> try_receive() {
    if (!state_) return std::nullopt;
    std::lock_guard lock(state_->mutex);
    if (!state_->value) return std::nullopt;
    state_->taken = true;
    auto v = std::move(state_->value);
    state_->value.reset();
    return v;
  }

  // True when no value can come any more: the sender was dropped without
  // sending, or the value was already taken.
  bool closed() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->taken || (state_->sender_gone && !state_->value);
  }

 private:
  friend Pair<T> make<T>();
  explicit Receiver(std::shared_ptr<detail::State<T>> s) : state_(std::move(s)) {}

  template <class Handler>
  static void start(std::shared_ptr<detail::State<T>> state, Handler handler) {
    // Keeps the handler's executor busy while it waits, so that an
    // io_context does not run out of work under a waiting coroutine.
    auto work = asio::prefer(asio::get_associated_executor(handler, asio::system_executor()),
                             asio::execution::outstanding_work.tracked);
    auto complete = [work, handler = std::move(handler)](std::optional<T> v) mutable {
      asio::post(work, [handler = std::move(handler), v = std::move(v)]() mutable {
        std::move(handler)(std::move(v));
      });
    };
    if (!state) {
      complete(std::nullopt);
      return;
    }
    std::unique_lock lock(state->mutex);
    if (state->value) {
      auto v = std::move(state->value);
      state->value.reset();
      state->taken = true;
      lock.unlock();
      complete(std::move(v));
    } else if (state->sender_gone || state->taken || state->waiter) {
      lock.unlock();
      complete(std::nullopt);
    } else {
      state->waiter = std::move(complete);
    }
  }

  void release() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_gone = true;
    state_->value.reset();
  }

  std::shared_ptr<detail::State<T>> state_;
};

template <class T>
Pair<T> make() {
  auto state = std::make_shared<detail::State<T>>();
  return Pair<T>{Sender<T>(state), Receiver<T>(state)};
}

}  // namespace zarn_client::sync::oneshot
