/*
 * Feeds batches of client events to a world scene's apply_events and reads the changed scene back,
 * then does the same with attack_moments for the sounds of blows. The tests start from with_hero,
 * set the few fields under test by hand and run no frame or tick, so a check sees the direct
 * result of the call. Events find their figure by id: 1 is the hero, 7 the monster, and 0x4001 a
 * player some tests add.
 */
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;

class Events : public WorldFixture {
 protected:
  // The hero is put in place directly, with no view sync, so hero_id has to be set here as well:
  // events that name object 1 reach the hero through it. Monster 7 stands one step away in x.
  std::unique_ptr<WorldScene> with_hero() {
    auto s = scene(0);
    s->hero = Character::create(0x20, 100, 100, 0, 0, &*s->terrain);
    s->hero_id = 1;
    s->add_monster(*ctx, 7, 19, 101, 100, "");
    return s;
  }
  // Keeps the order of the stored numbers, so a comparison checks the order as well as the
  // colours.
  static std::vector<Vec3> colours(const WorldScene& s) {
    std::vector<Vec3> out;
    for (const auto& n : s.damage_numbers.numbers) {
      if (n.alive) out.push_back(n.colour);
    }
    return out;
  }
  static std::size_t arrivals(const WorldScene& s) {
    return static_cast<std::size_t>(std::ranges::count_if(
        s.model_effects.effects(), [](const auto& m) { return m.alive && m.kind == 2072; }));
  }
};

TEST_F(Events, AMissDealtIsGreyAMissTakenWhite) {
  auto s = with_hero();
  // Four events leave three numbers: 0 dealt to monster 7 is grey, 0 taken is white, 30 taken is
  // red, and the 5 dealt to 999, which is no monster of this scene, shows nothing.
  const std::vector<client::ClientEvent> events{event::HitDealt{0, 0, 7, 0}, event::HitTaken{0, 0, 0, 0, 0},
                                                event::HitTaken{0, 0, 0, 0, 30}, event::HitDealt{0, 0, 999, 5}};
  s->apply_events(events, 0);
  EXPECT_EQ(colours(*s), (std::vector<Vec3>{{0.5f, 0.5f, 0.5f}, {1, 1, 1}, {1, 0, 0}}));
}

TEST_F(Events, APlacementAfterATeleportShowsItsVisualAfterAMoveCommandTheArrival) {
  struct Case {
    std::optional<float> teleport, command;
    float target_alpha;
    bool visual;
    bool camera_reset;
  };
  // The events are applied at 5000, so a teleport sent at 1000 is 4000 old and still counts, while
  // one sent at -5000 is 10000 old and no longer does. A hero already fading out (target_alpha 0)
  // gets the visual even then, and a move command takes it away even from a fresh teleport.
  for (const Case& c : {Case{1000, std::nullopt, 1, true, false}, Case{1000, 2000, 1, false, true},
                        Case{-5000, std::nullopt, 1, false, false}, Case{-5000, std::nullopt, 0, true, false}}) {
    auto s = with_hero();
    std::vector<std::uint16_t> visuals;
    s->seams.teleport_visual = [&](WorldScene&, std::uint16_t id, bool) { visuals.push_back(id); };
    s->teleport_sent = c.teleport;
    s->move_command_sent = c.command;
    // Starts away from 0 so that a reset can be told from a camera left alone.
    s->camera_yaw = 40;
    s->hero->target_alpha = c.target_alpha;
    const std::vector<client::ClientEvent> events{event::Relocated{3, {0, 100, 100}, 1}};
    s->apply_events(events, 5000);
    EXPECT_EQ(visuals.size(), c.visual ? 1u : 0u);
    EXPECT_EQ(arrivals(*s), c.visual ? 0u : 1u);
    EXPECT_EQ(s->camera_yaw, c.camera_reset ? 0.0f : 40.0f);
    // Both times are used up whichever way the placement was shown, so they cannot colour the next
    // one.
    EXPECT_FALSE(s->teleport_sent);
    EXPECT_FALSE(s->move_command_sent);
  }
}

