#pragma once

// Private servers known by an identifier. The player keeps the identifiers
// in "skyloom-uuids.txt"; for one of them a discovery service on TCP port
// 22048 answers with the server's address. Its own address is a scrambled
// line in "pserver-metainfo.txt", else the build's discovery host
// (ZARN_DISCOVERY_HOST, empty unless a build names one) resolved by name.
//
// The exchange: "x1" and the identifier's bytes; back a 16-bit big-endian
// length (at most 1024) and "address|port|code", code 99 meaning found and
// port 404 meaning no such server.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/core/config/paths.hpp>
#include <zarn_3d/core/online/worker.hpp>

namespace zarn_3d::pserver {

inline constexpr std::string_view log_target = "zarn_3d::pserver";
inline constexpr std::string_view uuid_file_name = "skyloom-uuids.txt";
inline constexpr std::string_view address_file_name = "pserver-metainfo.txt";
inline constexpr std::uint16_t discovery_port = 22048;
inline constexpr std::size_t most_reply_bytes = 1024;
inline constexpr std::size_t most_uuid_chars = 40;
// Each of connecting, writing the request and reading the reply.
inline constexpr std::chrono::milliseconds io_timeout{10000};
inline constexpr std::uint16_t not_found_port = 404;
inline constexpr long found_code = 99;

// Why no address came; the numbers index the login window's messages.
enum class Failure : std::uint8_t {
  NoDiscoveryAddress = 0,
  Connection = 1,  // connecting, writing or reading, or a reply that does not read
  NotFound = 2,    // port 404
  Refused = 3,     // a code other than 99
};
std::string_view to_string(Failure failure);

// The private server's "address:port", or why not.
using Outcome = std::expected<std::string, Failure>;

// 1 to 40 ASCII letters, digits and '-'.
bool is_uuid(std::string_view text);

// The identifiers of the file in file order, each once; a byte-order mark
// before the first line is skipped, other lines are skipped with WARN
// "{file}: not a UUID: {line}". An unreadable file gives none, silently.
std::vector<std::string> read_uuid_list(const std::filesystem::path& file);

// The discovery host's IPv4 addresses, or the resolver's error text.
using Resolver = std::function<std::expected<std::vector<std::string>, std::string>(const std::string& host)>;
// getaddrinfo, IPv4 only.
Resolver system_resolver();

struct Discovery {
  // The folder holding the address file (the configuration folder, else
  // the working folder).
  std::filesystem::path folder;
  std::string host;
  // The service's port is fixed; a setting so that tests can listen on a
  // port of their own.
  std::uint16_t port = discovery_port;
  Resolver resolve = system_resolver();
  std::chrono::milliseconds timeout = io_timeout;

  std::filesystem::path address_file() const { return folder / address_file_name; }
};

// The discovery host this build was given.
std::string_view built_in_host();
// The configuration folder (or the working folder) and the built-in host.
Discovery discovery(const paths::Env& env);
// The identifier file beside the address file.
std::filesystem::path uuid_file(const paths::Env& env);

// The reply's text read as "address|port|code".
Outcome read_reply(std::string_view text);

// One short connection: request, reply, close. Blocks up to the time-outs;
// ends at once, failing, when stop is asked for.
Outcome find_pserver(const Discovery& how, std::string_view uuid, std::stop_token stop = {});

// find_pserver on a worker thread ("pserver lookup"), its outcome sent once.
std::expected<worker::Spawned<Outcome>, std::string> spawn_pserver_lookup(
    Discovery how, std::string uuid, const worker::Starter& starter = worker::system_starter());
// The same, sending only the address or nothing.
std::expected<worker::Spawned<std::optional<std::string>>, std::string> spawn_pserver_address_lookup(
    Discovery how, std::string uuid, const worker::Starter& starter = worker::system_starter());

}  // namespace zarn_3d::pserver
