#pragma once

// The model effects' models of the demo's maps (0 and 14), under the paths
// the world's pool loads them from: the arrows as shafts with a head along
// the way they fly, the stones and coffins as the effect kit has them, and
// every other skill model as a small glowing block of its own tint, each
// with its texture beside it.

#include <set>
#include <string>
#include <string_view>

#include <zarn_3d/gfx/model_effects.hpp>

#include <kit/demo/files.hpp>
#include <kit/demo/pictures.hpp>
#include <kit/effect_models.hpp>
#include <kit/players.hpp>

namespace zarn_3d::test::demo {

// The maps whose worlds the demo shows.
inline constexpr std::uint8_t demo_world_maps[] = {0, 14};

inline bool is_arrow_file(std::string_view file) {
  return file.starts_with("Arrow") || file == "LaceArrow.bmd" || file == "Carow.bmd" || file == "Piercing.bmd";
}

// A tint from the file's name, so each model shows its own colour.
inline Rgba effect_tint(std::string_view file) {
  std::uint32_t h = 2166136261u;
  for (const char c : file) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return {static_cast<std::uint8_t>(120 + (h & 0x7F)), static_cast<std::uint8_t>(120 + (h >> 8 & 0x7F)),
          static_cast<std::uint8_t>(120 + (h >> 16 & 0x7F))};
}

inline void add_effect_models(DemoFiles& files) {
  std::set<std::string> written;
  for (const auto map : demo_world_maps) {
    for (const auto& row : model_effects::model_rows(map)) {
      const std::string path = std::string(row.folder) + std::string(row.file);
      if (!written.insert(path).second) continue;
      const std::string stem(row.file.substr(0, row.file.size() - 4));
      const std::string textures(row.texture_folder.empty() ? row.folder : row.texture_folder);
      const std::string texture = stem + "_fx.jpg";
      bmd::Bmd model;
      if (is_arrow_file(row.file)) {
        model = test::item_model(stem, {{0, {0, 0, 0}, {3, 40, 3}, texture}, {0, {0, -44, 0}, {6, 8, 6}, texture}});
      } else if (row.file.starts_with("StoneCoffin")) {
        model = coffin_model(stem);
        model.meshes[0].texture_name = texture;
      } else if (row.file.starts_with("Stone") || row.file.starts_with("BigStone")) {
        model = stone_model(stem, {14, 12, 10});
        model.meshes[0].texture_name = texture;
      } else {
        model = test::item_model(stem, {{0, {0, 0, 10}, {12, 12, 10}, texture}});
      }
      files.add(path, bmd::write_bmd(model));
      const auto tint = effect_tint(row.file);
      Canvas c(16, 16, tint);
      c.frame(0, 0, 16, 16, 2, mix(tint, Rgba{255, 255, 255}, 0.5f));
      files.add(textures + texture, c.jpg_file());
    }
  }
}

}  // namespace zarn_3d::test::demo
