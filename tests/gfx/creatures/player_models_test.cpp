/*
 * Loads player models, item models and their textures from files held in memory, and checks what
 * is found, what is left out and which paths are read. The general load fills the skeleton, body
 * parts, textures and tables but no item models; those are added to the same record later, one
 * item or one gear record at a time. The source counts its reads, which is how the tests see both
 * the folder chosen and that a failed item is not tried again. A missing file leaves an empty
 * entry and the load goes on.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_client/log.hpp>

#include <kit/gl.hpp>
#include <kit/item_sets.hpp>
#include <kit/players.hpp>
#include <kit/tables.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::character {
namespace {

class PlayerModelsLoad : public test::HeadlessGl {
 protected:
  test::CountingSource source;
  texture::TextureCache cache;
  // Each context stands on the fixture's one cache and one source, so the read counts add up over
  // all the loads of a test.
  texture::TextureContext ctx() { return {cache, *gl, source}; }

  void add_dressed_files() {
    for (auto& [path, bytes] : test::dressed_player_files()) source.files.add(path, bytes);
  }
  // A one-box item model whose mesh wears "t.jpg".
  void add_item_file(const std::string& path) {
    source.files.add(path, bmd::write_bmd(test::item_model("Item", {{0, {}, {5, 5, 5}, "t.jpg"}})));
  }
};

TEST_F(PlayerModelsLoad, LoadsTheSkeletonPartsBodiesTexturesAndTables) {
  add_dressed_files();
  source.files.add("Local\\item.bmd", test::write_item_file({{3, test::ItemRow{}.flag(1)}}));
  source.files.add(items::sets::option_file, test::write_set_options({{test::gbk("青石"), 5}}));
  source.files.add("Effect\\Chrome01.jpg", test::solid_ozj(4, 4, 200, 200, 200));
  source.files.add("Effect\\Lava.jpg", test::solid_ozj(4, 4, 200, 80, 0));
  const PlayerModels m = load_player_models(ctx());

  ASSERT_TRUE(m.player.has_value());
  const auto& actions = m.player->bmd.actions;
  ASSERT_EQ(actions.size(), 212u);
  EXPECT_FLOAT_EQ(actions[13].speed, 0.33f);
  EXPECT_FLOAT_EQ(actions[196].speed, 0.4f);
  EXPECT_TRUE(actions[197].play_once);
  EXPECT_TRUE(actions[68].play_once);
  EXPECT_FALSE(actions[67].play_once);
  EXPECT_EQ(m.body_parts.size(), 25u);
  EXPECT_NE(m.body_part(4, 4), nullptr);
  EXPECT_TRUE(m.shadow.has_value());
  ASSERT_TRUE(m.angel.has_value());
  EXPECT_TRUE(m.angel->textures[0].has_value());  // from Npc\ .
  EXPECT_EQ(source.reads_of("Npc\\angel.jpg"), 1);
  EXPECT_TRUE(m.skin_textures[0].has_value());
  EXPECT_FALSE(m.skin_textures[7].has_value());
  EXPECT_TRUE(m.hair_textures[8].has_value());
  EXPECT_FALSE(m.hair_textures[0].has_value());
  EXPECT_TRUE(m.chrome[0].has_value());
  EXPECT_FALSE(m.chrome[1].has_value());
  EXPECT_EQ(m.effect_textures[4].alpha, 0);
  // A texture that was not found still has an entry in the array, with alpha 2 where the loaded
  // one above has 0.
  EXPECT_EQ(m.effect_textures[0].alpha, 2);  // not there
  EXPECT_EQ(m.items.byte_at(3, items::row::flag), 1);
  EXPECT_EQ(m.item_sets.names, (std::vector<std::string>{"青石"}));
  // The general load never fills this map: its entries come from load_item_model and
  // load_item_models.
  EXPECT_TRUE(m.item_models.empty());
}

TEST_F(PlayerModelsLoad, WhatIsMissingIsLoggedAndLeftOut) {
  zarn_client::log::Capture capture;
  const PlayerModels m = load_player_models(ctx());
  EXPECT_FALSE(m.player.has_value());
  EXPECT_TRUE(m.body_parts.empty());
  EXPECT_FALSE(m.shadow.has_value());
  const auto lines = capture.messages("zarn_3d::model");
  // One line for the skeleton, 25 for the body parts and two more make 28. The count is exact, so
  // missing textures and tables must not log under this name.
  ASSERT_EQ(lines.size(), 1u + 25 + 2);
  EXPECT_EQ(lines[0], "model not loaded: Player\\Player.bmd: no such data file: Player\\Player.bmd");
  EXPECT_EQ(m.items.row_count(), 0u);
}

// The entry in item_models is the mark of a try, kept even when no model came of it. Without it a
// missing file would be read and logged again on each call.
TEST_F(PlayerModelsLoad, EachItemIsTriedOnce) {
  PlayerModels m;
  zarn_client::log::Capture capture;
  load_item_model(m, ctx(), 12, 25);  // no model row
  load_item_model(m, ctx(), 12, 25);
  ASSERT_TRUE(m.item_models.contains({12, 25}));
  EXPECT_FALSE(m.item_models.at({12, 25}).model.has_value());
  // An item without a model row has no path to read, so it touches no file; the single message
  // counted at the end belongs to the missing sword file.
  EXPECT_TRUE(source.reads().empty());

  load_item_model(m, ctx(), 0, 0);  // its file is missing
  load_item_model(m, ctx(), 0, 0);
  EXPECT_EQ(source.reads_of("Item\\Sword01.bmd"), 1);
  // The entry for this item exists but holds no model, and the lookup gives null for it, so
  // callers need not tell a failed load from an empty one.
  EXPECT_EQ(item_model(m, 0, 0), nullptr);
  EXPECT_EQ(capture.messages("zarn_3d::model").size(), 1u);
}

// One item, the model file it is expected to read, and the one place where its texture is put.
struct FolderCase {
  std::uint8_t group, index;
  std::string model, texture;
};

TEST_F(PlayerModelsLoad, ItemModelsComeFromTheirFolders) {
  // The mesh names a bare "t.jpg" in all the cases; the folder comes from the item. It may be the
  // model's own folder, as for 13, 54, or another one, as for 13, 4, whose model lies in Item but
  // whose texture lies in Skill.
  const std::vector<FolderCase> cases{
      {13, 54, "Item\\partCharge2\\resetfruit_power.bmd", "Item\\partCharge2\\t.jpg"},
      {13, 4, "Item\\DarkHorseHorn.bmd", "Skill\\t.jpg"},
      {7, 5, "Player\\HelmMale06.bmd", "Player\\t.jpg"},
      {13, 29, "Item\\EventFortress.bmd", "Npc\\t.jpg"},
      {16, 118, "Item\\LifeStoneItem.bmd", "Monster\\t.jpg"},
  };
  PlayerModels m;
  for (const FolderCase& c : cases) {
    // A source and cache of its own for each case keep the read counts and loaded textures of one
    // item out of the next.
    test::CountingSource files;
    texture::TextureCache textures;
    files.files.add(c.model, bmd::write_bmd(test::item_model("Item", {{0, {}, {5, 5, 5}, "t.jpg"}})));
    files.files.add(c.texture, test::solid_ozj(4, 4, 10, 20, 30));
    load_item_model(m, {textures, *gl, files}, c.group, c.index);
    const model::Model* loaded = item_model(m, c.group, c.index);
    ASSERT_NE(loaded, nullptr) << c.model;
    EXPECT_TRUE(loaded->textures[0].has_value()) << c.texture;
    EXPECT_EQ(files.reads_of(c.texture), 1) << c.texture;
  }
}

// The texture is absent from the model's own folder and present in Item, so it can load only by
// the second lookup.
TEST_F(PlayerModelsLoad, ChargeItemsFallBackToTheItemFolderForTextures) {
  add_item_file("Item\\partCharge2\\resetfruit_power.bmd");
  source.files.add("Item\\t.jpg", test::solid_ozj(4, 4, 10, 20, 30));
  PlayerModels m;
  load_item_model(m, ctx(), 13, 54);
  ASSERT_NE(item_model(m, 13, 54), nullptr);
  EXPECT_TRUE(item_model(m, 13, 54)->textures[0].has_value());
}

// Index 10 reads Sword11, as file numbers start at 1. Both meshes wear the same texture name, so
// the name cannot be what sets the second one apart. The texture file is absent too, and the model
// still loads without it.
TEST_F(PlayerModelsLoad, SomeMeshesStayOutOfTheEffectPasses) {
  source.files.add("Item\\Sword11.bmd",
                   bmd::write_bmd(test::item_model("S", {{0, {}, {5, 5, 5}, "t.jpg"}, {0, {}, {2, 2, 2}, "t.jpg"}})));
  PlayerModels m;
  load_item_model(m, ctx(), 0, 10);
  ASSERT_NE(item_model(m, 0, 10), nullptr);
  EXPECT_FALSE(item_model(m, 0, 10)->bmd.meshes[0].no_effects);
  EXPECT_TRUE(item_model(m, 0, 10)->bmd.meshes[1].no_effects);
}

TEST_F(PlayerModelsLoad, AGearRecordLoadsItsItemsHandsFirst) {
  Gear g = test::sword_and_shield();
  g.slots[slot::helm] = {1, 7, 0, 0, 0, 0};
  g.slots[slot::wings] = {1, 12, 0, 0, 0, 0};
  PlayerModels m;
  // In a gear slot the second number is the item's group and the third its index: 7, 0 becomes
  // HelmMale01. None of the files exist, so the reads are model paths alone, and each failed item
  // still gets its entry, four in all.
  load_item_models(m, ctx(), g);
  // The whole list is compared, so the order matters and an empty slot must cause no read. The
  // helm was put in before the wings but is read after them.
  const std::vector<std::string> models_read{"Item\\Sword01.bmd", "Item\\Shield01.bmd", "Item\\Wing01.bmd",
                                             "Player\\HelmMale01.bmd"};
  EXPECT_EQ(source.reads(), models_read);
  EXPECT_EQ(m.item_models.size(), 4u);
}

TEST_F(PlayerModelsLoad, PlayerTexturesComeFromThePlayerFolder) {
  source.files.add("Player\\skin_wizard_01.jpg", test::solid_ozj(4, 4, 1, 2, 3));
  EXPECT_TRUE(load_player_texture(ctx(), "skin_wizard_01.jpg").has_value());
  // A missing name and a missing file both give an empty result, so callers have one case to
  // handle.
  EXPECT_FALSE(load_player_texture(ctx(), std::nullopt).has_value());
  EXPECT_FALSE(load_player_texture(ctx(), "absent.jpg").has_value());
}

}  // namespace
}  // namespace zarn_3d::character
