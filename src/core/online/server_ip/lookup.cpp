#include <zarn_3d/core/online/server_ip.hpp>

#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include <zarn_client/values/printable.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/unicode.hpp>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/config/text_file.hpp>

#ifndef ZARN_WEB_HOST
#define ZARN_WEB_HOST ""
#endif

namespace zarn_3d::server_ip {

namespace fs = std::filesystem;
namespace unicode = zarn_client::unicode;

namespace {

spdlog::logger& logger() { return zarn_client::log::get(log_target); }

class SystemClock final : public Clock {
 public:
  fs::file_time_type now() const override { return fs::file_time_type::clock::now(); }
  bool wait(std::chrono::seconds span, std::stop_token stop) override {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_for(lock, stop, span, [] { return false; });
    return !stop.stop_requested();
  }
};

bool is_decimal_byte(std::string_view part) {
  if (part.empty() || part.size() > 3) return false;
  if (part.size() > 1 && part[0] == '0') return false;
  int value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 255;
}

// The cache file's age, when the file has a time that lies in the past.
std::optional<fs::file_time_type::duration> age_of(const fs::path& file, const Clock& clock) {
  std::error_code ec;
  const auto written = fs::last_write_time(file, ec);
  if (ec) return std::nullopt;
  const auto age = clock.now() - written;
  if (age < fs::file_time_type::duration::zero()) return std::nullopt;
  return age;
}

std::string with_port(std::string_view address) { return fmt::format("{}:{}", address, game_port); }

// Creates or replaces the file with the text.
std::expected<void, std::string> write_file(const fs::path& path, std::string_view text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::unexpected(std::generic_category().message(errno));
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int write_error = errno;
  if (std::fclose(file) != 0 && written) return std::unexpected(std::generic_category().message(errno));
  if (!written) return std::unexpected(std::generic_category().message(write_error));
  return {};
}

}  // namespace

std::string_view first_line(std::string_view text) {
  if (auto end = text.find('\n'); end != std::string_view::npos) {
    text = text.substr(0, end);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  }
  return unicode::trim(text);
}

std::string_view clip(std::string_view text, std::size_t chars) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < chars && pos < text.size(); ++n) unicode::next(text, pos);
  return text.substr(0, pos);
}

bool is_ipv4(std::string_view text) {
  for (int part = 0; part < 4; ++part) {
    const auto dot = text.find('.');
    const bool last = part == 3;
    if (last != (dot == std::string_view::npos)) return false;
    if (!is_decimal_byte(text.substr(0, dot))) return false;
    if (!last) text.remove_prefix(dot + 1);
  }
  return true;
}

std::optional<std::string> parse_scrambled_address(std::string_view line) {
  const auto bytes = data::descramble_address(data::address_key, line);
  if (!bytes) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < text.size(); ++chars) {
    bool ok = true;
    unicode::next(text, pos, &ok);
    if (!ok) return std::nullopt;
  }
  if (chars > 15 || !is_ipv4(text)) return std::nullopt;
  return std::string(text);
}

std::shared_ptr<Clock> system_clock() { return std::make_shared<SystemClock>(); }

std::string AddressLookup::url() const { return fmt::format("https://{}{}", web_host, address_url_path); }

std::string_view built_in_web_host() { return ZARN_WEB_HOST; }

AddressLookup address_lookup(const paths::Env& env) {
  AddressLookup how;
  if (auto dir = paths::config_dir(env)) {
    how.cache_file = *dir / cache_file_name;
  } else {
    how.cache_file = env.in_working_dir(cache_file_name);
  }
  how.web_host = std::string(built_in_web_host());
  return how;
}

std::optional<std::string> lookup_server_address(const AddressLookup& how, bool use_cache, std::stop_token stop) {
  std::optional<std::string> fallback;
  if (auto cached = text_file::read(how.cache_file)) fallback = parse_scrambled_address(first_line(*cached));

  if (use_cache && fallback) {
    if (auto age = age_of(how.cache_file, *how.clock); age && *age <= freshest_cache) return with_port(*fallback);
  }

  const auto url = how.url();
  auto fetched = how.web_host.empty() ? std::unexpected(std::string("no web host in this build"))
                                      : fetch_text(url, how.ca_file, how.timeout, stop);
  if (fetched) {
    const auto line = first_line(fetched->text);
    // A line running past what was read is longer than any address line.
    const bool whole = !fetched->cut || fetched->text.find('\n') != std::string::npos;
    if (auto address = whole ? parse_scrambled_address(line) : std::nullopt) {
      if (auto saved = write_file(how.cache_file, line); !saved) {
        logger().warn("cannot save {}: {}", how.cache_file.string(), saved.error());
      }
      logger().info("server IP from {}", url);
      return with_port(*address);
    }
    logger().warn("{} gave no IP: {}", url, zarn_client::client::session::printable(clip(line, 48)));
  } else {
    logger().warn("cannot fetch {}: {}", url, zarn_client::client::session::printable(fetched.error()));
  }
  if (fallback) return with_port(*fallback);
  return std::nullopt;
}

void server_address_thread(const AddressLookup& how, AddressSender send, std::stop_token stop) {
  while (!stop.stop_requested()) {
    auto address = lookup_server_address(how, true, stop);
    if (stop.stop_requested()) return;
    const bool found = address.has_value();
    if (!send(std::move(address)) || found) return;
    if (!how.clock->wait(retry_wait, stop)) return;
  }
}

void server_address_once(const AddressLookup& how, AddressSender send, std::stop_token stop) {
  auto address = lookup_server_address(how, false, stop);
  if (!stop.stop_requested()) send(std::move(address));
}

}  // namespace zarn_3d::server_ip
