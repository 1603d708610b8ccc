#pragma once

// The game server's address for a run that does not know it: a scrambled
// line kept in "skyloom-metainfo.txt" (reused for two weeks less a second)
// or fetched over HTTPS from the program's web host, on a worker thread.
// The line descrambles to an IPv4 address; the game port is always 9999.
//
//   auto how = server_ip::address_lookup(env);
//   auto spawned = worker::spawn<std::optional<std::string>>("server address",
//       [how](server_ip::AddressSender send, std::stop_token stop) {
//         server_ip::server_address_thread(how, std::move(send), stop); });
//
// The web host is a setting of the build (ZARN_WEB_HOST), empty unless a
// build names one; without it every fetch fails at once and only the cache
// file can give an address.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include <zarn_3d/core/config/paths.hpp>
#include <zarn_3d/core/online/worker.hpp>

namespace zarn_3d::server_ip {

inline constexpr std::string_view log_target = "zarn_3d::server_ip";
inline constexpr std::uint16_t game_port = 9999;
inline constexpr std::string_view cache_file_name = "skyloom-metainfo.txt";
inline constexpr std::string_view address_url_path = "/media/server-ip.txt";
// A cache line at most this old is used without fetching.
inline constexpr std::chrono::seconds freshest_cache{1209599};
inline constexpr std::chrono::milliseconds fetch_timeout{10000};
// Between the start-up worker's tries.
inline constexpr std::chrono::seconds retry_wait{10};
// Only the first line matters, so no more of a body is read.
inline constexpr std::size_t most_body_bytes = 64 * 1024;

// The text up to the first line feed, without a carriage return before it,
// trimmed of white space at both ends.
std::string_view first_line(std::string_view text);

// The first `chars` characters (code points) of the text, for log lines.
std::string_view clip(std::string_view text, std::size_t chars);

// Four decimal numbers 0 to 255 joined by dots, none with a leading zero.
bool is_ipv4(std::string_view text);

// The IPv4 address a scrambled line stands for: its bytes UTF-8, at most 15
// characters, dotted decimal. Nothing otherwise.
std::optional<std::string> parse_scrambled_address(std::string_view line);

// Wall time for the cache file's age and the waits between tries; tests
// put a clock of their own in its place.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::filesystem::file_time_type now() const = 0;
  // Waits for the span; false when stop was asked for before it ended.
  virtual bool wait(std::chrono::seconds span, std::stop_token stop) = 0;
};
std::shared_ptr<Clock> system_clock();

// Where a lookup reads, writes and fetches.
struct AddressLookup {
  std::filesystem::path cache_file;
  // Host (and port, "host:port") serving the address text; empty: none.
  std::string web_host;
  // Certificates to trust instead of the system's (tests).
  std::optional<std::filesystem::path> ca_file;
  std::chrono::milliseconds timeout = fetch_timeout;
  std::shared_ptr<Clock> clock = system_clock();

  // "https://{web_host}/media/server-ip.txt".
  std::string url() const;
};

// The web host this build was given.
std::string_view built_in_web_host();
// The cache file in the configuration folder (the working folder without
// one) and the built-in web host.
AddressLookup address_lookup(const paths::Env& env);

// What came back: the body as UTF-8 text (malformed bytes as U+FFFD), cut
// after most_body_bytes.
struct Fetched {
  std::string text;
  bool cut = false;
  long status = 0;
};
// An HTTPS GET, the certificate and host name checked, no redirects; the
// body whatever the status. Ends at once, failing, when stop is asked for.
std::expected<Fetched, std::string> fetch_text(const std::string& url, const std::optional<std::filesystem::path>& ca_file,
                                               std::chrono::milliseconds timeout, std::stop_token stop = {});

// "{address}:9999", or nothing. With use_cache a fresh cache line answers
// without fetching; a cached address, of whatever age, is the fallback
// when the fetch gives none. Blocks up to the fetch's time-out.
std::optional<std::string> lookup_server_address(const AddressLookup& how, bool use_cache, std::stop_token stop = {});

// Hands one answer on; false once nobody reads them (a worker::Sender of
// the answers, or one that turns them into the reader's own kind).
using AddressSender = std::move_only_function<bool(std::optional<std::string>)>;

// The start-up worker: looks up, sends, and while no address came waits
// retry_wait and tries again; ends once an address was sent, nobody reads
// any more, or stop is asked for.
void server_address_thread(const AddressLookup& how, AddressSender send, std::stop_token stop);
// After a lost session: one fetch, whatever the cache's age, sent once.
void server_address_once(const AddressLookup& how, AddressSender send, std::stop_token stop);

}  // namespace zarn_3d::server_ip
