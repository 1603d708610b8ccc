/*
 * Drives a world scene through casts, impacts, skill moments and ticks, then checks the effects,
 * sounds and character state they leave behind. A cast event enters through apply_events, which
 * can turn the caster, record a sound and store an aim in pending_attacks. attack_moments later
 * works through the casters listed in skill_moments using that aim, so tests starting there fill
 * in by hand what they need. ongoing_skill_effects and tick instead work from the skill and
 * counter a character holds. Functions set on the scene's seams record trail and arrow requests;
 * without them, tests count live entries in the scene's own pools.
 */
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;

constexpr std::uint16_t hero_object = 1, caster = 0x4001, other = 0x4002;

// The counting helpers skip entries whose alive flag is off, so an effect that has ended but still
// holds its slot doesn't count.
class SkillVisuals : public WorldFixture {
 protected:
  // The layout fixes the headings expected later: other stands four tiles from the caster along
  // +y, which is heading 180, and monster 7 stands two tiles along +x. hero_id has to be set as
  // well as hero, because events name the hero by object id.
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
  // Paired with made(), this shows that nothing else appeared: if one effect of the expected kind
  // is alive and the total is also one, no other kind was made.
  static std::size_t alive_models(const WorldScene& s) {
    return static_cast<std::size_t>(
        std::ranges::count_if(s.model_effects.effects(), [](const auto& m) { return m.alive; }));
  }
  // Reads the scene's own joint pool, so it suits tests that leave the joint seam unset; the
  // others count the requests their seam receives.
  static std::size_t trails(const WorldScene& s, std::uint32_t kind, std::uint16_t follows) {
    return static_cast<std::size_t>(std::ranges::count_if(s.effects.joints(), [&](const effects::Joint& j) {
      return j.alive && j.kind == kind && j.target.tag == effects::EffectTarget::Entity && j.target.id == follows;
    }));
  }
  // The leading 0 marks a use aimed at an object, whose id comes next; the tile and the aim byte
  // stay zero.
  static client::ClientEvent cast_at(std::uint16_t by, std::uint8_t skill, std::uint16_t target) {
    return event::SkillCast{0, target, 0, 0, 0, by, skill};
  }
  // The leading 1 marks a use aimed at a tile, here 120, 130. The aim byte spreads a full turn
  // over 255 steps, so 64 means 64 * 360 / 255, about 90.35 degrees.
  static client::ClientEvent cast_on_ground(std::uint16_t by, std::uint8_t skill, std::uint8_t aim) {
    return event::SkillCast{1, 0, 120, 130, aim, by, skill};
  }
};

