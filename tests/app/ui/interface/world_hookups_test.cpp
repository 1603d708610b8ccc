/*
 * Checks the conversions from the client's view of the world into the plain values the interface
 * draws. Party members and guild data are copied into interface types, with visibility and titles
 * worked out on the way. The skill in hand is carried over a map change: it is restored first,
 * settled by an input frame and only then offered for remembering again.
 */
#include <gtest/gtest.h>

#include <zarn_3d/app/ui/interface/world_hookups.hpp>

namespace zarn_3d::ui::interface::hookups {
namespace {

namespace client = zarn_client::client;

TEST(Hookups, PartyMembersInViewAndTheirHeads) {
  std::vector<client::PartyMember> party{{"勇者", 50, 100, {3, 10, 20}, 5}, {"小明", 1, 2, {0, 1, 2}, 1},
                                         {"阿花", 7, 9, {71, 5, 6}, 12}};
  const auto in_scene = [](std::string_view name) { return name == "阿花"; };
  // The hero is not found by in_scene, yet counts as in view through the name and the last flag;
  // with that flag false the value drops to 0.
  const auto members = party_members(party, in_scene, "勇者", true);
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0], (PartyMember{"勇者", 50, 100, 1, 3, 10, 20, 5}));
  EXPECT_EQ(members[1].in_view, 0);
  EXPECT_EQ(members[2].in_view, 1);
  EXPECT_EQ(party_members(party, in_scene, "勇者", false)[0].in_view, 0);

  const auto head = [](std::string_view name) -> std::optional<std::array<float, 2>> {
    if (name == "勇者") return std::array<float, 2>{100.7f, 50.2f};
    return std::nullopt;  // behind the camera
  };
  // A marker needs a head position, so 阿花 gets none despite being in view. The position is cut to
  // whole units: 100.7, 50.2 becomes 100, 50.
  EXPECT_EQ(overhead_markers(members, head), (std::vector<OverheadMarker>{{100, 50, 5}}));
}

TEST(Hookups, GuildSnapshotFromTheView) {
  client::WorldView view;
  EXPECT_EQ(guild_snapshot(view), std::nullopt);
  view.guild_role = 1;
  view.guild_number = 77;
  // The name and mark are looked up under the guild number, so this key must equal guild_number.
  view.guild_marks[77] = {"演示盟", {}};
  view.guild_marks[77].mark[5] = 4;
  view.guild = client::GuildView{{{"勇者", 1, 2, 0x80, 1}, {"小明", 0, 0, 0, 0}}, std::nullopt, 1200};
  view.hero = client::HeroState{};
  view.hero->level = 95;
  view.hero->command = 300;
  view.hero->class_byte = 4 << 5;  // Dl
  const auto g = guild_snapshot(view);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->name, "演示盟");
  EXPECT_EQ(g->mark[5], 4);
  EXPECT_EQ(g->members[0], (GuildMember{"勇者", 1, 2, guild_title::master}));
  EXPECT_EQ(g->score, 1200u);
  EXPECT_EQ(g->is_master, 1);
  // The result agrees with 95 / 10 + 300 / 10 in whole numbers, 9 + 30 = 39.
  EXPECT_EQ(g->member_limit, 39u);
}

TEST(Hookups, SkillInHandAcrossMaps) {
  Interface ui;
  restore_skill_in_hand(ui, 30);
  const std::vector<std::uint16_t> skills{10, 30};
  EXPECT_EQ(skill_to_remember(ui, skills), std::nullopt);  // the restore is still pending
  HeroSkills hero;
  hero.skills = skills;
  FrameInput in;
  // The restored skill is taken up in this frame, once the skill list is there. Remembering before
  // it would store whatever happened to be selected.
  ui.input(in, {640, 480}, hero, {}, {});
  EXPECT_EQ(ui.skill_in_hand(skills), 30);
  EXPECT_EQ(skill_to_remember(ui, skills), 30);
  // An index beyond the two skills names no skill, so there is nothing to remember.
  ui.skill_bar.selected = 121;
  EXPECT_EQ(skill_to_remember(ui, skills), std::nullopt);
  client::HeroState h;
  h.skills = {5, 6};
  h.skill_keys[2] = 6;
  h.class_byte = 4 << 5;
  h.level = 12;
  const auto built = hero_skills(h, true, 20);
  EXPECT_EQ(built.skills, (std::vector<std::uint16_t>{5, 6}));
  EXPECT_TRUE(built.can_command && built.has_raven && built.in_castle_run);
  EXPECT_EQ(built.hotkeys[2], 6);
  EXPECT_EQ(built.level, 12);
}

}  // namespace
}  // namespace zarn_3d::ui::interface::hookups
