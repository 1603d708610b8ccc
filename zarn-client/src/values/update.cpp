#include <zarn_client/values/update.hpp>

#include <fmt/format.h>

namespace zarn_client::client {

namespace {
constexpr std::string_view header = "Skyloom-update-v1\n";

void put_be(Bytes& out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

std::string_view update_platform() { return "windows-x86_64"; }

Bytes update_request(std::string_view platform, const std::array<std::uint16_t, 3>& version,
                     std::uint32_t build, const std::array<std::uint8_t, 32>& id) {
  Bytes out;
  out.reserve(header.size() + platform.size() + 43);
  // g++ 12 inlines the insert and warns wrongly on its reallocating path: it
  // takes the copy of the elements after end() (there are none) for a write
  // past the new buffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  out.insert(out.end(), header.begin(), header.end());
#pragma GCC diagnostic pop
  out.insert(out.end(), platform.begin(), platform.end());
  out.push_back(0x0A);
  for (auto v : version) put_be(out, v, 2);
  put_be(out, build, 4);
  out.insert(out.end(), id.begin(), id.end());
  return out;
}

Bytes update_request_for(const BuildInfo& info, std::string_view platform) {
  return update_request(platform, info.version, info.build, info.id);
}

std::string to_string(const UpdateError& e) {
  using K = UpdateError::Kind;
  switch (e.kind) {
    case K::NotConnected: return "not connected";
    case K::NoReply: return "no answer";
    case K::Gone: return "the build is gone";
    case K::Busy: return fmt::format("busy, retry in {} ms", e.retry.count());
    case K::BadRequest: return "bad request";
    case K::Stopped: return "client stopped";
  }
  return "";
}

std::string debug_form(const UpdateError& e) {
  using K = UpdateError::Kind;
  switch (e.kind) {
    case K::NotConnected: return "NotConnected";
    case K::NoReply: return "NoReply";
    case K::Gone: return "Gone";
    case K::Busy: return fmt::format("Busy({}ms)", e.retry.count());
    case K::BadRequest: return "BadRequest";
    case K::Stopped: return "Stopped";
  }
  return "";
}

}  // namespace zarn_client::client
