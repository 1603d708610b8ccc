// The game tables in the running application: made once from the data,
// handed to the client library with the connect and to every world, so a
// monster in view has its name and level, a ground item its name in the
// library's lines and the harmony window its table; a broken monster table
// costs one warning and nothing else; and the offline world takes the
// saved options and names its monsters.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <zarn_client/log.hpp>

#include <zarn_3d/core/tables/game_tables.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/app/scenes/world.hpp>
#include <zarn_3d/core/config/settings.hpp>

#include <kit/app.hpp>
#include <kit/demo/demo_data.hpp>
#include <kit/demo/game_tables.hpp>
#include <kit/fonts.hpp>
#include <kit/gl.hpp>
#include <kit/server_bodies.hpp>

namespace zarn_3d::test {
namespace {

namespace la = ui::login_action;
namespace world = scenes::world;
namespace log = zarn_client::log;

class GameTablesRun : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    data->add(game_tables::item_attrs_file, demo::item_attrs_text());
    data->add(game_tables::monsters_file, demo::monsters_text());
    data->add(game_tables::harmony_file, demo::harmony_text());
    real_scenes = [](app::SceneMakers& m) { m = world::with_world_scene(std::move(m)); };
  }

  // Logged in to the loopback server and in the world on map 0.
  void enter() {
    use_game_server();
    start(login_options());
    app->login_action(la::Login{"acc", "pw"});
    ASSERT_TRUE(serve_character_list(0, "alice"));
    scenes->next_requests = app::SceneRequests{.character = app::character_action::Enter{"alice"}};
    ASSERT_TRUE(serve_world(0, 0));
  }

  std::optional<client::ViewMonster> monster_in_view(std::uint16_t id) {
    const auto v = app->session().world_view();
    if (!v) return std::nullopt;
    for (const auto& m : v->monsters) {
      if (m.id == id) return m;
    }
    return std::nullopt;
  }

  world::WorldScene& scene() { return dynamic_cast<world::WorldScene&>(app->scene()); }
};

bool library_could_not_read(const log::Capture& capture) {
  for (const auto& r : capture.records()) {
    if (r.target.starts_with("zarn_client") && r.message.starts_with("cannot read")) return true;
  }
  return false;
}

TEST_F(GameTablesRun, TheConnectHandsTheLibraryBothTablesAndEveryWorldTheHarmonyTable) {
  log::Capture capture("info");
  enter();
  ASSERT_FALSE(HasFatalFailure());
  // The client runs on the very tables the application made.
  const auto* client = app->session().client();
  ASSERT_TRUE(client);
  EXPECT_EQ(client->monsters(), app->tables().monsters);
  EXPECT_EQ(client->item_attrs(), app->tables().item_attrs);
  EXPECT_EQ(app->tables().monsters->get(0)->name, "骷灵巫师");

  server->send(0, server->codec().c2(body::monsters({{0x2001, 0, 101, 100}})));
  ASSERT_TRUE(run_until([&] { return monster_in_view(0x2001).has_value(); }));
  const auto seen = *monster_in_view(0x2001);
  EXPECT_EQ(seen.name, "骷灵巫师");
  EXPECT_EQ(seen.level, std::optional<std::uint16_t>(12));
  EXPECT_TRUE(capture.contains(log::Level::info, "zarn_client::client::view",
                               "monster 骷灵巫师 lv12 (8193) in view at (101,100)"));

  // The item table: the library names a ground item by it.
  zarn_client::proto::msg::GroundEntry drop;
  drop.id = 7;
  drop.is_new = true;
  drop.x = 102;
  drop.y = 100;
  drop.item = zarn_client::ItemData{0, 1, 0, 20, {1, 0, 20, 0, 0, 0, 0}};
  server->send(0, server->codec().c2(body::of(zarn_client::proto::msg::GroundItemsInView{{drop}})));
  ASSERT_TRUE(run_until([&] {
    return capture.contains(log::Level::info, "zarn_client::client::view", "短剑 (0-01) on the ground at (102,100)");
  }));

  // The world the server opened reads the harmony table the application made.
  EXPECT_EQ(scene().interface.harmony_table.len(), demo::demo_harmony().size());
  EXPECT_FALSE(library_could_not_read(capture));
  EXPECT_TRUE(capture.messages(game_tables::log_target).empty());
}

// A monster table that is not there or is not text: the login goes on to
// the world, the monster shows with the library's placeholder name, and the
// only word about it is the application's one warning.
struct BrokenTable {
  const char* what;
  std::optional<std::string> text;  // none: no such file
  const char* why;
};

class BrokenMonsterTable : public GameTablesRun, public testing::WithParamInterface<BrokenTable> {};

