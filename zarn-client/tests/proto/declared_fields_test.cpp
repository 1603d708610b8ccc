// Records declare their fields once (ZARN_FIELDS); the debug form, the
// equality and the walks over a record come from that list. These tests hold
// every declared record to its list: the list follows the members' order and
// the debug form names each listed field in that order, with the texts the
// log lines have always shown.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <zarn_client/values/values.hpp>
#include <zarn_client/proto/msg/player.hpp>
#include <zarn_client/proto/msg/server_message.hpp>
#include <zarn_client/data/trade.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::proto::msg {
namespace {

// The form is "Name", or "Name { a: .., b: .. }" with every listed name in
// turn, each after the one before it.
template <class T>
void expect_form_lists_fields(std::string_view what) {
  const T record{};
  EXPECT_TRUE(T::fields_in_member_order(record)) << what << ": the field list is not in the members' order";
  const std::string form = debug_form(record);
  if (T::field_names.empty()) {
    EXPECT_EQ(form, T::record_name) << what;
    return;
  }
  ASSERT_EQ(form.rfind(std::string(T::record_name) + " { ", 0), 0u) << what << ": " << form;
  EXPECT_TRUE(form.ends_with(" }")) << what << ": " << form;
  std::size_t at = T::record_name.size();
  for (std::size_t i = 0; i < T::field_names.size(); ++i) {
    const std::string label = std::string(i == 0 ? " { " : ", ") + std::string(T::field_names[i]) + ": ";
    const auto found = form.find(label, at);
    ASSERT_NE(found, std::string::npos) << what << ": no " << T::field_names[i] << " after position " << at
                                        << " in " << form;
    at = found + label.size();
  }
}

template <class T>
void check_if_declared(std::string_view what) {
  if constexpr (debug::DeclaredFields<T>) expect_form_lists_fields<T>(what);
}

TEST(DeclaredFields, EveryMessageAndPartListsItsFieldsInOrder) {
#define ZARN_CHECK_RECORD(T) check_if_declared<T>(#T);
  ZARN_SERVER_MESSAGES(ZARN_CHECK_RECORD)
  ZARN_MESSAGE_PARTS(ZARN_CHECK_RECORD)
#undef ZARN_CHECK_RECORD
  expect_form_lists_fields<GearCode>("GearCode");
  expect_form_lists_fields<GearPiece>("GearPiece");
  expect_form_lists_fields<Appearance>("Appearance");
  expect_form_lists_fields<Hands>("Hands");
  expect_form_lists_fields<GearChange>("GearChange");
  expect_form_lists_fields<Pos>("Pos");
  expect_form_lists_fields<ItemData>("ItemData");
  expect_form_lists_fields<SlotItem>("SlotItem");
  expect_form_lists_fields<zarn_client::TradeView>("TradeView");
  expect_form_lists_fields<zarn_client::FriendEntry>("FriendEntry");
  expect_form_lists_fields<zarn_client::LetterEntry>("LetterEntry");
  expect_form_lists_fields<client::Tile>("Tile");
}

// Every message is a declared record; the records whose forms are not their
// plain field list are not.
TEST(DeclaredFields, EveryMessageIsADeclaredRecord) {
#define ZARN_IS_DECLARED(T) EXPECT_TRUE(debug::DeclaredFields<T>) << #T;
  ZARN_SERVER_MESSAGES(ZARN_IS_DECLARED)
#undef ZARN_IS_DECLARED
  EXPECT_FALSE(debug::DeclaredFields<CreateRefusal>);
  EXPECT_FALSE(debug::DeclaredFields<SeenPlayer>);
}

struct Swapped {
  std::uint8_t a = 1;
  std::uint8_t b = 2;
  ZARN_FIELDS(Swapped, b, a);
};

TEST(DeclaredFields, AListOutOfTheMembersOrderIsToldAndShownAsListed) {
  EXPECT_FALSE(Swapped::fields_in_member_order(Swapped{}));
  EXPECT_EQ(debug_form(Swapped{}), "Swapped { b: 2, a: 1 }");
  EXPECT_EQ(Swapped{}, (Swapped{1, 2}));
  EXPECT_NE(Swapped{}, (Swapped{1, 3}));
}

// Each shape of field the forms render: arrays and optional arrays as lists,
// enums and frame kinds bare, nested records, empty records by name alone.
TEST(DeclaredFields, FormsOfEachFieldShape) {
  struct Case {
    ServerMessage message;
    std::string_view form;
  };
  WorldEntryDetails details;
  details.word_a = 7;
  details.block[0] = 1;
  details.short_b = 9;
  ItemData sword = ItemData::from_wire({3, 0x18, 20, 0, 0, 0x10, 0});
  const Case cases[] = {
      {SkillKeys{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, "SkillKeys { keys: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10] }"},
      {StatAdded{Stat::Energy, 3}, "StatAdded { stat: Energy, value: 3 }"},
      {Countdown{EventPhase::Starts, 4}, "Countdown { phase: Starts, code: 4 }"},
      {NotUnderstood{FrameKind::C2, 0x77}, "NotUnderstood { kind: C2, code: 119 }"},
      {BackToCharacterList{}, "BackToCharacterList"},
      {Respawned{Pos{2, 30, 40}, std::nullopt}, "Respawned { pos: Pos { map: 2, x: 30, y: 40 }, numbers: None }"},
      {WorldEntered{Pos{0, 1, 2}, 3, details},
       "WorldEntered { pos: Pos { map: 0, x: 1, y: 2 }, direction: 3, details: Some(WorldEntryDetails { word_a: 7, "
       "block: [1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], short_a: 0, word_b: 0, short_b: 9 }) }"},
      {ItemChanged{SlotItem{12, sword}},
       "ItemChanged { item: SlotItem { slot: 12, item: ItemData { group: 1, index: 3, level: 3, durability: 20, "
       "wire: [3, 24, 20, 0, 0, 16, 0] } } }"},
      {ServerNotice{1, "a \"b\""}, "ServerNotice { kind: 1, text: \"a \\\"b\\\"\" }"},
      {CharacterList{{CharacterEntry{"Ash", 5, std::nullopt, 0, 0x20}}},
       "CharacterList { characters: [CharacterEntry { name: \"Ash\", level: 5, appearance: None, slot: 0, "
       "class_byte: 32 }] }"},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_form(c.message), c.form);
}

}  // namespace
}  // namespace zarn_client::proto::msg
