/*
 * Loads a model file and the textures its meshes name, and builds a Model whose texture tables
 * have one entry per mesh. The public loaders differ only in the options they hand to load_with,
 * which reads and parses the file, sizes the tables through from_bmd and then fills them. A file
 * that cannot be read or parsed is an error, while a texture that cannot be loaded just leaves its
 * entry empty. The texture class found here later decides which textures a draw may swap for its
 * skin or hair.
 */
#include <zarn_3d/gfx/render/model.hpp>

#include <algorithm>

#include <fmt/format.h>

#include <zarn_client/log.hpp>

namespace zarn_3d::model {
namespace {

constexpr const char* log_target = "zarn_3d::model";

// Changes only ASCII letters, so the result does not depend on the locale.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool ends_with_tga(std::string_view name) { return lower(name).ends_with(".tga"); }

std::expected<Model, std::string> load_with(texture::TextureContext ctx, std::string_view folder,
                                            std::string_view file, std::string_view texture_folder, bool repeat,
                                            bool smooth, bool item_fallback) {
  // The parts are joined without a separator, so folder must end with its own; the same goes for
  // texture_folder below.
  const std::string path = fmt::format("{}{}", folder, file);
  auto bytes = data::read_data_file(ctx.data, path);
  if (!bytes) return std::unexpected(fmt::format("{}: {}", path, bytes.error()));
  auto parsed = bmd::read_bmd(*bytes);
  if (!parsed) return std::unexpected(fmt::format("{}: {}", path, parsed.error()));

  Model model = Model::from_bmd(std::move(*parsed));
  for (std::size_t i = 0; i < model.bmd.meshes.size(); ++i) {
    const std::string name = resolve_texture_name(model.bmd.meshes[i].texture_name);
    // Set before the skip below, so a mesh keeps its class even when no texture is loaded for it.
    model.texture_class[i] = texture_class(name);
    // Meshes with no texture name, or one starting with "hid" in either case, keep an empty
    // texture entry.
    if (name.empty() || lower(name).starts_with("hid")) continue;
    std::string texture_path = fmt::format("{}{}", texture_folder, name);
    // The fallback is tried only for item loads from this one folder, and only when the file is
    // absent there.
    if (item_fallback && texture_folder == item_charge_folder && !data::data_file_exists(ctx.data, texture_path)) {
      texture_path = fmt::format("Item\\{}", name);
    }
    // Smooth filtering is withheld from TGA textures even when asked for.
    const std::uint8_t filter = smooth && !ends_with_tga(name) ? 1 : 0;
    const texture::LoadResult loaded =
        texture::load_texture(ctx.cache, ctx.gfx, ctx.data, texture_path, filter, repeat ? 1 : 0);
    if (!loaded.loaded) continue;
    model.textures[i] = loaded.id;
    model.texture_alpha[i] = ctx.gfx.texture_info(loaded.id).alpha;
  }
  return model;
}

}  // namespace

// Drops any folder part and everything from the first dot, then adds one of two extensions:
// "tex\Arm.OZT" becomes "Arm.tga" and "Arm.bmp" becomes "Arm.jpg". A name without a dot is
// returned with no extension.
std::string resolve_texture_name(std::string_view stored) {
  const std::size_t slash = stored.find_last_of("\\/");
  std::string_view last = slash == std::string_view::npos ? stored : stored.substr(slash + 1);
  const std::size_t dot = last.find('.');
  if (dot == std::string_view::npos) return std::string(last);
  // ".tga" and the game's ".ozt" container both hold TGA images.
  const std::string ext = lower(last.substr(dot + 1));
  const bool tga = ext.starts_with('t') || ext.starts_with("ozt");
  return fmt::format("{}{}", last.substr(0, dot), tga ? ".tga" : ".jpg");
}

// Case does not matter: "Skin01.jpg" gives 1 and "HAIR.tga" gives 2. Drawing swaps class 1 for the
// draw's skin and class 2 for its hair, when those are given.
std::uint8_t texture_class(std::string_view resolved) {
  if (resolved.size() < 3) return 0;
  const std::string name = lower(resolved);
  if (name.starts_with("ski") || name.starts_with("level")) return 1;
  if (name.starts_with("hair")) return 2;
  return 0;
}

std::expected<Model, std::string> Model::load(texture::TextureContext ctx, std::string_view folder,
                                              std::string_view file, std::string_view texture_folder, bool repeat,
                                              bool smooth) {
  return load_with(ctx, folder, file, texture_folder, repeat, smooth, false);
}

std::expected<Model, std::string> Model::load(texture::TextureContext ctx, std::string_view folder,
                                              std::string_view file) {
  return load_with(ctx, folder, file, folder, true, false, false);
}

std::expected<Model, std::string> Model::load(texture::TextureContext ctx, std::string_view folder,
                                              std::string_view file, bool repeat, bool smooth) {
  return load_with(ctx, folder, file, folder, repeat, smooth, false);
}

std::expected<Model, std::string> Model::load_item(texture::TextureContext ctx, std::string_view folder,
                                                   std::string_view file, std::string_view texture_folder,
                                                   bool repeat, bool smooth) {
  return load_with(ctx, folder, file, texture_folder, repeat, smooth, true);
}

// The count is read before the move, after which bmd must not be relied on. Sizing the tables here
// is what lets load_with write them by mesh index.
Model Model::from_bmd(bmd::Bmd bmd) {
  Model model;
  const std::size_t meshes = bmd.meshes.size();
  model.bmd = std::move(bmd);
  model.textures.assign(meshes, std::nullopt);
  model.texture_alpha.assign(meshes, false);
  model.texture_class.assign(meshes, 0);
  return model;
}

// Turns a failure into a logged warning and an empty result, for callers that can go on without
// the model.
std::optional<Model> load_or_warn(std::expected<Model, std::string> loaded) {
  if (loaded) return std::move(*loaded);
  zarn_client::log::get(log_target).warn("model not loaded: {}", loaded.error());
  return std::nullopt;
}

}  // namespace zarn_3d::model
