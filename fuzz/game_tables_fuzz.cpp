// The library's game-data readers on arbitrary bytes. The first byte picks
// the reader: 0 ItemAttrs.txt, 1 Monster.txt, 2 harmony text, 3 a version
// text, 4 a terrain file (as the built-in provider's answer for the map the
// second byte names); the rest is the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <zarn_client/data/items.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/data/monsters.hpp>
#include <zarn_client/data/region.hpp>
#include <zarn_client/data/tables.hpp>
#include <zarn_client/data/terrain.hpp>

namespace {

// The provider is a plain function, so the input it answers sits here.
zarn_client::ByteView current;

std::optional<zarn_client::ByteView> provider(std::uint8_t) { return current; }

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_client;
  static const bool quiet = [] {
    log::set_filter(log::Filter(log::Level::off));
    return true;
  }();
  (void)quiet;
  if (size < 1) return 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 5) {
    case 0: {
      auto table = items::parse_item_attrs(text);
      for (unsigned g = 0; g < 16; ++g) {
        auto label = table.label({static_cast<std::uint8_t>(g), 1});
        check(!label.empty());
      }
      break;
    }
    case 1: {
      auto table = monsters::parse(text);
      for (unsigned c = 0; c < 64; ++c)
        if (auto* row = table.get(static_cast<std::uint16_t>(c))) check(!row->name.empty());
      break;
    }
    case 2: {
      auto table = items::HarmonyTable::parse(text);
      ItemData item;
      for (unsigned g = 0; g < 14; ++g)
        for (unsigned b = 0; b < 256; b += 7) {
          item.group = static_cast<std::uint8_t>(g);
          item.wire[6] = static_cast<std::uint8_t>(b);
          (void)table.option_of(item);
          (void)table.describe(item);
        }
      break;
    }
    case 3:
      (void)parse_version(text);
      break;
    case 4: {
      if (size < 2) return 0;
      current = ByteView(data + 2, size - 2);
      TerrainCache cache(TerrainSource::builtin(&provider));
      auto grid = terrain::load(cache, data[1]);
      if (!grid) return 0;
      auto region = Region::make(*grid, 128, 128, RegionKind::Radius, 6);
      auto search = region::route_search(region, *grid, 128, 128, 12);
      for (unsigned i = 0; i < 256; i += 17) (void)region::path_back(search.links, static_cast<std::uint8_t>(i), 128);
      break;
    }
  }
  return 0;
}
