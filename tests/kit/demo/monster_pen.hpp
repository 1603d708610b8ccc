#pragma once

// The monsters of the demo server's pen: one of each visual type, by the
// first monster class the class table gives the type (kit/demo/monsters.hpp
// makes their models). Plain numbers, so the demo server takes them
// without the application's headers.

#include <cstdint>

namespace zarn_3d::test::demo {

struct VisualMonster {
  std::uint16_t monster_class;
  std::uint16_t type;
};

// Types 495, 496 and 502 have no class.
inline constexpr VisualMonster visual_monsters[] = {
    {144, 466}, {275, 467}, {146, 468}, {147, 469}, {145, 470}, {149, 471}, {160, 472}, {316, 494},
    {317, 497}, {313, 498}, {312, 499}, {311, 500}, {310, 501}, {304, 503}, {305, 504}, {306, 505},
    {307, 506}, {308, 507}, {309, 508}, {350, 509}, {351, 510}, {352, 511}, {353, 512}, {354, 513},
    {355, 514}, {356, 515}, {357, 516}, {358, 517}, {359, 518}, {360, 519},
};

}  // namespace zarn_3d::test::demo
