// The hero's own numbers and the view the session publishes: built whole
// from the world state, or edited in place for the hero and a few objects.

#include <algorithm>
#include <map>
#include <vector>

#include <zarn_client/log.hpp>
#include <zarn_client/data/rules.hpp>

#include "client/session.hpp"
#include "view_fields.hpp"

namespace zarn_client::client {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }
}  // namespace

// ---- the hero's own numbers --------------------------------------------------

namespace hero {
namespace {
bool set16(std::uint16_t& field, std::uint16_t v) {
  if (field == v) return false;
  field = v;
  return true;
}
void log_skills(const WorldState& w) { logger().info("skills: {}", session::format_skills(w.skills)); }
}  // namespace

// Current values and maxima are stored independently with no clamping, so a life of 300 stays 300
// beside a max_life of 250.
bool set_life(WorldState& w, std::uint16_t v) { return set16(w.life, v); }
bool set_max_life(WorldState& w, std::uint16_t v) { return set16(w.max_life, v); }
bool set_mana(WorldState& w, std::uint16_t v) { return set16(w.mana, v); }
bool set_max_mana(WorldState& w, std::uint16_t v) { return set16(w.max_mana, v); }

// The raw value is normalised before the comparison: 0 becomes no gauge and 130 becomes 100, so
// 130 arriving after 100 counts as no change.
bool set_gauge_percent(WorldState& w, std::uint8_t raw) {
  std::optional<std::uint8_t> next;
  if (raw != 0) next = std::min<std::uint8_t>(raw, 100);
  if (next == w.gauge_percent) return false;
  w.gauge_percent = next;
  return true;
}

bool set_skills(WorldState& w, std::vector<std::uint8_t> skills) {
  if (skills == w.skills) return false;
  w.skills = std::move(skills);
  log_skills(w);
  return true;
}

bool add_skill(WorldState& w, std::uint8_t skill) {
  // A skill already held is not added twice; new ones go to the end, so they keep their order of
  // arrival.
  if (std::find(w.skills.begin(), w.skills.end(), skill) != w.skills.end()) return false;
  w.skills.push_back(skill);
  log_skills(w);
  return true;
}

bool remove_skill(WorldState& w, std::uint8_t skill) {
  // Takes out every copy, since set_skills stores its list without removing duplicates.
  const auto n = std::erase(w.skills, skill);
  if (n == 0) return false;
  log_skills(w);
  return true;
}

bool leave_party(WorldState& w) {
  if (w.party.empty()) return false;
  w.party.clear();
  return true;
}
}  // namespace hero

HeroState build_hero(const ClientShared& shared, std::uint16_t object_id, const WorldState& w, Instant now) {
  HeroState h;
  fill_hero(h, shared, object_id, w, now);
  return h;
}

// Every field has to be written or reset here, because h may still hold the values of an earlier
// publication.
void fill_hero(HeroState& h, const ClientShared& shared, std::uint16_t object_id, const WorldState& w,
               Instant now) {
#define ZARN_COPY_FIELD(field) h.field = w.field;
  ZARN_HERO_COPIED_FIELDS(ZARN_COPY_FIELD)
#undef ZARN_COPY_FIELD
  h.leg.reset();
  // A walk can exist with no leg in flight; the hero then shows as walking with an empty leg.
  if (w.walk && w.walk->leg) h.leg = w.walk->leg;
  h.speeds.reset();
  if (shared.config.item_flags) {
    // The drink stops counting at drink_until itself. The result holds for the moment of filling,
    // so the speeds in a published hero change only when it is filled again.
    const bool drinking = w.drink_until && *w.drink_until > now;
    const auto s = session::attack_speed(w.class_byte, w.agility, w.inventory, *shared.config.item_flags, drinking);
    h.speeds = std::pair{s.attack, s.magic};
  }
  h.relocations = shared.relocations;
  h.object_id = object_id;
  h.walking = w.walk.has_value();
}

// ---- the view --------------------------------------------------------------------

