/*
 * Checks the small lookups and conversions behind the messages: level brackets, gate areas,
 * headings, ticket runs, item codes and blanks. Each test calls free functions with plain values,
 * so the tests share no state and can run in any order. Inputs sit on both sides of a limit
 * wherever a lookup can come back empty.
 */
#include <gtest/gtest.h>

#include <zarn_client/proto/msg/helpers.hpp>

namespace zarn_client::proto::msg {
namespace {

// Classes sit in the top three bits of the class byte, giving 32, 96 and 128. The dl + 5 row below
// sets low bits as well.
constexpr std::uint8_t dk = 1 << 5, mg = 3 << 5, dl = 4 << 5;

TEST(Brackets, PickTheClassColumnAndTheFirstBracketHoldingTheLevel) {
  struct Row {
    EventRun run;
    std::uint8_t class_byte;
    std::uint16_t level;
    std::optional<std::uint8_t> bracket;
  };
  // Level 80 shows that the column matters: bracket 1 for dk, 2 for mg. A level under the first
  // bracket gives no value, while 65535 still lands in the last one.
  const Row rows[] = {
      {EventRun::Castle, dk, 80, 1},       {EventRun::Castle, mg, 80, 2},
      {EventRun::Castle, dk, 9, std::nullopt}, {EventRun::Castle, mg, 9, std::nullopt},
      {EventRun::Castle, dl + 5, 261, 6},  {EventRun::Castle, dk, 65535, 6},
      {EventRun::Square, dk, 400, 7},      {EventRun::Square, mg, 311, 7},
      {EventRun::Square, 0, 15, 1},        {EventRun::Fortress, mg, 15, 1},
      {EventRun::Fortress, dk, 14, std::nullopt}, {EventRun::Fortress, dk, 131, 2},
  };
  for (const auto& r : rows)
    EXPECT_EQ(bracket_of(r.run, r.class_byte, r.level), r.bracket)
        << int(r.run) << " " << int(r.class_byte) << " " << r.level;
  EXPECT_EQ(brackets(EventRun::Square, mg).size(), 7u);
}

TEST(GateAreas, FindTheAreaOfTheTileOnItsMap) {
  auto g = gate_area_at(0, 122, 232);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->gate, 1);
  EXPECT_EQ(g->target_map, 1);
  EXPECT_EQ(gate_area_at(0, 120, 232), std::nullopt);
  EXPECT_EQ(gate_area_at(1, 122, 232), std::nullopt);
  EXPECT_EQ(gate_area_at(72, 113, 218)->gate, 250);
}

TEST(Heading, IsTheAngleInStepsOf256AndWrapsAFullTurn) {
  EXPECT_EQ(heading_of(0, -1), 0);
  EXPECT_EQ(heading_of(1, 0), 64);
  EXPECT_EQ(heading_of(0, 1), 128);
  EXPECT_EQ(heading_of(-1, 0), 192);
  EXPECT_EQ(heading_of(1, -1), 32);
  EXPECT_EQ(heading_of(-0.001f, -1), 0);  // 359.94 degrees rounds to 256: a full turn
  EXPECT_EQ(heading_of(0, 0), std::nullopt);
}

// The run is the item index less 17 for castle tickets and less 10 for square ones. Index 17
// therefore means run 7 in one and nothing in the other.
TEST(Tickets, GiveTheirRunsByItemIndex) {
  EXPECT_EQ(castle_ticket_run(18), 1);
  EXPECT_EQ(castle_ticket_run(23), 6);
  EXPECT_EQ(castle_ticket_run(24), std::nullopt);
  EXPECT_EQ(castle_ticket_run(17), std::nullopt);
  EXPECT_EQ(square_ticket_run(11), 1);
  EXPECT_EQ(square_ticket_run(17), 7);
  EXPECT_EQ(square_ticket_run(10), std::nullopt);
}

TEST(SmallHelpers, EventItemCodeAndBlanks) {
  EXPECT_EQ(event_item_code(5), 0x06000501u);
  EXPECT_EQ(event_item_code(7), 0x06010701u);
  EXPECT_TRUE(is_blank(U' '));
  EXPECT_TRUE(is_blank(U'\t'));
  EXPECT_FALSE(is_blank(U'\n'));
  EXPECT_FALSE(is_blank(U'\u3000'));
}

}  // namespace
}  // namespace zarn_client::proto::msg
