/*
 * Checks what skills show, sound and change in a world scene. A SkillCast event goes through
 * apply_events, which may turn the caster, play a sound and store a pending attack; attack_moments
 * later uses that stored aim when the blow falls. Other tests call the steps for cast, impact and
 * ranged effects directly with made-up poses. Where a seam is set, the test records the requests
 * that reach it; elsewhere it counts the live models and trails left in the scene.
 */
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;

// Object ids as the events carry them. Pending attacks are stored under a different key, which
// puts the kind of figure above the id.
constexpr std::uint16_t hero_object = 1, caster = 0x4001, other = 0x4002;

class SkillVisuals : public WorldFixture {
 protected:
  // The positions matter: other stands straight along y from caster, which gives the heading of
  // 180 expected below, and monster 7 stands to the side along x.
  std::unique_ptr<WorldScene> with_players() {
    auto s = scene(0);
    s->hero = Character::create(0x20, 100, 100, 0, 0, &*s->terrain);
    s->hero_id = hero_object;
    s->add_character(*ctx, caster, 0x20, 102, 100, 0, {});
    s->add_character(*ctx, other, 0x20, 102, 104, 0, {});
    s->add_monster(*ctx, 7, 19, 104, 100, "");
    return s;
  }
  static std::size_t made(const WorldScene& s, model_effects::ModelKind kind) {
    return static_cast<std::size_t>(std::ranges::count_if(
        s.model_effects.effects(), [&](const auto& m) { return m.alive && m.kind == kind; }));
  }
  // Used beside made to show that nothing else was created: one of the wanted kind and one alive
  // in all.
  static std::size_t alive_models(const WorldScene& s) {
    return static_cast<std::size_t>(
        std::ranges::count_if(s.model_effects.effects(), [](const auto& m) { return m.alive; }));
  }
  // Counts a trail only if it is tied to an entity, so one that follows nothing is not mistaken
  // for a match on its id.
  static std::size_t trails(const WorldScene& s, std::uint32_t kind, std::uint16_t follows) {
    return static_cast<std::size_t>(std::ranges::count_if(s.effects.joints(), [&](const effects::Joint& j) {
      return j.alive && j.kind == kind && j.target.tag == effects::EffectTarget::Entity && j.target.id == follows;
    }));
  }
  // The leading 0 marks a use on a target, whose id comes next; the tile and the aim stay 0.
  static client::ClientEvent cast_at(std::uint16_t by, std::uint8_t skill, std::uint16_t target) {
    return event::SkillCast{0, target, 0, 0, 0, by, skill};
  }
  // The leading 1 marks a use on the ground, here at 120, 130. The aim byte spreads a full turn
  // over 255 steps, so 64 is a heading of about 90.35.
  static client::ClientEvent cast_on_ground(std::uint16_t by, std::uint8_t skill, std::uint8_t aim) {
    return event::SkillCast{1, 0, 120, 130, aim, by, skill};
  }
};

TEST(SkillRules, TargetedUsesAndTheirSounds) {
  struct Case {
    std::uint8_t skill;
    bool targeted;
    std::optional<std::uint16_t> sound;
  };
  // Being targeted and having a sound are independent: 1 is targeted but silent, 58 is not
  // targeted yet sounds 146. Skills may share a sound, as 22 and 56 do with 115.
  for (const Case c : {Case{1, true, std::nullopt}, Case{3, true, 80}, Case{5, false, std::nullopt},
                       Case{6, true, std::nullopt}, Case{15, true, 131}, Case{18, false, std::nullopt},
                       Case{22, true, 115}, Case{25, false, std::nullopt}, Case{29, false, std::nullopt},
                       Case{33, true, 111}, Case{37, false, std::nullopt}, Case{56, true, 115},
                       Case{58, false, 146}, Case{61, true, 457}, Case{73, true, std::nullopt},
                       Case{74, false, 457}, Case{75, false, std::nullopt}}) {
    EXPECT_EQ(skill::is_targeted(c.skill), c.targeted) << int{c.skill};
    EXPECT_EQ(skill::use_sound(c.skill), c.sound) << int{c.skill};
  }
}

