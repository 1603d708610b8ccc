/*
 * Keeps the state of a trade window, the friend list and the letter list. Changes to either side
 * of a trade drop the confirmations, so nobody stays confirmed on an offer that has since changed.
 * The friend and letter lists are optional, and the first insert creates them. Letter functions
 * that add or remove also refresh a separate count held by the caller.
 */
#include <algorithm>

#include <zarn_client/data/trade.hpp>

namespace zarn_client {

TradeView::TradeView(std::string partner_name, std::uint16_t level)
    : partner(std::move(partner_name)), partner_level(level) {}

namespace {

// Keeps at most one item per slot: an item already there is replaced, and the new one goes to the
// end.
void put(std::vector<SlotItem>& offer, std::uint8_t slot, const ItemData& item) {
  std::erase_if(offer, [&](const SlotItem& s) { return s.slot == slot; });
  offer.push_back(SlotItem{slot, item});
}

// Limits rather than wraps: 300 gives 255, where a plain cast would give 44.
std::uint8_t capped(std::size_t n) { return static_cast<std::uint8_t>(std::min<std::size_t>(n, 255)); }

}  // namespace

void TradeView::put_ours(std::uint8_t slot, const ItemData& item) {
  put(ours, slot, item);
  clear_confirmations();
}

// An empty slot gives none and leaves the confirmations alone.
std::optional<ItemData> TradeView::take_ours(std::uint8_t slot) {
  auto it = std::find_if(ours.begin(), ours.end(), [&](const SlotItem& s) { return s.slot == slot; });
  if (it == ours.end()) return std::nullopt;
  ItemData item = it->item;
  ours.erase(it);
  clear_confirmations();
  return item;
}

void TradeView::put_theirs(std::uint8_t slot, const ItemData& item) {
  put(theirs, slot, item);
  clear_confirmations();
}

void TradeView::drop_theirs(std::uint8_t slot) {
  std::erase_if(theirs, [&](const SlotItem& s) { return s.slot == slot; });
  clear_confirmations();
}

// Folds only ASCII letters; other bytes must match exactly.
bool friend_name_eq(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// The pointer goes into the list, so adding or removing friends can invalidate it.
const FriendEntry* find_friend(const FriendList& list, std::string_view name) {
  if (!list) return nullptr;
  for (auto& f : *list)
    if (friend_name_eq(f.name, name)) return &f;
  return nullptr;
}

void upsert_friend(FriendList& list, FriendEntry entry) {
  if (!list) list.emplace();
  for (auto& f : *list)
    if (friend_name_eq(f.name, entry.name)) {
      f = std::move(entry);
      return;
    }
  list->push_back(std::move(entry));
}

bool remove_friend(FriendList& list, std::string_view name) {
  if (!list) return false;
  return std::erase_if(*list, [&](const FriendEntry& f) { return friend_name_eq(f.name, name); }) > 0;
}

// Server 255 is stored as none. The entry also takes over the spelling of the given name, and the
// result is true only if the spelling or the server changed.
bool set_friend_state(FriendList& list, std::string_view name, std::uint8_t server) {
  if (!list) return false;
  for (auto& f : *list) {
    if (!friend_name_eq(f.name, name)) continue;
    std::optional<std::uint8_t> now = server == 255 ? std::nullopt : std::optional<std::uint8_t>(server);
    bool changed = f.name != name || f.server != now;
    f.name = std::string(name);
    f.server = now;
    return changed;
  }
  return false;
}

// A known id is replaced in place and keeps its position; a new letter goes to the front.
std::uint8_t upsert_letter(LetterList& list, std::uint8_t& count, LetterEntry entry) {
  if (!list) list.emplace();
  auto it = std::find_if(list->begin(), list->end(), [&](const LetterEntry& l) { return l.id == entry.id; });
  if (it != list->end()) {
    *it = std::move(entry);
  } else {
    list->insert(list->begin(), std::move(entry));
  }
  count = capped(list->size());
  return count;
}

bool remove_letter(LetterList& list, std::uint8_t& count, std::uint16_t id) {
  if (!list) return false;
  bool removed = std::erase_if(*list, [&](const LetterEntry& l) { return l.id == id; }) > 0;
  count = capped(list->size());
  return removed;
}

void mark_letter_read(LetterList& list, std::uint16_t id) {
  if (!list) return;
  for (auto& l : *list)
    if (l.id == id) {
      l.read = 1;
      return;
    }
}

}  // namespace zarn_client