TEST_F(Events, AStatesEndClearsFlagsAndMarksTheMonstersEnd) {
  auto s = with_hero();
  struct Case {
    std::uint32_t flags;
    std::uint8_t code;
    std::uint32_t after;
    std::uint8_t end;
  };
  // Each code clears its own bits and leaves the rest: 202 takes 0x08 out of 0x09 and keeps 0x01.
  // Code 28 clears its flag but sets no end mark.
  for (const Case c : {Case{0x101, 1, 0x000, 33}, Case{0x09, 202, 0x01, 34}, Case{0x04, 28, 0x00, 0},
                       Case{0x08, 201, 0x00, 34}}) {
    auto& m = s->monsters.at(7);
    m.status_flags = c.flags;
    // The cases share one monster, so the mark of the case before must be wiped.
    m.status_end = 0;
    s->apply_events(std::vector<client::ClientEvent>{event::SkillEnded{7, c.code}}, 0);
    EXPECT_EQ(m.status_flags, c.after) << int{c.code};
    EXPECT_EQ(m.status_end, c.end) << int{c.code};
  }
  // A player keeps its flags for the monsters' own codes.
  s->hero->effect_flags = 0x108;
  // From 0x108, code 201 leaves 0x08 standing, though it clears that bit on a monster, and 16
  // removes 0x100.
  s->apply_events(std::vector<client::ClientEvent>{event::SkillEnded{1, 201}, event::SkillEnded{1, 16}}, 0);
  EXPECT_EQ(s->hero->effect_flags, 0x08u);
}

TEST_F(Events, TheHerosDeathDropsWhatWaitedForArrival) {
  auto s = with_hero();
  s->attack_on_arrival = 7;
  s->talk_on_arrival = 7;
  s->charging = true;
  s->hero->moving = true;
  s->apply_events(std::vector<client::ClientEvent>{event::HeroDied{}}, 0);
  EXPECT_FALSE(s->attack_on_arrival);
  EXPECT_FALSE(s->talk_on_arrival);
  EXPECT_FALSE(s->charging);
  EXPECT_EQ(s->hero->dying_counter, 1);
  EXPECT_FALSE(s->hero->moving);
}

TEST_F(Events, ChargesAndMarksReachTheHeroByItsIdAndPlayers) {
  auto s = with_hero();
  s->add_character(*ctx, 0x4001, 0x20, 102, 100, 0, {});
  // Object 1 is matched against hero_id and 0x4001 against the players; 55 is nobody and must be
  // passed over without harm to the others.
  s->apply_events(std::vector<client::ClientEvent>{event::ObjectEvent40{1, 9}, event::ObjectEvent40{0x4001, 4},
                                                   event::SkillFlagged{0x4001, 7, 3}, event::ObjectEvent40{55, 1}},
                  0);
  EXPECT_EQ(s->hero->skill_charge, 9);
  EXPECT_EQ(s->players.at(0x4001).skill_charge, 4);
  EXPECT_TRUE(s->players.at(0x4001).event_mark);
  EXPECT_FALSE(s->hero->event_mark);
}

TEST_F(Events, EachBlowSoundsByItsOwnHandsAndTheHerosOnlyWhenAimed) {
  auto s = with_hero();
  Gear bows;
  bows.slots[character::slot::right_hand] = {1, 4, 1, 0, 0, 0};
  bows.slots[character::slot::left_hand] = {1, 4, 7, 0, 0, 0};
  s->add_character(*ctx, 0x4001, 0x20, 102, 100, 0, bows);
  // Neither figure has a pending attack. The player sounds all the same, the hero stays silent,
  // hence one sound, in the range 75 to 78 that goes with the two items in hand.
  s->skill_moments = {{{entity_kind::player, 0x4001}, 0}, {{entity_kind::hero, 0}, 0}};
  s->attack_moments();
  ASSERT_EQ(s->sounds.size(), 1u);
  EXPECT_GE(s->sounds[0], 75);
  EXPECT_LE(s->sounds[0], 78);
  // The bare-handed hero aimed at a monster that is there.
  s->sounds.clear();
  // The hero's key is 2 in the high half with 0 below it, not its object id 1. The last field aims
  // at monster 7.
  s->pending_attacks[2u << 16] = PendingAttack{0, 0, 7};
  s->skill_moments = {{{entity_kind::hero, 0}, 0}};
  s->attack_moments();
  ASSERT_EQ(s->sounds.size(), 1u);
  EXPECT_GE(s->sounds[0], 70);
  EXPECT_LE(s->sounds[0], 73);
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
