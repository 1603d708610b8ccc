/*
 * Checks which triangles a character's draw adds to a draw list, mostly by counting vertices per
 * texture or blend mode, and then which sprites, joints and model effects the effect pools accept.
 * The fixture holds the models, gear and action; a test changes them, builds the arguments and
 * calls draw, which empties the list first, so the counts belong to the last draw alone. Map
 * number, the safe flag and alpha decide what shows. Tests with effects also compare random
 * states, because an extra or missing draw from the generator would shift every later value.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/gfx/creatures/character.hpp>

#include <kit/player_models.hpp>

namespace zarn_3d::character {
namespace {

using test::dressed_models;
using test::shadow_vertices;
using test::textured;
using test::vertices_blended;
using test::vertices_with;
namespace tex = test::tex;

// The highest point of the additive copies.
float outline_top(const gfx::DrawList& list) {
  // Stays at -1e9 when the list has no additive batch, so a missing highlight fails the height
  // checks instead of passing by chance.
  float top = -1e9f;
  for (const auto& c : list.commands) {
    const auto* b = std::get_if<gfx::Batch>(&c);
    // The variant can hold commands other than batches; get_if gives null for those and they are
    // skipped.
    if (!b || b->state.blend != static_cast<std::uint8_t>(gfx::BlendMode::Additive)) continue;
    for (std::uint32_t v = b->first; v < b->end; ++v) top = std::max(top, list.vertices[v].pos[2]);
  }
  return top;
}

constexpr std::size_t box_vertices = 36;  // six quads as two triangles each

class CharacterDraw : public testing::Test {
 protected:
  PlayerModels models = dressed_models();
  item_draw::ItemInstance scratch;
  gfx::DrawList list;
  ActionState action{1, 1, 0, 0};
  Gear gear;

  // The scale of 0.9 is why expected heights and offsets in this fixture are multiplied by 0.9.
  CharacterDrawArgs args() {
    return CharacterDrawArgs{.guild_mark = std::nullopt, .action = action, .gear = gear, .scale = 0.9f};
  }
  void draw(const CharacterDrawArgs& a, std::uint8_t map = 0, bool highlight = false,
            CharacterEffects* effects = nullptr) {
    // Without this reset the vertices of earlier draws would stay in the list and the checks for
    // zero would fail in tests that draw more than once.
    list = {};
    Character::draw(models, scratch, list, nullptr, map, highlight, a, effects);
  }
};

TEST_F(CharacterDraw, NothingWithoutTheSkeleton) {
  // The highlight is on as well, so this also proves that no outline is drawn when the skeleton is
  // absent.
  models.player.reset();
  draw(args(), 0, true);
  EXPECT_TRUE(list.vertices.empty());
}

TEST_F(CharacterDraw, ABareFigureWearsItsClassParts) {
  draw(args());
  for (gfx::TextureId p = 0; p < 5; ++p) {
    if (p == 0) continue;  // the head wears the class skin instead
    EXPECT_GT(vertices_with(list, tex::part + p), 0u) << p;
  }
  EXPECT_EQ(vertices_with(list, tex::part + 0), 0u);
  // Exactly one box, so the head is drawn once with the skin and not a second time with the part
  // texture.
  EXPECT_EQ(vertices_with(list, tex::skin + 0), box_vertices);
  EXPECT_GT(shadow_vertices(list), 0u);
}

TEST_F(CharacterDraw, AHighlightDrawsTwoAdditiveCopiesOfEveryBodyModel) {
  draw(args());
  // The plain draw sets the baseline: with no additive vertices here, the 2 * 8 * 36 = 576 counted
  // below come from the highlight alone.
  EXPECT_EQ(vertices_blended(list, gfx::BlendMode::Additive), 0u);
  draw(args(), 0, true);
  // Eight boxes: head, armour, two legs, two hands, two feet.
  EXPECT_EQ(vertices_blended(list, gfx::BlendMode::Additive), 2 * 8 * box_vertices);
  // The wider copy reaches over the head by the inflated half height.
  EXPECT_NEAR(outline_top(list), (172 + 14 * 1.2f) * 0.9f, 1e-3);
  // Map 18 uses a thinner outline. The half height 14 grows by 0.1 / 0.9 to about 15.56, so the
  // top is (172 + 15.56) * 0.9 = 168.8, against 169.92 on map 0.
  draw(args(), 18, true);
  EXPECT_NEAR(outline_top(list), (172 + 14 * (1 + 0.1f / 0.9f)) * 0.9f, 1e-3);
}

TEST_F(CharacterDraw, ShadowRules) {
  CharacterDrawArgs a = args();
  // The shadow's alpha limit lies above 0.4 and no higher than 0.5, and 0.5 itself still casts
  // one.
  a.alpha = 0.4f;
  draw(a);
  EXPECT_EQ(shadow_vertices(list), 0u);
  a.alpha = 0.5f;
  draw(a);
  EXPECT_GT(shadow_vertices(list), 0u);
  // Maps 36 and 26 drop the shadow even at the default alpha that gives one on map 0.
  draw(args(), 36);
  EXPECT_EQ(shadow_vertices(list), 0u);
  draw(args(), 26);
  EXPECT_EQ(shadow_vertices(list), 0u);

  // The second and third numbers are the item's group and index, the same pair that keys the item
  // models, so this is item 13-2.
  gear.slots[slot::pet] = {1, 13, 2, 0, 0, 0};
  draw(args());
  EXPECT_EQ(shadow_vertices(list), 0u);  // the mount draws its own
  CharacterDrawArgs in_town = args();
  // In a safe zone the figure casts its own shadow again although the mount is still in the pet
  // slot.
  in_town.safe = true;
  draw(in_town);
  EXPECT_GT(shadow_vertices(list), 0u);
}

TEST_F(CharacterDraw, TheAngelBodyOnlyOnTheFortressMaps) {
  gear = test::sword_and_shield();
  // Armour, wings and pet are all worn, so the loop can show that the angel replaces each of them
  // and is not merely drawn on top.
  gear.slots[slot::armour] = {1, 8, 0, 0, 0, 0};
  gear.slots[slot::wings] = {1, 12, 0, 0, 0, 0};
  gear.slots[slot::pet] = {1, 13, 1, 0, 0, 0};
  CharacterDrawArgs a = args();
  a.angel_allowed = true;
  // Both ends of the range count: 18 and 23 show the angel, and 17 is tried below as the nearest
  // map outside it.
  for (std::uint8_t map = 18; map <= 23; ++map) {
    draw(a, map);
    EXPECT_EQ(vertices_with(list, tex::angel), box_vertices) << int{map};
    EXPECT_EQ(vertices_with(list, tex::part + 1), 0u) << int{map};
    EXPECT_EQ(vertices_with(list, tex::wings), 0u) << int{map};
    EXPECT_EQ(vertices_with(list, tex::pet), 0u) << int{map};
  }
  draw(a, 17);
  EXPECT_EQ(vertices_with(list, tex::angel), 0u);
  EXPECT_GT(vertices_with(list, tex::part + 1), 0u);  // 8-0 has no model here: the class armour
  EXPECT_GT(vertices_with(list, tex::wings), 0u);
  // The map alone is not enough; the caller must also allow the angel.
  a.angel_allowed = false;
  draw(a, 20);
  EXPECT_EQ(vertices_with(list, tex::angel), 0u);

  // The hero's angel takes the chrome layer.
  a.angel_allowed = true;
  a.is_hero = true;
  draw(a, 20);
  EXPECT_GT(vertices_with(list, tex::chrome + 0), 0u);
  // With the angel model gone the draw does not fall back to the class armour, so the figure has
  // no torso on these maps.
  models.angel.reset();
  draw(a, 20);
  EXPECT_EQ(vertices_with(list, tex::part + 1), 0u);  // no body at all
}

TEST_F(CharacterDraw, InTownTheSwordGoesOnTheBackAndTheShieldAway) {
  gear = test::sword_and_shield();
  CharacterDrawArgs town = args();
  town.safe = true;
  draw(town, 0);
  EXPECT_GT(vertices_with(list, tex::sword), 0u);
  EXPECT_EQ(vertices_with(list, tex::shield), 0u);
  // Bone 47 stands behind the figure (+y); the sword hangs there, away
  // from the right hand at -x.
  float y = 0;
  // Counts the sword's vertices so the sum becomes a mean. With none, 0 / 0 gives NaN, which fails
  // the comparison below.
  std::size_t n = 0;
  for (const auto& c : list.commands) {
    const auto* b = std::get_if<gfx::Batch>(&c);
    if (!b || b->texture != tex::sword) continue;
    for (std::uint32_t v = b->first; v < b->end; ++v, ++n) y += list.vertices[v].pos[1];
  }
  EXPECT_GT(y / static_cast<float>(n), 0);

  // Still in the safe zone, but map 11 keeps the shield visible, so the flag alone does not put it
  // away.
  draw(town, 11);
  EXPECT_GT(vertices_with(list, tex::sword), 0u);
  EXPECT_GT(vertices_with(list, tex::shield), 0u);
}

TEST_F(CharacterDraw, ArrowsAndBoltsAreNeverHeld) {
  gear.slots[slot::right_hand] = {1, 4, 15, 0, 0, 0};
  // The key {4, 15} matches the group and index in the slot above. The model must exist, or the
  // empty result below would prove nothing about the arrow rule.
  models.item_models[{4, 15}] = ItemModelEntry{textured(test::sword_model(), 124), {}};
  // Calls the hand step directly, with 50 bones so that indices 33 and 42 are both valid and
  // cannot be the reason for an empty list.
  const ItemList held = hand_items(models, std::vector<BoneMatrix>(50), {33, 42}, {}, gear.right(), gear.left());
  EXPECT_EQ(held.size(), 0u);
  draw(args());  // outside town arrows go on the back
  EXPECT_GT(vertices_with(list, 124), 0u);
}

TEST_F(CharacterDraw, ThirtyBonesShowTheGuildMarkOnly) {
  // With 30 bones the last index is 29, so the right hand at 33 and the back at 47 do not exist,
  // and the items have nowhere to hang.
  models = dressed_models(30);
  gear = test::sword_and_shield();
  gear.slots[slot::wings] = {1, 12, 0, 0, 0, 0};
  gear.slots[slot::pet] = {1, 13, 1, 0, 0, 0};
  CharacterDrawArgs a = args();
  a.guild_mark = tex::guild_mark;
  a.safe = true;
  draw(a);
  // Six vertices are one quad made of two triangles.
  EXPECT_EQ(vertices_with(list, tex::guild_mark), 6u);
  for (gfx::TextureId t : {tex::sword, tex::shield, tex::wings, tex::pet}) EXPECT_EQ(vertices_with(list, t), 0u) << t;
  a.alpha = 0;
  draw(a);
  EXPECT_EQ(vertices_with(list, tex::guild_mark), 0u);
  a.alpha = 1;
  // Alpha is back at 1, so here it is the map, 19, that hides the mark.
  draw(a, 19);
  EXPECT_EQ(vertices_with(list, tex::guild_mark), 0u);
}

TEST_F(CharacterDraw, ThePetGlowsThroughOneSpriteRequest) {
  gear.slots[slot::pet] = {1, 13, 1, 0, 0, 0};
  effects::Effects fx;
  model_effects::ModelEffects mfx;
  // Both generators start from seed 9. Stepping the second once and comparing proves that the glow
  // takes exactly one random value.
  SceneRandom random{9};
  CharacterEffects with{fx, mfx, random, 0, 0, 0, {}, nullptr};
  draw(args(), 0, false, &with);
  EXPECT_GT(vertices_with(list, tex::pet), 0u);
  SceneRandom expected{9};
  expected.next();
  EXPECT_EQ(random, expected);
  const auto& r = fx.sprite_requests()[0];
  EXPECT_TRUE(r.pending);
  EXPECT_EQ(r.kind, 1957u);
  EXPECT_FLOAT_EQ(r.scale, 1.5f);
  // The random part runs from 70 to 99, so the light lies between 0.35 and 0.495. It is worked out
  // from the state after the single step.
  EXPECT_FLOAT_EQ(r.light[0], static_cast<float>(((expected.state >> 16) & 0x7fff) % 30 + 70) * 0.005f);
  EXPECT_FALSE(fx.sprite_requests()[1].pending);

  draw(args());  // without effects: no glow, no draw from the random state
  EXPECT_EQ(random, expected);
}

// Asks for one model effect from every item it draws.
struct AskingEffects final : item_draw::ItemEffects {
  // Called while the items are drawn. The downcast is valid only as long as the draw passes a
  // RequestCollector as its sink.
  void item_particles(item_draw::ParticleSink& sink, std::uint32_t kind, item_draw::ItemInstance&, float) override {
    model_effects::ModelEffectRequest r;
    // Kind 271 takes every sub-kind: the sub-kind tells the items apart.
    r.kind = 271;
    r.position = {1, 2, 3};
    r.sub_kind = static_cast<std::int32_t>(kind % 1000);
    static_cast<model_effects::RequestCollector&>(sink).requests.push_back(r);
  }
};

TEST_F(CharacterDraw, ModelEffectsTheItemsAskForAreStarted) {
  gear = test::sword_and_shield();
  effects::Effects fx;
  model_effects::ModelEffects mfx;
  SceneRandom random;
  AskingEffects asking;
  CharacterEffects with{fx, mfx, random, 0, 0, 0, {}, &asking};
  // Outside the safe zone, so sword and shield are both drawn and each asks once. The third slot
  // checked below must therefore stay free.
  draw(args(), 11, false, &with);
  const auto& made = mfx.effects();
  ASSERT_TRUE(made[0].alive);
  ASSERT_TRUE(made[1].alive);
  EXPECT_FALSE(made[2].alive);
  EXPECT_EQ(made[0].kind, 271);
  // The sword, item 0-0, gets the first slot and the shield, item 6-0, the second, so requests
  // start in the order the items are drawn.
  EXPECT_EQ(made[0].sub_kind, static_cast<std::int32_t>(item_code(0, 0) % 1000));
  EXPECT_EQ(made[1].sub_kind, static_cast<std::int32_t>(item_code(6, 0) % 1000));
  EXPECT_FALSE(made[0].owner.has_value());
}

TEST_F(CharacterDraw, TheArgumentsOfACharacter) {
  Character c = Character::create(0x10, 4, 5, 3, 0, nullptr);
  const CharacterDrawArgs a = draw_args(c, 250, tex::guild_mark, true, false);
  // The arguments refer to the character's action instead of copying it, so the character must
  // outlive them.
  EXPECT_EQ(&a.action, &c.action);
  EXPECT_EQ(a.extra_draw_value, nullptr);
  // Tile 4 becomes the world position of its centre: (4 + 0.5) * 100 = 450.
  EXPECT_FLOAT_EQ(a.position[0], 450);
  EXPECT_FLOAT_EQ(a.time, 250);
  // The extra value is passed as a pointer into the character only with a full set; otherwise it
  // is null, as checked above.
  c.full_set = true;
  EXPECT_EQ(draw_args(c, 0, std::nullopt, false, false).extra_draw_value, &c.extra_draw_value);
}

TEST_F(CharacterDraw, BonePointsFollowTheHeading) {
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);
  model::ModelPose buffer;
  // Bone 33, the right hand, at (-34, -8, 100) facing -y.
  const auto hand = c.hand_origin(models, buffer).value();
  // Tile 10 has its centre at 1050, and the scaled offset is 34 * 0.9 = 30.6, so the hand is at
  // 1019.4. Turned by 180 degrees it moves to 1080.6.
  EXPECT_NEAR(hand[0], 1050 - 34 * 0.9f, 1e-3);
  EXPECT_NEAR(hand[2], 100 * 0.9f, 1e-3);
  c.heading = 180;
  const auto turned = c.hand_origin(models, buffer).value();
  EXPECT_NEAR(turned[0], 1050 + 34 * 0.9f, 1e-2);
  // A bone index the skeleton does not have gives no point instead of reading past the pose.
  EXPECT_EQ(c.bone_point(models, buffer, 50, {}), std::nullopt);
  EXPECT_EQ(c.attach_frame(models, buffer), std::nullopt);
  // The frame needs a named attach bone; the call above returned nothing because none was set.
  models.attach_bone = 47;
  EXPECT_TRUE(c.attach_frame(models, buffer).has_value());
  const auto body = c.body_points(models, buffer, {0, 0, 0});
  EXPECT_EQ(body.size(), 20u);  // bones 0, 2, ... 38
  models.player.reset();
  EXPECT_EQ(c.hand_origin(models, buffer), std::nullopt);
}

TEST(EffectPools, CreatesTakeTheFirstFreeSlotAndAFullPoolDrops) {
  effects::Effects fx;
  SceneRandom r;
  for (std::size_t k = 0; k < effects::Effects::sprite_slots; ++k) {
    // The result is the slot index, so equality with k proves that slots fill in order from 0.
    ASSERT_EQ(fx.create(r, 5, 32, {1, 2, 3}, {}, {1, 1, 1}, 0, 1), k);
  }
  EXPECT_EQ(fx.create(r, 5, 32, {}, {}, {}, 0, 1), std::nullopt);
  EXPECT_EQ(fx.sprites()[7].kind, 32u);
  EXPECT_FLOAT_EQ(fx.sprites()[7].position[2], 3);
  // Joints have a pool of their own: slot 0 is free although the sprite pool is full.
  EXPECT_EQ(fx.create_joint(r, 300, {}, {}, {}, 4, {effects::EffectTarget::Entity, 12}, 20), 0u);
  EXPECT_EQ(fx.joints()[0].target.id, 12);
  EXPECT_EQ(fx.joints().size(), 500u);
  for (std::size_t k = 0; k < effects::Effects::request_slots; ++k) fx.request_sprite(1957, 0, 1, {}, {}, 0);
  EXPECT_EQ(fx.request_sprite(1957, 0, 1, {}, {}, 0), std::nullopt);
  // None of the creates and requests above may draw from the generator, so it still equals a fresh
  // one.
  EXPECT_EQ(r, SceneRandom{});

  model_effects::ModelEffects mfx;
  model_effects::ModelEffectRequest req;
  req.kind = 247;
  EXPECT_EQ(mfx.create_flagged(r, nullptr, 247, {}, {}, {}, 0), (model_effects::Created{true, 0}));
  EXPECT_EQ(mfx.effects()[0].flag_cf, 1);
  // Starts at 1 because the flagged create above already took slot 0.
  for (std::size_t k = 1; k < model_effects::ModelEffects::slots; ++k) mfx.create(r, nullptr, nullptr, req);
  EXPECT_EQ(mfx.create(r, nullptr, nullptr, req), model_effects::Created{});
  EXPECT_EQ(mfx.effects()[199].kind, 247);

  std::uint32_t word = 1;
  // A value without a light returns the empty result and must leave the random word as it was.
  EXPECT_EQ(model_effects::item_model_light(5000, 100, word), model_effects::ItemModelLight{});
  EXPECT_EQ(word, 1u);
  // 42 bones reach every point but bone 42.
  const auto few = model_effects::body_points(std::vector<model::BoneMatrix>(42), {}, 1);
  EXPECT_TRUE(few.bone35 && few.root);
  EXPECT_EQ(few.bone42, std::nullopt);
}

}  // namespace
}  // namespace zarn_3d::character
