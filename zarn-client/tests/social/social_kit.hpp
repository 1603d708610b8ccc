#pragma once

// Reading what a harnessed session wrote, for the party, guild, letter and
// event-run tests (they hand it messages with SessionHarness::deliver).

#include <vector>

#include <gtest/gtest.h>

#include <zarn_client/proto/msg/server_message.hpp>

#include <support/session_harness.hpp>

#include "client/handlers/dispatch.hpp"
#include "client/session.hpp"

namespace social_kit {

namespace zc = zarn_client::client;
using zarn_client::Bytes;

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
