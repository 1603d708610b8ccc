// Pet and raven items: which levels to ask the server for, and which to
// forget once their item went.

#include <map>
#include <utility>
#include <vector>

#include "client/session.hpp"
#include "wire.hpp"

namespace zarn_client::client {

// ---- pet information -------------------------------------------------------

namespace {

// The bytes that name the same pet item: all but the level and the last
// four wire bytes.
bool same_pet_item(const ItemData& a, const ItemData& b) {
  return a.group == b.group && a.index == b.index && a.durability == b.durability && a.wire[0] == b.wire[0] &&
         a.wire[1] == b.wire[1] && a.wire[2] == b.wire[2];
}

// Brings one map in line with the items of (13, index); returns the keys to
// ask for and whether entries were removed.
std::pair<std::vector<std::pair<std::uint8_t, std::uint8_t>>, bool> sync_pet_levels(PetLevels& levels,
                                                                                   const WorldState& w,
                                                                                   std::uint8_t index) {
  std::map<std::pair<std::uint8_t, std::uint8_t>, ItemData> found;
  for (const auto& [slot, item] : w.inventory)
    if (item.group == 13 && item.index == index) found[{0, slot}] = item;
  if (w.warehouse)
    for (const auto& si : w.warehouse->items)
      if (si.item.group == 13 && si.item.index == index) found[{1, si.slot}] = si.item;
  bool removed = false;
  for (auto it = levels.begin(); it != levels.end();) {
    auto f = found.find(it->first);
    if (f == found.end() || !same_pet_item(f->second, it->second.item)) {
      it = levels.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  std::vector<std::pair<std::uint8_t, std::uint8_t>> ask;
  for (const auto& [key, item] : found) {
    if (levels.contains(key)) continue;
    levels.emplace(key, PetItem{item, std::nullopt});
    ask.push_back(key);
  }
  return {std::move(ask), removed};
}

}  // namespace

asio::awaitable<Step> ClientSession::request_pet_info() {
  auto* w = world();
  if (!w) co_return std::nullopt;
  auto [ravens, ravens_removed] = sync_pet_levels(w->raven.levels, *w, 5);
  auto [pets, pets_removed] = sync_pet_levels(w->pet_levels, *w, 4);
  for (const auto& [place, slot] : ravens)
    if (auto end = co_await send_c1(wire::pet_info_body(0, place, slot))) co_return end;
  for (const auto& [place, slot] : pets)
    if (auto end = co_await send_c1(wire::pet_info_body(1, place, slot))) co_return end;
  if (ravens_removed || pets_removed) publish_view();
  co_return std::nullopt;
}

}  // namespace zarn_client::client
