/*
 * Loads maps from files held in memory and checks what each load brings: models by slot, placed
 * objects, textures and registered sounds. The fixture's load() passes the same source, texture
 * cache and sound recorder each time, so a test that loads twice sees sounds pile up and textures
 * remembered, misses included. Files left out of the source are part of the tests: a load still
 * returns a world, with empty slots or a warning.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/map/objects.hpp>
#include <zarn_client/log.hpp>

#include <kit/gl.hpp>
#include <kit/objects.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::objects {
namespace {

using zarn_client::Bytes;

// The sounds in the order they were registered.
struct RecordingSounds final : monster::table::SoundRegistry {
  // Repeats are kept and nothing is sorted, so a comparison with ids() also catches a sound
  // registered twice or out of turn.
  std::vector<std::pair<std::uint16_t, std::string>> registered;
  void register_sound(std::uint16_t id, std::string_view path) override { registered.emplace_back(id, path); }
  std::vector<std::uint16_t> ids() const {
    std::vector<std::uint16_t> out;
    for (const auto& [id, path] : registered) out.push_back(id);
    return out;
  }
  std::string path(std::uint16_t id) const {
    for (const auto& [i, p] : registered) {
      if (i == id) return p;
    }
    return {};
  }
};

// Both ends are included: run(583, 613) gives 31 ids.
std::vector<std::uint16_t> run(std::uint16_t first, std::uint16_t last) {
  std::vector<std::uint16_t> out;
  for (std::uint16_t id = first; id <= last; ++id) out.push_back(id);
  return out;
}

std::vector<std::uint16_t> joined(std::vector<std::vector<std::uint16_t>> parts) {
  std::vector<std::uint16_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes small_model() { return bmd::write_bmd(test::object_model("Small", {{0, {}, {5, 5, 5}, "small.jpg"}})); }

std::size_t loaded(const WorldObjects& w) {
  std::size_t n = 0;
  for (const auto& m : w.models) n += m ? 1 : 0;
  return n;
}

class ObjectLoad : public test::HeadlessGl {
 protected:
  WorldObjects load(std::uint8_t map) { return WorldObjects::load({cache, *gl, source}, sounds, map); }

  data::MemorySource source;
  texture::TextureCache cache;
  RecordingSounds sounds;
};

TEST_F(ObjectLoad, Map0LoadsItsModelsByKind) {
  for (const auto& [slot, file] : test::map0_model_names()) source.add("Object1\\" + file, small_model());
  source.add("Object1\\Tree14.bmd", small_model());    // past the trees' count
  // Counted the way other maps do, Object14 would be slot 13, the first of the slots that must
  // stay empty.
  source.add("Object1\\Object14.bmd", small_model());  // other maps' names
  const WorldObjects w = load(0);
  EXPECT_EQ(w.models.size(), model_slots);
  EXPECT_EQ(loaded(w), 112u);
  for (std::size_t slot = 13; slot <= 19; ++slot) EXPECT_FALSE(w.models[slot]) << slot;
  EXPECT_TRUE(w.models[151]) << "the last group's first";
}

TEST_F(ObjectLoad, OtherMapsNumberTheirModelsAndWarnOfBrokenOnes) {
  zarn_client::log::Capture log;
  source.add("Object6\\Object01.bmd", small_model());
  source.add("Object6\\Object160.bmd", small_model());
  // Three bytes are no model: the slot stays empty and one warning is logged, while files that are
  // simply absent pass in silence. The 157 are the 160 slots less the three files given.
  source.add("Object6\\Object02.bmd", Bytes{1, 2, 3});
  const WorldObjects w = load(5);
  EXPECT_TRUE(w.models[0]);
  EXPECT_FALSE(w.models[1]);
  EXPECT_TRUE(w.models[159]);
  EXPECT_EQ(loaded(w), 2u);
  std::size_t warned = 0;
  for (const auto& r : log.records()) warned += r.message.starts_with("model not loaded: Object6\\Object02.bmd") ? 1 : 0;
  EXPECT_EQ(warned, 1u) << "and no word of the 157 absent ones";
}

TEST_F(ObjectLoad, PlacementsBecomeObjects) {
  // Type 160 lies past the last slot, 159, so its entry is dropped and type 52 moves up to index
  // 1.
  const std::vector<ObjectPlacement> placed{{3, {100, 200, 0}, {0, 0, 10}, 1}, {160, {}, {}, 1}, {52, {}, {}, 2}};
  source.add(placement_path(0), test::placement_file(placed));
  const WorldObjects w = load(0);
  ASSERT_EQ(w.objects.size(), 2u);
  EXPECT_EQ(w.objects[0].position, (Vec3{100, 200, 0}));
  EXPECT_EQ(w.objects[1].blend_mesh, 1) << "map 0's set-up";
  EXPECT_EQ(w.map, 0);
  EXPECT_EQ(w.event.stage, 255);
  EXPECT_EQ(w.event.start, 1);
}

TEST_F(ObjectLoad, Map30HasItsSiegePiecesWithoutAFile) {
  zarn_client::log::Capture log;
  const WorldObjects w = load(30);
  EXPECT_EQ(w.models.size(), map30_model_slots);
  // The five pieces come from the set-up itself, since the placement file is missing and only a
  // warning marks that. The file names count from 1, so map 30 reads World31.
  EXPECT_EQ(w.objects.size(), 5u);
  EXPECT_TRUE(log.contains(zarn_client::log::Level::warn, "zarn_3d::objects",
                           "object list of map 30 not loaded: no such data file: World31\\EncTerrain31.obj"));
  EXPECT_EQ(sounds.ids(), std::vector<std::uint16_t>{482});
  EXPECT_FALSE(w.flag_texture);

  source.add("Monster\\Monster78.bmd", small_model());
  source.add("Object31\\Flag.tga", test::tile_texture("Flag.tga", 4, 4, {200, 0, 0}, {200, 0, 0}));
  texture::TextureCache fresh;  // the first load's miss is remembered
  const WorldObjects with = WorldObjects::load({fresh, *gl, source}, sounds, 30);
  EXPECT_TRUE(with.models[siege_slot]);
  ASSERT_TRUE(with.flag_texture);
  EXPECT_TRUE(with.flag_texture->alpha);
}

TEST_F(ObjectLoad, SoundsAreRegisteredInTheMapsOrder) {
  struct Case {
    std::uint8_t map;
    std::vector<std::uint16_t> ids;
  };
  const Case cases[] = {
      {33, joined({{582}, run(583, 613)})},
      {34, run(528, 557)},
      {31, {495}},
      {13, {139}},
      {22, {153}},
      {37, run(619, 657)},
      {38, joined({{658, 659, 661}, run(662, 676)})},
      {39, joined({{707}, run(709, 712)})},
      {26, run(467, 481)},
      {1, {}},
  };
  for (const Case& c : cases) {
    // The recorder lives as long as the test, so without this each map's ids would follow those of
    // the map before.
    sounds.registered.clear();
    load(c.map);
    EXPECT_EQ(sounds.ids(), c.ids) << int(c.map);
  }
}

TEST_F(ObjectLoad, SoundFilesFollowTheirNames) {
  for (std::uint8_t map : {33, 34, 37, 38, 39, 24}) load(map);
  // The folder number does not follow the map number in one way: maps 33 and 34 use w34 and w35,
  // but 37 to 39 use w37 to w39. Ids 470 and 478 come from map 24.
  const std::pair<std::uint16_t, const char*> files[] = {
      {582, "Data\\Sound\\w34\\aida_ambi.wav"},       {583, "Data\\Sound\\w34\\bg_idle1.wav"},
      {606, "Data\\Sound\\w34\\hm_firelay.wav"},      {613, "Data\\Sound\\w34\\wq_death.wav"},
      {538, "Data\\Sound\\w35\\ww_s2_idle1.wav"},     {557, "Data\\Sound\\w35\\balram_death.wav"},
      {636, "Data\\Sound\\w37\\kenta_skill-01.wav"},  {657, "Data\\Sound\\w37\\ir_death.wav"},
      {661, "Data\\Sound\\w38\\kan_relic_global.wav"}, {663, "Data\\Sound\\w38\\perso_idle-02.wav"},
      {676, "Data\\Sound\\w38\\dred_death.wav"},      {709, "Data\\Sound\\w39\\kan_boss_field.wav"},
      {470, "Data\\Sound\\aAbyssWaterFall.wav"},      {478, "Data\\Sound\\mWarlordDestory.wav"},
  };
  for (const auto& [id, path] : files) EXPECT_EQ(sounds.path(id), path) << id;
}

TEST_F(ObjectLoad, TexturesOfTheMaps) {
  source.add("Effect\\Chrome01.jpg", test::solid_ozj(4, 4, 200, 200, 200));
  source.add("Effect\\Map_Smoke2.tga", test::tile_texture("x.tga", 4, 4, {9, 9, 9}, {9, 9, 9}));
  EXPECT_TRUE(load(4).chrome);
  // Chrome01 is in the source for both loads, so the map decides and not the file.
  EXPECT_FALSE(load(5).chrome);
  const WorldObjects w34 = load(34);
  ASSERT_TRUE(w34.smoke);
  // Each smoke texture stands on its own: the first is missing, the second is there, and the pair
  // still exists.
  EXPECT_FALSE(w34.smoke->smoke1);
  EXPECT_TRUE(w34.smoke->smoke2);
  EXPECT_FALSE(load(33).smoke);
  const WorldObjects w39 = load(39);
  ASSERT_TRUE(w39.late_assets);
  EXPECT_TRUE(w39.late_assets->chrome01);
  EXPECT_FALSE(w39.late_assets->tower);
  EXPECT_FALSE(load(38).chrome) << "maps 37 to 39 keep theirs with the late assets";
  // No water files were added, yet map 27 gets its water; whether there is one depends on the map.
  EXPECT_TRUE(load(27).water);
  EXPECT_FALSE(load(23).water);
}

}  // namespace
}  // namespace zarn_3d::objects
