#pragma once

// The demo data folder: a small, complete set of game files written by our
// own fixture writers, so a newcomer can run the client without the game's
// data. It grows with the client: each reader that lands adds its files as
// one add_* call below (and its loader to tests/demo/demo_data_test.cpp,
// which fails on any warning and on any file no loader read, and runs the
// application's own start over the folder).

#include <kit/demo/character_scene.hpp>
#include <kit/demo/characters.hpp>
#include <kit/demo/chat.hpp>
#include <kit/demo/faces.hpp>
#include <kit/demo/effects.hpp>
#include <kit/demo/files.hpp>
#include <kit/demo/game_tables.hpp>
#include <kit/demo/hud.hpp>
#include <kit/demo/interface.hpp>
#include <kit/demo/inventory.hpp>
#include <kit/demo/items.hpp>
#include <kit/demo/maps.hpp>
#include <kit/demo/menus.hpp>
#include <kit/demo/mix.hpp>
#include <kit/demo/monsters.hpp>
#include <kit/demo/scenes.hpp>
#include <kit/demo/social_windows.hpp>
#include <kit/demo/sounds.hpp>
#include <kit/demo/texts.hpp>

namespace zarn_3d::test::demo {

// Every part of the folder (demo_data.cpp, compiled once into
// zarn_3d_demo_files: the forty writers it calls cost each file that wrote
// the folder some 300 MB of compile memory).
DemoFiles demo_files();

}  // namespace zarn_3d::test::demo
