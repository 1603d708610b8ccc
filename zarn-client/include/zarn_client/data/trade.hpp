#pragma once

// The lists of the world state that change entry by entry as server messages
// arrive: the two offers of an open trade, the friend list and the letters.
// The world state owns them; these are the edits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_client/forms.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client {

// The open trade. Every edit of an offer clears both confirmations, so a
// changed offer must be confirmed again.
struct TradeView {
  std::string partner;
  std::vector<SlotItem> ours;    // at most one entry per slot
  std::vector<SlotItem> theirs;
  std::uint32_t our_zen = 0;
  std::uint32_t their_zen = 0;
  std::uint16_t partner_level = 0;
  std::uint8_t our_confirm = 0;
  std::uint8_t their_confirm = 0;

  TradeView() = default;
  TradeView(std::string partner_name, std::uint16_t level);

  // Replaces the slot's entry by one at the end.
  void put_ours(std::uint8_t slot, const ItemData& item);
  // Removes the slot's entry; a slot not offered changes nothing.
  std::optional<ItemData> take_ours(std::uint8_t slot);
  void put_theirs(std::uint8_t slot, const ItemData& item);
  // Clears both confirmations even when no entry had the slot.
  void drop_theirs(std::uint8_t slot);

  void clear_confirmations() { our_confirm = their_confirm = 0; }

  ZARN_FIELDS(TradeView, partner, ours, theirs, our_zen, their_zen, partner_level, our_confirm, their_confirm);
};
std::string debug_form(const TradeView& t);

// ---- Friends ----

struct FriendEntry {
  std::string name;
  std::optional<std::uint8_t> server;  // absent while offline
  ZARN_FIELDS(FriendEntry, name, server);
};
std::string debug_form(const FriendEntry& f);

// Absent until the server has sent the list.
using FriendList = std::optional<std::vector<FriendEntry>>;

// Friend names match with ASCII letters folded to lower case; all other bytes
// compare exactly, and texts of different byte length never match.
bool friend_name_eq(std::string_view a, std::string_view b);

const FriendEntry* find_friend(const FriendList& list, std::string_view name);
// Creates the list if needed; replaces the matching entry or appends.
void upsert_friend(FriendList& list, FriendEntry entry);
// Removes every matching entry; true when the list became shorter.
bool remove_friend(FriendList& list, std::string_view name);
// Stores the name as received and the server (255: offline); true when the
// name's bytes or the server changed, false for no such friend.
bool set_friend_state(FriendList& list, std::string_view name, std::uint8_t server);

// ---- Letters ----

struct LetterEntry {
  std::string sender;
  std::string second;  // the second and third texts are kept and shown as received
  std::string third;
  std::string title;
  std::uint16_t id = 0;
  std::uint8_t read = 0;
  ZARN_FIELDS(LetterEntry, sender, second, third, title, id, read);
};
std::string debug_form(const LetterEntry& l);

using LetterList = std::optional<std::vector<LetterEntry>>;

// Replaces the letter with the same id in place or puts a new one in front;
// `count` follows the list's length (at most 255) and is answered.
std::uint8_t upsert_letter(LetterList& list, std::uint8_t& count, LetterEntry entry);
// Removes every letter with the id; true when the list became shorter.
bool remove_letter(LetterList& list, std::uint8_t& count, std::uint16_t id);
void mark_letter_read(LetterList& list, std::uint16_t id);

}  // namespace zarn_client