WorldView ClientSession::build_view() const {
  WorldView v;
  if (const auto* c = std::get_if<phase::ChoosingCharacter>(&phase_)) {
    v.status = ConnectionStatus::choosing(c->characters);
    return v;
  }
  // Editing still carries the character list, so a pending create or delete looks like choosing to
  // whoever reads the view.
  if (const auto* e = std::get_if<phase::Editing>(&phase_)) {
    v.status = ConnectionStatus::choosing(e->characters);
    return v;
  }
  const auto* w = world();
  if (!w) {
    v.status = ConnectionStatus::connected();
    return v;
  }
  v.status = ConnectionStatus::in_world();
  v.hero = build_hero(shared_, oid_, *w, now());
  // The maps iterate by ascending key, which leaves the lists sorted by id; the binary search in
  // edit_entry depends on that.
  v.players.reserve(w->players.size());
  for (const auto& [id, p] : w->players) v.players.push_back(p);
  v.monsters.reserve(w->monsters.size());
  for (const auto& [id, m] : w->monsters) v.monsters.push_back(m);
  v.ground.reserve(w->ground.size());
  for (const auto& [id, g] : w->ground) v.ground.push_back(g);
#define ZARN_COPY_FIELD(field) v.field = w->field;
  ZARN_VIEW_COPIED_FIELDS(ZARN_COPY_FIELD)
#undef ZARN_COPY_FIELD
  return v;
}

void ClientSession::publish_view() {
  auto [old, version] = shared_.view->replace_versioned(build_view());
  // The old view is dropped here, after the lock.
  view_version_.reset();
  // Only a view published in the world may be edited in place later; in other phases the version
  // stays empty and edit_view falls back to a whole build.
  if (world()) view_version_ = version;
}

namespace {
// Brings one entry of a list sorted by id in line with the map it is built
// from: changed, added where its id sorts, or taken out.
template <class Entry>
void edit_entry(std::vector<Entry>& shown, const std::map<std::uint16_t, Entry>& kept, std::uint16_t id) {
  // With ids 3, 7 and 9 shown, 7 is found and overwritten or erased, 8 lands on 9 and is inserted
  // before it, and 12 gives end(), which the next line must rule out before reading the entry.
  auto at = std::lower_bound(shown.begin(), shown.end(), id, [](const Entry& e, std::uint16_t k) { return e.id < k; });
  const bool listed = at != shown.end() && at->id == id;
  const auto it = kept.find(id);
  if (it == kept.end()) {
    if (listed) shown.erase(at);
  } else if (listed) {
    *at = it->second;
  } else {
    shown.insert(at, it->second);
  }
}
}  // namespace

template <class Edit>
void ClientSession::edit_view(Edit edit) {
  const WorldState* w = world();
  if (!w || !view_version_) {
    publish_view();
    return;
  }
  // A successful edit yields a new version, which must be kept for the next edit to match; without
  // one the whole view is published.
  if (auto version = shared_.view->edit_at(*view_version_, [&](WorldView& v) { edit(*w, v); })) {
    view_version_ = version;
  } else {
    publish_view();
  }
}

void ClientSession::publish_hero() {
  const Instant at = now();
  edit_view([&](const WorldState& w, WorldView& v) {
    if (!v.hero) v.hero.emplace();
    fill_hero(*v.hero, shared_, oid_, w, at);
  });
}

void ClientSession::publish_objects(std::span<const std::uint16_t> ids) {
  // Each entry added or taken out moves the entries after it, under the
  // view's write lock: past a few, building the view afresh is the cheaper.
  constexpr std::size_t most_edited = 16;
  if (ids.size() > most_edited) {
    publish_view();
    return;
  }
  edit_view([&](const WorldState& w, WorldView& v) {
    // Each id is tried on both lists: where neither list nor map knows it nothing happens, and an
    // id that passed from one map to the other leaves the first list and joins the second.
    for (const auto id : ids) {
      edit_entry(v.players, w.players, id);
      edit_entry(v.monsters, w.monsters, id);
    }
  });
}

}  // namespace zarn_client::client
