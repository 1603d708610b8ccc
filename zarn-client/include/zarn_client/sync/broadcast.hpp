#pragma once

// A broadcast channel: every receiver gets every value sent after it was
// made, in sending order. Sending never waits. The channel keeps the last
// `capacity` values; a receiver that falls further behind loses the oldest,
// and its next read tells it how many it lost before going on with the
// oldest value still kept.
//
//   auto tx = sync::Broadcast<Event>(256);
//   auto rx = tx.subscribe();
//   tx.send(e);                        // dropped when nobody listens
//   auto r = rx.try_receive();         // Value, Lagged{n}, Empty or Closed
//   auto n = co_await rx.receive();    // waits while Empty
//
// Both ends may live on different threads; one receiver is read by one task.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <variant>
#include <vector>

#include <asio/awaitable.hpp>

#include <zarn_client/sync/oneshot.hpp>

namespace zarn_client::sync {

struct Lagged {
  std::uint64_t missed = 0;
  friend bool operator==(const Lagged&, const Lagged&) = default;
};
struct Empty {
  friend bool operator==(const Empty&, const Empty&) = default;
};
struct Closed {
  friend bool operator==(const Closed&, const Closed&) = default;
};

template <class T>
using BroadcastRead = std::variant<T, Lagged, Empty, Closed>;

namespace detail {
template <class T>
struct BroadcastState {
  explicit BroadcastState(std::size_t cap) : capacity(cap ? cap : 1) {}
  std::mutex mutex;
  std::deque<T> values;      // the kept values, oldest first
  std::uint64_t head = 0;    // sequence number of values.front()
  std::size_t capacity;
  std::size_t senders = 0;
  std::size_t receivers = 0;
  // Receivers waiting in receive(), woken by a send or the last sender going.
  std::vector<oneshot::Sender<bool>> waiters;
  std::uint64_t next() const { return head + values.size(); }
};

// Wakes the waiters taken from the state, outside its lock: true for a
// change to read, false for a wait that was dropped.
inline void wake(std::vector<oneshot::Sender<bool>>& waiters, bool changed = true) {
  for (auto& w : waiters) w.send(changed);
  waiters.clear();
}
}  // namespace detail

template <class T>
class BroadcastReceiver;

// The sending end; copies share the channel, which closes for the receivers
// when the last one is gone.
template <class T>
class Broadcast {
 public:
  explicit Broadcast(std::size_t capacity) : state_(std::make_shared<State>(capacity)) { state_->senders = 1; }
  Broadcast(const Broadcast& o) : state_(o.state_) {
    if (state_) {
      std::lock_guard lock(state_->mutex);
      ++state_->senders;
    }
  }
  Broadcast(Broadcast&& o) noexcept : state_(std::move(o.state_)) {}
  Broadcast& operator=(Broadcast o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Broadcast() {
    if (!state_) return;
    std::vector<oneshot::Sender<bool>> woken;
    {
      std::lock_guard lock(state_->mutex);
      if (--state_->senders == 0) woken.swap(state_->waiters);
    }
    detail::wake(woken);
  }

  // Never waits. Without receivers the value is dropped (nothing is kept for
  // receivers made later).
  void send(T value) const {
    std::vector<oneshot::Sender<bool>> woken;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->receivers == 0) {
        state_->head += state_->values.size();
        state_->values.clear();
        ++state_->head;
        return;
      }
      if (state_->values.size() == state_->capacity) {
        state_->values.pop_front();
        ++state_->head;
      }
      state_->values.push_back(std::move(value));
      woken.swap(state_->waiters);
    }
    detail::wake(woken);
  }

  // Ends every waiting receive() at once, each with Empty when nothing new
  // is there. For an owner that goes away while receivers still wait: a
  // waiting task may hold a sender itself, and then neither would ever be
  // freed.
  void drop_waiters() const {
    std::vector<oneshot::Sender<bool>> woken;
    {
      std::lock_guard lock(state_->mutex);
      woken.swap(state_->waiters);
    }
    detail::wake(woken, false);
  }

  BroadcastReceiver<T> subscribe() const { return BroadcastReceiver<T>(state_); }

  std::size_t receiver_count() const {
    std::lock_guard lock(state_->mutex);
    return state_->receivers;
  }

 private:
  using State = detail::BroadcastState<T>;
  std::shared_ptr<State> state_;
};

template <class T>
class BroadcastReceiver {
 public:
  BroadcastReceiver() = default;
  BroadcastReceiver(BroadcastReceiver&& o) noexcept : state_(std::move(o.state_)), next_(o.next_) {}
  BroadcastReceiver& operator=(BroadcastReceiver&& o) noexcept {
    if (this != &o) {
      release();
      state_ = std::move(o.state_);
      next_ = o.next_;
    }
    return *this;
  }
  BroadcastReceiver(const BroadcastReceiver&) = delete;
  BroadcastReceiver& operator=(const BroadcastReceiver&) = delete;
  ~BroadcastReceiver() { release(); }

  // The next value without waiting; Lagged once after values were lost,
  // Empty when nothing new is there, Closed when every sender is gone and
  // everything was read.
  BroadcastRead<T> try_receive() {
    if (!state_) return Closed{};
    std::lock_guard lock(state_->mutex);
    if (next_ < state_->head) {
      Lagged lag{state_->head - next_};
      next_ = state_->head;
      return lag;
    }
    if (next_ < state_->next()) {
      T value = state_->values[static_cast<std::size_t>(next_ - state_->head)];
      ++next_;
      return value;
    }
    if (state_->senders == 0) return Closed{};
    return Empty{};
  }

  // The next value, waiting while there is none: Value, Lagged or Closed as
  // try_receive() gives them; Empty only when the waits were dropped
  // (drop_waiters). Completes on the awaiting coroutine's executor, never
  // inside a sender's call.
  asio::awaitable<BroadcastRead<T>> receive() {
    for (;;) {
      auto [tx, rx] = oneshot::make<bool>();
      {
        if (!state_) co_return Closed{};
        std::lock_guard lock(state_->mutex);
        const bool ready = next_ < state_->next() || state_->senders == 0;  // a value, a loss or the end
        if (!ready) {
          // Waits whose receiving end is gone are pruned as new ones come.
          std::erase_if(state_->waiters, [](const oneshot::Sender<bool>& w) { return w.is_closed(); });
          state_->waiters.push_back(std::move(tx));
        }
      }
      if (tx) {
        co_return try_receive();
      }
      auto woken = co_await rx.async_receive();
      auto read = try_receive();
      // A dropped wait ends with what is there, Empty included.
      if (!std::holds_alternative<Empty>(read) || !woken || !*woken) co_return read;
    }
  }

 private:
  friend class Broadcast<T>;
  using State = detail::BroadcastState<T>;
  explicit BroadcastReceiver(std::shared_ptr<State> state) : state_(std::move(state)) {
    std::lock_guard lock(state_->mutex);
    ++state_->receivers;
    next_ = state_->next();
  }
  void release() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    --state_->receivers;
    state_.reset();
  }
  std::shared_ptr<State> state_;
  std::uint64_t next_ = 0;
};

}  // namespace zarn_client::sync
