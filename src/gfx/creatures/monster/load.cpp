/*
 * Fills the scene's model map with what one monster class needs: its models, tuned from the tables
 * once loaded, then the sounds and extra textures of its main type. A type already in the map is
 * passed over, so classes can share models and loading can be repeated.
 */
#include <zarn_3d/gfx/creatures/monster/load.hpp>
#include <zarn_client/log.hpp>
#include <zarn_3d/gfx/render/gfx.hpp>

namespace zarn_3d::monster {
namespace {

constexpr std::string_view log_target = "zarn_3d::monster";

}  // namespace

void set_up_monster_model(model::Model& m, std::uint16_t type) {
  auto& actions = m.bmd.actions;
  if (const auto speeds = table::action_speeds(type, actions.size())) {
    // The shorter of the two lists sets the end, so surplus actions keep the speed they were
    // loaded with.
    for (std::size_t i = 0; i < actions.size() && i < speeds->size(); ++i) actions[i].speed = (*speeds)[i];
  }
  if (table::marks_action_six(type, actions.size())) actions[6].play_once = true;
  if (const auto bone = table::head_bone(type)) m.head_bone = *bone;
}

void load_monster_model(texture::TextureContext ctx, MonsterModelMap& models, const table::ClassModels& c,
                        std::uint8_t map, table::SoundRegistry* sounds) {
  const auto types = table::class_model_types(c);
  if (types.empty()) return;
  for (const auto type : types) {
    // An empty entry also counts as present, so a type without a file, or one that failed to load,
    // is not tried again.
    if (models.models.contains(type)) continue;
    const auto file = table::model_file(type);
    if (!file) {
      models.models.emplace(type, std::nullopt);
      continue;
    }
    auto loaded = model::Model::load(ctx, file->folder, file->file, table::texture_folder(type, map), true, false);
    if (!loaded) {
      zarn_client::log::get(log_target).warn("monster model not loaded: {}", loaded.error());
      models.models.emplace(type, std::nullopt);
      continue;
    }
    set_up_monster_model(*loaded, type);
    models.models.emplace(type, std::move(*loaded));
  }
  const auto main = c.model_type;
  if (c.model_kind == 0 && sounds) table::register_sounds(*sounds, main);
  for (const auto path : table::extra_textures(main)) {
    if (models.textures.contains(path)) continue;
    const auto t = texture::load_texture(ctx.cache, ctx.gfx, ctx.data, path, 1, 1);
    // Unlike a failed model, a failed texture leaves no entry, so the next call tries it again.
    if (t.loaded) models.textures.emplace(std::string(path), MonsterTexture{t.id, ctx.gfx.texture_info(t.id).alpha});
  }
}

}  // namespace zarn_3d::monster
