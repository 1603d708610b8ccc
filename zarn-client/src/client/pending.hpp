#pragma once

// One reply slot: a request the server answers later waits here with its
// deadline and a tag naming what was asked.

#include <chrono>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>

#include <zarn_client/values/clock.hpp>
#include <zarn_client/sync/oneshot.hpp>

namespace zarn_client::client {

using NoTag = std::monostate;

template <class Reply, class Tag = NoTag>
class PendingReply {
 public:
  using Error = typename Reply::error_type;

  struct Waiter {
    Instant deadline;
    sync::oneshot::Sender<Reply> reply;
    Tag tag;
  };

  // Deadline = now + whole seconds. A waiter already there is dropped first,
  // so its channel closes without a value.
  void set(Tag tag, sync::oneshot::Sender<Reply> reply, Instant now, std::chrono::seconds timeout) {
    waiter_.reset();
    waiter_.emplace(Waiter{now + timeout, std::move(reply), std::move(tag)});
  }

  // Empties the slot and sends the value; false when it was empty (the value
  // is dropped). A waiter that went away is no error.
  bool answer(Reply value) {
    if (!waiter_) return false;
    auto w = std::move(*waiter_);
    waiter_.reset();
    w.reply.send(std::move(value));
    return true;
  }

  // Answers with `error` when the deadline has passed (a deadline equal to
  // now counts as passed).
  bool expire(Instant now, Error error) {
    if (!waiter_ || now < waiter_->deadline) return false;
    return answer(std::unexpected(std::move(error)));
  }

  bool busy() const { return waiter_.has_value(); }
  const Tag* tag() const { return waiter_ ? &waiter_->tag : nullptr; }
  std::optional<Instant> deadline() const {
    if (!waiter_) return std::nullopt;
    return waiter_->deadline;
  }
  // Takes the waiter out without answering.
  std::optional<Waiter> take() {
    auto w = std::move(waiter_);
    waiter_.reset();
    return w;
  }

 private:
  std::optional<Waiter> waiter_;
};

}  // namespace zarn_client::client