// The two rules are independent: 58 has a sound without being targeted, and 1 is targeted without
// having a sound.
TEST(SkillRules, TargetedUsesAndTheirSounds) {
  struct Case {
    std::uint8_t skill;
    bool targeted;
    std::optional<std::uint16_t> sound;
  };
  // nullopt speaks for the use sound alone. Skill 6 has none here, yet casting it still plays 118
  // along with the effect it makes.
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

// Vanishing shows as a target alpha of 0 with fade state 1, and coming back as a target alpha of 1
// with fade state 3. Neither skill leaves a pending attack, so no blow follows later.
TEST_F(SkillVisuals, SixVanishesTheCasterFifteenSwapsCasterAndTarget) {
  auto s = with_players();
  s->apply_events(std::vector<client::ClientEvent>{cast_at(caster, 6, 7)}, 0);
  const Character& c = s->players.at(caster);
  EXPECT_EQ(c.action.action, 147u);
  EXPECT_EQ(c.target_alpha, 0.0f);
  EXPECT_EQ(c.fade_state, 1);
  EXPECT_EQ(made(*s, 1983), 1u);
  EXPECT_EQ(alive_models(*s), 1u);
  EXPECT_EQ(s->sounds, std::vector<std::uint16_t>{118});
  EXPECT_TRUE(s->pending_attacks.empty());

  // The caster starts out already vanished, so the cast has to bring it back while it hides the
  // target. Without this set-up the checks on alpha and fade state could not show a change.
  auto t = with_players();
  t->players.at(caster).fade_state = 1;
  t->players.at(caster).target_alpha = 0;
  t->apply_events(std::vector<client::ClientEvent>{cast_at(caster, 15, other)}, 0);
  const Character& gone = t->players.at(other);
  const Character& back = t->players.at(caster);
  EXPECT_EQ(gone.target_alpha, 0.0f);
  EXPECT_EQ(gone.fade_state, 1);
  EXPECT_EQ(back.action.action, 147u);
  // The returning caster enters action 147 at frame 5 rather than at its beginning.
  EXPECT_EQ(back.action.frame, 5.0f);
  EXPECT_EQ(back.fade_state, 3);
  EXPECT_EQ(back.target_alpha, 1.0f);
  EXPECT_EQ(made(*t, 1983), 2u);
  // The order matters: first the use sound of 15, then one 118 for each of the two 1983 effects.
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
  // A pending attack's key holds the entity kind in the high half, 1 for a player and 2 for the
  // hero, and the id in the low half. The hero's low half is 0, not its object id 1. The caster's
  // key is therefore 0x14001 and the hero's 0x20000.
  constexpr std::uint32_t hero_key = 2u << 16, player_key = 1u << 16 | caster;
  // The same use can differ by who makes it: 62 on the ground sounds for a player but not for the
  // hero, though both turn and leave an aim. The hero's targeted 3 sounds but doesn't turn it. A
  // cast by an unknown id still sounds, but leaves no aim.
  const std::vector<Case> cases{
      // The sound of 62 on the ground stands for its teleport and target
      // steps only: the caster still acts and aims.
      {"a player's ground use of 62", cast_on_ground(caster, 62, 64), {462}, player_key, 64 * 360.0f / 255},
      {"the hero's ground use of 62", cast_on_ground(hero_object, 62, 64), {}, hero_key, 64 * 360.0f / 255},
      {"a player's targeted 19", cast_at(caster, 19, other), {112}, player_key, 180.0f},
      {"a player's ground 9", cast_on_ground(caster, 9, 128), {}, player_key, 128 * 360.0f / 255},
      {"the hero's targeted 3", cast_at(hero_object, 3, 7), {80}, hero_key, std::nullopt},
      {"someone unknown", cast_at(0x4444, 3, 7), {80}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto s = with_players();
    // 45 differs from each heading the table expects after a turn, so a caster that failed to turn
    // can't pass by chance. The mark is set beforehand for the same reason: the cast must be seen
    // to clear it.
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
    // For the unknown id this falls back to the known caster, which must still face 45: a
    // stranger's cast may not turn somebody else.
    const Character& who = cast.caster == hero_object ? *s->hero : s->players.at(caster);
    EXPECT_NEAR(who.heading, c.heading.value_or(45.0f), 0.01f) << c.what;
    if (c.aim_key && *c.aim_key == player_key) {
      EXPECT_FALSE(who.event_mark) << c.what;
    }
  }
}

// For the hero, a skill outside these two still updates its skill field and its aim, but leaves
// the running action alone.
TEST_F(SkillVisuals, TheHeroReplaysOnlySkillsFortyAndFiftyEight) {
  struct Case {
    std::uint8_t skill;
    bool replays;
  };
  for (const Case c : {Case{40, true}, Case{58, true}, Case{19, false}}) {
    auto s = with_players();
    // The whole action state is copied, so a change in any part that its comparison covers counts
    // as a replay.
    const auto before = s->hero->action;
    s->apply_events(std::vector<client::ClientEvent>{cast_at(hero_object, c.skill, 7)}, 0);
    EXPECT_EQ(s->hero->action != before, c.replays) << int{c.skill};
    EXPECT_EQ(s->hero->skill, c.skill);
    // For an object aim the last field holds the id and the middle one stays 0; for a tile aim, as
    // in {1, 104, 100}, those two fields hold x and y.
    EXPECT_EQ(s->pending_attacks.at(2u << 16), (PendingAttack{0, 0, 7})) << int{c.skill};
  }
}

// The trails are 10 degrees apart, so 36 of them close the circle: index 0 points at 0 and index
// 35 at 350. They start 100 above the caster's position, which takes the given height of 10 to
// 110.
TEST_F(SkillVisuals, FortyEightCirclesWithThirtySixTrailsAndTwoFlashes) {
  struct Case {
    EntityKey key;
    effects::EffectTarget follows;
  };
  // A player's trails follow it by entity id, while the hero's carry no entity to follow.
  for (const Case c : {Case{{entity_kind::player, caster}, {effects::EffectTarget::Entity, caster}},
                       Case{{entity_kind::hero, hero_object}, {effects::EffectTarget::None, 0}}}) {
    auto s = with_players();
    std::vector<WorldScene::JointRequest> asked;
    s->seams.joint = [&](WorldScene&, const WorldScene::JointRequest& r) { asked.push_back(r); };
    s->skill_cast_effects(48, c.key, {{200, 300, 10}, 90, {1, 1, 1}}, 0, 0, 0);
    ASSERT_EQ(asked.size(), 36u);
    for (std::size_t i = 0; i < asked.size(); ++i) {
      EXPECT_EQ(asked[i].kind, 2060u);
      EXPECT_EQ(asked[i].head, (Vec3{200, 300, 110}));
      EXPECT_EQ(asked[i].angle, (Vec3{-10, 10, 10.0f * static_cast<float>(i)}));
      EXPECT_EQ(asked[i].target, c.follows);
    }
    EXPECT_EQ(made(*s, 2071), 2u);
    EXPECT_EQ(alive_models(*s), 2u);
    EXPECT_EQ(s->sounds, std::vector<std::uint16_t>{127});
  }
}

// The same impact is sent three times: once without the mark, which must do nothing, and twice
// with it. Both marked hits flash, but the character gets just one ring of five trails.
TEST_F(SkillVisuals, TwentySevenNeedsTheMarkAndRingsOnce) {
  auto s = with_players();
  const WorldScene::CasterRecord at{{200, 300, 0}, 0, {1, 1, 1}};
  const WorldScene::Pose target{{1040, 1000, 0}, 30};
  // Bit 48 of the attacker word is the mark; the 16 bits from bit 32 up hold the model type, here
  // 626.
  constexpr std::uint64_t marked = std::uint64_t{1} << 48 | std::uint64_t{626} << 32;
  s->skill_impact_effects(27, other, at, std::uint64_t{626} << 32, target, 0);
  EXPECT_EQ(alive_models(*s), 0u);
  EXPECT_EQ(trails(*s, 300, other), 0u);

  s->skill_impact_effects(27, other, at, marked, target, 0);
  s->skill_impact_effects(27, other, at, marked, target, 0);
  EXPECT_EQ(made(*s, 2071), 2u);
  EXPECT_EQ(s->model_effects.effects()[0].sub_kind, 2);
  // The second ring waits for the first to end.
  EXPECT_EQ(trails(*s, 300, other), 5u);
  // This bit stays set on the struck character after its ring has started.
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
  // Packs an attacker word: bit 0 says it is a monster, bits 16 to 31 hold its class and bits 32
  // to 47 its model type. A player's word leaves the low half at zero.
  const auto monster = [](std::uint16_t cls, std::uint16_t type) {
    return 1 | std::uint64_t{cls} << 16 | std::uint64_t{type} << 32;
  };
  // The class is decided before the model type. Type 415 on class 19 shows 243, but the same type
  // on class 37 shows nothing at all.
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
  // Skills 1 and 28 appear with and without the mark to show that the bit depends on it. Skill 16
  // sets its bit even on an unmarked hit.
  for (const Case c : {Case{1, 7, true, 0x01}, Case{1, 7, false, 0}, Case{7, other, true, 0x02},
                       Case{28, hero_object, true, 0x04}, Case{28, hero_object, false, 0},
                       Case{16, other, false, 0x100}}) {
    auto s = with_players();
    s->skill_impact_effects(c.skill, c.target, {{1040, 1000, 0}, 0, {1, 1, 1}},
                            player | (c.marked ? std::uint64_t{1} << 48 : 0), {{1000, 1000, 0}, 0}, 0);
    // A monster keeps these bits in status_flags, whereas the hero and players keep theirs in
    // effect_flags.
    const std::uint32_t flags = c.target == 7 ? s->monsters.at(7).status_flags
                                : c.target == hero_object ? s->hero->effect_flags
                                                          : s->players.at(c.target).effect_flags;
    EXPECT_EQ(flags, c.bits) << int{c.skill};
  }
}

// Of the three endings just one may reach the seam: state 201 isn't 16, and object 7 is a monster,
// not a character.
TEST_F(SkillVisuals, StateSixteenEndsTheTrailsThatFollowACharacter) {
  auto s = with_players();
  std::vector<std::pair<std::uint32_t, std::uint16_t>> ended;
  s->seams.end_joints = [&](WorldScene&, effects::EffectKind kind, std::optional<std::uint32_t> sub,
                            std::uint16_t follows) {
    EXPECT_FALSE(sub);
    ended.emplace_back(kind, follows);
  };
  // 0x108 joins 0x100, the bit that skill 16 sets, with 0x08 from the ring trails. Ending state 16
  // clears the first and must leave the second.
  s->players.at(caster).effect_flags = 0x108;
  s->apply_events(std::vector<client::ClientEvent>{event::SkillEnded{caster, 201}, event::SkillEnded{caster, 16},
                                                   event::SkillEnded{7, 16}},
                  0);
  EXPECT_EQ(ended, (std::vector<std::pair<std::uint32_t, std::uint16_t>>{{300, caster}}));
  EXPECT_EQ(s->players.at(caster).effect_flags, 0x08u);
}

// Here the scene's own pool does the work. Two characters hold five trails each, so retiring by
// kind alone would wrongly empty both rings.
TEST_F(SkillVisuals, WithoutTheSeamStateSixteenRetiresTheTrailsOfTheOneItFollows) {
  auto s = with_players();
  s->start_ring_trails(caster, {1000, 1000, 0}, {0, 0, 0});
  s->start_ring_trails(other, {1000, 1000, 0}, {0, 0, 0});
  ASSERT_EQ(trails(*s, 300, caster), 5u);
  s->apply_events(std::vector<client::ClientEvent>{event::SkillEnded{caster, 16}}, 0);
  EXPECT_EQ(trails(*s, 300, caster), 0u);
  EXPECT_EQ(trails(*s, 300, other), 5u);
}

// The first shot of 24 goes out with the flag and skill 0, the second without the flag and with
// skill 24. Skill 51 shoots once under its own number. A monster or an unknown player shoots
// nothing, even with 24.
TEST_F(SkillVisuals, TwentyFourShootsTwiceFirstWithTheFlag) {
  struct Case {
    EntityKey key;
    std::uint8_t skill;
    std::vector<std::pair<bool, std::uint8_t>> shots;
  };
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

// What shows at the caster doesn't depend on finding the target: 9 makes its 8 trails and sound
// 117 even when the target is gone. The blow does depend on it, so that row ends without a second
// sound.
TEST_F(SkillVisuals, ASkillsMomentShowsAtCasterAndTargetAndStrikesByItsOwnHands) {
  struct Case {
    const char* what;
    std::uint8_t skill;
    PendingAttack aim;
    std::size_t trails;
    std::vector<std::uint16_t> fixed_sounds;  // before the blow
    bool blow;
  };
  const std::vector<Case> cases{
      {"48 at itself", 48, {0, 0, caster}, 36, {127}, false},
      {"48 on a tile", 48, {1, 104, 100}, 36, {127}, false},
      {"9 at a monster", 9, {0, 0, 7}, 8, {117}, true},
      {"9 at someone gone", 9, {0, 0, 0x4444}, 8, {117}, false},
  };
  for (const auto& c : cases) {
    auto s = with_players();
    Gear bows;
    bows.slots[character::slot::right_hand] = {1, 4, 1, 0, 0, 0};
    bows.slots[character::slot::left_hand] = {1, 4, 7, 0, 0, 0};
    s->players.at(caster).set_gear(bows, s->player_models.items);
    std::size_t asked = 0;
    s->seams.joint = [&](WorldScene&, const WorldScene::JointRequest&) { ++asked; };
    // The aim has to be in place before attack_moments runs, under the caster's key: kind 1 in the
    // high half and its id in the low half.
    s->pending_attacks[1u << 16 | caster] = c.aim;
    s->skill_moments = {{{entity_kind::player, caster}, c.skill}};
    s->attack_moments();
    EXPECT_EQ(asked, c.trails) << c.what;
    // This must stop the test on a mismatch, because the comparison below reads as many sounds as
    // fixed_sounds holds and back() needs at least one.
    ASSERT_EQ(s->sounds.size(), c.fixed_sounds.size() + (c.blow ? 1 : 0)) << c.what;
    EXPECT_TRUE(std::equal(c.fixed_sounds.begin(), c.fixed_sounds.end(), s->sounds.begin())) << c.what;
    if (c.blow) {
      // Any sound from 75 to 78 passes, so the check doesn't hang on which of the four is played.
      EXPECT_GE(s->sounds.back(), 75) << c.what;
      EXPECT_LE(s->sounds.back(), 78) << c.what;
    }
  }
}

TEST_F(SkillVisuals, FourteenSmashesARingOfStonesBeforeItsOwnEffect) {
  auto s = with_players();
  s->skill_cast_effects(14, {entity_kind::player, caster}, {{1000, 1000, 0}, 0, {1, 1, 1}}, 0, 0, 0);
  // Just the sum of the two stone kinds is fixed at 16, not how they divide. With the single 274
  // that makes the 17 live effects checked below.
  EXPECT_EQ(made(*s, 218) + made(*s, 219), 16u);
  EXPECT_EQ(made(*s, 274), 1u);
  EXPECT_EQ(alive_models(*s), 17u);
}

TEST_F(SkillVisuals, ThirteenTrailsFollowTheSlotsTheyMade) {
  auto s = with_players();
  std::vector<WorldScene::JointRequest> asked;
  s->seams.joint = [&](WorldScene&, const WorldScene::JointRequest& r) { asked.push_back(r); };
  // Taken slots push the new ones further in.
  s->model_effect(225, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, {0, 0});
  // The packed aim holds the tile flag in the low byte, then x and y in the next two: 1 | 104 << 8
  // | 100 << 16 is tile 104, 100, the same aim that PendingAttack{1, 104, 100} describes.
  s->skill_cast_effects(13, {entity_kind::player, caster}, {{1000, 1000, 0}, 0, {1, 1, 1}}, 0,
                        1u | 104u << 8 | 100u << 16, 0);
  ASSERT_EQ(asked.size(), 2u);
  for (const auto& r : asked) {
    EXPECT_EQ(r.target.tag, effects::EffectTarget::ModelEffect);
    // The slot is checked first because the next line uses it as an index. Each trail has to name
    // the slot its 273 really took, since the 225 made beforehand means a count from zero would be
    // wrong.
    ASSERT_LT(r.target.slot, s->model_effects.effects().size());
    EXPECT_EQ(s->model_effects.effects()[r.target.slot].kind, 273u);
  }
  EXPECT_NE(asked[0].target.slot, asked[1].target.slot);
}

TEST_F(SkillVisuals, AShotMakesTheHandsArrowsAtTheShooterAndTurnsIt) {
  struct Case {
    const char* what;
    EntityKey key;
    std::uint8_t bow;  // index in group 4
    std::uint8_t skill;
    std::optional<model_effects::ModelKind> arrow;
    std::vector<std::uint16_t> sounds;
    std::size_t sparks;
  };
  // The same crossbow gives 15 sparks on a plain shot and none with skill 51, which sounds 130
  // instead.
  const std::vector<Case> cases{
      {"a player's bow", {entity_kind::player, caster}, 8, 0, 248, {}, 0},
      {"the hero's bow", {entity_kind::hero, 0}, 8, 0, 248, {}, 0},
      {"the sparking crossbow", {entity_kind::player, caster}, 19, 0, 302, {}, 15},
      {"the crossbow's skill 51", {entity_kind::player, caster}, 19, 51, 302, {130}, 0},
      {"skill 46 shoots nothing", {entity_kind::player, caster}, 8, 46, std::nullopt, {}, 0},
  };
  for (const auto& c : cases) {
    auto s = with_players();
    Character& shooter = c.key.kind == entity_kind::hero ? *s->hero : s->players.at(caster);
    Gear bow;
    bow.slots[character::slot::right_hand] = {1, 4, c.bow, 0, 0, 0};
    shooter.set_gear(bow, s->player_models.items);
    shooter.heading = 30;
    // The hero's key carries id 0, but its arrows must carry its object id, 1.
    const std::uint16_t own_id = c.key.kind == entity_kind::hero ? hero_object : caster;
    // The expected heading comes from arrow_angles itself, so this test checks that the shooter
    // takes on the returned angle, not that the angle is right.
    const float turned =
        model_effects::arrow_angles(30, false, c.skill, character::item_code(4, c.bow), 0xffffffffu).returned;
    s->shoot_arrows(c.key, false, c.skill);
    EXPECT_NEAR(shooter.heading, turned, 0.001f) << c.what;
    if (c.arrow) {
      EXPECT_GE(made(*s, *c.arrow), 1u) << c.what;
      for (const auto& m : s->model_effects.effects()) {
        if (m.alive && m.kind == *c.arrow) {
          EXPECT_EQ(m.target, std::optional<std::uint16_t>{own_id}) << c.what;
        }
      }
    } else {
      // Skill 46 makes no model effect at all, yet the shooter's heading is still compared above.
      EXPECT_EQ(alive_models(*s), 0u) << c.what;
    }
    EXPECT_EQ(s->sounds, c.sounds) << c.what;
    const auto sparks = std::ranges::count_if(s->effects.sprites(), [](const auto& e) { return e.alive && e.kind == 1982; });
    EXPECT_EQ(static_cast<std::size_t>(sparks), c.sparks) << c.what;
  }
}

// The model type counts for kind 0 alone: 405 reaches 80 there but 120 under kind 1. Type 400
// shows the reach of 150 for a type without its own entry, and a null monster gives 120.
TEST(SkillRules, BoltsReachByTheTargetsModelType) {
  struct Case {
    std::uint16_t kind, model_type;
    float reach;
  };
  for (const Case c : {Case{0, 405, 80}, Case{0, 447, 250}, Case{0, 463, 200}, Case{0, 464, 300},
                       Case{0, 474, 120}, Case{0, 400, 150}, Case{1, 405, 120}}) {
    monster::Monster m;
    m.class_row.kind = c.kind;
    m.class_row.model_type = c.model_type;
    EXPECT_EQ(bolt_reach(&m), c.reach) << c.model_type;
  }
  EXPECT_EQ(bolt_reach(nullptr), 120);
}

// The three targets are a monster, a player and an id nobody holds. The last one must make no
// bolts.
TEST_F(SkillVisuals, SixtyOneBoltsLeaveTheCastersBodyForWhatItStruck) {
  for (const std::uint16_t aimed : {std::uint16_t{7}, other, std::uint16_t{0x4444}}) {
    auto s = with_players();
    s->pending_attacks[1u << 16 | caster] = {0, 0, aimed};
    s->skill_moments = {{{entity_kind::player, caster}, 61}};
    s->attack_moments();
    const bool found = aimed != 0x4444;
    ASSERT_EQ(made(*s, 307), found ? 3u : 0u) << aimed;
    EXPECT_EQ(made(*s, 308), found ? 2u : 0u) << aimed;
    if (!found) continue;
    const Character& c = s->players.at(caster);
    const auto from = c.bone_point(s->player_models, s->scratch.pose, 0, {80, 0, 20});
    ASSERT_TRUE(from);
    // A player has no monster row, so null is passed and the reach is 120; its three bolts then
    // carry 120, 60 and 60.
    const float r = bolt_reach(aimed == 7 ? &s->monsters.at(7) : nullptr);
    std::vector<float> reaches;
    for (const auto& m : s->model_effects.effects()) {
      if (!m.alive || m.kind != 307) continue;
      EXPECT_EQ(m.target, std::optional<std::uint16_t>{aimed});
      // The set-up keeps the light it was given as its base.
      reaches.push_back(m.base[2]);
    }
    // Order matters as well as value: the bolt with the full reach takes the first slot, and the
    // two halves follow.
    EXPECT_EQ(reaches, (std::vector<float>{r, r / 2, r / 2})) << aimed;
  }
}

TEST_F(SkillVisuals, FiftyFivesMomentFlashesAndSetsTheStrikesSpeedByTheAttackSpeed) {
  auto s = with_players();
  s->attack_speed_value = 50;
  Character& c = s->players.at(caster);
  c.action.set(61);
  c.action.frame = 3;
  s->skill_moments = {{{entity_kind::player, caster}, 55}};
  s->attack_moments();
  EXPECT_EQ(made(*s, 1975), 1u);
  ASSERT_TRUE(s->player_models.player);
  // The speed is written to action 61 of the scene's player model rather than to the character, so
  // it belongs to data the character doesn't own.
  EXPECT_FLOAT_EQ(s->player_models.player->bmd.actions[61].speed, 0.74f);
}

// Adds nothing to the fixture; it gives the tests of running skills a suite name of their own.
class OngoingSkills : public SkillVisuals {};

TEST_F(OngoingSkills, WhatEachSkillKeepsMakingWhileItRuns) {
  struct Case {
    const char* what;
    std::uint8_t skill, counter;
    std::uint64_t action;
    std::optional<PendingAttack> aim;
    std::size_t trails;
    std::vector<std::pair<model_effects::ModelKind, std::size_t>> models;
    std::size_t flashes;  // sprites of kind 1987
  };
  // The rows sit on both sides of each condition: 52 shows at counter 3 but not at 2, and 55 in
  // action 61 but not in 60. A model count of 0 is a real check that the kind was not made.
  const std::vector<Case> cases{
      {"43 at its start", 43, 1, 1, std::nullopt, 0, {{2170, 0}}, 0},
      {"43 at 7", 43, 7, 1, std::nullopt, 3, {{2170, 2}}, 0},
      {"43 at 12", 43, 12, 1, std::nullopt, 0, {{2170, 2}}, 0},
      {"52 at 3", 52, 3, 1, std::nullopt, 0, {{2074, 1}}, 0},
      {"52 at 2", 52, 2, 1, std::nullopt, 0, {{2074, 0}}, 0},
      {"55 in action 61", 55, 2, 61, std::nullopt, 0, {{2074, 1}}, 0},
      {"55 in another action", 55, 2, 60, std::nullopt, 0, {{2074, 0}}, 0},
      {"56 in action 141", 56, 1, 141, std::nullopt, 0, {{224, 5}}, 0},
      {"3 at a monster", 3, 1, 1, PendingAttack{0, 0, 7}, 2, {}, 1},
      {"3 at a tile", 3, 1, 1, PendingAttack{1, 104, 100}, 0, {}, 0},
      {"3 at someone gone", 3, 1, 1, PendingAttack{0, 0, 0x4444}, 0, {}, 0},
  };
  for (const auto& c : cases) {
    auto s = with_players();
    // This list hides the fixture's trails() inside the loop and holds the requests caught by the
    // seam.
    std::vector<WorldScene::JointRequest> trails;
    s->seams.joint = [&](WorldScene&, const WorldScene::JointRequest& r) { trails.push_back(r); };
    Character& p = s->players.at(caster);
    p.heading = 90;
    p.skill = c.skill;
    p.skill_counter = c.counter;
    if (p.action.action != c.action) p.action.set(c.action);
    if (c.aim) s->pending_attacks[1u << 16 | caster] = *c.aim;
    s->ongoing_skill_effects({entity_kind::player, caster}, 0);
    EXPECT_EQ(trails.size(), c.trails) << c.what;
    for (const auto& [kind, n] : c.models) EXPECT_EQ(made(*s, kind), n) << c.what;
    const auto flashes =
        std::ranges::count_if(s->effects.sprites(), [](const auto& e) { return e.alive && e.kind == 1987; });
    EXPECT_EQ(static_cast<std::size_t>(flashes), c.flashes) << c.what;
    for (const auto& t : trails) {
      if (c.skill == 3) {
        EXPECT_EQ(t.kind, 2061u) << c.what;
        // The trails of 3 run to the monster's position, while those of 43 follow the caster as an
        // entity.
        EXPECT_EQ(t.target_position, (Vec3{s->monsters.at(7).x, s->monsters.at(7).y, s->monsters.at(7).z}));
      } else {
        EXPECT_EQ(t.kind, 300u) << c.what;
        EXPECT_EQ(t.target, (effects::EffectTarget{effects::EffectTarget::Entity, caster})) << c.what;
      }
    }
    if (c.skill == 3 && c.trails == 2) {
      EXPECT_EQ(trails[0].width, 50);
      EXPECT_EQ(trails[1].width, 10);
    }
    if (c.skill == 43) {
      const auto hand = p.hand_origin(s->player_models, s->scratch.pose);
      ASSERT_TRUE(hand) << c.what;
      // Facing 90 degrees, ahead is +x.
      if (c.counter < 9) {
        // At counters 1 and 7 the point lies 300 ahead of the hand; by counter 12 it has been set
        // back to zero.
        EXPECT_NEAR(p.effect_point[0], (*hand)[0] + 300, 0.01f) << c.what;
        EXPECT_NEAR(p.effect_point[1], (*hand)[1], 0.01f) << c.what;
      } else {
        EXPECT_EQ(p.effect_point, (Vec3{})) << c.what;
      }
      for (const auto& m : s->model_effects.effects()) {
        if (m.alive && m.kind == 2170 && c.counter == 7) {
          // At counter 7 both 2170 models stand 90 from the hand, measured level with the ground;
          // their height isn't compared.
          EXPECT_NEAR(std::hypot(m.position[0] - (*hand)[0], m.position[1] - (*hand)[1]), 90, 0.01f);
        }
      }
    }
  }
}

TEST_F(OngoingSkills, TheTickShowsThemForTheHeroAndEveryPlayer) {
  auto s = with_players();
  // 52 shows its effect at counter 3, as the table above has it. The caster is left without the
  // skill, so it must be missing from the targets, which come out with the hero first.
  s->hero->skill = 52;
  s->hero->skill_counter = 3;
  s->players.at(other).skill = 52;
  s->players.at(other).skill_counter = 3;
  s->tick(0);
  std::vector<std::optional<std::uint16_t>> targets;
  for (const auto& m : s->model_effects.effects()) {
    if (m.alive && m.kind == 2074) targets.push_back(m.target);
  }
  EXPECT_EQ(targets, (std::vector<std::optional<std::uint16_t>>{hero_object, other}));
}

TEST_F(OngoingSkills, TheSparkStormGrowsWithTheChargeAndStrikesThreeTimes) {
  struct Case {
    EntityKey key;
    effects::EffectTarget follows;
  };
  for (const Case c : {Case{{entity_kind::player, caster}, {effects::EffectTarget::Entity, caster}},
                       Case{{entity_kind::hero, 0}, {effects::EffectTarget::None, 0}}}) {
    auto s = with_players();
    std::vector<WorldScene::JointRequest> trails;
    s->seams.joint = [&](WorldScene&, const WorldScene::JointRequest& r) { trails.push_back(r); };
    Character& who = c.key.kind == entity_kind::hero ? *s->hero : s->players.at(caster);
    // A charge of 2 over the two body points below comes to six sparks, while the strikes number
    // three.
    who.skill_charge = 2;
    const std::vector<Vec3> points{{1000, 1000, 100}, {1010, 1000, 150}};
    s->body_spark_storm(who, c.key, points, 0);
    const auto sparks =
        std::ranges::count_if(s->effects.sprites(), [](const auto& e) { return e.alive && e.kind == 1957; });
    EXPECT_EQ(sparks, 6);
    ASSERT_EQ(trails.size(), 3u);
    for (const auto& t : trails) {
      EXPECT_EQ(t.kind, 2066u);
      EXPECT_EQ(t.target_position, (Vec3{who.x, who.y, who.z}));
      // The strikes come from 500 away and 120 up.
      const float dx = t.head[0] - who.x, dy = t.head[1] - who.y, dz = t.head[2] - 120 - who.z;
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 500, 0.1f);
      EXPECT_EQ(t.target, c.follows);
    }
  }
}

TEST_F(OngoingSkills, ACharacterInTheChargesActionSparksInTheTick) {
  auto s = with_players();
  std::size_t strikes = 0;
  // The seam receives joint requests of other kinds too, so just those of kind 2066 count as
  // strikes.
  s->seams.joint = [&](WorldScene&, const WorldScene::JointRequest& r) { strikes += r.kind == 2066 ? 1 : 0; };
  // Being in action 68 is enough for the tick to start the storm; no skill or charge is set here,
  // so the sparks are only required to be more than none.
  s->players.at(caster).action.set(68);
  s->tick(0);
  EXPECT_EQ(strikes, 3u);
  EXPECT_GT(std::ranges::count_if(s->effects.sprites(), [](const auto& e) { return e.alive && e.kind == 1957; }), 0);
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
