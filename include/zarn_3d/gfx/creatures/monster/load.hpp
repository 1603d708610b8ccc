#pragma once

// Loading the models a monster or NPC class needs when the first monster of
// the class comes into view, with the speeds, head bone, sounds and extra
// textures its type calls for.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/core/creatures/monster/table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::monster {

// An extra texture of a type: the special passes blend by its alpha.
struct MonsterTexture {
  gfx::TextureId id = 0;
  bool alpha = false;  // the image has an alpha channel
  friend bool operator==(const MonsterTexture&, const MonsterTexture&) = default;
};

// The world scene's loaded monster models, each type tried once.
struct MonsterModelMap {
  std::map<std::uint16_t, std::optional<model::Model>> models;  // nothing: tried and not loaded
  // The extra textures by their path as the type table writes it, letter
  // case included.
  std::map<std::string, MonsterTexture, std::less<>> textures;

  // Nothing for a type not tried or not loaded. Inline: the monster
  // record's tick (core) looks models up too.
  const model::Model* get(std::uint16_t type) const {
    const auto it = models.find(type);
    return it != models.end() && it->second ? &*it->second : nullptr;
  }
};

// Speeds, the action-6 flag and the head bone of a freshly loaded model.
void set_up_monster_model(model::Model& m, std::uint16_t type);

// Loads the class's types that the map lacks; a model that fails is logged
// ("monster model not loaded: {}") and stored as not loaded. With sounds, a
// monster class (model kind 0) registers its main type's sound files.
void load_monster_model(texture::TextureContext ctx, MonsterModelMap& models, const table::ClassModels& c,
                        std::uint8_t map, table::SoundRegistry* sounds = nullptr);

}  // namespace zarn_3d::monster
