/*
 * Pins the client's configuration defaults and limits, the texts of its errors, the roam mode
 * syntax and the byte layout of the update request. The configuration tests start from one valid
 * configuration and change a field or two, so a failure can be traced to that change. Expected
 * messages are compared in full, because they quote the offending value back to the user.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include <zarn_client/proto/config.hpp>
#include <zarn_client/values/roam.hpp>
#include <zarn_client/values/update.hpp>

namespace zarn_client::client {
namespace {

// Passes check() as it stands, so any error seen in a test comes from what the test changed.
ClientConfig base() { return ClientConfig::make("127.0.0.1:55901", "tester", "pass1234"); }

TEST(ClientConfig, MakeGivesTheLibraryDefaults) {
  auto c = base();
  EXPECT_EQ(c.server, "127.0.0.1:55901");
  EXPECT_EQ(c.username, "tester");
  EXPECT_EQ(c.password.reveal(), "pass1234");
  EXPECT_EQ(c.data_dir, "data");
  EXPECT_EQ(c.character, std::nullopt);
  // MsRange includes both ends: it prints as 500..=1500, and a range such as 7 to 7 is valid and
  // holds one value.
  EXPECT_EQ(c.pause_ms, (MsRange{500, 1500}));
  EXPECT_EQ(c.step_ms, 330u);
  EXPECT_EQ(c.swing_ms, 800u);
  EXPECT_EQ(c.packet_steps, 4u);
  EXPECT_EQ(c.kick_pause_secs, 300u);
  EXPECT_EQ(c.status_secs, 60u);
  EXPECT_EQ(c.ping_secs, 0u);
  EXPECT_EQ(c.pause_one_in, 20u);
  EXPECT_FALSE(c.wait_for_pick);
  EXPECT_FALSE(c.trace_frames);
  EXPECT_EQ(c.create_class, 1);
  EXPECT_FALSE(c.item_attrs || c.monsters || c.item_flags || c.terrain_files);
  EXPECT_TRUE(c.check());
}

// Limits are tried on both sides: swing_ms fails at 199 and passes at 200, step_ms passes at
// max_step_ms and fails one above it, at 10001. The rows with two or three broken fields show the
// order: the name before packet_steps, that before swing_ms, and both swing_ms and pause_ms before
// step_ms.
TEST(ClientConfig, CheckReturnsTheFirstBrokenRule) {
  struct Case {
    // Changes a fresh copy of base(), so no row sees the changes of another.
    std::function<void(ClientConfig&)> change;
    std::string message;  // empty: passes
  };
  const std::vector<Case> cases = {
      {[](ClientConfig& c) { c.character = "0123456789"; }, "character name 0123456789: is all digits"},
      {[](ClientConfig& c) { c.character = "Hero"; }, ""},
      {[](ClientConfig& c) { c.packet_steps = 0; }, "packet_steps 0 is outside 1..=15"},
      {[](ClientConfig& c) { c.packet_steps = 16; }, "packet_steps 16 is outside 1..=15"},
      {[](ClientConfig& c) { c.packet_steps = 1; }, ""},
      {[](ClientConfig& c) { c.packet_steps = 15; }, ""},
      {[](ClientConfig& c) { c.swing_ms = 199; }, "swing_ms 199 is faster than any client"},
      {[](ClientConfig& c) { c.swing_ms = 200; }, ""},
      {[](ClientConfig& c) { c.pause_ms = {5, 4}; }, "pause_ms 5..=4 is empty"},
      {[](ClientConfig& c) { c.pause_ms = {7, 7}; }, ""},
      {[](ClientConfig& c) { c.step_ms = 49; }, "step_ms 49 is faster than any client"},
      {[](ClientConfig& c) { c.step_ms = 50; }, ""},
      {[](ClientConfig& c) { c.step_ms = max_step_ms; }, ""},
      {[](ClientConfig& c) { c.step_ms = max_step_ms + 1; }, "step_ms 10001 is slower than any client"},
      {[](ClientConfig& c) { c.step_ms = UINT64_MAX; }, "step_ms 18446744073709551615 is slower than any client"},
      // Order: each earlier rule wins over every later one.
      {[](ClientConfig& c) { c.swing_ms = 1; c.step_ms = 1; }, "swing_ms 1 is faster than any client"},
      {[](ClientConfig& c) { c.character = ""; c.packet_steps = 0; c.swing_ms = 1; }, "character name : empty"},
      {[](ClientConfig& c) { c.packet_steps = 99; c.swing_ms = 1; }, "packet_steps 99 is outside 1..=15"},
      {[](ClientConfig& c) { c.pause_ms = {2, 1}; c.step_ms = 1; }, "pause_ms 2..=1 is empty"},
  };
  for (const auto& k : cases) {
    auto c = base();
    k.change(c);
    auto r = c.check();
    if (k.message.empty()) {
      EXPECT_TRUE(r) << r.error();
    } else {
      ASSERT_FALSE(r) << k.message;
      EXPECT_EQ(r.error(), k.message);
    }
  }
}

// The debug form is the one likely to end up in a log. The password must not appear anywhere in
// it, while the other fields stay readable; the search for the hidden marker proves that the field
// is masked and not just left out.
TEST(ClientConfig, NoFormShowsThePassword) {
  auto c = base();
  c.character = "Hero";
  auto form = debug_form(c);
  EXPECT_EQ(form.find("pass1234"), std::string::npos) << form;
  EXPECT_NE(form.find("password: <hidden>"), std::string::npos) << form;
  EXPECT_NE(form.find("username: \"tester\""), std::string::npos) << form;
  EXPECT_NE(form.find("pause_ms: \"500..=1500\""), std::string::npos) << form;
}

// A stop has an optional reason: without one the display form ends after "client stopped", and the
// debug form shows None instead of an empty text.
TEST(ClientError, FormsCarryTheMessageOrReason) {
  auto config = ClientError::config("swing_ms 1 is faster than any client");
  EXPECT_EQ(fmt::format("{}", config), "bad client config: swing_ms 1 is faster than any client");
  EXPECT_EQ(debug_form(config), "Config(\"swing_ms 1 is faster than any client\")");
  EXPECT_EQ(to_string(ClientError::stopped()), "client stopped");
  EXPECT_EQ(debug_form(ClientError::stopped()), "Stopped(None)");
  EXPECT_EQ(to_string(ClientError::stopped("gave up")), "client stopped: gave up");
  EXPECT_EQ(debug_form(ClientError::stopped("gave up")), "Stopped(Some(\"gave up\"))");
}

// Words must match exactly, including case. The number may have a plus sign and leading zeros, so
// "+7" and "007" both give 7, but it has to fit 1 to 255. Zero has a message of its own, and a
// number of twenty digits is refused like 256 instead of wrapping round. The error quotes just the
// part after the colon.
TEST(RoamMode, ParsesTheThreeFormsExactly) {
  struct Case {
    std::string text;
    std::optional<RoamMode> mode;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"safe", RoamMode::safe(), ""},
      {"still", RoamMode::still(), ""},
      {"radius:1", RoamMode::around(1), ""},
      {"radius:255", RoamMode::around(255), ""},
      {"radius:+7", RoamMode::around(7), ""},
      {"radius:007", RoamMode::around(7), ""},
      {"radius:0", std::nullopt, "radius must be at least 1"},
      {"radius:256", std::nullopt, "bad radius 256, want 1..=255"},
      {"radius:99999999999999999999", std::nullopt, "bad radius 99999999999999999999, want 1..=255"},
      {"radius:", std::nullopt, "bad radius , want 1..=255"},
      {"radius:+", std::nullopt, "bad radius +, want 1..=255"},
      {"radius:-", std::nullopt, "bad radius -, want 1..=255"},
      {"radius:-3", std::nullopt, "bad radius -3, want 1..=255"},
      {"radius:1x", std::nullopt, "bad radius 1x, want 1..=255"},
      {"Safe", std::nullopt, "unknown roam mode Safe, want safe, radius:N or still"},
      {"", std::nullopt, "unknown roam mode , want safe, radius:N or still"},
  };
  for (const auto& c : cases) {
    auto r = RoamMode::parse(c.text);
    if (c.mode) {
      ASSERT_TRUE(r) << c.text << ": " << r.error();
      EXPECT_EQ(*r, *c.mode) << c.text;
    } else {
      ASSERT_FALSE(r) << c.text;
      EXPECT_EQ(r.error(), c.error);
    }
  }
  // Printing gives back the form that parse() takes.
  EXPECT_EQ(fmt::format("{}", RoamMode::around(12)), "radius:12");
  EXPECT_EQ(to_string(RoamMode::safe()), "safe");
  EXPECT_EQ(to_string(RoamMode::still()), "still");
}

// The three ids map to 0, 1 and 2. The ids next to them on both sides give 255, which stands for
// none of the three.
TEST(EventNpcKind, NumbersTheThreeEventNpcs) {
  EXPECT_EQ(event_npc_kind(368), 0);
  EXPECT_EQ(event_npc_kind(369), 1);
  EXPECT_EQ(event_npc_kind(370), 2);
  EXPECT_EQ(event_npc_kind(367), 255);
  EXPECT_EQ(event_npc_kind(371), 255);
}

// Header line and platform line come first as text, then the three version numbers with two bytes
// each, a four-byte number and the 32 id bytes. Numbers go high byte first: 0x0203 becomes 2, 3.
TEST(UpdateRequest, LaysOutHeaderPlatformAndNumbers) {
  std::array<std::uint8_t, 32> id{};
  // The id bytes rise from 0xA0 to 0xBF, so a shifted, reversed or cut id would show.
  for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(0xA0 + i);
  auto bytes = update_request("linux", {1, 0x0203, 0xFFFF}, 0x01020304, id);
  std::string header = "Skyloom-update-v1\n";
  // 43 is the newline after the platform, 3 x 2 bytes of version, 4 bytes of number and 32 of id.
  ASSERT_EQ(bytes.size(), header.size() + 5 + 43);
  // The header has 18 bytes and "linux" with its newline 6, so the numbers begin at byte 24 and,
  // being 10 bytes long, end at 34.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 24), header + "linux\n");
  Bytes numbers(bytes.begin() + 24, bytes.begin() + 34);
  EXPECT_EQ(numbers, Bytes({0, 1, 2, 3, 0xFF, 0xFF, 1, 2, 3, 4}));
  EXPECT_EQ(Bytes(bytes.begin() + 34, bytes.end()), Bytes(id.begin(), id.end()));

  BuildInfo info{{1, 0x0203, 0xFFFF}, 0x01020304, id};
  // The shortcut from a BuildInfo must give the very same bytes.
  EXPECT_EQ(update_request_for(info, "linux"), bytes);
  EXPECT_EQ(update_platform(), "windows-x86_64");
}

}  // namespace
}  // namespace zarn_client::client