TEST_P(BrokenMonsterTable, StillLogsInWithOneWarning) {
  const auto& c = GetParam();
  if (c.text) {
    data->add(game_tables::monsters_file, *c.text);
  } else {
    data->remove(game_tables::monsters_file);
  }
  log::Capture capture("info");
  enter();
  ASSERT_FALSE(HasFatalFailure());
  server->send(0, server->codec().c2(body::monsters({{0x2001, 0, 101, 100}})));
  ASSERT_TRUE(run_until([&] { return monster_in_view(0x2001).has_value(); }));
  EXPECT_EQ(monster_in_view(0x2001)->name, "#0");
  EXPECT_FALSE(monster_in_view(0x2001)->level);
  EXPECT_EQ(capture.messages(game_tables::log_target),
            (std::vector<std::string>{std::string("Monster.txt gives an empty table: ") + c.why}));
  EXPECT_FALSE(library_could_not_read(capture));
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenMonsterTable,
                         testing::Values(BrokenTable{"missing", std::nullopt, "no such data file: Monster.txt"},
                                         BrokenTable{"damaged", std::string("0\t\xc3\x28\t12\n"),
                                                     "not utf-8 text"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The offline world on the settings a player saved: the first frame's
// camera stands at the saved distance, the other saved options hold, and
// the spawned monster has its table name.
TEST_F(GameTablesRun, TheOfflineWorldTakesTheSavedOptionsAndNamesItsMonsters) {
  ASSERT_TRUE(settings::save_view_settings(env, 1024, 768, 1300, 3, false, true));
  ASSERT_TRUE(settings::save_sound_settings(env, true, false, 7, true));
  ASSERT_TRUE(settings::save_game_settings(env, false));
  args::Args args;
  args.offline = args::OfflineSpot{0, 130, 130};
  args.spawn = {{0, 128, 130}};
  args.screenshot = home.path() / "offline.png";
  auto options = start::build_start_options(args, settings::Settings::load(env), 1, {1024, 768}, false, false);
  start(std::move(options));
  frame(20);
  auto& s = scene();
  const auto cam = s.update_camera();
  EXPECT_FLOAT_EQ(cam.position[2] - s.focus[2], 1300 - 150) << "the camera at the saved distance";
  EXPECT_FLOAT_EQ(s.view_range, 3);
  EXPECT_TRUE(s.camera_drag);
  EXPECT_EQ(s.auto_attack, 0);
  EXPECT_EQ(s.interface.options.volume, 7);
  EXPECT_FALSE(s.interface.options.music);
  EXPECT_TRUE(s.interface.options.effects);
  EXPECT_TRUE(s.interface.options.whisper);
  ASSERT_TRUE(s.monsters.contains(0));
  EXPECT_EQ(s.monsters.at(0).name, "骷灵巫师");
}

// The offline world over the whole demo data: its harmony window, at the
// step that works on items with an option, shows the cost of the boxed
// sword's option from the demo's harmony table.
class DemoHarmonyWindow : public AppFixture {
 protected:
  void SetUp() override {
    data = std::make_shared<data::MemorySource>(demo::demo_files().files());
    AppFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    real_scenes = [](app::SceneMakers& m) { m = world::with_world_scene(std::move(m)); };
  }
};

TEST_F(DemoHarmonyWindow, ListsTheBoxedItemsOptionFromTheDemoTable) {
  ZARN_NEED_CJK_FONT(path);
  log::Capture capture("warn");
  start::StartOptions options;
  options.offline = args::OfflineSpot{0, 130, 130};
  options.save_settings = false;
  start(std::move(options));
  auto& s = dynamic_cast<world::WorldScene&>(app->scene());
  ASSERT_EQ(s.interface.harmony_table.len(), demo::demo_harmony().size());
  EXPECT_TRUE(capture.messages(game_tables::log_target).empty());

  // The demo's sword at level 9 with physical option 1 at harmony level 3.
  const zarn_client::WireItem sword{0, 9 << 3, 30, 0, 0, 0, 0x13};
  const zarn_client::SlotItem boxed{0, zarn_client::ItemData::from_wire(sword)};
  ASSERT_EQ(s.interface.harmony_table.option_of(boxed.item), 50000u + 3 * 25000u);
  const auto table = items::ItemTable::load(*ctx->data);
  s.interface.open_harmony(5, 0x3C'28'02u);
  s.interface.refresh_box(std::vector<zarn_client::SlotItem>{boxed}, table);

  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
  FrameInput in;
  in.mouse = {100, 100};
  ui::interface::HudStatus hud;
  hud.level = 80;
  const auto texts = text_table::load_text_table(*ctx->data);
  s.interface.draw(list, fonts, texts, in, {1024, 768}, hud, {}, 3'456'789, table, "勇者", 1000);
  fonts.flush_glyph_uploads(ctx->gfx);
  expect_golden("harmony_demo_option_1024x768",
                Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)});
}

}  // namespace
}  // namespace zarn_3d::test