TEST_F(SkillVisuals, SixVanishesTheCasterFifteenSwapsCasterAndTarget) {
  auto s = with_players();
  // Skill 6 is complete once the event is applied: the caster heads for alpha 0 at once and no
  // attack is left pending for a later moment.
  s->apply_events(std::vector<client::ClientEvent>{cast_at(caster, 6, 7)}, 0);
  const Character& c = s->players.at(caster);
  EXPECT_EQ(c.action.action, 147u);
  EXPECT_EQ(c.target_alpha, 0.0f);
  EXPECT_EQ(c.fade_state, 1);
  EXPECT_EQ(made(*s, 1983), 1u);
  EXPECT_EQ(alive_models(*s), 1u);
  EXPECT_EQ(s->sounds, std::vector<std::uint16_t>{118});
  EXPECT_TRUE(s->pending_attacks.empty());

  auto t = with_players();
  // Puts the caster in the state skill 6 leaves it in, so that its return can be seen: fade state
  // 1 becomes 3 and the alpha aim goes from 0 to 1.
  t->players.at(caster).fade_state = 1;
  t->players.at(caster).target_alpha = 0;
  t->apply_events(std::vector<client::ClientEvent>{cast_at(caster, 15, other)}, 0);
  const Character& gone = t->players.at(other);
  const Character& back = t->players.at(caster);
  EXPECT_EQ(gone.target_alpha, 0.0f);
  EXPECT_EQ(gone.fade_state, 1);
  EXPECT_EQ(back.action.action, 147u);
  // The returning caster enters the action at frame 5 instead of playing it from the start.
  EXPECT_EQ(back.action.frame, 5.0f);
  EXPECT_EQ(back.fade_state, 3);
  EXPECT_EQ(back.target_alpha, 1.0f);
  EXPECT_EQ(made(*t, 1983), 2u);
  // 131 belongs to skill 15 itself; then 118 sounds twice, once for the figure that goes and once
  // for the one that comes back.
  EXPECT_EQ(t->sounds, (std::vector<std::uint16_t>{131, 118, 118}));
  EXPECT_TRUE(t->pending_attacks.empty());
}

