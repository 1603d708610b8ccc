#pragma once

// Everything characters are drawn and animated from, built once per scene:
// the player skeleton with its action speeds, the class body parts, the
// shadow and angel models, skin and effect textures, the item and item-set
// tables, and the item models loaded so far. The record is plain data: the
// character rules read its tables and action records without GL, and the
// loaders (<zarn_3d/gfx/creatures/character.hpp>) fill it.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/items/sets.hpp>
#include <zarn_3d/gfx/render/model.hpp>

namespace zarn_3d::character {

using gfx::TextureId;

// One worn item's model: tried once; nothing when it has no model or did
// not load.
struct ItemModelEntry {
  std::optional<model::Model> model;
  model::ModelPose pose;
};

inline constexpr std::size_t part_kinds = 5;  // Helm, Armor, Pant, Glove, Boot
inline constexpr std::size_t class_count = 5;

struct PlayerModels {
  items::ItemTable items;
  items::sets::ItemSets item_sets;
  std::optional<model::Model> player;  // Player\Player.bmd
  model::ModelPose player_pose;
  std::optional<model::Model> shadow;
  std::optional<model::Model> angel;
  std::array<std::optional<TextureId>, 9> skin_textures{};
  std::array<std::optional<TextureId>, 9> hair_textures{};
  std::array<std::optional<TextureId>, 4> chrome{};  // Chrome01, Chrome02, Chrome06, Shiny01
  model::EffectTextureSet effect_textures{};
  // (part 0 to 4, class index 0 to 4)
  std::map<std::pair<std::uint8_t, std::uint8_t>, model::Model> body_parts;
  std::map<std::pair<std::uint8_t, std::uint8_t>, ItemModelEntry> item_models;
  // The skeleton's bone that mounts and companions hang from; none below 0.
  std::int32_t attach_bone = -1;

  // The loaded model of an item, or nothing.
  const model::Model* item_model(std::uint8_t group, std::uint8_t index) const;
  const model::Model* body_part(std::uint8_t part, std::uint8_t class_index) const;
};

}  // namespace zarn_3d::character
