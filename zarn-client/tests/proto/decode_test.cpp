/*
 * Checks how a received frame body becomes a typed ServerMessage. Builder functions return rows
 * pairing body bytes with the expected message, and run() decodes each row and compares the whole
 * variant, so a wrong alternative fails as surely as a wrong field. Bodies begin after the frame
 * header: under C1 and C2 the opcode is at [0], while C3 and C4 put a counter byte there and the
 * opcode at [1]. Byte order differs from message to message, and lists are cut to the entries the
 * body really holds. The last two tests look at a longer list field by field and at the debug
 * text.
 */
#include <gtest/gtest.h>

#include <zarn_client/net/frame.hpp>
#include <zarn_client/proto/msg/decode.hpp>

#include "msg_support.hpp"

namespace zarn_client::proto::msg {
namespace {

using frame::FrameKind;
using testing::B;
using testing::bytes;

// One table row. The frame kind is part of the input because the same opcode can mean different
// things: 0x1F is a summons list under C2 but not understood under C1. The body leaves out the
// lead and size bytes, and what is only printed when the row fails.
struct Case {
  const char* what;
  FrameKind kind;
  Bytes body;
  ServerMessage expected;
};

// Seven wire bytes of one item, embedded at different offsets by many rows. The expected side is
// built with from_wire too, so those rows check where the item bytes are taken from, not how an
// item is unpacked.
const WireItem axe{0x02, 0x1B, 0x30, 0x00, 0x00, 0x10, 0x00};
ItemData axe_item() { return ItemData::from_wire(axe); }
// Takes the builder by value, so a caller passes a temporary and gets the changed copy back. The
// offset is that of the item's first byte: at 3 the item covers [3] to [9], which just fits a
// B(10) body.
B with_axe(B b, std::size_t at) {
  for (std::size_t i = 0; i < 7; ++i) b.put(at + i, {axe[i]});
  return b;
}

// Login, character and world-entry rows, where body length picks the form as much as the result
// byte does. A creation reply with result 1 holds a character entry at 17 bytes, but at 16 bytes
// it is read as a refusal. A class-locked refusal needs both bytes of its level, so the 5-byte
// body yields no refusal at all.
std::vector<Case> login_cases() {
  using K = FrameKind;
  // The appearance is optional, as the creation reply carries none. It is given a value here
  // first, so that the fill through -> has something to write to.
  CharacterEntry hero{"hero", 150, AppearanceCode{}, 3, 0x40};
  hero.appearance->fill(0xFF);
  // The count at [4] says two entries, but the body has 5 header bytes, one 34-byte entry and 10
  // bytes over. The second entry would need the body to reach 73 bytes, so only hero may come
  // back.
  auto list = B(5 + 34 + 10).put(0, {0xF3, 0x00, 0, 0, 2}).put(5, {3}).text(6, "hero").u16le(17, 150)
                  .put(20, {0x40}).fill(21, 18, 0xFF);
  // In the detailed world entry most numbers equal their own offset (31 at [31], 43 at [43], 53 at
  // [53]), so a misplaced read shows which field it hit. The tail value at [53] needs 55 bytes; a
  // 47-byte body still yields details, with that value left at its default. The direction byte
  // 0x0B comes out as 3, its low three bits.
  return {
      {"greeting", K::C1, bytes({0xF1, 0x00, 0x00, 0x12, 0x34}), Greeting{0x1234}},
      {"login result", K::C1, bytes({0xF1, 0x01, 0x03}), LoginResult{3}},
      {"character list takes the whole entries", K::C1, list, CharacterList{{hero}}},
      {"character created", K::C1,
       B(17).put(0, {0xF3, 0x01, 0x01}).text(3, "newbie").put(13, {2}).u16le(14, 1).put(16, {0x20}),
       CreateCharacterResult{1, CharacterEntry{"newbie", 1, std::nullopt, 2, 0x20}, std::nullopt}},
      {"result 1 in 16 bytes is a refusal", K::C1, B(16).put(0, {0xF3, 0x01, 0x01, 0x01}).u16le(4, 400),
       CreateCharacterResult{1, std::nullopt, CreateRefusal{CreateRefusal::Kind::ClassLocked, 400}}},
      {"class closed", K::C1, bytes({0xF3, 0x01, 0x00, 0x02}),
       CreateCharacterResult{0, std::nullopt, CreateRefusal{CreateRefusal::Kind::ClassClosed, 0}}},
      {"class locked needs its level", K::C1, bytes({0xF3, 0x01, 0x00, 0x01, 0x05}),
       CreateCharacterResult{0, std::nullopt, std::nullopt}},
      {"plain failure", K::C1, bytes({0xF3, 0x01, 0x03}), CreateCharacterResult{3, std::nullopt, std::nullopt}},
      {"deleted", K::C1, bytes({0xF3, 0x02, 0x01}), DeleteCharacterResult{1}},
      {"world entered", K::C3, bytes({0x00, 0xF3, 0x03, 130, 125, 0, 0x0B}),
       WorldEntered{Pos{0, 130, 125}, 3, std::nullopt}},
      {"world entered with details", K::C3,
       B(55).put(0, {0x00, 0xF3, 0x03, 10, 20, 3, 2}).u32le(7, 7).fill(15, 16, 0xAA).u16le(31, 31)
           .u32le(43, 43).u16le(53, 53),
       WorldEntered{Pos{3, 10, 20}, 2, WorldEntryDetails{7, [] { std::array<std::uint8_t, 16> a; a.fill(0xAA); return a; }(), 31, 43, 53}}},
      {"world entered, details without the tail", K::C3, B(47).put(0, {0x00, 0xF3, 0x03, 10, 20, 3, 2}),
       WorldEntered{Pos{3, 10, 20}, 2, WorldEntryDetails{}}},
      {"back to the list", K::C3, bytes({0x07, 0xF1, 0x02, 0x01}), BackToCharacterList{}},
  };
}

// Rows for the hero's own numbers and position. Several opcodes are shared by sub-codes, and a
// sub-code the decoder has no message for must give NotUnderstood with the opcode, not a
// neighbouring message.
std::vector<Case> hero_cases() {
  using K = FrameKind;
  // Byte order has to be kept per message. Life reads 01 02 as 0x0102, high byte first, while the
  // server command reads 02 01 as 0x0102, low byte first. The position order changes as well: a
  // teleport sends the map before the two coordinates, a respawn sends it after them, and both
  // must end in the same Pos{2, 30, 40}.
  return {
      {"life", K::C1, bytes({0x26, 0xFF, 0x01, 0x02}), Life{0x0102}},
      {"max mana", K::C1, bytes({0x27, 0xFE, 0x01, 0x02}), MaxMana{0x0102}},
      {"other life sub-code", K::C1, bytes({0x26, 0x00, 0x01, 0x02}), NotUnderstood{K::C1, 0x26}},
      {"experience", K::C3, bytes({0x00, 0x16, 0x00, 0x05, 0x01, 0x00}), Experience{5, 256}},
      {"level up", K::C1, B(10).put(0, {0xF3, 0x05}).u16le(2, 50).u16le(4, 5).u16le(6, 300).u16le(8, 200),
       LevelUp{50, 5, 300, 200}},
      {"stat added", K::C1, B(6).put(0, {0xF3, 0x06, 0x12}).u16le(4, 300), StatAdded{Stat::Vitality, 300}},
      {"stat code out of range", K::C1, B(6).put(0, {0xF3, 0x06, 0x15}), NotUnderstood{K::C1, 0xF3}},
      {"hero F320", K::C1, bytes({0xF3, 0x20, 9}), HeroF320{9}},
      {"hero F308", K::C1, bytes({0xF3, 0x08, 0x01, 0x02, 7}), HeroF308{0x0102, 7}},
      {"drink", K::C1, bytes({0x29, 1, 0x10, 0x00}), DrinkBuff{1, 16}},
      {"server command", K::C1, bytes({0xF3, 0x40, 0x02, 0x01}), ServerCommand{0x0102}},
      {"teleported by gate", K::C3, bytes({0x00, 0x1C, 1, 2, 30, 40}), Teleported{true, Pos{2, 30, 40}}},
      {"respawned", K::C3, bytes({0x00, 0xF3, 0x04, 30, 40, 2}), Respawned{Pos{2, 30, 40}, std::nullopt}},
      {"respawned with numbers", K::C3,
       B(23).put(0, {0x00, 0xF3, 0x04, 30, 40, 2}).u16le(7, 100).u16le(9, 50).u32le(15, 123456).u32le(19, 999),
       Respawned{Pos{2, 30, 40}, RespawnNumbers{100, 50, 123456, 999}}},
  };
}

// Hits, skills, actions, pets and player updates. Many of these pack a flag or a second value into
// one byte or into the top bit of an id, so the rows pin down which bits are kept.
std::vector<Case> action_cases() {
  using K = FrameKind;
  AppearanceCode no_code{};
  (void)no_code;
  // A hit's id 0x8005 loses its top bit and becomes 5, yet the appearance change keeps 0x8007
  // whole. Hit byte 0x13 gives its low nibble 3; 0x0F gives raw 15 and a kind capped at 6.
  // Directions differ too: an action takes the low three bits (0x0B is 3), a walk takes the high
  // nibble (0x53 is 5), and an area cast keeps 211 unmasked. For skills, 0xFE and 0xFF at [2] mean
  // added and removed only from 6 bytes on; a 5-byte body is an empty list.
  return {
      {"hit drops the top bit", K::C1, bytes({0xD9, 0x80, 0x05, 0x01, 0x2C, 0x13}), Hit{5, 300, 3, 3}},
      {"hit kind is capped at 6", K::C1, bytes({0xD9, 0x00, 0x05, 0x00, 0x01, 0x0F}), Hit{5, 1, 6, 15}},
      {"a 5-byte hit has kind 0", K::C1, bytes({0xD9, 0x00, 0x05, 0x00, 0x01}), Hit{5, 1, 0, 0}},
      {"skill list takes whole entries", K::C1, bytes({0xF3, 0x11, 3, 0, 0, 0x11, 0, 0, 0x2A, 0, 0}),
       SkillList{{0x11, 0x2A}}},
      {"short skill bodies are lists whatever [2] holds", K::C1, bytes({0xF3, 0x11, 0xFE, 0, 0}), SkillList{}},
      {"skill added", K::C1, bytes({0xF3, 0x11, 0xFE, 0, 0, 0x29}), SkillAdded{0x29}},
      {"skill removed", K::C1, bytes({0xF3, 0x11, 0xFF, 0, 0, 0x29}), SkillRemoved{0x29}},
      {"skill keys", K::C1, bytes({0xF3, 0x30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
       SkillKeys{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
      {"area cast for us", K::C3, bytes({0x00, 0x1E, 9, 0x00, 0x07, 50, 60, 2}), AreaCastForUs{9, 7, 50, 60, 2}},
      {"area cast for us keeps its aim byte whole", K::C3, bytes({0x00, 0x1E, 9, 0x00, 0x07, 50, 60, 211}),
       AreaCastForUs{9, 7, 50, 60, 211}},
      {"skill used with the flag", K::C3, bytes({0x00, 0x19, 9, 0x00, 0x07, 0x80, 0x08}),
       SkillUsed{9, 7, 8, true}},
      {"object event", K::C1, bytes({0xBA, 0x00, 0x07, 0x02, 0x01}), ObjectEventBA{7, 0x0102}},
      {"object effect", K::C1, bytes({0x48, 0x00, 0x07, 16}), ObjectEffect{7, 16}},
      {"skill ended", K::C1, bytes({0x1B, 9, 0x00, 0x07}), SkillEnded{9, 7}},
      {"action", K::C1, bytes({0x18, 0x00, 0x07, 0x0B, 0x78}), Action{7, 3, 0x78, std::nullopt}},
      {"action at a target", K::C1, bytes({0x18, 0x00, 0x07, 0x03, 0x78, 0x00, 0x09}), Action{7, 3, 0x78, 9}},
      {"died", K::C1, bytes({0x17, 0x00, 0x07}), Died{7}},
      {"walked", K::C1, bytes({0xD7, 0x00, 0x07, 10, 11}), Walked{7, 10, 11, std::nullopt}},
      {"walked with a direction", K::C1, bytes({0xD7, 0x00, 0x07, 10, 11, 0x53}), Walked{7, 10, 11, 5}},
      {"pet info", K::C1, bytes({0xA9, 1, 0, 8, 20}), PetInfo{1, 0, 8, 20, std::nullopt}},
      {"pet info with durability", K::C1, B(11).put(0, {0xA9, 0, 0, 8, 20}).put(10, {200}),
       PetInfo{0, 0, 8, 20, 200}},
      {"pet kind 2 is not known", K::C1, bytes({0xA9, 2, 0, 8, 20}), NotUnderstood{K::C1, 0xA9}},
      {"raven stance with a target", K::C1, bytes({0xA7, 0x00, 0x03, 0x00, 0x09}),
       RavenStance{RavenStance::Stance::Target, 9}},
      {"raven stance without", K::C1, bytes({0xA7, 0x00, 0x01, 0x00, 0x09}),
       RavenStance{RavenStance::Stance::Random, std::nullopt}},
      {"raven stance 5", K::C1, bytes({0xA7, 0x00, 0x05, 0x00, 0x00}), NotUnderstood{K::C1, 0xA7}},
      {"raven attack", K::C1, bytes({0xA8, 0x00, 0x01, 0x00, 0x07, 0x00, 0x09}), RavenAttack{true, 7, 9}},
      {"appearance changed", K::C1, bytes({0x25, 0x80, 0x07, 0x05, 0x23, 0x00, 0x01, 0x00, 0x70, 0x00}),
       AppearanceChanged{0x8007, GearChange{2, true, 7, 5, 7, true}}},
      {"player FB01", K::C1, B(16).put(0, {0xFB, 0x01, 0x00, 0x07}).text(6, "bob"), PlayerFB01{7, "bob"}},
      {"player FB02", K::C1, bytes({0xFB, 0x02, 0x00, 0x07, 0x01, 0x02, 50}),
       PlayerFB02{7, 0x0102, 50, std::nullopt}},
      {"player FB02 with a value", K::C1, bytes({0xFB, 0x02, 0x00, 0x07, 0x01, 0x02, 50, 0x01, 0x02, 0x03}),
       PlayerFB02{7, 0x0102, 50, 0x010203}},
  };
}

// Lists of objects entering or leaving view. Each starts with a count that is only an upper limit,
// because entries that do not fit whole in the body are dropped.
std::vector<Case> list_cases() {
  using K = FrameKind;
  // One 11-byte ground entry: id with a flag in its top bit (0x8009 is id 9, flag set), two
  // coordinates, then seven item bytes starting at [6].
  auto money = B(2 + 11).put(0, {0x20, 1}).put(2, {0x80, 0x09, 10, 11, 15, 0x01, 0x02, 0x99, 0x03, 0xE0, 0x00});
  // For money the amount is spread over the item bytes with a gap: b1, b2 and b4 are 01, 02 and
  // 03, giving 0x010203. The 0x99 in b3 is there to show up in the amount if the gap is missed.
  // The item itself is still kept in the entry.
  GroundEntry pile{9, true, 10, 11, ItemData::from_wire({15, 1, 2, 0x99, 3, 0xE0, 0}), 0x010203};
  // Three entries are announced in 18 bytes. The first ends at 13 and a second would need 24, so
  // the 5 bytes left over must not produce an entry.
  auto item = with_axe(B(2 + 11 + 5).put(0, {0x20, 3}).put(2, {0x00, 0x0A, 12, 13}), 6);
  // The two "gone" messages treat ids differently. Ground items drop the top bit, so 0x8001
  // becomes 1, while objects keep it as 0x8001. The objects row also ends in a stray byte, half of
  // the third id it announces, which is ignored.
  return {
      {"monsters", K::C2, B(2 + 16).put(0, {0x13, 1}).put(2, {0x80, 0x05, 0x00, 0x0E}).put(12, {100, 101}),
       MonstersInView{{SeenMonster{5, 14, 100, 101}}}},
      {"summons", K::C2, B(2 + 24).put(0, {0x1F, 1}).put(2, {0x80, 0x05, 0x00, 0x0E}).put(12, {100, 101}).text(15, "owner"),
       SummonsInView{{SeenSummon{5, true, 14, 100, 101, "owner"}}}},
      {"ground money: b1, b2 and b4 make the amount", K::C2, money, GroundItemsInView{{pile}}},
      {"ground item, count clamped", K::C2, item, GroundItemsInView{{GroundEntry{10, false, 12, 13, axe_item(), std::nullopt}}}},
      {"ground items gone", K::C2, bytes({0x21, 2, 0x80, 0x01, 0x00, 0x02}), GroundItemsGone{{1, 2}}},
      {"objects gone keep every bit", K::C1, bytes({0x14, 3, 0x80, 0x01, 0x00, 0x02, 0x00}), ObjectsGone{{0x8001, 2}}},
      {"empty list", K::C2, bytes({0x13, 0}), MonstersInView{}},
  };
}

// Item, money and window rows. Opcode 0x22 has three forms chosen by the byte after it: 0xFF is a
// failure, 0xFE is money, and otherwise the byte is the slot of the item picked up.
std::vector<Case> item_cases() {
  using K = FrameKind;
  // Seven 0xFF bytes mean "no item" in a mix result, whereas the inventory row keeps an entry
  // whose item has 0xFF in its first byte only. Picked money is read high byte first (00 01 00 00
  // is 65536) and without its four bytes is not understood, while shop and warehouse amounts are
  // low byte first. A refused sale drops the 5000 that is still in its body. The enhance window is
  // lenient: it fills its missing bytes with zero.
  return {
      {"pick up failed", K::C3, bytes({0x00, 0x22, 0xFF}), PickUpResult{PickUpResult::Kind::Failed, 0, {}}},
      {"picked money", K::C3, bytes({0x00, 0x22, 0xFE, 0x00, 0x01, 0x00, 0x00}),
       PickUpResult{PickUpResult::Kind::Money, 65536, {}}},
      {"picked money needs its amount", K::C3, bytes({0x00, 0x22, 0xFE, 0x00}), NotUnderstood{K::C3, 0x22}},
      {"picked an item", K::C3, with_axe(B(10).put(0, {0x00, 0x22, 12}), 3),
       PickUpResult{PickUpResult::Kind::Item, 0, SlotItem{12, axe_item()}}},
      {"inventory", K::C4, with_axe(B(4 + 8 + 8).put(0, {0x00, 0xF3, 0x10, 2, 12}), 5).put(12, {13}).put(13, {0xFF}),
       Inventory{{SlotItem{12, axe_item()}, SlotItem{13, ItemData::from_wire({0xFF, 0, 0, 0, 0, 0, 0})}}}},
      {"C4 other sub-code", K::C4, bytes({0x00, 0xF3, 0x11, 0}), NotUnderstood{K::C4, 0xF3}},
      {"item removed", K::C1, bytes({0x28, 12}), ItemRemoved{12}},
      {"durability", K::C1, bytes({0x2A, 12, 40}), ItemDurability{12, 40}},
      {"item changed", K::C1, with_axe(B(10).put(0, {0xF3, 0x14, 12}), 3), ItemChanged{SlotItem{12, axe_item()}}},
      {"shop items", K::C2, with_axe(B(3 + 8).put(0, {0x31, 0x00, 1, 4}), 4), NpcItems{0, {SlotItem{4, axe_item()}}}},
      {"mix failed box", K::C2, bytes({0x31, 0x03, 0}), MixFailedBox{}},
      {"revive failed box", K::C2, bytes({0x31, 0x05, 0}), ReviveFailedBox{}},
      {"npc window", K::C3, bytes({0x00, 0x30, 0x02}), NpcWindow{2}},
      {"enhance window with missing bytes", K::C3, bytes({0x00, 0x30, 0x12, 1, 2}),
       EnhanceWindow{EnhanceKind::Evolve, {1, 2, 0, 0, 0, 0}}},
      {"mix result without an item", K::C1, B(9).put(0, {0x86, 1}).fill(2, 7, 0xFF), MixResult{1, std::nullopt}},
      {"mix result with an item", K::C1, with_axe(B(9).put(0, {0x86, 1}), 2), MixResult{1, axe_item()}},
      {"buy refused", K::C1, bytes({0x32, 0xFF}), BuyResult{}},
      {"bought", K::C1, with_axe(B(9).put(0, {0x32, 12}), 2), BuyResult{SlotItem{12, axe_item()}}},
      {"sold", K::C1, B(6).put(0, {0x33, 1}).u32le(2, 5000), SellResult{1, 5000}},
      {"sale refused", K::C1, B(6).put(0, {0x33, 0}).u32le(2, 5000), SellResult{0, std::nullopt}},
      {"repaired", K::C1, B(6).put(0, {0x34, 0}).u32le(2, 700), RepairResult{700}},
      {"warehouse zen", K::C1, B(10).put(0, {0x81, 0x01}).u32le(2, 100).u32le(6, 200), WarehouseZen{100, 200}},
      {"item moved", K::C3, bytes({0x00, 0x24, 0xFF, 3}), ItemMoveResult{0xFF, 3}},
  };
}

// Chat rows share one layout: a name field of ten bytes at [1] and text from [11] to the end of
// the body. That is why these bodies start as B(11) and the text is appended behind.
std::vector<Case> chat_cases() {
  using K = FrameKind;
  // Under 0x0D the byte at [1] picks the notice: 1 gives a plain one, 0x0A the bottom one, which
  // reads further numbers from bytes the plain notice skips. The ping value is low byte first, so
  // 04 03 02 01 is 0x01020304.
  return {
      {"chat", K::C1, B(11).put(0, {0x00}).text(1, "bob").text(11, "hello"), Chat{"bob", "hello"}},
      {"whisper", K::C1, B(11).put(0, {0x02}).text(1, "bob").text(11, "psst"), Whisper{"bob", "psst"}},
      {"notice", K::C1, B(11).put(0, {0x0D, 1}).text(11, "server says"), ServerNotice{1, "server says"}},
      {"bottom notice", K::C1, B(11).put(0, {0x0D, 0x0A, 0x01}).u16le(6, 300).put(8, {4}).put(10, {5}).text(11, "x"),
       BottomNotice{300, 4, 5, "x"}},
      {"ping echo", K::C1, bytes({0x0E, 4, 3, 2, 1}), PingEcho{0x01020304}},
  };
}

// Event rows, where castle, fortress and square messages share the opcodes 0x91, 0x92, 0x93 and
// 0x9B. The decoder tells them apart by sub-code, marker byte and length together, so changing one
// length check can turn one event's message into another's.
std::vector<Case> event_cases() {
  using K = FrameKind;
  // Score rows are 24 bytes from [3]: the name first, one number 12 bytes in and another 20 bytes
  // in. For the first row that is [3], [15] and [23]; the second row starts at [27].
  auto square = B(3 + 24 * 3).put(0, {0x93, 2, 3}).text(3, "me").u32le(15, 1000).u32le(23, 77)
                    .text(27, "you").u32le(39, 500).text(51, "them");
  // The count of 3 includes the hero. The first row becomes the hero's own score and the other two
  // become the list of others.
  SquareResult result{2, true, SquareScore{"me", 1000, 77}, {SquareScore{"you", 500, 0}, SquareScore{"them", 0, 0}}};
  // Five rows are announced, two fit and 10 bytes are left. After the hero's row is set aside, one
  // other score remains.
  auto clamped = B(3 + 24 * 2 + 10).put(0, {0x93, 2, 5}).text(3, "me").text(27, "you");
  // A castle result needs the marker 0xFF and 27 bytes; at 20 bytes the 0xFF counts as a row
  // count, and as no whole row fits, the square result is empty. Kind 4 under 0x91 is a fortress
  // time only from 5 bytes on, and its value is split around another field: 01 07 02 gives 0x0102
  // and 7. In the castle state a target of 0xFFFF means none, and 0x8005 drops its top bit to
  // become 5.
  return {
      {"castle entry refused", K::C1, bytes({0x9A, 3}), CastleEntryRefused{3}},
      {"castle state", K::C1, B(11).put(0, {0x9B, 11}).u16le(2, 1).u16le(4, 2).u16le(6, 3).u16le(8, 0x8005).put(10, {1}),
       CastleState{5, 11, {1, 2, 3}, 5, 1, true}},
      {"castle state without a target", K::C1, B(11).put(0, {0x9B, 2}).u16le(8, 0xFFFF).put(10, {0xFF}),
       CastleState{2, 2, {0, 0, 0}, std::nullopt, 0xFF, false}},
      {"castle state too short", K::C1, B(10).put(0, {0x9B, 3}), NotUnderstood{K::C1, 0x9B}},
      {"fortress state", K::C1, B(8).put(0, {0x9B, 7}).u16le(2, 1).u16le(4, 2).u16le(6, 3), FortressState{5, {1, 2, 3}}},
      {"fortress state of sub-code 8", K::C1, B(8).put(0, {0x9B, 8}), FortressState{0, {0, 0, 0}}},
      {"countdown", K::C1, bytes({0x92, 3}), Countdown{EventPhase::EntryCloses, 3}},
      {"countdown closes", K::C1, bytes({0x92, 6}), Countdown{EventPhase::Closes, 6}},
      {"countdown other", K::C1, bytes({0x92, 9}), Countdown{EventPhase::Other, 9}},
      {"square countdown", K::C1, bytes({0x92, 1}), SquareCountdown{SquarePhase::Starts}},
      {"castle result", K::C1, B(27).put(0, {0x93, 1, 0xFF}).text(3, "me").u32le(15, 1).u32le(19, 2).u32le(23, 3),
       CastleResult{true, "me", 1, 2, 3}},
      {"a 20-byte castle result is a square result", K::C1, B(20).put(0, {0x93, 1, 0xFF}),
       SquareResult{1, true, std::nullopt, {}}},
      {"fortress result", K::C1, B(27).put(0, {0x93, 0, 0xFE}).u32le(15, 1).u32le(19, 2).u32le(23, 3),
       FortressResult{false, 1, 2, 3}},
      {"square result", K::C1, square, result},
      {"square result clamps the others", K::C1, clamped,
       SquareResult{2, true, SquareScore{"me", 0, 0}, {SquareScore{"you", 0, 0}}}},
      {"square result of no one", K::C1, bytes({0x93, 0, 0}), SquareResult{0, false, std::nullopt, {}}},
      {"square entry", K::C1, bytes({0x90, 2}), SquareEntry{2}},
      {"event time", K::C1, bytes({0x91, 2, 10}), EventTime{2, 10}},
      {"a 4-byte time is an event time even for kind 4", K::C1, bytes({0x91, 4, 10, 0}), EventTime{4, 10}},
      {"fortress time", K::C1, bytes({0x91, 4, 0x01, 7, 0x02}), FortressTime{0x0102, 7}},
      {"fortress entry refused", K::C1, bytes({0xAF, 0x01, 4}), FortressEntryRefused{4}},
  };
}

// Trade rows, in which a name occupies ten bytes from [2]. A decline is understood even when its
// name is not usable, so the trade can still be closed on the client.
std::vector<Case> trade_cases() {
  using K = FrameKind;
  // A declined trade has a name only if all 12 bytes are present and the name is not empty. The
  // 3-byte body holds a 'b' that must not be taken for a name. Zen is accepted with sub-code 1
  // only; 2 is not understood.
  return {
      {"trade requested", K::C3, B(12).put(0, {0x00, 0x36}).text(2, "bob"), TradeRequested{"bob"}},
      {"trade opened", K::C1, B(14).put(0, {0x37, 0x01}).text(2, "bob").u16le(12, 220), TradeOpened{"bob", 220}},
      {"declined by name", K::C1, B(12).put(0, {0x37, 0x00}).text(2, "bob"), TradeDeclined{0, "bob"}},
      {"declined, empty name", K::C1, B(12).put(0, {0x37, 0x02}), TradeDeclined{2, std::nullopt}},
      {"declined, short", K::C1, bytes({0x37, 0x00, 'b'}), TradeDeclined{0, std::nullopt}},
      {"item added", K::C1, with_axe(B(9).put(0, {0x39, 4}), 2), TradeItemAdded{4, axe_item()}},
      {"item removed", K::C1, bytes({0x38, 4}), TradeItemRemoved{4}},
      {"zen accepted", K::C1, bytes({0x3A, 0x01}), TradeZenAccepted{}},
      {"zen sub-code 2", K::C1, bytes({0x3A, 0x02}), NotUnderstood{K::C1, 0x3A}},
      {"zen", K::C1, B(6).put(0, {0x3B}).u32le(2, 12345), TradeZen{12345}},
      {"confirmed", K::C1, bytes({0x3C, 1}), TradeConfirmed{true}},
      {"result", K::C1, bytes({0x3D, 0}), TradeResult{false}},
  };
}

// Party and guild rows. Answer codes are mapped to an enum with the raw byte kept beside it, so a
// code without a meaning of its own, such as party answer 9, is still visible under Other.
std::vector<Case> party_guild_cases() {
  using K = FrameKind;
  // Each member takes 24 bytes: name, three bytes at +11, life at +16 and maximum life at +20. The
  // four members test the division into tenths at its edges.
  auto party = B(3 + 24 * 4).put(0, {0x42, 0, 4})
                   .text(3, "a").put(14, {1, 2, 3}).u32le(19, 50).u32le(23, 0)
                   .text(27, "b").u32le(43, 150).u32le(47, 100)
                   .text(51, "c").u32le(67, 500'000'000).u32le(71, 1'000'000'000)
                   .text(75, "d").u32le(91, 0xFFFFFFFF).u32le(95, 0xFFFFFFFF);
  // Tenths are life * 10 / maximum, held between 0 and 10. A maximum of 0 gives 0 instead of
  // dividing; 150 of 100 would be 15 and is capped at 10. For "c" the product is 5,000,000,000,
  // which in 32 bits would wrap to 705,032,704 and give 0 instead of 5.
  PartyList members{{PartyMember{"a", {1, 2, 3}, 50, 0, 0}, PartyMember{"b", {}, 150, 100, 10},
                     PartyMember{"c", {}, 500'000'000, 1'000'000'000, 5},
                     PartyMember{"d", {}, 0xFFFFFFFF, 0xFFFFFFFF, 10}}};
  // A guild mark is 64 cells, sent as 32 bytes with two cells in each.
  GuildMark mark{};
  // The high nibble comes first: 0xAB at [23] fills cell 0 with 0x0A and cell 1 with 0x0B.
  mark[0] = 0x0A;
  mark[1] = 0x0B;
  // The last mark byte is at 23 + 31 = 54. Its low nibble is cell 63, so 0x05 there leaves cell 62
  // at zero.
  mark[63] = 0x05;
  // Members follow a 21-byte header at 13 bytes each, with two packed bytes at +11. In the first,
  // 0x85 splits into a set flag and the number 5, while 0x03 is a clear flag and 3.
  auto list = B(21 + 13 * 2).put(0, {0x52, 1, 2}).u32le(5, 0xFFFFFFFF).text(10, "guild")
                  .text(21, "m1").put(32, {0x85, 0x80}).text(34, "m2").put(45, {0x03, 0x01});
  // Party life packs a member into one byte: 0x3F is index 3 with 15 tenths, capped to 10, and
  // 0x15 is index 1 with 5. In the guild list 0xFFFFFFFF at [5] reads as 0 while 9 stays 9, and an
  // empty guild name becomes no name.
  return {
      {"party list: life tenths in 64 bits", K::C1, party, members},
      {"party left", K::C1, bytes({0x43}), PartyLeft{}},
      {"party life", K::C1, bytes({0x44, 2, 0x3F, 0x15}), PartyLife{{{3, 10}, {1, 5}}}},
      {"party asked", K::C1, bytes({0x40, 0x00, 0x07}), PartyAsked{7}},
      {"party answer", K::C1, bytes({0x41, 4}), PartyAnswer{PartyRefusal::InOtherParty, 4}},
      {"party answer past the last", K::C1, bytes({0x41, 9}), PartyAnswer{PartyRefusal::Other, 9}},
      {"guild marks", K::C2, B(2 + 12).put(0, {0x65, 1}).u32le(2, 77).put(6, {0x80}).put(9, {0x80, 0x07}),
       GuildMarks{{GuildMarkEntry{77, 0x80, true, 7}}}},
      {"guild info unpacks the mark", K::C1, B(55).put(0, {0x66}).u32le(2, 77).text(7, "guild").put(23, {0xAB}).put(54, {0x05}),
       GuildInfo{77, "guild", mark}},
      {"guild gone", K::C1, bytes({0x5D, 0x80, 0x07}), GuildGone{7}},
      {"guild list", K::C2, list,
       GuildList{2, 0, "guild", {GuildMember{"m1", true, 5, 0x80, true}, GuildMember{"m2", false, 3, 1, false}}}},
      {"guild list without a name", K::C2, B(21).put(0, {0x52, 0, 0}).u32le(5, 9), GuildList{0, 9, std::nullopt, {}}},
      {"guild master asks", K::C1, bytes({0x54}), GuildMasterAsks{}},
      {"guild created", K::C1, bytes({0x55}), GuildCreateResult{}},
      {"guild F56", K::C1, bytes({0x56}), GuildF56{}},
      {"guild join asked", K::C1, bytes({0x50, 0x00, 0x07}), GuildJoinAsked{7}},
      {"guild answer 0 is no", K::C1, bytes({0x51, 0}), GuildJoinAnswer{GuildAnswer::No, 0}},
      {"guild answer 1 is yes", K::C1, bytes({0x51, 1}), GuildJoinAnswer{GuildAnswer::Yes, 1}},
      {"guild answer 3 is other", K::C1, bytes({0x51, 3}), GuildJoinAnswer{GuildAnswer::Other, 3}},
      {"guild answer 7 is level", K::C1, bytes({0x51, 7}), GuildJoinAnswer{GuildAnswer::Level, 7}},
  };
}

// Friend and letter rows. A friend's last byte is a server number, with 0xFF meaning that there is
// none, so it must become an empty optional and not server 255.
std::vector<Case> friend_cases() {
  using K = FrameKind;
  // Fixed-width text fields sit back to back here, so each has a different word in it; a reader
  // that starts at the wrong field returns the wrong word.
  auto received = B(77).put(0, {0xC6, 0}).u16le(2, 9).text(4, "sender").text(14, "second").text(25, "third")
                      .text(44, "subject").put(76, {2});
  LetterReceived letter{LetterEntry{9, "sender", "second", "third", "subject", false}, true};
  // The length field says 100 but only 35 bytes follow the 25-byte header. The text must stop at
  // the end of the body.
  auto text = B(60).put(0, {0xC7}).u16le(1, 9).u16le(3, 100).fill(25, 35, 'z');
  // The letter text is the shorter of the announced length and what is present: 100 against 35
  // gives 35 characters, and 2 against "hello" gives "he".
  return {
      {"friend list", K::C2, B(4 + 22).put(0, {0xC0, 1, 2, 2}).text(4, "ann").put(14, {0xFF}).text(15, "ben").put(25, {3}),
       FriendList{1, 2, {FriendEntry{"ann", std::nullopt}, FriendEntry{"ben", 3}}}},
      {"friend added: 1 is yes", K::C1, B(13).put(0, {0xC1, 1}).text(2, "ann").put(12, {4}),
       FriendAdded{FriendAnswer::Yes, 1, FriendEntry{"ann", 4}}},
      {"friend added: 0 is no such character", K::C1, B(13).put(0, {0xC1, 0}).text(2, "ann").put(12, {0xFF}),
       FriendAdded{FriendAnswer::NoSuchCharacter, 0, FriendEntry{"ann", std::nullopt}}},
      {"friend added: 9 is other", K::C1, B(13).put(0, {0xC1, 9}).put(12, {0xFF}), FriendAdded{FriendAnswer::Other, 9, FriendEntry{}}},
      {"friend asked", K::C1, B(11).put(0, {0xC2}).text(1, "ann"), FriendAsked{"ann"}},
      {"friend removed", K::C1, B(12).put(0, {0xC3, 1}).text(2, "ann"), FriendRemoved{true, "ann"}},
      {"friend online", K::C1, B(12).put(0, {0xC4}).text(1, "ann").put(11, {2}), FriendOnline{"ann", 2}},
      {"letter sent", K::C1, B(6).put(0, {0xC5, 1}).u32le(2, 42), LetterSent{1, 42}},
      {"letter received", K::C1, received, letter},
      {"letter text takes what the body holds", K::C2, text, LetterText{9, std::string(35, 'z')}},
      {"letter text of its announced length", K::C2, B(30).put(0, {0xC7}).u16le(1, 9).u16le(3, 2).text(25, "hello"),
       LetterText{9, "he"}},
      {"letter deleted", K::C1, bytes({0xC8, 1, 0x09, 0x00}), LetterDeleted{true, 9}},
  };
}

// Terrain changes and the 0xFA build messages. The latter mix both byte orders inside one body, so
// every field of the detailed answer gets its own value or fill byte.
std::vector<Case> map_build_cases() {
  using K = FrameKind;
  BuildAnswer detailed;
  detailed.kind = 1;
  detailed.version = {1, 2, 3};
  BuildDetails d;
  // Written low byte first, this value gives the bytes 01 02 03 04, the same four that word_be
  // gives written high byte first. Swapping the byte order of either read therefore changes the
  // result.
  d.word_le = 0x04030201;
  d.word_be = 0x01020304;
  d.block_a.fill(0xA1);
  d.length_be = 5;
  d.block_b.fill(0xB2);
  d.short_be = 0x0102;
  d.second_le = 6;
  d.block_c.fill(0xC3);
  d.tail.fill(0xD4);
  detailed.details = d;
  // The fields run without a gap from the version at [3] to the tail, which covers [123] to [150];
  // that makes 151 bytes.
  auto body = B(151).put(0, {0xFA, 0x01, 1}).u16be(3, 1).u16be(5, 2).u16be(7, 3).u32le(9, 0x04030201)
                  .u32be(13, 0x01020304).fill(17, 32, 0xA1).u32be(49, 5).fill(53, 32, 0xB2).u16be(85, 0x0102)
                  .u32le(87, 6).fill(91, 32, 0xC3).fill(123, 28, 0xD4);
  // One byte less than the full detail, cut from the tail.
  Bytes short_detail(body.bytes().begin(), body.bytes().end() - 1);
  // Tiles are turned into one-cell rectangles, so (9, 10) becomes {9, 10, 9, 10}; three are
  // announced but the fifth coordinate has no partner and is dropped. The byte at [3] depends on
  // the form: 2 gives false for rectangles and true for tiles. A kind 1 answer of 150 bytes is
  // refused as a whole, not returned without its details.
  return {
      {"terrain rectangles", K::C1, bytes({0x46, 0, 4, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8}),
       TerrainChange{false, 4, true, {TerrainRect{1, 2, 3, 4}, TerrainRect{5, 6, 7, 8}}}},
      {"terrain rectangles, set", K::C1, bytes({0x46, 0, 4, 2, 1, 1, 2, 3, 4}),
       TerrainChange{false, 4, false, {TerrainRect{1, 2, 3, 4}}}},
      {"terrain tiles", K::C1, bytes({0x46, 1, 4, 2, 3, 9, 10, 11, 12, 13}),
       TerrainChange{true, 4, true, {TerrainRect{9, 10, 9, 10}, TerrainRect{11, 12, 11, 12}}}},
      {"build answer", K::C2, bytes({0xFA, 0x01, 3, 0, 1, 0, 2, 0, 3}), BuildAnswer{3, {1, 2, 3}, std::nullopt}},
      {"build answer of kind 1", K::C2, body, detailed},
      {"build answer of kind 1 needs 151 bytes", K::C2, short_detail, NotUnderstood{K::C2, 0xFA}},
      {"build answer of kind 4", K::C2, bytes({0xFA, 0x01, 4, 0, 1, 0, 2, 0, 3}), NotUnderstood{K::C2, 0xFA}},
      {"build part", K::C2, B(13).put(0, {0xFA, 0x02, 7}).u32le(3, 1).u32be(7, 2).put(11, {0xEE, 0xFF}),
       BuildPart{7, 1, 2, bytes({0xEE, 0xFF})}},
  };
}

// Bodies that match no message. Decoding still has to return something here, and NotUnderstood
// must name the frame kind and the opcode, or 0 when the body is too short to have one.
std::vector<Case> unknown_cases() {
  using K = FrameKind;
  // The one-byte C3 body holds only the counter 5, which must not be reported as an opcode; the
  // result is code 0. A sub-code counts only under its own frame kind, so F3 00 is a character
  // list in C1 but not understood in C3.
  return {
      {"empty C1", K::C1, {}, NotUnderstood{K::C1, 0}},
      {"empty C2", K::C2, {}, NotUnderstood{K::C2, 0}},
      {"one-byte C3", K::C3, bytes({0x05}), NotUnderstood{K::C3, 0}},
      {"counter and code only", K::C3, bytes({0x05, 0x22}), NotUnderstood{K::C3, 0x22}},
      {"login result without its code", K::C1, bytes({0xF1, 0x01}), NotUnderstood{K::C1, 0xF1}},
      {"login result 0", K::C1, bytes({0xF1, 0x01, 0x00}), LoginResult{0}},
      {"C1 1F has no message", K::C1, bytes({0x1F, 1, 2, 3}), NotUnderstood{K::C1, 0x1F}},
      {"C1 F3 of an unknown sub-code", K::C1, bytes({0xF3, 0x99, 0, 0, 0}), NotUnderstood{K::C1, 0xF3}},
      {"C3 F3 of a C1 sub-code", K::C3, B(10).put(0, {0x00, 0xF3, 0x00}), NotUnderstood{K::C3, 0xF3}},
      {"C4 of another code", K::C4, bytes({0x00, 0x12, 0x10, 0}), NotUnderstood{K::C4, 0x12}},
  };
}

// Uses EXPECT, not ASSERT, so one bad row does not hide the rows after it. The message prints both
// values in debug form, since a variant mismatch is hard to read otherwise.
void run(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    auto got = decode(frame::Frame{c.kind, c.body});
    EXPECT_EQ(got, c.expected) << c.what << "\n  got      " << debug_form(got) << "\n  expected "
                               << debug_form(c.expected);
  }
}

TEST(Decode, LoginAndCharacters) { run(login_cases()); }
TEST(Decode, HeroNumbers) { run(hero_cases()); }
TEST(Decode, SkillsHitsAndActions) { run(action_cases()); }
TEST(Decode, ObjectsInAndOutOfView) { run(list_cases()); }
TEST(Decode, ItemsMoneyAndNpcWindows) { run(item_cases()); }
TEST(Decode, ChatAndNotices) { run(chat_cases()); }
TEST(Decode, EventRuns) { run(event_cases()); }
TEST(Decode, Trade) { run(trade_cases()); }
TEST(Decode, PartyAndGuild) { run(party_guild_cases()); }
TEST(Decode, FriendsAndLetters) { run(friend_cases()); }
TEST(Decode, TerrainAndBuildChannel) { run(map_build_cases()); }
TEST(Decode, UnknownAndShortBodies) { run(unknown_cases()); }

// Entries start at [2] and [46]. A third would start at [90] and end at 134, but the body stops at
// 102.
TEST(Decode, PlayerListTakesTheWholeEntriesOnly) {
  // five announced, two whole 44-byte entries and a part of a third
  auto body = B(2 + 100).put(0, {0x12, 5}).put(2, {0x80, 0x07, 10, 11}).text(30, "first")
                  .put(46, {0x00, 0x08, 12, 13}).text(74, "second");
  auto got = decode(FrameKind::C2, body.bytes());
  // std::get throws if another message came back, which fails the test at this point. The
  // reference stays good because got outlives it.
  auto& players = std::get<PlayersInView>(got).players;
  // Stops the test on a wrong size, as the indexing below would otherwise run past the end.
  ASSERT_EQ(players.size(), 2u);
  // Sent as 0x8007; the top bit is not part of the id.
  EXPECT_EQ(players[0].id, 7);
  EXPECT_EQ(players[0].x, 10);
  EXPECT_EQ(players[0].name, "first");
  EXPECT_EQ(players[1].id, 8);
  EXPECT_EQ(players[1].name, "second");
}

// Pins the exact debug text, including None and Some(...) for optionals. Numbers are printed in
// decimal, so opcode 0x22 shows as 34.
TEST(Decode, DebugFormsNameTheFields) {
  EXPECT_EQ(debug_form(decode(FrameKind::C1, bytes({0xD9, 0x80, 0x05, 0x01, 0x2C, 0x13}))),
            "Hit { target: 5, damage: 300, kind: 3, kind_raw: 3 }");
  EXPECT_EQ(debug_form(decode(FrameKind::C3, bytes({0x05, 0x22}))), "NotUnderstood { kind: C3, code: 34 }");
  EXPECT_EQ(debug_form(decode(FrameKind::C1, bytes({0xF3, 0x01, 0x00, 0x02}))),
            "CreateCharacterResult { result: 0, created: None, refusal: Some(ClassClosed) }");
  EXPECT_EQ(name(decode(FrameKind::C1, bytes({0x43}))), "PartyLeft");
}

}  // namespace
}  // namespace zarn_client::proto::msg
