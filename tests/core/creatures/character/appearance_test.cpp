/*
 * Checks how decode_appearance unpacks an appearance block and a class byte into gear slots. The
 * first two tests fix the extremes: a zeroed block, and a block carrying the marks for empty
 * places. The table test then sets a few bytes per case and compares the one slot those bytes
 * should change.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/creatures/character/appearance.hpp>

namespace zarn_3d::character {
namespace {

GearSlot item(std::uint8_t group, std::uint8_t index, std::uint8_t level = 0) {
  return GearSlot{1, group, index, level, 0, 0};
}

TEST(DecodeAppearance, AllZeroIsEveryPieceAtIndexZero) {
  const Gear g = decode_appearance(AppearanceBlock{}, 0);
  EXPECT_EQ(g.slots[slot::right_hand], item(0, 0));
  EXPECT_EQ(g.slots[slot::left_hand], item(0, 0));
  EXPECT_EQ(g.slots[slot::helm], item(7, 0));
  EXPECT_EQ(g.slots[slot::armour], item(8, 0));
  EXPECT_EQ(g.slots[slot::pants], item(9, 0));
  EXPECT_EQ(g.slots[slot::gloves], item(10, 0));
  EXPECT_EQ(g.slots[slot::boots], item(11, 0));
  EXPECT_EQ(g.slots[slot::wings], item(12, 0));
  EXPECT_EQ(g.slots[slot::pet], GearSlot{});
}

TEST(DecodeAppearance, TheEmptyMarksLeaveEverySlotAbsent) {
  AppearanceBlock a{};
  // Zero bytes mean index 0 of a group, so absence needs marks of its own. The 0x0C in byte 4
  // gives no wings here because byte 8 stays zero; the table below pairs the same value with a
  // non-zero byte 8 and gets wings.
  a[11] = 0x10;
  a[12] = 0x1F;
  a[13] = 0xFF;
  a[14] = 0xFF;
  a[4] = 0x0C;
  for (const auto& s : decode_appearance(a, 0x80).slots) EXPECT_EQ(s, GearSlot{});
}

TEST(DecodeAppearance, PiecesCarryTheirIndexLevelAndOptionBits) {
  struct Case {
    const char* what;
    AppearanceBlock block;
    std::uint8_t class_byte;
    std::size_t slot;
    GearSlot expected;
  };
  auto with = [](std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    AppearanceBlock a{};
    for (auto [at, v] : bytes) a[at] = v;
    return a;
  };
  // Levels are stored as codes: 0 gives level 0, 5 gives 11 and 7 gives 13. Hand groups sit in the
  // top three bits of their byte: 0x60 >> 5 = 3 in byte 11 for the right hand, 0xA0 >> 5 = 5 in
  // byte 12 for the left.
  const Case cases[] = {
      {"raven in the left hand of bit 7", with({{1, 5}, {12, 0xA0}}), 0x80, slot::left_hand, item(13, 5)},
      {"5-5 kept for another class", with({{1, 5}, {12, 0xA0}}), 0x60, slot::left_hand, item(5, 5)},
      {"level code 7 is level 13", with({{7, 7}}), 0, slot::right_hand, item(0, 0, 13)},
      {"right hand group and options", with({{0, 9}, {11, 0x60}, {9, 0x04}, {10, 0x04}}), 0, slot::right_hand,
       GearSlot{1, 3, 9, 0, 1, 1}},
      // helm index 3 + 16 + 2 x 32 = 83; level code (0xC0 >> 6) + 1 x 4 = 7
      {"helm from three places", with({{2, 0x30}, {8, 0x80}, {12, 0x02}, {7, 0xC0}, {6, 0x01}}), 0, slot::helm,
       item(7, 83, 13)},
      // gloves level code (0x80 >> 7) + (2 x 2) = 5
      {"gloves level from two bytes", with({{6, 0x80}, {5, 0x02}}), 0, slot::gloves, item(10, 0, 11)},
      {"wings 3 then 13-30", with({{4, 0x0C}, {8, 5}}), 0, slot::wings, item(13, 30)},
      {"wings 3 then 12-(s + 2)", with({{4, 0x0C}, {8, 2}}), 0, slot::wings, item(12, 4)},
      {"the third wing byte overrides", with({{4, 0x04}, {15, 0x08}}), 0, slot::wings, item(12, 37)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_appearance(c.block, c.class_byte).slots[c.slot], c.expected) << c.what;
  }
}

}  // namespace
}  // namespace zarn_3d::character
