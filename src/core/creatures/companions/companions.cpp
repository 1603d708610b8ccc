// Matching the companion slots to their owners.

#include <zarn_3d/core/creatures/companions.hpp>

#include <algorithm>

#include <zarn_3d/core/creatures/character.hpp>
#include <zarn_3d/core/creatures/character/gear.hpp>

namespace zarn_3d::companions {

// Only these four pets become companions. 13-1 gets no key here; the character's tick animates it
// itself.
std::optional<std::uint32_t> model_key(std::int32_t pet_code) {
  if (pet_code == static_cast<std::int32_t>(character::item_code(13, 0))) return key::pet;
  if (pet_code == static_cast<std::int32_t>(character::item_code(13, 2))) return key::rider;
  if (pet_code == static_cast<std::int32_t>(character::item_code(13, 3))) return key::flying_rider;
  if (pet_code == static_cast<std::int32_t>(character::item_code(13, 4))) return key::dark_horse;
  return std::nullopt;
}

bool in_view(const camera::ViewVolume& volume, float x, float y) {
  for (std::size_t i = 0; i < 4; ++i) {
    // The bound of -20 instead of 0 keeps a companion in view for a margin beyond each edge.
    // Positions are divided by 100 to get tile units.
    if (!(terrain::edge_value(volume, i, x / 100, y / 100) > -20)) return false;
  }
  return true;
}

// The hero's slot goes to the first owner that is not a player, without comparing ids; other slots
// need the matching id.
const CompanionOwner* Companions::owner_of(const Companion& slot, std::span<const CompanionOwner> owners) {
  for (const CompanionOwner& o : owners) {
    if (slot.state == state::hero && !o.is_player) return &o;
    if (slot.state == state::player && o.is_player && o.id == slot.owner_id) return &o;
  }
  return nullptr;
}

bool Companions::all_free() const {
  return std::ranges::all_of(slots, [](const Companion& c) { return c.state == state::free; });
}

// Frees outdated slots first and fills afterwards, so an owner who changed pets gets the new
// companion in the same call. Without owners every slot is freed.
void Companions::sync(std::span<const CompanionOwner> owners, std::uint8_t map, SceneRandom& random) {
  if (owners.empty()) {
    for (Companion& c : slots) c.state = state::free;
    return;
  }
  for (Companion& c : slots) {
    if (c.state == state::free) continue;
    const CompanionOwner* o = owner_of(c, owners);
    if (!o || model_key(o->pet_code) != c.model_key) c.state = state::free;
  }
  // On a fortress map no companions are added, but those still matching their owners stay.
  if (character::fortress_map(map)) return;

  for (const CompanionOwner& o : owners) {
    const auto key = model_key(o.pet_code);
    if (!key) continue;
    const std::uint16_t wanted = o.is_player ? state::player : state::hero;
    const bool has_one = std::ranges::any_of(slots, [&](const Companion& c) {
      return c.state == wanted && (wanted == state::hero || c.owner_id == o.id);
    });
    if (has_one) continue;
    const auto free = std::ranges::find_if(slots, [](const Companion& c) { return c.state == state::free; });
    // With all slots taken the owner goes without, and a later sync tries again.
    if (free == slots.end()) continue;
    const auto index = static_cast<std::size_t>(free - slots.begin());
    Companion& c = *free;
    // The reset clears what the former companion left behind. The velocity is then taken from the
    // store by slot number, not by owner.
    c = Companion{};
    c.model_key = *key;
    c.position = o.position;
    c.angles = {0, 0, o.heading};
    c.velocity = saved_velocities[index];
    c.state = wanted;
    c.owner_id = o.id;
    if (*key == key::pet) {
      // The pet starts off to one side and above.
      random.next();
      // The offset runs from -256 to 255 units, about two and a half tiles either way. The height
      // below gains 128 to 255, because the 0x80 bit is forced on.
      c.position[0] += static_cast<float>(static_cast<int>((random.state >> 16) & 511) - 256);
      random.next();
      c.position[1] += static_cast<float>(static_cast<int>((random.state >> 16) & 511) - 256);
      random.next();
      c.position[2] += static_cast<float>(((random.state >> 16) | 0x80) & 0xff);
      c.special_mesh = 1;
    }
  }
}

}  // namespace zarn_3d::companions
