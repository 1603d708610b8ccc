/*
 * Loads monster models from an in-memory source into the model map and checks the speeds, head
 * bone, textures and sounds that come with them. Each test first adds the files it wants found;
 * leaving one out is how a failed load is made.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/creatures/monster/load.hpp>
#include <zarn_client/log.hpp>

#include <kit/gl.hpp>
#include <kit/models.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::monster {
namespace {

// A model of eight actions, so action 6 exists.
zarn_client::Bytes eight_actions() {
  bmd::Bmd b = test::two_boxes();
  b.actions.resize(8, b.actions[0]);
  // Every bone needs one set of keys for each action, so the keys grow along with the actions.
  for (auto& bone : b.bones) {
    for (std::size_t a = bone.keys.size(); a < 8; ++a) bone.keys.push_back(bone.keys[0]);
  }
  return bmd::write_bmd(b);
}

class MonsterLoad : public test::HeadlessGl {
 protected:
  data::MemorySource source;
  texture::TextureCache cache;
  MonsterModelMap models;
  table::SoundFileTable sounds;
  texture::TextureContext ctx() { return {cache, *gl, source}; }
};

// The file number is the type less 402: type 403 reads Monster01 and type 429 reads Monster27.
TEST_F(MonsterLoad, LoadsEachTypeOnceWithItsSpeedsHeadBoneAndSounds) {
  source.add("Monster\\Monster01.bmd", eight_actions());
  source.add("Monster\\Monster27.bmd", eight_actions());
  source.add("Effect\\Chrome01.jpg", test::solid_ozj(4, 4, 200, 200, 200));
  table::ClassModels bull{.model_kind = 0, .model_type = 403, .parts = {}};
  load_monster_model(ctx(), models, bull, 0, &sounds);
  const auto* m = models.get(403);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->head_bone, 20);
  EXPECT_FLOAT_EQ(m->bmd.actions[0].speed, 0.25f);
  EXPECT_FLOAT_EQ(m->bmd.actions[6].speed, 0.55f);
  EXPECT_TRUE(m->bmd.actions[6].play_once);
  // Only the dying action stops at its end; the one before it goes on looping.
  EXPECT_FALSE(m->bmd.actions[5].play_once);
  EXPECT_EQ(sounds.path(210), "Data\\Sound\\mBull1.wav");

  // Type 429 takes an extra texture; its sounds are not in the registry.
  table::ClassModels chromed{.model_kind = 0, .model_type = 429, .parts = {}};
  load_monster_model(ctx(), models, chromed, 0, &sounds);
  EXPECT_NE(models.get(429), nullptr);
  EXPECT_TRUE(models.textures.contains("Effect\\Chrome01.jpg"));
}

// The failure leaves an empty entry in the map: contains finds it while get returns null. The
// second call sees that entry and neither tries nor logs again, so two calls give one line.
TEST_F(MonsterLoad, AFailedModelIsLoggedOnceAndRemembered) {
  zarn_client::log::Capture capture;
  table::ClassModels c{.model_kind = 0, .model_type = 404, .parts = {{{1, 543}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}};
  load_monster_model(ctx(), models, c, 0, &sounds);
  load_monster_model(ctx(), models, c, 0, &sounds);
  EXPECT_EQ(models.get(404), nullptr);
  EXPECT_TRUE(models.models.contains(404));
  EXPECT_EQ(models.get(543), nullptr);
  const auto lines = capture.messages("zarn_3d::monster");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("monster model not loaded: "));
}

// The model file is there, so the empty map comes from kind 2 and not from a missing file. No
// sounds are registered either.
TEST_F(MonsterLoad, PlayerPartClassesLoadNothingHere) {
  source.add("Monster\\Monster01.bmd", eight_actions());
  load_monster_model(ctx(), models, {.model_kind = 2, .model_type = 403, .parts = {}}, 0, &sounds);
  EXPECT_TRUE(models.models.empty());
  EXPECT_EQ(sounds.size(), 0u);
}

}  // namespace
}  // namespace zarn_3d::monster
