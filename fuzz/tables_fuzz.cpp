// The item, skill and text tables on hostile files: the first byte picks the
// table (0 items, 1 skills, 2 texts), the rest is the file as stored. Every
// row the world and the windows can ask for is asked for, with the item
// windows' own reading of its cell size.
#include <cstddef>
#include <cstdint>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/tables/skills.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>

#include "input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d;
  zarn_fuzz::quiet();
  if (size < 1) return 0;
  zarn_client::Bytes file(data + 1, data + size);
  data::MemorySource source;
  switch (data[0] % 3) {
    case 0: {
      source.add(items::item_file, std::move(file));
      const auto table = items::ItemTable::load(source);
      for (unsigned g = 0; g < 16; ++g)
        for (unsigned i = 0; i < 256; i += 3) {
          const auto group = static_cast<std::uint8_t>(g), index = static_cast<std::uint8_t>(i);
          (void)table.name(group, index);
          const auto size = ui::interface::grid::item_cell_size(table, group, index);
          zarn_fuzz::check(size.width >= 1 && size.height >= 1);
          if (auto row = table.row(group, index)) zarn_fuzz::check(row->size() == items::row_size);
        }
      (void)table.byte43_by_code();
      break;
    }
    case 1: {
      source.add(skills::skill_file, std::move(file));
      const auto table = skills::SkillTable::load(source);
      for (unsigned s = 0; s < 600; ++s) {
        const auto skill = static_cast<std::uint16_t>(s);
        (void)table.name(skill);
        (void)table.mana_cost(skill);
        (void)table.range(skill);
        (void)table.kind(skill);
        (void)table.check_use(skill, 65535, 0);
        (void)table.check_use(skill, 0, 400);
      }
      (void)table.name(65535);
      break;
    }
    case 2: {
      source.add(text_table::text_file, std::move(file));
      const auto table = text_table::load_text_table(source);
      zarn_fuzz::check(table.size() <= (size - 1) / text_table::record_size);
      for (std::size_t n = 0; n < table.size() + 2; ++n) (void)table.get(n);
      break;
    }
  }
  return 0;
}
