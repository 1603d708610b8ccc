/*
 * Checks how the 18-byte appearance code and the entries around it decode into gear, hands, wings
 * and pet. Most tests start from a code filled with one value and change single bytes, so a result
 * can be traced to the byte that caused it. hands_of, wings_of and pet_of read parts of the code
 * that decode_appearance reads whole, and their answers must agree where they overlap. The last
 * tests cover the seen-player entry, which embeds such a code, and the gear change, which packs
 * its item differently.
 */
#include <gtest/gtest.h>

#include <zarn_client/proto/msg/player.hpp>

#include "msg_support.hpp"

namespace zarn_client::proto::msg {
namespace {

using testing::B;

AppearanceCode all(std::uint8_t v) {
  AppearanceCode s;
  s.fill(v);
  return s;
}

TEST(Appearance, AllFFIsNoGearNoWingsAndPetFour) {
  auto s = all(0xFF);
  auto a = decode_appearance(s, 0);
  EXPECT_EQ(a, (Appearance{true, {}, {}, {}, {}, {}, {}, {}}));
  EXPECT_EQ(hands_of(s, 0), Hands{});
  EXPECT_EQ(wings_of(s), std::nullopt);
  EXPECT_EQ(pet_of(s), (GearCode{13, 4}));
}

// A hand's group is the top three bits of its own byte: s[11] = 0x40 gives 2 for the right and
// s[12] = 0x22 gives 1 for the left. The pet is 1 from the low two bits of s[4] = 0x71.
TEST(Appearance, DecodesEveryPieceFromItsBitsAndNibbles) {
  AppearanceCode s{0x10, 0x20, 0x53, 0x64, 0x71, 0x0D, 0xC5, 0x51, 0xA8,
                   0x84, 0x03, 0x40, 0x22, 0x31, 0x12, 0x00, 0x00, 0x00};
  auto a = decode_appearance(s, 0);
  EXPECT_TRUE(a.flag);
  EXPECT_EQ(a.right_hand, (GearPiece{true, false, 2, 16, 3}));
  EXPECT_EQ(a.left_hand, (GearPiece{false, true, 1, 32, 5}));
  EXPECT_EQ(a.helm, (GearPiece{true, false, 7, 85, 11}));
  EXPECT_EQ(a.armour, (GearPiece{false, false, 8, 99, 5}));
  EXPECT_EQ(a.pants, (GearPiece{false, false, 9, 54, 9}));
  EXPECT_EQ(a.gloves, (GearPiece{false, false, 10, 36, 7}));
  EXPECT_EQ(a.boots, (GearPiece{false, false, 11, 87, 7}));
  EXPECT_EQ(wings_of(s), (GearCode{12, 0}));
  EXPECT_EQ(pet_of(s), (GearCode{13, 1}));
}

// 0xEF and 0xF0 share the top three bits, group 7, so presence hangs on the whole byte and not on
// the group.
TEST(Appearance, RightHandIsPresentBelowF0) {
  auto s = all(0xFF);
  s[11] = 0xEF;
  s[0] = 3;
  EXPECT_EQ(hands_of(s, 0).right, (GearCode{7, 3}));
  s[11] = 0xF0;
  EXPECT_EQ(hands_of(s, 0).right, std::nullopt);
}

// s[12] = 0xA0 gives group 5. Just the pair of group 5 and index 5 moves to 13, and just for the
// class whose top three bits are 4, which is 128 to 159; index 6 stays in group 5.
TEST(Appearance, LeftHandOfGroupFiveIndexFiveIsThirteenForClassBytes128To159) {
  auto s = all(0xFF);
  s[1] = 5;
  s[12] = 0xA0;
  EXPECT_EQ(hands_of(s, 130).left, (GearCode{13, 5}));
  EXPECT_EQ(decode_appearance(s, 130).left_hand->group, 13);
  EXPECT_EQ(hands_of(s, 159).left, (GearCode{13, 5}));
  EXPECT_EQ(hands_of(s, 100).left, (GearCode{5, 5}));
  EXPECT_EQ(hands_of(s, 160).left, (GearCode{5, 5}));
  s[1] = 6;
  EXPECT_EQ(hands_of(s, 130).left, (GearCode{5, 6}));
}

TEST(Appearance, WingRules) {
  struct Row {
    std::uint8_t s4, s8, s15;
    std::optional<GearCode> wings;
  };
  // In these rows w is bits 2 and 3 of s[4], so 0x0C gives 3, and v is s[15] >> 2, so 0x08 gives 2
  // and 0x14 gives 5. With w = 3 the low three bits of s[8] decide first; 0, 6 and 7 pass the
  // choice on to v.
  const Row rows[] = {
      {0x04, 0x00, 0x00, GearCode{12, 1}},   // w = 1
      {0x0C, 0x01, 0x00, GearCode{12, 3}},   // w = 3, low bits 1
      {0x0C, 0x0C, 0x00, GearCode{12, 6}},   // low bits 4
      {0x0C, 0x09, 0x00, GearCode{12, 3}},   // only the low three bits count
      {0x0C, 0x05, 0x00, GearCode{13, 30}},  // low bits 5
      {0x0C, 0x06, 0x08, GearCode{12, 37}},  // rule 4: v = 2
      {0x0C, 0x00, 0x08, GearCode{12, 37}},  // s[8] = 0 does not wrap into rule 2
      {0x0C, 0x00, 0x00, std::nullopt},      // v = 0
      {0x0C, 0x07, 0x14, std::nullopt},      // v = 5
  };
  for (const auto& r : rows) {
    AppearanceCode s{};
    s[4] = r.s4;
    s[8] = r.s8;
    s[15] = r.s15;
    EXPECT_EQ(wings_of(s), r.wings) << int(r.s4) << " " << int(r.s8) << " " << int(r.s15);
  }
}

TEST(Appearance, PetIsAbsentOnlyWhenNothingMarksIt) {
  AppearanceCode s{};
  s[4] = 0x03;
  EXPECT_EQ(pet_of(s), std::nullopt);
  s[9] = 0x01;
  EXPECT_EQ(pet_of(s), (GearCode{13, 3}));
  // s[9] is still set from the step above, so this also shows that the mark in s[11] wins over it.
  s[11] = 0x01;
  EXPECT_EQ(pet_of(s), (GearCode{13, 4}));
}

TEST(SeenPlayer, ReadsTheFortyFourByteEntry) {
  // The code fills bytes 5 to 22 and byte 23 stays zero, which puts the little-endian value at 24.
  // The id is big-endian, unlike that value, and the name has ten bytes from 28 up to the target
  // at 38.
  auto e = B(44).put(0, {0x80, 0x07, 100, 101, 0x42}).fill(5, 18, 0xFF).u32le(24, 0x01020304)
               .text(28, "ranger").put(38, {102, 103, 0x35});
  auto p = decode_seen_player(e.bytes());
  EXPECT_EQ(p.id, 7);  // the top bit is dropped
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 101);
  EXPECT_EQ(p.class_byte, 0x42);
  EXPECT_EQ(p.pose, 0);  // low half 2: sitting
  EXPECT_EQ(p.code, all(0xFF));
  EXPECT_EQ(p.pet, (GearCode{13, 4}));
  EXPECT_EQ(p.value, 0x01020304u);
  EXPECT_EQ(p.name, "ranger");
  EXPECT_EQ(p.target_x, 102);
  EXPECT_EQ(p.target_y, 103);
  EXPECT_EQ(p.low, 5);
  EXPECT_EQ(p.bits, 3);

