/*
 * Checks the rules of three pieces of client state: the two offers of a trade, the friend list and
 * the letter list. The tests call the data functions directly, without a session, and read the
 * outcome from the same values they passed in. Friend and letter lists are optionals: a removal or
 * a state change leaves an absent list absent, while an upsert creates it. The letter functions
 * that add or remove also rewrite a counter passed by reference, so list and counter are followed
 * together.
 */
#include <gtest/gtest.h>

#include <vector>

#include <zarn_client/data/trade.hpp>

using namespace zarn_client;

namespace {

// Only the index tells these items apart, which is how a test sees whose item ended up in a slot.
ItemData item(std::uint8_t index) {
  ItemData d;
  d.index = index;
  d.durability = 10;
  return d;
}

// Both confirmations start at 1, unlike in a new TradeView, so a test can see whether an operation
// clears them.
TradeView confirmed() {
  TradeView t("partner", 50);
  t.our_confirm = 1;
  t.their_confirm = 1;
  return t;
}

std::vector<std::uint8_t> slots(const std::vector<SlotItem>& offer) {
  std::vector<std::uint8_t> out;
  for (auto& s : offer) out.push_back(s.slot);
  return out;
}

}  // namespace

TEST(TradeView, NewTradeIsEmpty) {
  TradeView t("伙伴", 120);
  EXPECT_EQ(t.partner, "伙伴");
  EXPECT_EQ(t.partner_level, 120);
  EXPECT_TRUE(t.ours.empty() && t.theirs.empty());
  EXPECT_EQ(t.our_zen + t.their_zen + t.our_confirm + t.their_confirm, 0u);
}

// A second put for a slot drops the old entry and appends the new one: slots 3, 5, 3 leave 5, 3,
// with the last item at the back.
TEST(TradeView, PuttingASlotTwiceKeepsOneEntryAtTheEnd) {
  auto t = confirmed();
  t.put_ours(3, item(1));
  t.put_ours(5, item(2));
  // Set again so that the zeros checked below come from the replacing put and not from the two
  // before it.
  t.our_confirm = t.their_confirm = 1;
  t.put_ours(3, item(9));
  EXPECT_EQ(slots(t.ours), (std::vector<std::uint8_t>{5, 3}));
  EXPECT_EQ(t.ours.back().item, item(9));
  EXPECT_EQ(t.our_confirm, 0);
  EXPECT_EQ(t.their_confirm, 0);

  t.put_theirs(7, item(1));
  t.put_theirs(2, item(2));
  t.put_theirs(7, item(3));
  EXPECT_EQ(slots(t.theirs), (std::vector<std::uint8_t>{2, 7}));
  EXPECT_EQ(t.theirs.back().item, item(3));
}

// Taking the middle entry hands back its item, closes the gap without reordering and clears both
// confirmations, since the offer has changed.
TEST(TradeView, TakingFromOurOfferKeepsTheOrder) {
  auto t = confirmed();
  t.put_ours(1, item(1));
  t.put_ours(2, item(2));
  t.put_ours(3, item(3));
  t.our_confirm = t.their_confirm = 1;
  EXPECT_EQ(t.take_ours(2), item(2));
  EXPECT_EQ(slots(t.ours), (std::vector<std::uint8_t>{1, 3}));
  EXPECT_EQ(t.our_confirm + t.their_confirm, 0);
}

// The two sides are not symmetric. A miss in our own offer returns nullopt and leaves both
// confirmations at 1, but a drop from the partner's offer clears them whether or not the slot was
// there.
TEST(TradeView, EmptySlotsTakenOrDroppedDifferInTheirConfirmations) {
  auto ours = confirmed();
  EXPECT_EQ(ours.take_ours(4), std::nullopt);
  EXPECT_EQ(ours.our_confirm, 1);  // nothing changed
  EXPECT_EQ(ours.their_confirm, 1);

  auto theirs = confirmed();
  theirs.drop_theirs(4);
  EXPECT_EQ(theirs.our_confirm, 0);  // cleared even though no entry matched
  EXPECT_EQ(theirs.their_confirm, 0);
}

// Only the letters A to Z are folded. Bytes outside ASCII must be identical, so "Ä" and "ä" differ
// while "甲a" and "甲A" match, and a shared prefix is not enough.
TEST(Friends, NamesMatchWithAsciiCaseFolded) {
  struct Case {
    std::string_view a, b;
    bool want;
  };
  const Case cases[] = {
      {"Abc", "ABC", true},  {"Abc", "abc", true},   {"Abc", "Abcd", false}, {"Abc", "Ab", false},
      {"Abc", "Abd", false}, {"", "", true},          {"Ä", "ä", false},      {"甲a", "甲A", true},
      {"a1_", "A1_", true},  {"[", "{", false},       // the byte 0x20 apart is not a letter
  };
  for (auto& c : cases) EXPECT_EQ(friend_name_eq(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

TEST(Friends, FindUpsertRemove) {
  FriendList list;
  EXPECT_EQ(find_friend(list, "Abc"), nullptr);
  EXPECT_FALSE(remove_friend(list, "Abc"));
  EXPECT_FALSE(list.has_value());  // removing never creates the list

  upsert_friend(list, {"Abc", std::nullopt});
  upsert_friend(list, {"Bob", 3});
  ASSERT_TRUE(list);
  ASSERT_NE(find_friend(list, "ABC"), nullptr);
  EXPECT_EQ(find_friend(list, "abc")->name, "Abc");
  EXPECT_EQ(find_friend(list, "Abcd"), nullptr);

  // "ABC" finds the entry stored as "Abc", so the size stays 2 and both the spelling and the
  // server are overwritten.
  upsert_friend(list, {"ABC", 2});  // replaces the whole entry in place
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0], (FriendEntry{"ABC", 2}));

  // Pushed directly, because an upsert would have replaced the entry instead of making a
  // duplicate. The list is now ABC, Bob, abc, and Cat follows.
  list->push_back({"abc", std::nullopt});
  upsert_friend(list, {"Cat", 1});
  EXPECT_TRUE(remove_friend(list, "aBc"));  // every matching entry goes
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].name, "Bob");
  EXPECT_EQ((*list)[1].name, "Cat");
  EXPECT_FALSE(remove_friend(list, "Abc"));
}

