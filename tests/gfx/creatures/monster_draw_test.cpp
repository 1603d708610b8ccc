/*
 * Draws monsters into a draw list from small test models and checks the vertices by texture, blend
 * mode, colour and place. The fixture's draw empties the list before each monster, so a check sees
 * one monster alone. The models are made of boxes with a fixed vertex count, which lets a total
 * tell how many body boxes, hand items, outlines or chrome passes were drawn. The last two tests
 * look at bone points and smoke and draw nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/creatures/monster.hpp>

#include <kit/monster_models.hpp>

namespace zarn_3d::monster {
namespace {

using test::shadow_vertices;
using test::vertices_blended;
using test::vertices_with;
namespace mtex = test::monster_tex;
namespace tex = test::tex;

// Six faces of two triangles with three vertices each: 6 * 2 * 3 = 36. The beast has four boxes,
// so one pass over it is 144.
constexpr std::size_t box_vertices = 36;

// The vertices drawn with a texture, each visited.
template <class F>
void each_vertex(const gfx::DrawList& list, gfx::TextureId texture, F&& f) {
  for (const gfx::Batch& b : test::batches(list)) {
    if (b.texture != texture) continue;
    for (std::uint32_t v = b.first; v < b.end; ++v) f(list.vertices[v]);
  }
}

class MonsterDraw : public testing::Test {
 protected:
  void SetUp() override {
    // The beast stands in for every kind-0 type these tests draw.
    for (const std::uint16_t type : {403, 463, 464, 472}) {
      models.models.emplace(type, test::textured(test::beast_model(), mtex::beast));
    }
    // Items 0-13 and 0-6 share the sword's model and texture, so a count by tex::sword covers
    // either of them.
    test::add_item(players, 0, 13, test::sword_model(), tex::sword);
    test::add_item(players, 0, 6, test::sword_model(), tex::sword);
    test::add_item(players, 6, 4, test::shield_model(), tex::shield);
  }

  Monster make(std::uint16_t class_number) {
    // value() throws for a class number that isn't found, so a wrong number ends the test instead
    // of drawing another monster.
    Monster m = Monster::create(MonsterClass::find(class_number).value(), 10, 10, nullptr);
    m.choose_actions(players.items, 0);
    return m;
  }
  // Takes the monster by value, so whatever drawing changes in it does not reach the caller's
  // copy.
  void draw(Monster m, std::uint8_t map = 0, bool highlighted = false) {
    list = {};
    m.draw(models, players, scratch, list, nullptr, map, highlighted, 0, nullptr);
  }

  MonsterModelMap models = test::monster_models();
  PlayerModels players = test::dressed_models();
  // Reused from one call to the next, so its pose may still be that of the figure handled before.
  item_draw::ItemInstance scratch;
  gfx::DrawList list;
};

TEST_F(MonsterDraw, NothingOnceGoneOrWithoutItsModel) {
  Monster m = make(19);
  m.gone = true;
  draw(m);
  EXPECT_TRUE(list.vertices.empty());
  draw(make(6));  // type 407 has no model here
  EXPECT_TRUE(list.vertices.empty());
}

// The bound itself counts: at 0.2 there is no shadow, at exactly 0.3 all four boxes cast one.
TEST_F(MonsterDraw, AShadowFromThreeTenthsOfAlpha) {
  Monster m = make(19);
  draw(m);
  EXPECT_EQ(vertices_with(list, mtex::beast), 4 * box_vertices);
  m.alpha = 0.2f;
  draw(m);
  EXPECT_EQ(shadow_vertices(list), 0u);
  m.alpha = 0.3f;
  draw(m);
  EXPECT_EQ(shadow_vertices(list), 4 * box_vertices);
}

// Status 3 and status 1 differ only in blue, 0.8 against 0.5. Status 4 gives no tint of its own,
// yet it still takes class 8's green away, so any status bit is enough for that.
TEST_F(MonsterDraw, StatusBitsTintTheModelAndClassEightIsGreenOnlyWithoutThem) {
  struct Case {
    std::uint16_t class_number;
    std::uint32_t status;
    std::optional<Vec3> tint;
  };
  for (const Case& c : {Case{19, 3, Vec3{0.3f, 1, 0.8f}}, Case{19, 1, Vec3{0.3f, 1, 0.5f}}, Case{19, 0, std::nullopt},
                        Case{8, 0, Vec3{0.3f, 1, 0.5f}}, Case{8, 4, std::nullopt}}) {
    Monster m = make(c.class_number);
    m.status_flags = c.status;
    draw(m);
    std::size_t seen = 0;
    each_vertex(list, mtex::beast, [&](const gfx::Vertex& v) {
      ++seen;
      // Per-vertex shading scales the colour; its proportions stay.
      const Vec3 t = c.tint.value_or(Vec3{1, 1, 1});
      // Compares proportions by cross multiplying, which needs no division by a dark channel. With
      // the tint (0.3, 1, 0.8) shaded to half, (0.15, 0.5, 0.4), both sides give 0.15.
      EXPECT_NEAR(v.color[0] * t[1], v.color[1] * t[0], 1e-4);
      EXPECT_NEAR(v.color[2] * t[1], v.color[1] * t[2], 1e-4);
    });
    // Without this, a monster that drew nothing would pass, since the checks above run only for
    // vertices that exist.
    EXPECT_GT(seen, 0u) << c.class_number;
  }
}

// A highlight adds two additive copies of the beast, 2 * 144 = 288 vertices, each copy in its own
// colour. Class 250 is outlined in green on map 0 but in red on map 21, so the colour depends on
// the map as well as the class.
TEST_F(MonsterDraw, AHighlightIsRedButGreenForTheGuardsOffTheFortressMaps) {
  // The colours of the additive copies, each once, in drawing order.
  auto outline_colours = [&] {
    std::vector<std::array<float, 3>> out;
    for (const gfx::Batch& b : test::batches(list)) {
      if (b.state.blend != static_cast<std::uint8_t>(gfx::BlendMode::Additive)) continue;
      for (std::uint32_t v = b.first; v < b.end; ++v) {
        const auto& c = list.vertices[v].color;
        const std::array<float, 3> rgb{c[0], c[1], c[2]};
        if (std::ranges::find(out, rgb) == out.end()) out.push_back(rgb);
      }
    }
    return out;
  };
  const std::vector<std::array<float, 3>> red{{0.1f, 0.01f, 0}, {0.7f, 0.07f, 0}};
  const std::vector<std::array<float, 3>> green{{0.02f, 0.1f, 0}, {0.16f, 0.7f, 0}};
  draw(make(19), 0, true);
  EXPECT_EQ(outline_colours(), red);
  EXPECT_EQ(vertices_blended(list, gfx::BlendMode::Additive), 2 * 4 * box_vertices);
  draw(make(19));
  EXPECT_EQ(vertices_blended(list, gfx::BlendMode::Additive), 0u);
  draw(make(250), 0, true);
  EXPECT_EQ(outline_colours(), green);
  draw(make(250), 21, true);
  EXPECT_EQ(outline_colours(), red);

  // The wider copy reaches over the body's top (80 above its bone) by
  // the inflation 1 + 0.1 / scale.
  const Monster beast = make(19);
  draw(beast, 0, true);
  float top = -1e9f;
  for (const gfx::Batch& b : test::batches(list)) {
    if (b.state.blend != static_cast<std::uint8_t>(gfx::BlendMode::Additive)) continue;
    for (std::uint32_t v = b.first; v < b.end; ++v) top = std::max(top, list.vertices[v].pos[2]);
  }
  // Multiplied out this is 80 * scale + 8, so the outline rises by the same 8 units whatever the
  // monster's scale.
  EXPECT_NEAR(top, 80 * (1 + 0.1f / beast.scale) * beast.scale, 1e-3);
}

// Class 132 stands 120 further along y and class 131 stands 60 further.
TEST_F(MonsterDraw, TypesFourHundredSixtyThreeAndFourStandOffAlongYWithoutAShadow) {
  auto lowest_y = [&] {
    float y = 1e9f;
    each_vertex(list, mtex::beast, [&](const gfx::Vertex& v) { y = std::min(y, v.pos[1]); });
    return y;
  };
  draw(make(19));
  const float plain = lowest_y();
  for (const auto& [class_number, dy] : {std::pair<std::uint16_t, float>{132, 120}, {131, 60}}) {
    Monster m = make(class_number);
    // Takes on the scale of the plain monster, so that the lowest y differs by the offset alone.
    m.scale = make(19).scale;
    draw(m);
    EXPECT_NEAR(lowest_y(), plain + dy, 1e-3) << class_number;
    EXPECT_EQ(shadow_vertices(list), 0u) << class_number;
  }
}

// Draws the same NPC directly as a character with the same values and expects equal vertices and
// commands. Any extra pass from the monster's own drawing would make the lists differ.
TEST_F(MonsterDraw, AKindTwoNpcIsDrawnOnlyAsAPlayerCharacter) {
  const Monster npc = make(34);
  draw(npc, 0, true);
  gfx::DrawList expected;
  const Gear dressed = npc.gear();
  character::CharacterDrawArgs args{.guild_mark = std::nullopt, .action = npc.action, .gear = dressed};
  args.heading = npc.heading;
  args.position = {npc.x, npc.y, npc.z};
  args.scale = npc.scale;
  args.alpha = npc.alpha;
  args.light = npc.light;
  // A separate working instance, so the expected list can't lean on what the first draw left
  // behind.
  item_draw::ItemInstance other;
  character::Character::draw(players, other, expected, nullptr, 0, true, args, nullptr);
  EXPECT_EQ(list.vertices, expected.vertices);
  EXPECT_EQ(list.commands, expected.commands);
  EXPECT_GT(vertices_with(list, tex::part + 1), 0u);  // 8-3 has no model here: the class armour
}

// Parts whose models the map lacks are skipped, and the rest of the figure is still drawn: a body
// of two boxes and one box for each part found.
TEST_F(MonsterDraw, ANpcOfItsOwnModelWearsThePartsTheMapHolds) {
  draw(make(250));  // parts 569, 571, 573 and 575; the map holds the first two
  EXPECT_EQ(vertices_with(list, mtex::npc), 2 * box_vertices);
  EXPECT_EQ(vertices_with(list, mtex::npc_part), box_vertices);
  EXPECT_EQ(vertices_with(list, mtex::npc_part + 1), box_vertices);
}

// A sword has two boxes, so 72 vertices mean one sword. A second one, in the left hand, would make
// 144.
TEST_F(MonsterDraw, HandItemsSitOnTheTypesHandBonesAndTheDeadDropThem) {
  Monster axe = make(160);  // type 472: 0-13 in both hands, bones 41 and 51
  draw(axe);
  // The beast has 44 bones: the right hand's 41 holds, the left's 51 does not.
  EXPECT_EQ(vertices_with(list, tex::sword), 2 * box_vertices);
  // Action 6 is the dying one; from then on neither hand holds anything.
  axe.action.set(6);
  draw(axe);
  EXPECT_EQ(vertices_with(list, tex::sword), 0u);
}

TEST_F(MonsterDraw, ASummonWearsItsOwnModelOnThePlayerSkeletonWithThePlayersShadow) {
  const Monster summon = make(14);  // 0-6 and 6-4 in its hands
  draw(summon);
  EXPECT_EQ(vertices_with(list, mtex::summon), 4 * box_vertices);
  EXPECT_GT(shadow_vertices(list), 0u);
  EXPECT_EQ(vertices_with(list, tex::sword), 2 * box_vertices);
  EXPECT_EQ(vertices_with(list, tex::shield), box_vertices);
  // Without its own model the summon loses its body but keeps its sword, because the hand items
  // hang on the player skeleton and not on that model.
  models.models.erase(227);
  draw(summon);
  EXPECT_EQ(vertices_with(list, mtex::summon), 0u);
  EXPECT_EQ(vertices_with(list, tex::sword), 2 * box_vertices);
}

// Each pass goes over the whole beast again, so two passes give 2 * 144 = 288 chrome vertices.
TEST_F(MonsterDraw, TypeFourHundredSixtyThreeAddsTwoChromePasses) {
  draw(make(132));
  EXPECT_EQ(vertices_with(list, mtex::chrome01), 2 * 4 * box_vertices);
  models.textures.clear();  // a name not loaded draws without the override
  draw(make(132));
  EXPECT_EQ(vertices_with(list, mtex::chrome01), 0u);
}

// Bone 4 sits 40 up in the model, so its point is 40 * scale above the monster. Index 44 is the
// first one past the beast's 44 bones and must give no point instead of reading beyond them.
TEST_F(MonsterDraw, BonePointsFollowTheModelItAnimatesOn) {
  Monster m = make(19);
  const auto p = m.bone_point(models, players, scratch.pose, 4, {0, 0, 0});
  ASSERT_TRUE(p);
  EXPECT_NEAR((*p)[2], m.z + 40 * m.scale, 1e-3);
  EXPECT_EQ(m.bone_point(models, players, scratch.pose, 44, {0, 0, 0}), std::nullopt);
  EXPECT_EQ(make(6).bone_point(models, players, scratch.pose, 0, {0, 0, 0}), std::nullopt);
  // An action its model lacks would leave another figure's pose behind.
  Monster lost = make(19);
  lost.action.set(40);
  EXPECT_EQ(lost.bone_point(models, players, scratch.pose, 4, {0, 0, 0}), std::nullopt);
  EXPECT_EQ(lost.bone_matrix(models, players, scratch.pose), std::nullopt);

  const auto frame = m.bone_matrix(models, players, scratch.pose);
  ASSERT_TRUE(frame);
  // The position is handed back beside the matrix, so a caller has to apply both.
  EXPECT_EQ(frame->position, (Vec3{m.x, m.y, m.z}));
  const Monster npc = make(34);
  EXPECT_EQ(npc.bone_matrix(models, players, scratch.pose), std::nullopt);  // no attachment bone
  // An NPC drawn as a player character takes its frame from the player models' attachment bone, so
  // setting that bone is enough to get one.
  players.attach_bone = 33;
  ASSERT_TRUE(npc.bone_matrix(models, players, scratch.pose));
  EXPECT_FLOAT_EQ(npc.bone_matrix(models, players, scratch.pose)->matrix.m[2][3], 100);
}

// The rolls decide how many puffs appear, so only the upper limit of 5 is checked, along with
// their spread: up to 64 to either side in x and from 200 to just under 250 above the monster. The
// sound plays once, not once per puff.
TEST_F(MonsterDraw, OnlyTypeFourHundredSixtyFourSmokesWhenHit) {
  effects::Effects fx;
  SceneRandom random;
  Monster m = make(131);
  m.emit_smoke(random, fx, 5);
  const auto made = std::ranges::count_if(fx.sprites(), [](const effects::SpriteEffect& s) { return s.alive; });
  EXPECT_LE(made, 5);
  for (const effects::SpriteEffect& s : fx.sprites()) {
    if (!s.alive) continue;
    EXPECT_EQ(s.kind, 2028u);
    EXPECT_LE(std::abs(s.position[0] - m.x), 64);
    EXPECT_GE(s.position[2] - m.z, 200);
    EXPECT_LT(s.position[2] - m.z, 250);
  }
  EXPECT_EQ(m.sounds, (std::vector<std::uint16_t>{134}));

  Monster other = make(19);
  SceneRandom untouched;
  other.emit_smoke(untouched, fx, 5);
  EXPECT_TRUE(other.sounds.empty());
  // Another type must leave the generator exactly as it was, or hitting it would shift later
  // rolls.
  EXPECT_EQ(untouched, SceneRandom{});
}

}  // namespace
}  // namespace zarn_3d::monster
