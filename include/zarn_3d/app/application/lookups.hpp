#pragma once

// The application's worker-thread lookups as it sees them: the game
// server's address (at start, and one try again after a lost session) and
// private servers by identifier. Each lookup answers through an Inbox that
// the application polls once a frame without waiting.
//
// thread_lookups() runs each lookup on a worker thread of its own (the
// game-server address of server_ip.hpp, the discovery of pserver.hpp) and
// keeps the threads: dropping it asks every one to stop, which ends their
// waits and network reads at once, and joins them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <zarn_3d/core/config/paths.hpp>
#include <zarn_3d/core/online/pserver.hpp>
#include <zarn_3d/core/online/server_ip.hpp>
#include <zarn_3d/core/online/worker.hpp>

namespace zarn_3d::app {

// An unbounded queue from one worker to the main thread.
template <class T>
using Inbox = worker::Inbox<T>;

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

// Where the lookups read, fetch and connect, and how their threads start.
struct LookupSettings {
  server_ip::AddressLookup address;
  pserver::Discovery discovery;
  std::filesystem::path uuid_file;
  worker::Starter starter = worker::system_starter();

  // The configuration folder (the working folder without one) and the
  // build's hosts.
  static LookupSettings from_env(const paths::Env& env);
};

// A thread that cannot be started logs ERROR "failed to spawn thread: {}"
// and its inbox answers a failure at once.
std::shared_ptr<Lookups> thread_lookups(LookupSettings settings);

}  // namespace zarn_3d::app