// Server 255 means offline and is stored as nullopt; 0 is an ordinary server. The return value
// tells whether the entry differs afterwards, and a new spelling of the name alone counts as a
// change.
TEST(Friends, SetFriendStateReportsChanges) {
  FriendList none;
  EXPECT_FALSE(set_friend_state(none, "Abc", 3));
  EXPECT_FALSE(none.has_value());

  struct Case {
    std::string_view what;
    FriendEntry before;
    std::string_view name;
    std::uint8_t server;
    bool changed;
    FriendEntry after;
  };
  // g++ 12 warns wrongly that the end of the test may destroy strings and
  // vectors of cases never built: it loses track, through the inlined
  // constructors and destructors, of the array building every element before
  // its scope can end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  const Case cases[] = {
      {"offline stays offline", {"Abc", std::nullopt}, "Abc", 255, false, {"Abc", std::nullopt}},
      {"same server", {"Abc", 3}, "Abc", 3, false, {"Abc", 3}},
      {"another server", {"Abc", 3}, "Abc", 4, true, {"Abc", 4}},
      {"goes offline", {"Abc", 3}, "Abc", 255, true, {"Abc", std::nullopt}},
      {"comes online", {"Abc", std::nullopt}, "Abc", 0, true, {"Abc", 0}},
      {"letter case differs", {"Abc", 3}, "ABC", 3, true, {"ABC", 3}},
      {"no such friend", {"Abc", 3}, "Abcd", 4, false, {"Abc", 3}},
  };
  for (auto& c : cases) {
    // The entry in front shows that the friend is found by name and that its neighbour is left
    // alone.
    FriendList list = std::vector<FriendEntry>{{"Other", 1}, c.before};
    EXPECT_EQ(set_friend_state(list, c.name, c.server), c.changed) << c.what;
    EXPECT_EQ((*list)[1], c.after) << c.what;
    EXPECT_EQ((*list)[0], (FriendEntry{"Other", 1})) << c.what;
  }
}
#pragma GCC diagnostic pop

namespace {

LetterEntry letter(std::uint16_t id, std::string title = "t") {
  return LetterEntry{"sender", "2", "3", std::move(title), id, 0};
}

// Dereferences the list unchecked, so it must exist.
std::vector<std::uint16_t> ids(const LetterList& list) {
  std::vector<std::uint16_t> out;
  for (auto& l : *list) out.push_back(l.id);
  return out;
}

}  // namespace

TEST(Letters, NewestFirstAndReplacedInPlace) {
  LetterList list;
  // Starts at a wrong 9, yet the first insert gives 1: the count is taken from the list's size,
  // not incremented.
  std::uint8_t count = 9;
  EXPECT_EQ(upsert_letter(list, count, letter(1)), 1);
  EXPECT_EQ(upsert_letter(list, count, letter(2)), 2);
  EXPECT_EQ(upsert_letter(list, count, letter(3)), 3);
  EXPECT_EQ(ids(list), (std::vector<std::uint16_t>{3, 2, 1}));
  EXPECT_EQ(upsert_letter(list, count, letter(2, "again")), 3);
  EXPECT_EQ(ids(list), (std::vector<std::uint16_t>{3, 2, 1}));
  EXPECT_EQ((*list)[1].title, "again");
  EXPECT_EQ(count, 3);
}

// The counter is one byte and stops at 255 instead of wrapping. With 300 letters it reads 255,
// after one removal 299 still do not fit, and after 50 more the remaining 249 do.
TEST(Letters, CountSaturatesAt255) {
  LetterList list;
  std::uint8_t count = 0;
  std::uint8_t answer = 0;
  for (std::uint16_t id = 1; id <= 300; ++id) answer = upsert_letter(list, count, letter(id));
  EXPECT_EQ(list->size(), 300u);
  EXPECT_EQ(answer, 255);
  EXPECT_EQ(count, 255);
  EXPECT_TRUE(remove_letter(list, count, 300));
  EXPECT_EQ(count, 255);  // 299 letters still
  for (std::uint16_t id = 1; id <= 50; ++id) remove_letter(list, count, id);
  EXPECT_EQ(count, 249);
}

TEST(Letters, RemoveAndMarkRead) {
  LetterList none;
  std::uint8_t count = 7;
  EXPECT_FALSE(remove_letter(none, count, 1));
  EXPECT_EQ(count, 7);
  EXPECT_FALSE(none.has_value());
  mark_letter_read(none, 1);
  EXPECT_FALSE(none.has_value());

  // Id 4 appears twice to show the difference: marking touches the first match only, removal takes
  // both. The counter then goes from an unrelated 7 to the real size, 2.
  LetterList list = std::vector<LetterEntry>{letter(4), letter(5), letter(4), letter(6)};
  mark_letter_read(list, 4);
  EXPECT_EQ((*list)[0].read, 1);
  EXPECT_EQ((*list)[2].read, 0);  // only the first with the id
  mark_letter_read(list, 99);

  EXPECT_TRUE(remove_letter(list, count, 4));
  EXPECT_EQ(ids(list), (std::vector<std::uint16_t>{5, 6}));
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(remove_letter(list, count, 4));
  EXPECT_EQ(count, 2);
}
