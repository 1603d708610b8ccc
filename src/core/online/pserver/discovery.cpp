/*
 * Looks up a server's address by its UUID through a discovery server. find_pserver takes that
 * server's address from a file or by resolving a host name, sends the UUID over TCP, reads a reply
 * with a length prefix and lets read_reply turn it into "address:port" or a Failure. The spawn
 * functions run this on a worker and deliver the outcome unless a stop was asked for. Connection
 * makes the network waits stoppable, but name resolution comes before it and gets no stop token.
 */
#include <cerrno>
#include <cstring>
#include <utility>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <zarn_client/values/printable.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/unicode.hpp>

#include <zarn_3d/core/fd.hpp>
#include <zarn_3d/core/online/pserver.hpp>
#include <zarn_3d/core/online/server_ip.hpp>
#include <zarn_3d/core/config/text_file.hpp>

#ifndef ZARN_DISCOVERY_HOST
#define ZARN_DISCOVERY_HOST ""
#endif

namespace zarn_3d::pserver {

namespace unicode = zarn_client::unicode;

namespace {

spdlog::logger& logger() { return zarn_client::log::get(log_target); }

std::string os_error(int code) { return std::generic_category().message(code); }

// One TCP connection whose every wait ends at its time-out or at once when
// stop is asked for (an eventfd the stop callback writes wakes the poll).
class Connection {
 public:
  // If stop was already requested, the callback runs right here in the constructor, so the first
  // wait ends at once.
  Connection(std::chrono::milliseconds timeout, std::stop_token stop)
      : timeout_(timeout), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), stop_(std::move(stop)),
        on_stop_(stop_, [fd = wake_.get()] {
          const std::uint64_t one = 1;
          [[maybe_unused]] auto n = ::write(fd, &one, sizeof one);
        }) {}

  // Takes a numeric IPv4 address; names must be resolved beforehand.
  std::expected<void, std::string> connect(const std::string& address, std::uint16_t port) {
    const auto where = fmt::format("{}:{}", address, port);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return std::unexpected(where + ": not an IPv4 address");
    socket_ = Fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket_.get() < 0) return std::unexpected(fmt::format("{}: {}", where, os_error(errno)));
    if (::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
      // A non-blocking connect normally reports EINPROGRESS. Becoming writable means just that the
      // attempt has ended, so SO_ERROR is asked whether it succeeded.
      if (errno != EINPROGRESS) return std::unexpected(fmt::format("{}: {}", where, os_error(errno)));
      if (auto ready = wait(POLLOUT); !ready) return std::unexpected(fmt::format("{}: {}", where, ready.error()));
      int error = 0;
      socklen_t size = sizeof error;
      ::getsockopt(socket_.get(), SOL_SOCKET, SO_ERROR, &error, &size);
      if (error != 0) return std::unexpected(fmt::format("{}: {}", where, os_error(error)));
    }
    return {};
  }

