#pragma once

// The monsters' kit models made straight from <kit/monsters.hpp>, with a
// stand-in texture id per model instead of loaded textures, so draw lists
// are built and read without GL (tests and benchmarks).

#include <zarn_3d/core/creatures/companions.hpp>
#include <zarn_3d/gfx/creatures/monster/load.hpp>

#include <kit/monsters.hpp>
#include <kit/player_models.hpp>

namespace zarn_3d::test {

namespace monster_tex {
inline constexpr gfx::TextureId beast = 200;
inline constexpr gfx::TextureId summon = 201;
inline constexpr gfx::TextureId npc = 202;
inline constexpr gfx::TextureId npc_part = 203;  // + the part's index (0 head, 1 upper)
inline constexpr gfx::TextureId horse = 210;     // + 0 rider, 1 flying rider, 2 dark horse
inline constexpr gfx::TextureId raven = 220;     // + mesh
inline constexpr gfx::TextureId raven_glow = 230;
inline constexpr gfx::TextureId chrome01 = 231;
inline constexpr gfx::TextureId atlas = 232;
}  // namespace monster_tex

// Per-mesh stand-ins: mesh k gets first + k.
inline model::Model textured_per_mesh(bmd::Bmd b, gfx::TextureId first) {
  model::Model m = textured(std::move(b), first);
  for (std::size_t i = 0; i < m.textures.size(); ++i) m.textures[i] = first + static_cast<gfx::TextureId>(i);
  return m;
}

// The beast as type 415, the summon as 227, the NPC 545 and its parts 569
// and 571, with the speeds their types play at; Chrome01 in the textures.
inline monster::MonsterModelMap monster_models() {
  monster::MonsterModelMap m;
  auto add = [&](std::uint16_t type, bmd::Bmd b, gfx::TextureId id) {
    model::Model model = textured(std::move(b), id);
    monster::set_up_monster_model(model, type);
    m.models.emplace(type, std::move(model));
  };
  add(415, beast_model(), monster_tex::beast);
  add(227, summon_model(), monster_tex::summon);
  add(545, npc_model(), monster_tex::npc);
  add(569, npc_part("ManHead", "man_head.jpg"), monster_tex::npc_part);
  add(571, npc_part("ManUpper", "man_upper.jpg"), monster_tex::npc_part + 1);
  m.textures.emplace("Effect\\Chrome01.jpg", monster::MonsterTexture{monster_tex::chrome01, false});
  return m;
}

// The two riders and the dark horse under their keys, the horse's head
// bone set as its loader sets it.
inline companions::CompanionModels companion_models() {
  companions::CompanionModels m;
  m.emplace(companions::key::rider, textured(horse_model("Rider01"), monster_tex::horse));
  m.emplace(companions::key::flying_rider, textured(horse_model("Rider02"), monster_tex::horse + 1));
  model::Model horse = textured(horse_model(), monster_tex::horse + 2);
  horse.head_bone = 7;
  m.emplace(companions::key::dark_horse, std::move(horse));
  return m;
}

inline model::Model raven_kit_model() { return textured_per_mesh(raven_model(), monster_tex::raven); }

}  // namespace zarn_3d::test
