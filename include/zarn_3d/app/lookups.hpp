#pragma once

// The application's worker-thread lookups as it sees them: the game
// server's address (at start, and one try again after a lost session) and
// private servers by identifier. Each lookup answers through an Inbox that
// the application polls once a frame without waiting.
//
// The lookups themselves are not built yet: unbuilt_lookups() answers every
// address lookup with a failure at once, finds no private server and lists
// no identifiers.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zarn_3d::app {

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

// An address lookup's answer: the game server's "host:port", or a failure.
struct AddressFound {
  std::string address;
  friend bool operator==(const AddressFound&, const AddressFound&) = default;
};
struct AddressFailed {
  friend bool operator==(const AddressFailed&, const AddressFailed&) = default;
};
using AddressAnswer = std::variant<AddressFound, AddressFailed>;

// A private-server lookup's answer: the address, or the failure kind (an
// index into the application's private-server messages).
struct PserverFound {
  std::string address;
  friend bool operator==(const PserverFound&, const PserverFound&) = default;
};
struct PserverFailed {
  std::size_t kind = 0;
  std::string detail;  // for the log line
  friend bool operator==(const PserverFailed&, const PserverFailed&) = default;
};
using PserverAnswer = std::variant<PserverFound, PserverFailed>;

class Lookups {
 public:
  virtual ~Lookups() = default;
  // The start-up lookup: tries until it finds the address.
  virtual std::shared_ptr<Inbox<AddressAnswer>> spawn_address_lookup() = 0;
  // One try, after a session ended before it began.
  virtual std::shared_ptr<Inbox<AddressAnswer>> spawn_address_retry() = 0;
  // One try for a private server's identifier.
  virtual std::shared_ptr<Inbox<PserverAnswer>> spawn_pserver_lookup(std::string uuid) = 0;
  // The private-server identifiers the player keeps, in file order.
  virtual std::vector<std::string> read_uuid_list() = 0;
};

std::shared_ptr<Lookups> unbuilt_lookups();

}  // namespace zarn_3d::app
