#pragma once

// The creation panel's five face models, "Logo\NewFace01.bmd" to 05, one a
// class in the panel's order: a head wearing a painted face under a band of
// the class's colour, with the panel's two actions (1 plays once after a
// class change, a nod; 0 loops, still).

#include <array>
#include <string>

#include <fmt/format.h>

#include <zarn_3d/core/data/bmd.hpp>

#include <kit/demo/characters.hpp>
#include <kit/demo/files.hpp>
#include <kit/demo/pictures.hpp>

namespace zarn_3d::test::demo {

// Painted bottom row first: the box's texture coordinates stand it upright.
inline Canvas face_picture(Rgba cap) {
  Canvas c(64, 64, Rgba{214, 170, 130});
  c.fill_rect(0, 50, 64, 14, cap);
  c.disc(20, 35, 5, colour::white).disc(44, 35, 5, colour::white);
  c.disc(21, 34, 2.5f, Rgba{30, 24, 20}).disc(45, 34, 2.5f, Rgba{30, 24, 20});
  c.fill_rect(30, 20, 4, 10, Rgba{190, 140, 105});
  c.fill_rect(22, 11, 20, 3, Rgba{150, 60, 50});
  return c;
}

inline bmd::Bmd face_model(std::string name, std::string texture) {
  bmd::Bmd b;
  b.name = std::move(name);
  b.meshes.push_back(boxes({{{0, 0, 8}, {2.6f, 2.6f, 3.2f}, 0}}, texture));
  b.actions.push_back({2, false, {}, 0, false});
  b.actions.push_back({4, false, {}, 0, false});
  bmd::BmdBone root{"Root", false, -1, {}};
  root.keys.push_back(keys({{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}));
  root.keys.push_back(keys({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0.15f, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
  b.bones.push_back(std::move(root));
  return b;
}

inline void add_face_models(DemoFiles& files) {
  const std::array<Rgba, 5> caps{Rgba{120, 60, 170}, Rgba{170, 50, 40}, Rgba{60, 150, 70}, Rgba{60, 90, 180},
                                 Rgba{200, 170, 60}};
  for (std::size_t k = 0; k < caps.size(); ++k) {
    const std::string stem = fmt::format("NewFace{:02}", k + 1);
    files.add("Logo\\" + stem + ".bmd", bmd::write_bmd(face_model(stem, stem + ".jpg")));
    files.add("Logo\\" + stem + ".jpg", face_picture(caps[k]).jpg_file());
  }
}

}  // namespace zarn_3d::test::demo