TEST_F(SkillVisuals, AUseSoundsTurnsAndLeavesItsAim) {
  struct Case {
    const char* what;
    client::ClientEvent use;
    std::vector<std::uint16_t> sounds;
    std::optional<std::uint32_t> aim_key;  // where the pending attack lands
    std::optional<float> heading;          // the caster's, when it turned
  };
  // Kind in the high half, id in the low half: player 0x4001 becomes 0x14001. The hero's key has
  // no id in it, though its events carry object id 1.
  constexpr std::uint32_t hero_key = 2u << 16, player_key = 1u << 16 | caster;
  // Hero and player differ for the same use: a player's ground use of 62 sounds 462 but neither
  // turns it nor leaves an aim, while the hero's is silent, turns it and leaves one. An unknown
  // caster still sounds, but nothing can be stored for it.
  const std::vector<Case> cases{
      {"a player's ground use of 62", cast_on_ground(caster, 62, 64), {462}, std::nullopt, std::nullopt},
      {"the hero's ground use of 62", cast_on_ground(hero_object, 62, 64), {}, hero_key, 64 * 360.0f / 255},
      {"a player's targeted 19", cast_at(caster, 19, other), {112}, player_key, 180.0f},
      {"a player's ground 9", cast_on_ground(caster, 9, 128), {}, player_key, 128 * 360.0f / 255},
      {"the hero's targeted 3", cast_at(hero_object, 3, 7), {80}, hero_key, std::nullopt},
      {"someone unknown", cast_at(0x4444, 3, 7), {80}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto s = with_players();
    // 45 is none of the expected headings, so a figure that was not turned is told from one that
    // was.
    s->hero->heading = 45;
    s->players.at(caster).heading = 45;
    s->players.at(caster).event_mark = true;
    s->apply_events(std::span{&c.use, 1}, 0);
    EXPECT_EQ(s->sounds, c.sounds) << c.what;
    EXPECT_EQ(s->pending_attacks.size(), c.aim_key ? 1u : 0u) << c.what;
    if (c.aim_key) {
      EXPECT_TRUE(s->pending_attacks.contains(*c.aim_key)) << c.what;
    }
    const auto& cast = std::get<event::SkillCast>(c.use);
    // For the unknown caster this falls back to the known player, which checks that the use did
    // not turn the wrong one.
    const Character& who = cast.caster == hero_object ? *s->hero : s->players.at(caster);
    EXPECT_NEAR(who.heading, c.heading.value_or(45.0f), 0.01f) << c.what;
    // A player's use that leaves an aim also takes off an earlier mark, set above for this check.
    if (c.aim_key && *c.aim_key == player_key) {
      EXPECT_FALSE(who.event_mark) << c.what;
    }
  }
}

TEST_F(SkillVisuals, TheHeroReplaysOnlySkillsFortyAndFiftyEight) {
  struct Case {
    std::uint8_t skill;
    bool replays;
  };
  for (const Case c : {Case{40, true}, Case{58, true}, Case{19, false}}) {
    auto s = with_players();
    // A copy, compared after the event: for 19 the hero's action must be left exactly as it was.
    // The skill number and the aim are stored in all three cases.
    const auto before = s->hero->action;
    s->apply_events(std::vector<client::ClientEvent>{cast_at(hero_object, c.skill, 7)}, 0);
    EXPECT_EQ(s->hero->action != before, c.replays) << int{c.skill};
    EXPECT_EQ(s->hero->skill, c.skill);
    EXPECT_EQ(s->pending_attacks.at(2u << 16), (PendingAttack{0, 0, 7})) << int{c.skill};
  }
}

TEST_F(SkillVisuals, FortyEightCirclesWithThirtySixTrailsAndTwoFlashes) {
  struct Case {
    EntityKey key;
    effects::EffectTarget follows;
  };
  // Trails of a player follow it by its id. The hero's follow nothing, even though its key carries
  // an id here.
  for (const Case c : {Case{{entity_kind::player, caster}, {effects::EffectTarget::Entity, caster}},
                       Case{{entity_kind::hero, hero_object}, {effects::EffectTarget::None, 0}}}) {
    auto s = with_players();
    std::vector<WorldScene::JointRequest> asked;
    s->seams.joint = [&](WorldScene&, const WorldScene::JointRequest& r) { asked.push_back(r); };
    s->skill_cast_effects(48, c.key, {{200, 300, 10}, 90, {1, 1, 1}}, 0, 0, 0);
    ASSERT_EQ(asked.size(), 36u);
    for (std::size_t i = 0; i < asked.size(); ++i) {
      EXPECT_EQ(asked[i].kind, 2060u);
      // The trails start 100 above the caster's position: its height of 10 gives 110.
      EXPECT_EQ(asked[i].head, (Vec3{200, 300, 110}));
      // Steps of 10 over 36 trails run from 0 to 350, a full turn without a doubled direction.
      EXPECT_EQ(asked[i].angle, (Vec3{-10, 10, 10.0f * static_cast<float>(i)}));
      EXPECT_EQ(asked[i].target, c.follows);
    }
    EXPECT_EQ(made(*s, 2071), 2u);
    EXPECT_EQ(alive_models(*s), 2u);
    EXPECT_EQ(s->sounds, std::vector<std::uint16_t>{127});
  }
}

TEST_F(SkillVisuals, TwentySevenNeedsTheMarkAndRingsOnce) {
  auto s = with_players();
  const WorldScene::CasterRecord at{{200, 300, 0}, 0, {1, 1, 1}};
  const WorldScene::Pose target{{1040, 1000, 0}, 30};
  // The attacker is packed into one number: the model type from bit 32 up and the mark at bit 48.
  // The first call leaves the mark out and must show nothing.
  constexpr std::uint64_t marked = std::uint64_t{1} << 48 | std::uint64_t{626} << 32;
  s->skill_impact_effects(27, other, at, std::uint64_t{626} << 32, target, 0);
  EXPECT_EQ(alive_models(*s), 0u);
  EXPECT_EQ(trails(*s, 300, other), 0u);

  s->skill_impact_effects(27, other, at, marked, target, 0);
  // The repeat adds a second model, but the ring of five trails is not doubled while the first is
  // alive, so the count stays at 5 instead of 10.
  s->skill_impact_effects(27, other, at, marked, target, 0);
  EXPECT_EQ(made(*s, 2071), 2u);
  EXPECT_EQ(s->model_effects.effects()[0].sub_kind, 2);
  // The second ring waits for the first to end.
  EXPECT_EQ(trails(*s, 300, other), 5u);
  EXPECT_EQ(s->players.at(other).effect_flags & 0x08, 0x08u);
  EXPECT_TRUE(s->sounds.empty());
}

TEST_F(SkillVisuals, SeventeenFromSomeMonstersIsSilent) {
  struct Case {
    const char* what;
    std::uint64_t attacker;
    std::optional<model_effects::ModelKind> shown;
    std::vector<std::uint16_t> sounds;
  };
  // Packs a monster as attacker: bit 0 says it is one, its class starts at bit 16 and its model
  // type at bit 32. A player has bit 0 clear.
  const auto monster = [](std::uint16_t cls, std::uint16_t type) {
    return 1 | std::uint64_t{cls} << 16 | std::uint64_t{type} << 32;
  };
  // The class is looked at before the model type: class 37 with type 415 shows nothing, while
  // class 19 with the same type shows model 243 without a sound.
  const std::vector<Case> cases{
      {"class 37", monster(37, 415), std::nullopt, {}},
      {"class 303", monster(303, 400), std::nullopt, {}},
      {"model type 415", monster(19, 415), 243, {}},
      {"another monster", monster(19, 400), 1987, {118}},
      {"a player", std::uint64_t{626} << 32, 1987, {118}},
  };
  for (const auto& c : cases) {
    auto s = with_players();
    s->skill_impact_effects(17, hero_object, {{1040, 1000, 0}, 0, {1, 1, 1}}, c.attacker, {{1000, 1000, 0}, 0}, 0);
    EXPECT_EQ(alive_models(*s), c.shown ? 1u : 0u) << c.what;
    if (c.shown) {
      EXPECT_EQ(made(*s, *c.shown), 1u) << c.what;
    }
    EXPECT_EQ(s->sounds, c.sounds) << c.what;
  }
}

TEST_F(SkillVisuals, MarkedHitsSetTheirEffectBits) {
  struct Case {
    std::uint8_t skill;
    std::uint16_t target;
    bool marked;
    std::uint32_t bits;
  };
  constexpr std::uint64_t player = std::uint64_t{626} << 32;
  // Skills 1 and 28 set their bit only on a marked hit, whereas 16 sets 0x100 without a mark.
  for (const Case c : {Case{1, 7, true, 0x01}, Case{1, 7, false, 0}, Case{7, other, true, 0x02},
                       Case{28, hero_object, true, 0x04}, Case{28, hero_object, false, 0},
                       Case{16, other, false, 0x100}}) {
    auto s = with_players();
    s->skill_impact_effects(c.skill, c.target, {{1040, 1000, 0}, 0, {1, 1, 1}},
                            player | (c.marked ? std::uint64_t{1} << 48 : 0), {{1000, 1000, 0}, 0}, 0);
    // A monster keeps these bits in status_flags, the hero and players in effect_flags.
    const std::uint32_t flags = c.target == 7 ? s->monsters.at(7).status_flags
                                : c.target == hero_object ? s->hero->effect_flags
                                                          : s->players.at(c.target).effect_flags;
    EXPECT_EQ(flags, c.bits) << int{c.skill};
  }
}

TEST_F(SkillVisuals, StateSixteenEndsTheTrailsThatFollowACharacter) {
  auto s = with_players();
  std::vector<std::pair<std::uint32_t, std::uint16_t>> ended;
  // The empty sub kind asks for the trails of kind 300 whatever their sub kind.
  s->seams.end_joints = [&](WorldScene&, effects::EffectKind kind, std::optional<std::uint32_t> sub,
                            std::uint16_t follows) {
    EXPECT_FALSE(sub);
    ended.emplace_back(kind, follows);
  };
  s->players.at(caster).effect_flags = 0x108;
  // Only the middle event may reach the seam: 201 is a monsters' code and leaves the player's 0x08
  // alone, and 16 on monster 7 ends no trails because it is not a character.
  s->apply_events(std::vector<client::ClientEvent>{event::SkillEnded{caster, 201}, event::SkillEnded{caster, 16},
                                                   event::SkillEnded{7, 16}},
                  0);
  EXPECT_EQ(ended, (std::vector<std::pair<std::uint32_t, std::uint16_t>>{{300, caster}}));
  EXPECT_EQ(s->players.at(caster).effect_flags, 0x08u);
}

TEST_F(SkillVisuals, WithoutTheSeamStateSixteenRetiresTheTrailsOfTheOneItFollows) {
  auto s = with_players();
  // Both players get a ring of five, so that ending one shows whether the other's trails are
  // spared.
  s->start_ring_trails(caster, {1000, 1000, 0}, {0, 0, 0});
  s->start_ring_trails(other, {1000, 1000, 0}, {0, 0, 0});
  ASSERT_EQ(trails(*s, 300, caster), 5u);
  s->apply_events(std::vector<client::ClientEvent>{event::SkillEnded{caster, 16}}, 0);
  EXPECT_EQ(trails(*s, 300, caster), 0u);
  EXPECT_EQ(trails(*s, 300, other), 5u);
}

TEST_F(SkillVisuals, TwentyFourShootsTwiceFirstWithTheFlag) {
  struct Case {
    EntityKey key;
    std::uint8_t skill;
    std::vector<std::pair<bool, std::uint8_t>> shots;
  };
  // The flagged first shot of 24 carries skill 0, and only the second carries 24 itself; 51 shoots
  // once, without the flag. A monster shoots nothing here even with 24, and neither does a player
  // id that is not in the scene.
  for (const Case& c : {Case{{entity_kind::player, caster}, 24, {{true, 0}, {false, 24}}},
                        Case{{entity_kind::hero, 0}, 24, {{true, 0}, {false, 24}}},
                        Case{{entity_kind::player, caster}, 51, {{false, 51}}},
                        Case{{entity_kind::player, caster}, 19, {}},
                        Case{{entity_kind::monster, 7}, 24, {}}, Case{{entity_kind::player, 0x4444}, 24, {}}}) {
    auto s = with_players();
    std::vector<std::pair<bool, std::uint8_t>> shots;
    s->seams.shoot_arrows = [&](WorldScene&, EntityKey, bool flag, std::uint8_t skill) {
      shots.emplace_back(flag, skill);
    };
    s->ranged_attack_visuals(c.key, c.skill);
    EXPECT_EQ(shots, c.shots) << int{c.skill};
  }
}

TEST_F(SkillVisuals, ASkillsMomentShowsAtCasterAndTargetAndStrikesByItsOwnHands) {
  struct Case {
    const char* what;
    std::uint8_t skill;
    PendingAttack aim;
    std::size_t trails;
    std::vector<std::uint16_t> fixed_sounds;  // before the blow
    bool blow;
  };
  // In an aim, a leading 0 means the last field is a target id, and a leading 1 means the last two
  // are a tile. Skill 9 shows its 8 trails and sounds 117 even when the target is gone, but the
  // blow needs a monster that is there; 48 strikes no blow even though its target exists.
  const std::vector<Case> cases{
      {"48 at itself", 48, {0, 0, caster}, 36, {127}, false},
      {"48 on a tile", 48, {1, 104, 100}, 36, {127}, false},
      {"9 at a monster", 9, {0, 0, 7}, 8, {117}, true},
      {"9 at someone gone", 9, {0, 0, 0x4444}, 8, {117}, false},
  };
  for (const auto& c : cases) {
    auto s = with_players();
    Gear bows;
    // The items in both hands decide the sound of the blow, which is why it is expected between 75
    // and 78 below.
    bows.slots[character::slot::right_hand] = {1, 4, 1, 0, 0, 0};
    bows.slots[character::slot::left_hand] = {1, 4, 7, 0, 0, 0};
    s->players.at(caster).set_gear(bows, s->player_models.items);
    std::size_t asked = 0;
    s->seams.joint = [&](WorldScene&, const WorldScene::JointRequest&) { ++asked; };
    // Stands in for the use event that would normally leave the aim, and has to be there before
    // attack_moments looks for it.
    s->pending_attacks[1u << 16 | caster] = c.aim;
    s->skill_moments = {{{entity_kind::player, caster}, c.skill}};
    s->attack_moments();
    EXPECT_EQ(asked, c.trails) << c.what;
    // Must stop the test on a mismatch: std::equal below reads as many sounds as fixed_sounds
    // holds, and back() needs at least one.
    ASSERT_EQ(s->sounds.size(), c.fixed_sounds.size() + (c.blow ? 1 : 0)) << c.what;
    EXPECT_TRUE(std::equal(c.fixed_sounds.begin(), c.fixed_sounds.end(), s->sounds.begin())) << c.what;
    if (c.blow) {
      // The blow's sound varies within a range and comes after the skill's own, so it is taken
      // from the end of the list.
      EXPECT_GE(s->sounds.back(), 75) << c.what;
      EXPECT_LE(s->sounds.back(), 78) << c.what;
    }
  }
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
