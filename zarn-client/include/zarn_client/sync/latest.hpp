#pragma once

// A latest-value cell: one value behind a reader/writer lock, with a version
// that steps on every replacement and waiters woken by it.
//
// The writer builds the new value outside the lock; replace() holds the write
// lock only for the swap and hands the old value back, so it is destroyed
// after the lock is released. A small change may instead be made in place
// (edit_at), under the write lock, as one more version. Readers copy under
// the read lock, so they see a value either before or after a replacement or
// an edit, never in between. A reader that did not look between two
// versions sees only the second.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>
#include <vector>

#include <asio/awaitable.hpp>

#include <zarn_client/sync/oneshot.hpp>

namespace zarn_client::sync {

template <class T>
class Latest {
 public:
  explicit Latest(T initial) : value_(std::move(initial)) {}

  // Swaps the value in, steps the version, wakes every waiter; returns the
  // old value for the caller to drop outside the lock.
  T replace(T value) { return std::move(replace_versioned(std::move(value)).first); }

  // replace(), also giving the version the new value has.
  std::pair<T, std::uint64_t> replace_versioned(T value) {
    std::vector<oneshot::Sender<std::uint64_t>> woken;
    std::uint64_t version = 0;
    {
      std::unique_lock lock(mutex_);
      std::swap(value_, value);
      version = ++version_;
      woken.swap(waiters_);
    }
    for (auto& w : woken) w.send(version);
    return {std::move(value), version};
  }

  // Changes the value in place when it is still at `version` (nothing has
  // replaced or edited it since): `edit(value)` runs under the write lock,
  // then the version steps and every waiter wakes, as for a replacement.
  // Gives the new version; nothing when the value had moved on, which `edit`
  // then never sees. Readers wait while `edit` runs: keep it short.
  template <class F>
  std::optional<std::uint64_t> edit_at(std::uint64_t version, F&& edit) {
    std::vector<oneshot::Sender<std::uint64_t>> woken;
    {
      std::unique_lock lock(mutex_);
      if (version_ != version) return std::nullopt;
      edit(value_);
      version = ++version_;
      woken.swap(waiters_);
    }
    for (auto& w : woken) w.send(version);
    return version;
  }

  // Ends every waiting changed() without a new version: each completes with
  // the version as it is. For a writer that goes away unfinished; the senders
  // close outside the lock.
  void drop_waiters() {
    std::vector<oneshot::Sender<std::uint64_t>> dropped;
    std::unique_lock lock(mutex_);
    dropped.swap(waiters_);
    lock.unlock();
  }

  T get() const {
    std::shared_lock lock(mutex_);
    return value_;
  }

  // Reads a part of the value under the read lock.
  template <class F>
  auto read(F&& f) const {
    std::shared_lock lock(mutex_);
    return f(value_);
  }

  // The version and a part of the value, read together.
  template <class F>
  auto read_versioned(F&& f) const {
    std::shared_lock lock(mutex_);
    return std::pair{version_, f(value_)};
  }

  // How many changed() are waiting.
  std::size_t waiting() const {
    std::shared_lock lock(mutex_);
    return waiters_.size();
  }

  std::uint64_t version() const {
    std::shared_lock lock(mutex_);
    return version_;
  }

  // Completes with the new version once it differs from `seen`; at once when
  // it already does.
  asio::awaitable<std::uint64_t> changed(std::uint64_t seen) const {
    auto [tx, rx] = oneshot::make<std::uint64_t>();
    {
      std::unique_lock lock(mutex_);
      if (version_ != seen) co_return version_;
      // Waits whose receiving end is gone are pruned as new ones come.
      std::erase_if(waiters_, [](const oneshot::Sender<std::uint64_t>& w) { return w.is_closed(); });
      waiters_.push_back(std::move(tx));
    }
    auto v = co_await rx.async_receive();
    co_return v ? *v : version();
  }

 private:
  mutable std::shared_mutex mutex_;
  T value_;
  std::uint64_t version_ = 0;
  // Waiting is no change of the value, so a reader's const cell may wait.
  mutable std::vector<oneshot::Sender<std::uint64_t>> waiters_;
};

}  // namespace zarn_client::sync