  // send may take part of the bytes, so the sent prefix is removed and the loop goes on with the
  // rest.
  std::expected<void, std::string> write_all(std::string_view bytes) {
    while (!bytes.empty()) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
      // which by default ends the process.
      const auto n = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (auto ready = wait(POLLOUT); !ready) return std::unexpected("writing: " + ready.error());
      } else {
        return std::unexpected("writing: " + os_error(errno));
      }
    }
    return {};
  }

  // Returns the full size or an error, not a shorter string. Size 0 succeeds without touching the
  // socket.
  std::expected<std::string, std::string> read_exact(std::size_t size) {
    std::string out(size, '\0');
    std::size_t have = 0;
    while (have < size) {
      const auto n = ::recv(socket_.get(), out.data() + have, size - have, 0);
      if (n > 0) {
        have += static_cast<std::size_t>(n);
      } else if (n == 0) {
        return std::unexpected(std::string("reading: the connection closed before the reply's end"));
      } else if (errno == EAGAIN || errno == EINTR) {
        if (auto ready = wait(POLLIN); !ready) return std::unexpected("reading: " + ready.error());
      } else {
        return std::unexpected("reading: " + os_error(errno));
      }
    }
    return out;
  }

 private:
  // The time-out applies to one wait and starts anew with the next, so a reply arriving in pieces
  // can take longer in total. Success means the socket has something to report, possibly an error,
  // which the caller's next send, recv or getsockopt then brings out.
  std::expected<void, std::string> wait(short events) {
    pollfd fds[2] = {{socket_.get(), events, 0}, {wake_.get(), POLLIN, 0}};
    for (;;) {
      if (stop_.stop_requested()) return std::unexpected(std::string("stopped"));
      const int n = ::poll(fds, 2, static_cast<int>(timeout_.count()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::unexpected(os_error(errno));
      if (n == 0) return std::unexpected(os_error(ETIMEDOUT));
      // Stop wins even when the socket is ready too. The eventfd is not drained, so later waits
      // end at once as well.
      if (fds[1].revents != 0) return std::unexpected(std::string("stopped"));
      return {};
    }
  }

  std::chrono::milliseconds timeout_;
  // The order of these members matters: the callback uses wake_'s descriptor, and members are
  // destroyed in reverse, so on_stop_ is unregistered, waiting for a callback running on another
  // thread, before wake_ closes.
  Fd wake_;
  Fd socket_;
  std::stop_token stop_;
  std::stop_callback<std::function<void()>> on_stop_;
};

// Accepts digits with an optional leading plus, so "+80" is 80, while "", "+" and "-1" give none.
// The limit is checked after each digit, which keeps value from overflowing on long input.
std::optional<long> parse_number(std::string_view text, long most) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > most) return std::nullopt;
  }
  return value;
}

// The file comes first; if it is missing or its first line does not parse, the host name is tried
// and the first address found is used. The ways to fail are logged here, so the caller need not
// log them.
std::optional<std::string> discovery_address(const Discovery& how) {
  const auto file = how.address_file();
  if (auto text = text_file::read(file)) {
    if (auto address = server_ip::parse_scrambled_address(server_ip::first_line(*text))) return address;
  }
  if (how.host.empty()) {
    logger().warn("no discovery host in this build");
  } else if (auto found = how.resolve(how.host); !found) {
    logger().warn("cannot resolve {}: {}", how.host, found.error());
  } else if (!found->empty()) {
    return found->front();
  }
  logger().warn("no IP for the UUID server");
  return std::nullopt;
}

}  // namespace

std::string_view to_string(Failure failure) {
  switch (failure) {
    case Failure::NoDiscoveryAddress: return "no address for the UUID server";
    case Failure::Connection: return "no answer from the UUID server";
    case Failure::NotFound: return "no such server";
    case Failure::Refused: return "the server is not running";
  }
  // Reached just for a value outside the enumerators. With no default case a compiler can warn
  // when a new Failure is not handled.
  return "unknown failure";
}

Resolver system_resolver() {
  return [](const std::string& host) -> std::expected<std::vector<std::string>, std::string> {
    addrinfo hints{};
    // Restricted to IPv4 because Connection accepts nothing else, and to one socket type because
    // otherwise an address can be listed once per type.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const auto port = std::to_string(discovery_port);
    if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
      // With EAI_SYSTEM the real cause is in errno; the other codes have their own texts.
      return std::unexpected(std::string(rc == EAI_SYSTEM ? os_error(errno) : ::gai_strerror(rc)));
    }
    std::vector<std::string> addresses;
    for (auto* a = found; a; a = a->ai_next) {
      if (a->ai_family != AF_INET) continue;
      char text[INET_ADDRSTRLEN] = {};
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
      if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    return addresses;
  };
}

std::string_view built_in_host() { return ZARN_DISCOVERY_HOST; }

namespace {
// Shared by the discovery folder and uuid_file, so both settle on the same place, with the working
// directory as the fallback.
std::filesystem::path config_or_working(const paths::Env& env) {
  return paths::config_dir(env).value_or(env.working_dir);
}
}  // namespace

// Sets the folder and the host; the port, time-out and resolver stay as Discovery initialises
// them.
Discovery discovery(const paths::Env& env) {
  Discovery how;
  how.folder = config_or_working(env);
  how.host = std::string(built_in_host());
  return how;
}

std::filesystem::path uuid_file(const paths::Env& env) { return config_or_working(env) / uuid_file_name; }

