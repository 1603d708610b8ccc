// The move list's places on a hostile file, and the window's click on
// every row: the input is the file as stored. A click gives a command only
// for a place the file (or our own list) has.
#include <cstddef>
#include <cstdint>
#include <variant>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/ui/interface/move_list.hpp>

#include "input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d;
  namespace ml = ui::interface::move_list;
  zarn_fuzz::quiet();
  data::MemorySource source;
  source.add(ml::file, zarn_client::Bytes(data, data + size));
  const auto list = ml::load_move_list(source);
  zarn_fuzz::check(list.places.size() <= size / move_places::record_size + 3);
  const text_table::TextTable texts;
  ui::interface::HeroSummary hero;
  hero.money = 0xFFFFFFFF;
  hero.level = 400;
  for (const float width : {640.0f, 1024.0f}) {
    const auto layout = ml::layout_for(width);
    for (std::size_t row = 0; row < list.places.size() + 1; ++row) {
      const std::array<float, 2> mouse{layout.name_x + 1, layout.row * static_cast<float>(row) + 1};
      (void)list.contains(mouse, width);
      (void)list.click(width, mouse, hero, texts);
    }
  }
  return 0;
}
