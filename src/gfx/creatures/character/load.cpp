// Loading the player skeleton, body parts, shadow, angel, textures and
// tables, and the worn items' models on demand.

#include <zarn_3d/gfx/creatures/character.hpp>

#include <fmt/format.h>

#include <zarn_3d/core/creatures/character/table.hpp>

namespace zarn_3d::character {
namespace {

// Turns a failed load into an empty optional, so users test one value and never see the id of a
// texture that did not load.
std::optional<TextureId> loaded_id(const texture::LoadResult& r) {
  if (!r.loaded) return std::nullopt;
  return r.id;
}

// Meshes the item's effect passes leave alone.
void mark_meshes(model::Model& m, std::uint8_t group, std::uint8_t index) {
  std::optional<std::size_t> mesh;
  // Mesh numbers count from 0, so item {0, 10} marks its second mesh and {5, 6} its third. The
  // size test below keeps a model with fewer meshes from being indexed past its end.
  if ((group == 0 && index == 10) || (group == 2 && index == 6) || (group == 3 && index == 0)) mesh = 1;
  if (group == 5 && index == 6) mesh = 2;
  if (mesh && *mesh < m.bmd.meshes.size()) m.bmd.meshes[*mesh].no_effects = true;
}

}  // namespace

// An absent name is a valid input and gives an empty result without touching the disk.
std::optional<TextureId> load_player_texture(texture::TextureContext ctx, std::optional<std::string_view> name) {
  if (!name) return std::nullopt;
  return loaded_id(texture::load_texture(ctx.cache, ctx.gfx, ctx.data, fmt::format("Player\\{}", *name), 0, 1));
}

std::array<std::optional<TextureId>, 9> load_player_textures(
    texture::TextureContext ctx, const std::array<std::optional<std::string_view>, 9>& names) {
  std::array<std::optional<TextureId>, 9> out{};
  // Results keep the position of their names, because override_index picks skin and hair by that
  // same position.
  for (std::size_t k = 0; k < names.size(); ++k) out[k] = load_player_texture(ctx, names[k]);
  return out;
}

model::EffectTextureSet load_effect_textures(texture::TextureContext ctx) {
  constexpr std::array<std::string_view, 5> paths{"Effect\\bab2.jpg", "Item\\msword01_r.jpg", "Effect\\Chrome07.jpg",
                                                  "Effect\\energy01.jpg", "Effect\\Lava.jpg"};
  model::EffectTextureSet set{};
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const texture::LoadResult r = texture::load_texture(ctx.cache, ctx.gfx, ctx.data, paths[k], 1, 1);
    // A texture that fails to load leaves its entry at the default, and the others keep their
    // places. The second value is 1 when the texture has alpha, otherwise 0.
    if (r.loaded) set[k] = {r.id, static_cast<std::uint8_t>(ctx.gfx.texture_info(r.id).alpha ? 1 : 0)};
  }
  return set;
}

// Each piece is loaded on its own, so one failure leaves that member empty and the rest still
// load. Worn items are not loaded here; load_item_models adds them later.
PlayerModels load_player_models(texture::TextureContext ctx) {
  PlayerModels m;
  if (auto player = model::load_or_warn(model::Model::load(ctx, "Player\\", "Player.bmd", "Player\\", true, false))) {
    // Set up before the move, so the stored skeleton is complete from the start.
    set_up_player_model(*player);
    m.player = std::move(*player);
  }
  for (std::uint8_t c = 0; c < class_count; ++c) {
    for (std::uint8_t part = 0; part < part_kinds; ++part) {
      // Class numbers in file names start at 1 and have two digits: c = 0 gives Class01. The map
      // key below keeps the zero-based c.
      const std::string file = fmt::format("{}Class{:02}.bmd", part_names[part], c + 1);
      if (auto loaded = model::load_or_warn(model::Model::load(ctx, "Player\\", file))) {
        m.body_parts.emplace(std::pair{part, c}, std::move(*loaded));
      }
    }
  }
  m.shadow = model::load_or_warn(model::Model::load(ctx, "Player\\", "Shadow01.bmd"));
  m.angel = model::load_or_warn(model::Model::load(ctx, "Player\\", "Angel.bmd", "Npc\\", true, false));
  m.skin_textures = load_player_textures(ctx, skin_texture_names);
  m.hair_textures = load_player_textures(ctx, hair_texture_names);
  m.items = items::ItemTable::load(ctx.data);
  m.item_sets = items::sets::load_tables(ctx.data);
  const auto chrome = texture::load_chrome_textures(ctx);
  // The order matters: body_draw hands entries 0 to 3 to effect_a to effect_d.
  for (std::size_t k = 0; k < chrome.size(); ++k) m.chrome[k] = loaded_id(chrome[k]);
  m.effect_textures = load_effect_textures(ctx);
  return m;
}

// Loads an item at most once. Drawing takes the models as const and cannot load, so this must run
// before the item is to appear.
void load_item_model(PlayerModels& models, texture::TextureContext ctx, std::uint8_t group, std::uint8_t index) {
  const std::pair key{group, index};
  if (models.item_models.contains(key)) return;
  ItemModelEntry entry;
  if (const auto file = table::item_model_file(group, index)) {
    const std::string textures = table::item_model_folder(group, index);
    entry.model = model::load_or_warn(model::Model::load_item(ctx, file->folder, file->file, textures, true, false));
    if (entry.model) mark_meshes(*entry.model, group, index);
  }
  // The entry is stored even when there is no file or the load failed, so the contains test above
  // stops another attempt on later calls.
  models.item_models.emplace(key, std::move(entry));
}

void load_item_models(PlayerModels& models, texture::TextureContext ctx, const Gear& gear) {
  // Hands come first, then wings, pet and clothing. The list sets only the order of loading; empty
  // slots are passed over.
  constexpr std::array<std::size_t, gear_slots> order{slot::right_hand, slot::left_hand, slot::wings, slot::pet,
                                                      slot::helm,       slot::armour,    slot::pants, slot::gloves,
                                                      slot::boots};
  for (std::size_t s : order) {
    const GearSlot& x = gear.slots[s];
    if (x.held()) load_item_model(models, ctx, x.group, x.index);
  }
}

}  // namespace zarn_3d::character