// Expects address|port with an optional |code; further fields are ignored. A bad address, a bad
// port or a missing bar counts as Failure::Connection, as if no answer had come.
Outcome read_reply(std::string_view text) {
  std::vector<std::string_view> fields;
  // Empty text still yields one empty field, and a trailing bar adds another, so fields[0] exists
  // in the check below.
  for (std::string_view rest = text;;) {
    const auto bar = rest.find('|');
    fields.push_back(unicode::trim(rest.substr(0, bar)));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  if (fields.size() < 2 || !server_ip::is_ipv4(fields[0])) return std::unexpected(Failure::Connection);
  const auto port = parse_number(fields[1], 65535);
  if (!port) return std::unexpected(Failure::Connection);
  // The code decides before the port does.
  if (fields.size() >= 3 && parse_number(fields[2], 1L << 40) != found_code) return std::unexpected(Failure::Refused);
  if (*port == not_found_port) return std::unexpected(Failure::NotFound);
  return fmt::format("{}:{}", fields[0], *port);
}

Outcome find_pserver(const Discovery& how, std::string_view uuid, std::stop_token stop) {
  const auto address = discovery_address(how);
  if (!address) return std::unexpected(Failure::NoDiscoveryAddress);

  Connection connection(how.timeout, std::move(stop));
  // The lambda gives the steps one common error type, so a failure at any of them is logged in a
  // single place below.
  auto reply = [&]() -> std::expected<std::string, std::string> {
    if (auto ok = connection.connect(*address, how.port); !ok) return std::unexpected(ok.error());
    if (auto ok = connection.write_all(fmt::format("x1{}", uuid)); !ok) return std::unexpected(ok.error());
    auto head = connection.read_exact(2);
    if (!head) return std::unexpected(head.error());
    // Two bytes, high one first: 1 and 44 make 256 + 44 = 300. The casts keep bytes from 128 up
    // from turning negative where char is signed.
    const std::size_t length = static_cast<std::uint8_t>((*head)[0]) << 8 | static_cast<std::uint8_t>((*head)[1]);
    // Checked before read_exact allocates a buffer of that size.
    if (length > most_reply_bytes) return std::unexpected(fmt::format("reply of {} bytes", length));
    return connection.read_exact(length);
  }();
  if (!reply) {
    logger().warn("UUID server: {}", reply.error());
    return std::unexpected(Failure::Connection);
  }
  // Lossy, so invalid UTF-8 does not fail here; damaged fields are left for read_reply to turn
  // down.
  const auto text = unicode::from_utf8_lossy(
      zarn_client::ByteView(reinterpret_cast<const std::uint8_t*>(reply->data()), reply->size()));
  auto outcome = read_reply(text);
  if (!outcome && outcome.error() == Failure::Connection) {
    logger().warn("UUID server: a reply that does not read ({} bytes)", text.size());
  } else if (outcome) {
    logger().info("pserver {} found", zarn_client::client::session::printable(uuid));
  }
  return outcome;
}

// how and uuid are moved into the job, so the worker does not depend on objects of the caller.
std::expected<worker::Spawned<Outcome>, std::string> spawn_pserver_lookup(Discovery how, std::string uuid,
                                                                          const worker::Starter& starter) {
  return worker::spawn<Outcome>(
      "pserver lookup",
      [how = std::move(how), uuid = std::move(uuid)](worker::Sender<Outcome> send, std::stop_token stop) {
        auto outcome = find_pserver(how, uuid, stop);
        // A stopped lookup sends nothing. Without this test the receiver would get the
        // Failure::Connection that the interrupted wait produces.
        if (!stop.stop_requested()) send(std::move(outcome));
      },
      starter);
}

// Like spawn_pserver_lookup, but the different failures collapse into an empty optional, for a
// receiver that needs just the address.
std::expected<worker::Spawned<std::optional<std::string>>, std::string> spawn_pserver_address_lookup(
    Discovery how, std::string uuid, const worker::Starter& starter) {
  return worker::spawn<std::optional<std::string>>(
      "pserver lookup",
      [how = std::move(how), uuid = std::move(uuid)](worker::Sender<std::optional<std::string>> send,
                                                     std::stop_token stop) {
        auto outcome = find_pserver(how, uuid, stop);
        if (!stop.stop_requested()) send(outcome ? std::optional(std::move(*outcome)) : std::nullopt);
      },
      starter);
}

}  // namespace zarn_3d::pserver
