// The ravens' list, their orders and the angle rules they fly by.

#include <zarn_3d/core/creatures/raven.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_3d/core/creatures/character/table.hpp>

namespace zarn_3d::raven {

// State 2 plays action 3; a state past the table plays 0.
std::uint64_t state_action(std::uint8_t s) {
  constexpr std::array<std::uint64_t, 7> actions{1, 0, 3, 2, 1, 3, 0};
  return s < actions.size() ? actions[s] : 0;
}

namespace {

// An angle in 0..360, however many turns it has made.
float in_one_turn(float a) {
  // fmod keeps the sign, so -30 stays -30 and needs the added turn to become 330.
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360 : a;
}

}  // namespace

// Turns c toward d by at most s degrees, the shorter way round, and returns d itself once it is
// within s. A target exactly opposite is reached by turning down. The two halves exist because the
// angle opposite c lies below c in one and above it in the other.
float turn_toward(float c, float d, float s) {
  c = in_one_turn(c);
  d = in_one_turn(d);
  if (c >= 180) {
    const float b = c - 180;
    if (d < c - s && d >= b) return c - s;
    if (c + s < 360 && (d >= c + s || d < b)) return c + s;
    // The step crosses 360: from 358 toward 20 by 5 gives 3.
    if (c + s >= 360 && d < b && d >= c + s - 360) return c + s - 360;
    return d;
  }
  const float f = c + 180;
  if (d >= c + s && d < f) return c + s;
  if (c - s >= 0 && (d < c - s || d >= f)) return c - s;
  // The step crosses 0: from 10 toward 300 by 20 gives 350.
  if (c - s < 0 && d >= f && d < c - s + 360) return c - s + 360;
  return d;
}

float heading_to(std::array<float, 2> from, std::array<float, 2> to) {
  return character::heading_to(to[0] - from[0], to[1] - from[1]);
}

const model::Model* companion_model(const companions::CompanionModels& models,
                                    const character::PlayerModels& players, std::uint32_t key) {
  // A listed key with no model gives null and does not fall through to the item models.
  if (const auto it = models.find(key); it != models.end()) return it->second ? &*it->second : nullptr;
  if (const auto item = character::table::item_of_model(key)) return players.item_model(item->first, item->second);
  return nullptr;
}

// The index holds until the next sync, which may erase ravens and shift the rest.
std::optional<std::size_t> Ravens::find(std::uint16_t owner_kind, std::uint16_t owner_id) const {
  const OwnerKey key{owner_kind, owner_id};
  const auto it = std::ranges::find_if(ravens, [&](const Raven& r) { return r.owner == key; });
  if (it == ravens.end()) return std::nullopt;
  return static_cast<std::size_t>(it - ravens.begin());
}

void Ravens::sync(std::span<const RavenOwner> owners, std::uint8_t map, const terrain::Terrain* terrain) {
  std::erase_if(ravens, [&](const Raven& r) {
    return std::ranges::none_of(owners, [&](const RavenOwner& o) { return o.key == r.owner; });
  });
  if (character::fortress_map(map)) {
    ravens.clear();
    return;
  }
  for (const RavenOwner& o : owners) {
    // A raven already there keeps its state, and an owner listed twice gets one raven.
    if (find(o.key.kind, o.key.id)) continue;
    Raven r;
    r.owner = o.key;
    // The middle of the owner's 100-unit cell: 1234 becomes 1250, and floor makes -30 become -50.
    const float x = std::floor(o.position[0] / 100) * 100 + 50;
    const float y = std::floor(o.position[1] / 100) * 100 + 50;
    const float ground = terrain ? terrain->height_at(x, y) : o.position[2];
    r.position = {x, y, ground + 300};
    r.owner_z = o.position[2];
    ravens.push_back(std::move(r));
  }
}

void Ravens::attack(std::uint16_t owner_kind, std::uint16_t owner_id, std::uint16_t target, std::uint8_t kind,
                    SceneRandom& random) {
  const auto index = find(owner_kind, owner_id);
  // Only the two attack kinds have a state to fly in.
  if (!index || kind > 1) return;
  Raven& r = ravens[*index];
  r.swoop_target = target;
  r.target = target;
  r.state = static_cast<std::uint8_t>(state::swoop + kind);
  r.counter = 0;
  r.effect_counter = 0;
  // Kind 1 leaves swooping and speed as they were and draws no random number.
  if (kind == 0) {
    r.swooping = true;
    r.speed = static_cast<float>(20 + random.next() % 10);
    sounds.push_back(466);
  } else {
    sounds.push_back(464);
  }
}

bool Ravens::set_stance(std::uint16_t owner_kind, std::uint16_t owner_id, RavenStance s, std::uint16_t target_tag,
                        std::uint16_t target) {
  const auto index = find(owner_kind, owner_id);
  if (!index) return false;
  Raven& r = ravens[*index];
  r.stance = s;
  // A raven in the middle of an attack keeps its swooping flag when a new order comes.
  if (r.state != state::swoop && r.state != state::cast) r.swooping = false;
  if (s == stance::target) {
    // An order without a target keeps the raven about its owner.
    r.swoop_target = target_tag == 0 ? std::optional<std::uint16_t>{target} : std::nullopt;
    r.swooping = true;
  }
  return true;
}

}  // namespace zarn_3d::raven
