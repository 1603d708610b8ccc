#pragma once

// The chat bar's pictures and the move list's places: the two halves of
// the bar, the whisper-mode mark, and "Local\movereq.bmd" with places
// named as the demo's texts name them.

#include <string>
#include <vector>

#include <zarn_3d/core/tables/move_places.hpp>

#include <kit/demo/files.hpp>
#include <kit/demo/pictures.hpp>

namespace zarn_3d::test::demo {

// The demo's places, in the file's order; the client adds its own three.
inline std::vector<move_places::MoveDestination> demo_places() {
  return {{"地下城", 1, 0}, {"地下城3", 40, 2000}, {"云上高原", 180, 50000}, {"幽暗森林2", 120, 8000}};
}

inline void add_chat_windows(DemoFiles& files) {
  // Both halves are cut at 133 x 29 of their 256 x 32.
  for (const auto* name : {"dialogue1", "dialogue2"}) {
    Canvas c(256, 32, Rgba{16, 14, 12});
    c.vertical_gradient(0, 0, 133, 29, Rgba{46, 38, 30}, Rgba{18, 14, 10});
    c.frame(0, 0, 133, 29, 1, Rgba{150, 120, 72});
    files.add(std::string("Interface\\") + name + ".jpg", c.jpg_file());
  }
  Canvas mark(16, 16, Rgba{20, 16, 12});
  mark.disc(7.5f, 7.5f, 5.5f, Rgba{214, 176, 96});
  files.add("Interface\\dialogue2_1.jpg", mark.jpg_file());
  files.add(std::string(move_places::file), move_places::write_move_places(demo_places()));
}

}  // namespace zarn_3d::test::demo