  auto same = B(44).put(0, {0x00, 0x07, 100, 101, 0x45});
  auto q = decode_seen_player(same.bytes());
  EXPECT_EQ(q.id, 7);
  EXPECT_EQ(q.pose, pose_none);
}

TEST(SeenPlayer, AShortRunReadsAsZeros) {
  auto p = decode_seen_player(B(3).put(0, {0x00, 0x07, 9}).bytes());
  EXPECT_EQ(p.id, 7);
  EXPECT_EQ(p.x, 9);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.name, "");
}

TEST(GearChange, ReadsTheItemBytesInItsOwnWay) {
  EXPECT_EQ(decode_gear_change({0x05, 0x23, 0x99, 0x01, 0x99, 0x70, 0x99}),
            (GearChange{2, true, 7, 5, 7, true}));
  EXPECT_EQ(decode_gear_change({0x05, 0x2B, 0, 0x40, 0, 0x70, 0}), (GearChange{2, true, 7, 5, 0, false}));
  // An index byte of 0xFF does not empty the slot by itself: byte 5 must be 0xF0 too, as the same
  // message with 0xE0 still counts as present.
  auto gone = decode_gear_change({0xFF, 0x30, 0, 0, 0, 0xF0, 0});
  EXPECT_FALSE(gone.present);
  EXPECT_EQ(gone.slot, 3);
  EXPECT_TRUE(decode_gear_change({0xFF, 0x30, 0, 0, 0, 0xE0, 0}).present);
}

}  // namespace
}  // namespace zarn_client::proto::msg
