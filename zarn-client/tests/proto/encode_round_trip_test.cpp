// The server's writer against the client's reader: every message kind, with
// random fields, written and read back must compare equal. A field the writer
// puts in the wrong place, or the reader takes from the wrong one, shows here
// for every kind at once.

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <type_traits>
#include <string>
#include <utility>

#include <support/random_messages.hpp>
#include <support/server_messages.hpp>
#include <zarn_client/proto/msg/decode.hpp>
#include <zarn_client/proto/msg/player.hpp>
#include <zarn_client/proto/msg/text.hpp>

namespace zarn_client::proto::msg {
namespace {

using frame::FrameKind;

using support::random_message;
using Rng = support::MessageRng;

TEST(ServerWriter, EveryKindWithRandomFieldsReadsBackEqual) {
  for (std::size_t index = 0; index < server_message_count; ++index) {
    Rng r(static_cast<std::uint32_t>(7919 * index + 1));
    for (int round = 0; round < 200; ++round) {
      auto sent = random_message(index, r);
      auto body = support::encode_message(sent);
      auto back = decode(body.kind, body.body);
      ASSERT_EQ(back, sent) << support::message_name(index) << " round " << round << "\nsent " << debug_form(sent)
                            << "\nread " << debug_form(back);
    }
  }
}

// At the bounds (every value 0, every value at its most) each kind still
// reads back equal; one past the ranges the writer still writes every kind
// and the reader still reads a message from it.
TEST(ServerWriter, EveryKindAtTheBoundsIsWritten) {
  using Bound = support::MessageRng::Bound;
  for (std::size_t index = 0; index < server_message_count; ++index) {
    for (const Bound bound : {Bound::Zero, Bound::Most, Bound::OnePast}) {
      auto r = Rng::at(bound);
      auto sent = random_message(index, r);
      ASSERT_EQ(sent.index(), index);
      auto body = support::encode_message(sent);
      auto back = decode(body.kind, body.body);
      if (bound == Bound::OnePast) {
        // A kind byte one past its range may name a sibling of the same
        // opcode (a countdown's code past 255 wraps to a square's): any
        // message read back is the answer, as long as one is.
        EXPECT_LT(back.index(), server_message_count) << support::message_name(index);
      } else {
        EXPECT_EQ(back, sent) << support::message_name(index) << " at bound " << static_cast<int>(bound) << "\nsent "
                              << debug_form(sent) << "\nread " << debug_form(back);
      }
    }
  }
}

// The frame the server sends goes through the client's frame cutting and
// deciphering too: the counter byte of C3/C4 and the C2 size field included.
TEST(ServerWriter, WholeFramesOfEveryFrameKindReadBackEqual) {
  support::ServerCodec codec;
  Rng r(5);
  const std::size_t samples[] = {7, 35, 43, 0, 112};  // a C3, a C2, a C4, a C2 build answer, a C1 terrain change
  for (auto index : samples) {
    for (int round = 0; round < 50; ++round) {
      auto sent = random_message(index, r);
      auto bytes = support::message_frame(codec, sent);
      auto cut = frame::cut_frame(bytes, codec.keys());
      EXPECT_EQ(cut.consumed, bytes.size()) << support::message_name(index);
      ASSERT_TRUE(cut.frame.has_value() && cut.frame->has_value()) << support::message_name(index);
      EXPECT_EQ(cut.frame->value().kind, support::encode_message(sent).kind);
      EXPECT_EQ(decode(cut.frame->value()), sent) << support::message_name(index) << " round " << round;
    }
  }
}

}  // namespace
}  // namespace zarn_client::proto::msg
