#pragma once

// The update request the library can build, and the error of the two
// build-channel requests.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>
#include <zarn_client/forms.hpp>

namespace zarn_client::client {

struct BuildInfo {
  std::array<std::uint16_t, 3> version{};
  std::uint32_t build = 0;
  std::array<std::uint8_t, 32> id{};
  friend bool operator==(const BuildInfo&, const BuildInfo&) = default;
};

// "windows-x86_64".
std::string_view update_platform();

// "Skyloom-update-v1\n", the platform, "\n", the three version numbers u16 BE,
// the build u32 BE and the 32 identifier bytes.
Bytes update_request(std::string_view platform, const std::array<std::uint16_t, 3>& version,
                     std::uint32_t build, const std::array<std::uint8_t, 32>& id);
Bytes update_request_for(const BuildInfo& info, std::string_view platform);

struct UpdateError {
  enum class Kind : std::uint8_t { NotConnected, NoReply, Gone, Busy, BadRequest, Stopped };
  Kind kind = Kind::NotConnected;
  std::chrono::milliseconds retry{0};  // Busy: how long to wait before asking again

  constexpr UpdateError(Kind k = Kind::NotConnected) : kind(k) {}
  static UpdateError busy(std::chrono::milliseconds retry) {
    UpdateError e(Kind::Busy);
    e.retry = retry;
    return e;
  }
  friend bool operator==(const UpdateError&, const UpdateError&) = default;
};
std::string to_string(const UpdateError& e);
std::string debug_form(const UpdateError& e);  // Busy(500ms)

}  // namespace zarn_client::client

ZARN_DISPLAY(zarn_client::client::UpdateError);
