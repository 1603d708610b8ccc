// The world state's own bookkeeping: reply deadlines, the capped lists and
// the names of objects that went.

#include <algorithm>

#include "client/session.hpp"

namespace zarn_client::client {

// ---- world state -----------------------------------------------------------

std::optional<Instant> WorldState::next_reply_deadline() {
  // Stays empty when no slot has a deadline, so the caller can tell "nothing pending" from a time
  // already past.
  std::optional<Instant> earliest;
  pending.for_each([&](auto& slot, const auto&) {
    if (auto d = slot.deadline(); d && (!earliest || *d < *earliest)) earliest = d;
  });
  return earliest;
}

bool WorldState::add_gauge(Gauge g) {
  // A full list refuses the new gauge and keeps the old ones.
  if (gauges.size() >= gauges_cap) return false;
  gauges.push_back(g);
  return true;
}

bool WorldState::remember_mark_asked(std::uint32_t guild) {
  // A guild already asked counts as remembered even when the set is full; false means only that a
  // new guild found no room.
  if (guild_marks_asked.contains(guild)) return true;
  if (guild_marks_asked.size() >= guild_marks_asked_cap) return false;
  guild_marks_asked.insert(guild);
  return true;
}

bool WorldState::put_guild_mark(std::uint32_t guild, GuildMark mark) {
  // Looked up before the cap is checked, so a known guild can still have its mark replaced when
  // the map is full.
  auto it = guild_marks.find(guild);
  if (it != guild_marks.end()) {
    it->second = std::move(mark);
    return true;
  }
  if (guild_marks.size() >= guild_marks_cap) return false;
  guild_marks.emplace(guild, std::move(mark));
  return true;
}

void WorldState::remember_gone(std::uint16_t id, std::string name) {
  // The oldest entry leaves from the front before the new one goes on the back, and name_of relies
  // on that order.
  if (recently_gone.size() >= recently_gone_cap) recently_gone.pop_front();
  recently_gone.emplace_back(id, std::move(name));
}

std::uint8_t WorldState::receive_letter(LetterEntry letter) {
  // Room is made only for a letter whose id is new. An update to a letter already held needs no
  // extra place, so dropping one for it would lose a letter for nothing.
  if (letters && letters->size() >= letters_cap &&
      std::none_of(letters->begin(), letters->end(), [&](const LetterEntry& l) { return l.id == letter.id; }))
    letters->pop_back();  // the newest are in front
  return upsert_letter(letters, letter_count, std::move(letter));
}

namespace view {
std::optional<std::string> name_of(const WorldState& w, std::uint16_t id) {
  // A monster still present wins over any remembered name for the same id.
  if (auto it = w.monsters.find(id); it != w.monsters.end()) return it->second.name;
  // Searched from the newest end: when an id was used more than once, the latest holder's name is
  // the one returned.
  for (auto it = w.recently_gone.rbegin(); it != w.recently_gone.rend(); ++it)
    if (it->first == id) return it->second;
  return std::nullopt;
}
}  // namespace view

}  // namespace zarn_client::client
