#pragma once

// Feeding decoded server messages to a harnessed session, and reading what
// it wrote, for the party, guild, letter and event-run tests.

#include <optional>
#include <utility>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <gtest/gtest.h>

#include <zarn_client/client/session.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

#include <support/session_harness.hpp>

#include "../../src/client/handlers/dispatch.hpp"

namespace social_kit {

namespace zc = zarn_client::client;
using zarn_client::Bytes;

// Runs the message through the session's handlers to their end.
inline zc::Step deliver(support::SessionHarness& h, zarn_client::proto::msg::ServerMessage message) {
  std::optional<zc::Step> step;
  asio::co_spawn(
      h.io,
      [&]() -> asio::awaitable<void> { step = co_await h.session->apply_message(std::move(message)); },
      asio::detached);
  h.settle();
  EXPECT_TRUE(step.has_value()) << "the handler did not finish";
  return step ? std::move(*step) : zc::Step{};
}

// The bodies written since the last call, as the server reads them; C3 and
// C4 bodies lose their placeholder byte and padding is left as it is.
inline std::vector<support::ClientFrame> frames(support::SessionHarness& h) { return h.written(); }

// The C1 bodies written since the last call.
inline std::vector<Bytes> c1_bodies(support::SessionHarness& h) {
  std::vector<Bytes> out;
  for (auto& f : h.written()) {
    EXPECT_EQ(f.kind, zarn_client::proto::frame::FrameKind::C1);
    out.push_back(std::move(f.body));
  }
  return out;
}

}  // namespace social_kit
