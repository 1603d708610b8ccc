#pragma once

// The demo's monsters of the visual types (466 to 472, 494 to 501, 503 to
// 508 and 509 to 519, each by the first monster class the class table gives
// it), which the demo server keeps in a pen south of the town, and its
// archer. Each type's model is a figure of boxes on a skeleton of many bones
// (the types' hooks read bones up to the hundreds), eleven actions whose
// attacks swing the blade arm and whose death lays the body down, each mesh
// with a texture of its own tint; its sound set comes with it (sounds.hpp).
// The demo server holds only the class numbers and places; the data writer
// the models.

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <zarn_3d/core/data/bmd.hpp>
#include <zarn_3d/core/creatures/monster/table.hpp>

#include <kit/demo/characters.hpp>
#include <kit/demo/files.hpp>
#include <kit/demo/monster_pen.hpp>
#include <kit/demo/pictures.hpp>
#include <kit/models.hpp>

namespace zarn_3d::test::demo {

inline constexpr std::size_t visual_bones = 120;
inline constexpr std::size_t visual_actions = 11;
inline constexpr std::uint32_t visual_keys = 8;

// A standing figure: body on bone 0 (the hips), head on bone 1, the left arm
// on bone 2, the blade arm on bone 3, legs on bone 4; the other bones stand
// round the body where the hooks find them.
inline bmd::Bmd visual_figure(std::string name, const std::string& stem) {
  bmd::Bmd b;
  b.name = std::move(name);
  b.meshes.push_back(boxes({{{0, 0, 0}, {20, 13, 28}, 0}}, stem + "_0.jpg"));
  b.meshes.push_back(boxes({{{0, 0, 0}, {12, 12, 12}, 1}}, stem + "_1.jpg"));
  b.meshes.push_back(boxes({{{0, 0, -20}, {6, 6, 22}, 2}}, stem + "_2.jpg"));
  b.meshes.push_back(boxes({{{0, 0, -22}, {5, 5, 24}, 3}, {{0, -4, -60}, {3, 14, 24}, 3}}, stem + "_3.jpg"));
  b.meshes.push_back(boxes({{{9, 0, -26}, {7, 7, 26}, 4}, {{-9, 0, -26}, {7, 7, 26}, 4}}, stem + "_4.jpg"));
  for (std::size_t a = 0; a < visual_actions; ++a) b.actions.push_back({visual_keys, false, {}, 0, false});
  constexpr float two_pi = 6.2831853f;
  for (std::size_t i = 0; i < visual_bones; ++i) {
    Vec3 rest{0, 0, 0};
    switch (i) {
      case 0: rest = {0, 0, 70}; break;
      case 1: rest = {0, 0, 42}; break;
      case 2: rest = {28, 0, 24}; break;
      case 3: rest = {-28, 0, 24}; break;
      case 4: rest = {0, 0, -26}; break;
      default: {
        const float turn = static_cast<float>(i) * 2.39996f;
        const float up = static_cast<float>(i * 37 % 90) - 40;
        rest = {24 * std::cos(turn), 16 * std::sin(turn), up};
      }
    }
    bmd::BmdBone bone{fmt::format("Bone{:03}", i), false, static_cast<std::int16_t>(i == 0 ? -1 : 0), {}};
    for (std::size_t a = 0; a < visual_actions; ++a) {
      std::vector<Vec3> pos(visual_keys, rest), rot(visual_keys, Vec3{0, 0, 0});
      for (std::uint32_t k = 0; k < visual_keys; ++k) {
        const float s = std::sin(static_cast<float>(k) / visual_keys * two_pi);
        const bool attack = a == 2 || a == 3 || a == 4 || a >= 7;
        if (i == 3 && attack) rot[k][0] = -1.6f * std::sin(static_cast<float>(k) / visual_keys * 3.14159f);
        if (i == 2 && attack) rot[k][0] = 0.6f * s;
        if (i == 4 && a == 1) rot[k][0] = 0.4f * s;
        if (i == 1) rot[k][2] = 0.15f * s;
        if (i == 0 && a == 6) rot[k][1] = 1.5f * static_cast<float>(k) / (visual_keys - 1);
        if (i == 0 && a == 6) pos[k][2] = rest[2] - 50 * static_cast<float>(k) / (visual_keys - 1);
      }
      bone.keys.push_back(keys(pos, rot));
    }
    b.bones.push_back(std::move(bone));
  }
  return b;
}

// A tint per type, bright enough to show the special passes' light.
inline Rgba visual_tint(std::uint16_t type) {
  const auto k = static_cast<std::uint32_t>(type) * 2654435761u;
  return {static_cast<std::uint8_t>(90 + (k >> 8 & 0x7F)), static_cast<std::uint8_t>(90 + (k >> 16 & 0x7F)),
          static_cast<std::uint8_t>(90 + (k >> 24 & 0x7F))};
}

inline std::vector<std::uint16_t> visual_types() {
  std::vector<std::uint16_t> out;
  for (const auto& v : visual_monsters) out.push_back(v.type);
  return out;
}

// The model types of the demo's monsters (not its NPCs), whose voices the
// demo data holds.
inline std::vector<std::uint16_t> demo_monster_types() {
  auto out = visual_types();
  out.insert(out.begin(), monster_type);
  return out;
}

// Each type's model and its meshes' textures, and the type's own textures.
inline void add_visual_monsters(DemoFiles& files) {
  for (const auto& v : visual_monsters) {
    const auto file = monster::table::model_file(v.type);
    if (!file) continue;
    const std::string stem = file->file.substr(0, file->file.size() - 4);
    files.add(file->folder + file->file, bmd::write_bmd(visual_figure(stem, stem)));
    const auto tint = visual_tint(v.type);
    const std::string folder = monster::table::texture_folder(v.type, 0);
    for (int k = 0; k < 5; ++k) {
      const auto face = mix(tint, k == 1 ? Rgba{255, 255, 255} : Rgba{0, 0, 0}, 0.12f * static_cast<float>(k));
      files.add(fmt::format("{}{}_{}.jpg", folder, stem, k), lettered(face, static_cast<char>('A' + k)));
    }
    for (const auto path : monster::table::extra_textures(v.type)) {
      if (files.contains(path)) continue;
      Canvas c(32, 32, mix(tint, Rgba{255, 255, 255}, 0.4f));
      c.speckle(v.type, 0.2f, Rgba{255, 255, 255});
      const std::string p(path);
      files.add(p, p.ends_with(".tga") ? c.tga_file() : c.jpg_file());
    }
  }
}

}  // namespace zarn_3d::test::demo
