// The world's overlays as the player sees them, each picture made by the
// scene's own frame (`WorldScene::frame`) on the offline world of map 0:
// the minimap opened with N and a hovered NPC's plate; the ground labels
// while Alt is held with a hovered monster's name at the top, beside an
// armed monster and a fortress fighter; and a guild member's mark on its
// back under its plate with the guild's title.

#include <gtest/gtest.h>

#include <functional>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/render/pick.hpp>
#include <zarn_3d/app/scenes/world.hpp>
#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <kit/fonts.hpp>
#include <kit/gl.hpp>
#include <kit/monsters.hpp>
#include <kit/png.hpp>
#include <kit/tables.hpp>
#include <kit/world.hpp>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

constexpr float side_w = 640, side_h = 480;

class HudPictures : public WorldFixture {
 protected:
  void SetUp() override {
    auto files = zarn_3d::test::world_files();
    for (auto& [path, bytes] : zarn_3d::test::armed_monster_files()) files[path] = bytes;
    using zarn_3d::test::ItemRow;
    files[std::string(items::item_file)] = zarn_3d::test::write_item_file({
        {items::item_number(0, 13), ItemRow{}.name("演示长剑").u8(items::row::width, 1).u8(items::row::height, 3)},
        {items::item_number(14, 15), ItemRow{}.name("金币").u8(items::row::width, 1).u8(items::row::height, 1)},
    });
    std::vector<std::string> words(1331);
    words[1300] = "盟主";
    words[1330] = "成员";
    files[std::string(text_table::text_file)] = text_table::write_text_table(words);
    open(std::move(files));
    if (IsSkipped() || HasFatalFailure()) return;
    texts = text_table::load_text_table(*source_);
  }

  // The offline world at (130, 130) of map 0.
  static start::StartOptions spot() {
    start::StartOptions o;
    o.offline = args::OfflineSpot{0, 130, 130};
    return o;
  }

  // Where a monster's middle shows, in logical pixels of the full-size
  // screen; the mouse goes there.
  static std::array<float, 2> over(const WorldScene& s, const Vec3& at, float lift) {
    const auto p = pick::world_to_screen(s.update_camera(), {0, 0, static_cast<float>(world_width(s.interface)), 432},
                                         {side_w, side_h}, {at[0], at[1], at[2] + lift});
    return {static_cast<float>(p->x) + 0.5f, static_cast<float>(p->y) + 0.5f};
  }

  // Frames of 20 ms with a tick every second one through the scene's own
  // frame, `input` making each frame's input; the picture of the last.
  void run(WorldScene& s, text::Fonts& fonts, float until,
           const std::function<FrameInput(WorldScene&, float)>& input, const std::string& golden) {
    float tick_acc = 0;
    for (float clock = 0; clock <= until; clock += 20) {
      tick_acc += 20;
      while (tick_acc >= 40) {
        tick_acc -= 40;
        s.tick(clock);
      }
      gfx::DrawList list = gfx::DrawList::for_target(640, 480, side_w, side_h);
      const FrameInput in = input(s, clock);
      app::SceneFrame f{*ctx, in, list, fonts, texts, session, clock, nullptr, {}, {}};
      app::SceneRequests requests;
      s.frame(f, requests);
      if (clock + 20 <= until) continue;
      fonts.flush_glyph_uploads(ctx->gfx);
      zarn_3d::test::expect_golden(
          golden, zarn_3d::test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)},
          3);
    }
  }

  text_table::TextTable texts;
  session::Session session;
};

// What the demo's live picture shows too: N opens the minimap at the right
// edge with the ground the camera sees outlined, and the mouse over an NPC
// puts its name over its head.
TEST_F(HudPictures, TheMinimapAndAHoveredNpcsPlate) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  auto o = spot();
  o.spawn = {{250, 131, 127}};
  const auto s = WorldScene::create_offline(*ctx, o);
  s->monsters.at(0).name = "守卫";
  run(*s, fonts, 400, [&](WorldScene& w, float clock) {
    FrameInput in;
    if (clock == 20) in.keys = {UiKey::letter(U'N')};
    const Monster& npc = w.monsters.at(0);
    in.mouse = over(w, {npc.x, npc.y, npc.z}, 70);
    return in;
  }, "world_minimap_npc_plate");
  EXPECT_EQ(s->interface.minimap.shown, 1);
  EXPECT_EQ(s->hover.npc, std::optional<std::uint16_t>{0});
  const auto plate = std::ranges::find_if(s->name_plates.plates, [](const auto& p) { return p.name == "守卫"; });
  ASSERT_NE(plate, s->name_plates.plates.end());
  EXPECT_EQ(plate->owner, (EntityKey{entity_kind::monster, 0}));
}

// Alt held: every item on the ground shows its label, the hovered
// monster's name stands at the top; the swordsman of class 10 holds its
// sword and the fortress fighter of class 163 its weapon.
TEST_F(HudPictures, GroundLabelsUnderAltAndAHoveredMonstersNameBesideArmedMonsters) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  auto o = spot();
  o.spawn = {{10, 129, 128}, {163, 132, 128}};
  args::DropSpec zen;
  zen.what = args::Zen{1000};
  zen.x = 131;
  zen.y = 131;
  args::DropSpec sword;
  sword.what = args::ItemSpec{0, 13, 7, false, false};
  sword.x = 128;
  sword.y = 131;
  o.drop = {zen, sword};
  const auto s = WorldScene::create_offline(*ctx, o);
  s->monsters.at(0).name = "野兽";
  run(*s, fonts, 1500, [&](WorldScene& w, float) {
    FrameInput in;
    in.alt = true;
    const Monster& m = w.monsters.at(0);
    in.mouse = over(w, {m.x, m.y, m.z}, 60);
    return in;
  }, "world_labels_monster_name");
  EXPECT_EQ(s->hover.target_kind, entity_kind::monster);
  EXPECT_EQ(s->hover.target_id, 0);
  EXPECT_EQ(s->ground_item_label_points().size(), 2u);
  EXPECT_TRUE(s->player_models.item_model(0, 13));
}

// A dressed player of our guild seen from behind, the guild's mark on its
// back; hovered, its plate carries the guild's title on our guild's green.
TEST_F(HudPictures, AGuildMembersMarkOnItsBackAndItsTitledPlate) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  auto o = spot();
  // Facing away from the camera (which looks from +x, -y), their backs
  // to it.
  for (const auto& [x, y] : {std::pair{131, 130}, {128, 129}}) {
    args::DressSpec dress;
    dress.player_class = 1;
    dress.x = static_cast<std::uint8_t>(x);
    dress.y = static_cast<std::uint8_t>(y);
    dress.direction = 6;
    dress.items = {{8, 0, 0, false, false}};
    o.dress.push_back(dress);
  }
  o.demo_guild = true;
  const auto s = WorldScene::create_offline(*ctx, o);
  s->link.options.view.camera_distance = 600;
  run(*s, fonts, 400, [&](WorldScene& w, float) {
    FrameInput in;
    const Character& p = w.players.at(0x4000);
    in.mouse = over(w, {p.x, p.y, p.z}, 60);
    return in;
  }, "world_guild_mark");
  ASSERT_TRUE(s->players.at(0x4000).guild_mark);
  EXPECT_EQ(s->hover.target_kind, entity_kind::player);
  EXPECT_EQ(s->hover.target_id, 0x4000);
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
