#pragma once

// Which fields of the view the session copies from the world state as they
// are, under the name both give them, and which it builds itself. build_view
// and fill_hero copy by these lists; a test counts the fields of WorldView
// and HeroState against them, so a field added to the view without a place
// here fails it, and one listed here but missing from the world state does
// not compile.

#include <cstddef>
#include <utility>

// WorldView's fields copied from the WorldState's field of the same name.
#define ZARN_VIEW_COPIED_FIELDS(X)                                                                           \
  X(inventory) X(raven) X(pet_levels) X(warehouse) X(mix_box) X(pet_box) X(party) X(castle_run) X(square_run) \
  X(fortress_run) X(trade) X(trade_asker) X(guild_number) X(guild_role) X(guild_marks) X(guild) X(guild_asker) \
  X(party_asker) X(friends) X(letter_count) X(letter_flag) X(letters) X(friend_asker) X(gauges) X(gauge_percent)

// HeroState's fields copied from the WorldState's field of the same name.
#define ZARN_HERO_COPIED_FIELDS(X)                                                                             \
  X(name) X(skills) X(drink_until) X(exp) X(zen) X(level) X(points) X(strength) X(agility) X(vitality) X(energy) \
  X(command) X(life) X(max_life) X(mana) X(max_mana) X(class_byte) X(skill_keys) X(alive) X(pos) X(dir)

namespace zarn_client::client::view_fields {

// WorldView's fields the session builds: status, hero, players, monsters
// and ground (the last three from the maps by id).
inline constexpr std::size_t view_built = 5;
// HeroState's fields built from more than one record: leg, speeds,
// relocations, object_id and walking.
inline constexpr std::size_t hero_built = 5;

#define ZARN_COUNT_FIELD(field) +1
inline constexpr std::size_t view_copied = 0 ZARN_VIEW_COPIED_FIELDS(ZARN_COUNT_FIELD);
inline constexpr std::size_t hero_copied = 0 ZARN_HERO_COPIED_FIELDS(ZARN_COUNT_FIELD);
#undef ZARN_COUNT_FIELD

// How many fields the aggregate T has: the most initialisers T{...} takes.
namespace detail {
struct AnyField {
  template <class T>
  operator T() const;  // never defined: only asked about in unevaluated checks
};
template <class T, std::size_t... I>
constexpr bool takes(std::index_sequence<I...>) {
  return requires { T{(void(I), AnyField{})...}; };
}
}  // namespace detail

template <class T, std::size_t N = 0>
constexpr std::size_t field_count() {
  if constexpr (detail::takes<T>(std::make_index_sequence<N + 1>{})) return field_count<T, N + 1>();
  else return N;
}

}  // namespace zarn_client::client::view_fields
