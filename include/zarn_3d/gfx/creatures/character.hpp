#pragma once

// Loading what characters are drawn from (PlayerModels) and drawing them:
// the player skeleton posed by the character's action, body parts or the
// angel body skinned on it, the shadow, the highlight outline, the guild
// mark, the items on the back, in the hands, the wings and the pet. One
// scratch pose serves the skeleton and every part and item of a call.
//
// Loaders log a model that does not load ("model not loaded: {}") and go on
// without it; drawing leaves out whatever is missing.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <zarn_3d/core/creatures/character.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/entity_key.hpp>
#include <zarn_3d/gfx/render/item_draw.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::character {

// ---- loading ----

// Skin textures by override index (class index x 2 + bit 4 of the class
// byte), from "Player\"; index 9 has none.
inline constexpr std::array<std::optional<std::string_view>, 9> skin_texture_names{
    "skin_barbarian_01.jpg", "level_man022.jpg",    "skin_wizard_01.jpg", "level_man01.jpg", "skin_archer_01.jpg",
    "level_man033.jpg",      "skin_special_01.jpg", std::nullopt,         "level_man02.jpg",
};
inline constexpr std::array<std::optional<std::string_view>, 9> hair_texture_names{
    std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
    std::nullopt, std::nullopt, std::nullopt, "hair_r.jpg",
};
// The body part files: "{part}Class{class number:02}.bmd".
inline constexpr std::array<std::string_view, part_kinds> part_names{"Helm", "Armor", "Pant", "Glove", "Boot"};

// Skeleton, body parts, shadow, angel, textures and tables; an empty item
// model map.
PlayerModels load_player_models(texture::TextureContext ctx);
// Tried once per item: an item without a model file, or one that fails,
// keeps an entry without a model.
void load_item_model(PlayerModels& models, texture::TextureContext ctx, std::uint8_t group, std::uint8_t index);
// Every present slot: hands, wings, pet or mount, then helm to boots.
void load_item_models(PlayerModels& models, texture::TextureContext ctx, const Gear& gear);
inline const model::Model* item_model(const PlayerModels& models, std::uint8_t group, std::uint8_t index) {
  return models.item_model(group, index);
}
// "Player\{name}", nearest filter, repeating; none for no name or a failed load.
std::optional<TextureId> load_player_texture(texture::TextureContext ctx, std::optional<std::string_view> name);
std::array<std::optional<TextureId>, 9> load_player_textures(
    texture::TextureContext ctx, const std::array<std::optional<std::string_view>, 9>& names);
// The item effect textures of the item draw, in its set's order.
model::EffectTextureSet load_effect_textures(texture::TextureContext ctx);

// ---- drawing ----

struct CharacterDrawArgs {
  std::optional<TextureId> guild_mark;
  const ActionState& action;
  const Gear& gear;
  std::array<float, 2> head_angles{};  // yaw, pitch
  ActionState wings_animation{};
  ActionState pet_animation{};
  const std::uint32_t* extra_draw_value = nullptr;  // given while the full-set flag is set
  float heading = 0;
  Vec3 position{};
  float scale = 1;
  float alpha = 1;
  Vec3 light{0.3f, 0.3f, 0.3f};  // added to the ground light
  float time = 0;                 // game time, ms
  std::uint32_t effect_flags = 0;
  bool safe = false;
  bool showcase = false;       // flat light
  bool angel_allowed = false;  // the world frame's characters
  bool is_hero = false;
  std::uint8_t class_byte = 0;
  std::uint8_t draw_byte = 0;  // the castle-run weapon, 1 to 3
};

// The arguments for a character as the world frame fills them.
CharacterDrawArgs draw_args(const Character& c, float time, std::optional<TextureId> guild_mark, bool angel_allowed,
                            bool is_hero);

// The scene's effect pools a draw may start effects in; without it none.
struct CharacterEffects {
  effects::Effects& effects;
  model_effects::ModelEffects& model_effects;
  SceneRandom& random;
  float time = 0;
  std::uint32_t frame_ticks = 0;  // ticks since the previous frame
  std::uint32_t ticks = 0;
  EntityKey key;
  item_draw::ItemEffects* item_effects = nullptr;  // nothing: the plain item draw
  std::uint32_t* sparkle_counter = nullptr;        // the full set's tick count; none without one
};

// One item model to draw on the figure (not item_draw::ItemInstance, the
// scratch pose the draws go through).
struct ItemInstance {
  const model::Model* model = nullptr;
  BoneMatrix root;  // places the item in the figure's model space
  Vec3 position{};  // where it is set down with the class scale
  std::uint8_t group = 0, index = 0, level = 0, option1 = 0, option2 = 0;
  ActionState animation{};
};

// The items of one figure, at most one per place they can be.
class ItemList {
 public:
  static constexpr std::size_t capacity = 8;
  void push(const ItemInstance& item) {
    if (size_ < capacity) items_[size_++] = item;
  }
  std::span<const ItemInstance> items() const { return std::span(items_).first(size_); }
  std::size_t size() const { return size_; }

 private:
  std::array<ItemInstance, capacity> items_{};
  std::size_t size_ = 0;
};

// The hand items: right hand on hand_bones[0], left on hand_bones[1];
// arrows, bolts and 13-5 are never held, a missing model or bone leaves
// the hand empty.
ItemList hand_items(const PlayerModels& models, std::span<const BoneMatrix> bones,
                    std::array<std::size_t, 2> hand_bones, const Vec3& position, const GearSlot& right,
                    const GearSlot& left);
void append_hand_items(ItemList& list, const PlayerModels& models, std::span<const BoneMatrix> bones,
                       std::array<std::size_t, 2> hand_bones, const Vec3& position, const GearSlot& right,
                       const GearSlot& left);

// Poses, skins and draws each item through `scratch`; a missing model ends
// the list. Model effects the items ask for are started with `effects`.
void draw_item_instances(const PlayerModels& models, std::span<const ItemInstance> items,
                         item_draw::ItemInstance& scratch, gfx::DrawList& list, float scale,
                         const model::ModelDraw& body, float time, CharacterEffects* effects);

// The ground shadow of a figure skinned by `bones`: none below alpha 0.5,
// on maps 10, 36 and 24 to 29, or without the shadow model.
void draw_shadow(const PlayerModels& models, std::span<const BoneMatrix> bones, gfx::DrawList& list,
                 const Vec3& position, float alpha, std::uint8_t map, float scale, model::ModelPose& pose);

// The turn about the vertical axis a figure's root takes for a heading.
BoneMatrix heading_root(float heading);

}  // namespace zarn_3d::character
