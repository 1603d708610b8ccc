// Every message decodes from its shortest body; one byte less is not that
// message any more.

#include <gtest/gtest.h>

#include <set>

#include <support/server_messages.hpp>
#include <zarn_client/net/frame.hpp>
#include <zarn_client/proto/msg/decode.hpp>

#include "msg_support.hpp"

namespace zarn_client::proto::msg {
namespace {

using frame::FrameKind;
using testing::B;

constexpr std::size_t not_understood = 113;

struct MinCase {
  std::size_t index;  // the message
  FrameKind kind;
  Bytes body;                           // the shortest body
  std::size_t shorter = not_understood;  // what one byte less gives
};

B head(std::size_t n, std::initializer_list<int> lead) { return std::move(B(n).put(0, lead)); }

std::vector<MinCase> min_cases() {
  using K = FrameKind;
  return {
      {0, K::C2, head(9, {0xFA, 0x01, 0x00})},
      {0, K::C2, head(151, {0xFA, 0x01, 0x01})},
      {1, K::C2, head(11, {0xFA, 0x02})},
      {2, K::C1, head(5, {0xF1, 0x00})},
      {3, K::C1, head(3, {0xF1, 0x01})},
      {4, K::C1, head(5, {0xF3, 0x00})},
      {5, K::C1, head(3, {0xF3, 0x01})},
      {6, K::C1, head(3, {0xF3, 0x02})},
      {7, K::C3, head(7, {0x00, 0xF3, 0x03})},
      {8, K::C3, head(4, {0x00, 0xF1, 0x02, 0x01})},
      {9, K::C3, head(6, {0x00, 0x1C})},
      {10, K::C3, head(6, {0x00, 0xF3, 0x04})},
      {11, K::C1, head(4, {0x26, 0xFF})},
      {12, K::C1, head(4, {0x26, 0xFE})},
      {13, K::C1, head(4, {0x27, 0xFF})},
      {14, K::C1, head(4, {0x27, 0xFE})},
      {15, K::C1, head(5, {0xD9})},
      {16, K::C3, head(6, {0x00, 0x16})},
      {17, K::C1, head(10, {0xF3, 0x05})},
      {18, K::C1, head(6, {0xF3, 0x06, 0x14})},
      {19, K::C1, head(5, {0xA9, 0x01})},
      {20, K::C1, head(5, {0xA7, 0x00, 0x03})},
      {21, K::C1, head(7, {0xA8, 0x00})},
      {22, K::C1, head(4, {0xF3, 0x11})},
      {23, K::C1, head(6, {0xF3, 0x11, 0xFE}), 22},  // under 6 bytes: always a skill list
      {24, K::C1, head(6, {0xF3, 0x11, 0xFF}), 22},
      {25, K::C1, head(12, {0xF3, 0x30})},
      {26, K::C3, head(8, {0x00, 0x1E})},
      {27, K::C3, head(7, {0x00, 0x19})},
      {28, K::C1, head(5, {0xBA})},
      {29, K::C1, head(4, {0x48})},
      {30, K::C1, head(4, {0x1B})},
      {31, K::C1, head(5, {0x18})},
      {32, K::C1, head(10, {0x25})},
      {33, K::C1, head(11, {0x0D})},
      {34, K::C1, head(11, {0x0D, 0x0A, 0x01})},
      {35, K::C2, head(2, {0x12})},
      {36, K::C2, head(2, {0x13})},
      {37, K::C2, head(2, {0x1F})},
      {38, K::C1, head(3, {0xF3, 0x20})},
      {39, K::C1, head(3, {0x17})},
      {40, K::C2, head(2, {0x20})},
      {41, K::C2, head(2, {0x21})},
      {42, K::C3, head(3, {0x00, 0x22, 0xFF})},
      {42, K::C3, head(7, {0x00, 0x22, 0xFE})},
      {42, K::C3, head(10, {0x00, 0x22, 0x0C})},
      {43, K::C4, head(4, {0x00, 0xF3, 0x10})},
      {44, K::C1, head(2, {0x28})},
      {45, K::C1, head(3, {0x2A})},
      {46, K::C1, head(10, {0xF3, 0x14})},
      {47, K::C1, head(3, {0x42})},
      {48, K::C1, head(1, {0x43})},
      {49, K::C1, head(2, {0x44})},
      {50, K::C2, head(3, {0x31, 0x00})},
      {51, K::C2, head(3, {0x31, 0x03})},
      {52, K::C2, head(3, {0x31, 0x05})},
      {53, K::C3, head(3, {0x00, 0x30, 0x02})},
      {54, K::C3, head(3, {0x00, 0x30, 0x13})},
      {55, K::C1, head(2, {0x86})},
      {56, K::C1, head(2, {0x32, 0xFF})},
      {56, K::C1, head(9, {0x32, 0x0C})},
      {57, K::C1, head(1, {0x33})},
      {58, K::C1, head(6, {0x34})},
      {59, K::C1, head(10, {0x81, 0x01})},
      {60, K::C3, head(4, {0x00, 0x24})},
      {61, K::C1, head(5, {0xD7})},
      {62, K::C1, head(2, {0x14})},
      {63, K::C1, head(5, {0xF3, 0x08})},
      {64, K::C1, head(11, {0x00})},
      {65, K::C1, head(11, {0x02})},
      {66, K::C1, head(5, {0x0E})},
      {67, K::C1, head(4, {0x29})},
      {68, K::C1, head(16, {0xFB, 0x01})},
      {69, K::C1, head(7, {0xFB, 0x02})},
      {70, K::C1, head(4, {0xF3, 0x40})},
      {71, K::C1, head(2, {0x9A})},
      {72, K::C1, head(11, {0x9B, 0x00})},
      {73, K::C1, head(2, {0x92, 0x03})},
      {74, K::C1, head(27, {0x93, 0x00, 0xFF}), 78},  // too short for a castle result: a square result
      {75, K::C1, head(2, {0x90})},
      {76, K::C1, head(3, {0x91, 0x00})},
      {77, K::C1, head(2, {0x92, 0x02})},
      {78, K::C1, head(3, {0x93})},
      {79, K::C1, head(5, {0x91, 0x04}), 76},  // 3 or 4 bytes: an event time
      {80, K::C1, head(3, {0xAF, 0x01})},
      {81, K::C1, head(8, {0x9B, 0x0A})},
      {82, K::C1, head(27, {0x93, 0x00, 0xFE}), 78},
      {83, K::C3, head(12, {0x00, 0x36})},
      {84, K::C1, head(14, {0x37, 0x01})},
      {85, K::C1, head(9, {0x39})},
      {86, K::C1, head(2, {0x38})},
      {87, K::C1, head(2, {0x3A, 0x01})},
      {88, K::C1, head(6, {0x3B})},
      {89, K::C1, head(2, {0x3C})},
      {90, K::C1, head(2, {0x37, 0x00})},
      {91, K::C1, head(2, {0x3D})},
      {92, K::C2, head(2, {0x65})},
      {93, K::C1, head(55, {0x66})},
      {94, K::C1, head(3, {0x5D})},
      {95, K::C2, head(21, {0x52})},
      {96, K::C1, head(1, {0x54})},
      {97, K::C1, head(1, {0x55})},
      {98, K::C1, head(1, {0x56})},
      {99, K::C1, head(3, {0x50})},
      {100, K::C1, head(2, {0x51})},
      {101, K::C1, head(3, {0x40})},
      {102, K::C1, head(2, {0x41})},
      {103, K::C2, head(4, {0xC0})},
      {104, K::C1, head(13, {0xC1})},
      {105, K::C1, head(11, {0xC2})},
      {106, K::C1, head(12, {0xC3})},
      {107, K::C1, head(12, {0xC4})},
      {108, K::C1, head(6, {0xC5})},
      {109, K::C1, head(77, {0xC6})},
      {110, K::C2, head(25, {0xC7})},
      {111, K::C1, head(4, {0xC8})},
      {112, K::C1, head(5, {0x46})},
  };
}

TEST(DecodeMinimal, EveryMessageDecodesFromItsShortestBodyAndNotFromOneByteLess) {
  std::set<std::size_t> seen;
  for (const auto& c : min_cases()) {
    auto what = std::string(support::message_name(c.index)) + " " + frame::hex(c.body);
    auto full = decode(c.kind, c.body);
    EXPECT_EQ(full.index(), c.index) << what << " gave " << debug_form(full);
    Bytes shorter(c.body.begin(), c.body.end() - 1);
    auto cut = decode(c.kind, shorter);
    EXPECT_EQ(cut.index(), c.shorter) << what << " cut gave " << debug_form(cut);
    if (c.shorter == not_understood) {
      // the code survives when the cut body still holds it
      auto code_at = (c.kind == FrameKind::C3 || c.kind == FrameKind::C4) ? 1u : 0u;
      std::uint8_t code = shorter.size() > code_at ? shorter[code_at] : 0;
      EXPECT_EQ(std::get<NotUnderstood>(cut), (NotUnderstood{c.kind, code})) << what;
    }
    seen.insert(c.index);
  }
  for (std::size_t i = 0; i < not_understood; ++i) EXPECT_TRUE(seen.count(i)) << support::message_name(i);
}

TEST(DecodeMinimal, NamesFollowTheVariantOrder) {
  EXPECT_EQ(name(ServerMessage{std::in_place_index<0>}), "BuildAnswer");
  EXPECT_EQ(name(ServerMessage{std::in_place_index<20>}), "RavenStance");
  EXPECT_EQ(name(ServerMessage{std::in_place_index<61>}), "Walked");
  EXPECT_EQ(name(ServerMessage{std::in_place_index<113>}), "NotUnderstood");
  EXPECT_EQ(name(ServerMessage{Chat{}}), "Chat");
  // every debug form opens with the message's own name
  for (std::size_t i = 0; i < server_message_count; ++i) {
    ServerMessage m = decode(FrameKind::C1, {});
    // build a default value of alternative i
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((I == i ? (m = std::variant_alternative_t<I, ServerMessage>{}, 0) : 0), ...);
    }(std::make_index_sequence<server_message_count>{});
    EXPECT_EQ(m.index(), i);
    EXPECT_EQ(debug_form(m).rfind(std::string(name(m)), 0), 0u) << debug_form(m);
  }
}

}  // namespace
}  // namespace zarn_client::proto::msg
