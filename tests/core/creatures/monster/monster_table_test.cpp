/*
 * Checks the rules keyed by a monster's model type: which file and texture folder it loads from,
 * its action speeds, head bone, extra textures and sounds. Most are plain lookups that answer with
 * nullopt or an empty result for a type without an entry. Speeds are built in steps, where the
 * order counts, and sound registration feeds a registry that keeps the first path given for an id.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/creatures/monster/table.hpp>

namespace zarn_3d::monster::table {
namespace {

TEST(MonsterModelFile, TypesToFiles) {
  // These types lie at the edges of the ranges or in gaps between them, where a rule that is off
  // by one would name a file.
  EXPECT_EQ(model_file(402), std::nullopt);
  EXPECT_EQ(model_file(543), std::nullopt);
  EXPECT_EQ(model_file(556), std::nullopt);
  EXPECT_EQ(model_file(565), std::nullopt);
  EXPECT_EQ(model_file(586), std::nullopt);
  EXPECT_EQ(model_file(588), std::nullopt);
  EXPECT_EQ(model_file(226), std::nullopt);
  EXPECT_EQ(model_file(403), (ModelFile{"Monster\\", "Monster01.bmd"}));
  // From 403 to 542 the file number is the type less 402, so 542 gives 140. Numbers are padded to
  // two digits and longer ones stay whole, as 7 gives 07 below.
  EXPECT_EQ(model_file(542), (ModelFile{"Monster\\", "Monster140.bmd"}));
  EXPECT_EQ(model_file(227), (ModelFile{"Skill\\", "Skeleton01.bmd"}));
  EXPECT_EQ(model_file(544), (ModelFile{"Npc\\", "Female01.bmd"}));
  EXPECT_EQ(model_file(555), (ModelFile{"Npc\\", "Storage01.bmd"}));
  EXPECT_EQ(model_file(558), (ModelFile{"Npc\\", "DevilNpc01.bmd"}));
  EXPECT_EQ(model_file(560), (ModelFile{"Npc\\", "FemaleHead02.bmd"}));
  EXPECT_EQ(model_file(567), (ModelFile{"Npc\\", "FemaleBoots01.bmd"}));
  EXPECT_EQ(model_file(576), (ModelFile{"Npc\\", "ManBoots02.bmd"}));
  EXPECT_EQ(model_file(585), (ModelFile{"Npc\\", "RedCastle02.bmd"}));
  EXPECT_EQ(model_file(587), (ModelFile{"Npc\\", "Breeder.bmd"}));
  EXPECT_EQ(model_file_name("Monster", 7), "Monster07.bmd");
}

TEST(MonsterModelFile, TextureFoldersByMap) {
  EXPECT_EQ(texture_folder(473, 20), "Npc\\");
  EXPECT_EQ(texture_folder(473, 25), "Monster\\");
  EXPECT_EQ(texture_folder(475, 18), "Npc\\");
  EXPECT_EQ(texture_folder(476, 20), "Monster\\");
  // The folder number is one above the map number, so map 30 reads from Object31; on map 31 the
  // same type is back to the common folder.
  EXPECT_EQ(texture_folder(477, 30), "Object31\\");
  EXPECT_EQ(texture_folder(477, 31), "Monster\\");
  EXPECT_EQ(texture_folder(550, 0), "Npc\\");
}

TEST(MonsterSpeeds, BaseListFactorsAndOverrides) {
  EXPECT_EQ(action_speeds(402, 8), std::nullopt);
  EXPECT_EQ(action_speeds(550, 3), (std::vector<float>{0.25f, 0.25f, 0.25f}));

  const auto plain = action_speeds(403, 4).value();
  // A file with four actions still gets ten speeds, so the list can be longer than the actions and
  // a loader must stop at the shorter of the two. Twelve actions give twelve speeds.
  EXPECT_EQ(plain, (std::vector<float>{0.25f, 0.2f, 0.34f, 0.33f, 0.33f, 0.5f, 0.55f, 0, 0, 0}));
  EXPECT_EQ(action_speeds(403, 12).value().size(), 12u);

  EXPECT_EQ(action_speeds(406, 10).value(),
            (std::vector<float>{0.3f, 0.24f, 0.408f, 0.396f, 0.396f, 0.6f, 0.55f, 0, 0, 0}));
  const auto slow = action_speeds(408, 10).value();
  EXPECT_FLOAT_EQ(slow[0], 0.7f * 0.25f);
  EXPECT_FLOAT_EQ(slow[5], 0.7f * 0.5f);
  EXPECT_FLOAT_EQ(slow[6], 0.55f);  // the factor stops at the sixth action

  // 445 is scaled by 0.4 and then overridden on actions 3 and 4.
  const auto s445 = action_speeds(445, 10).value();
  // Action 2 shows the factor: 0.4 x 0.34 = 0.136. The overrides have to come after the scaling,
  // or 0.35 would shrink to 0.14.
  EXPECT_FLOAT_EQ(s445[2], 0.4f * 0.34f);
  EXPECT_FLOAT_EQ(s445[3], 0.35f);
  EXPECT_FLOAT_EQ(s445[4], 0.35f);
  // Overrides reach past the actions the file has.
  const auto s524 = action_speeds(524, 3).value();
  EXPECT_EQ(s524, (std::vector<float>{0.22f, 0.22f, 0.25f, 0.25f, 0.25f, 0.5f, 0.12f, 0.22f, 0.25f, 0.25f}));

  // The mark is on index 6, so a file needs at least seven actions; with six there is nothing to
  // mark.
  EXPECT_TRUE(marks_action_six(403, 7));
  EXPECT_FALSE(marks_action_six(403, 6));
  EXPECT_FALSE(marks_action_six(550, 9));
}

TEST(MonsterHeadBones, ByType) {
  EXPECT_EQ(head_bone(403), 20);
  EXPECT_EQ(head_bone(475), 20);
  EXPECT_EQ(head_bone(442), 19);
  EXPECT_EQ(head_bone(406), 16);
  EXPECT_EQ(head_bone(449), 7);
  EXPECT_EQ(head_bone(448), 6);
  EXPECT_EQ(head_bone(428), 5);
  EXPECT_EQ(head_bone(444), 3);
  // A type may have no head bone at all, so the result must be tested before it is used as an
  // index.
  EXPECT_EQ(head_bone(412), std::nullopt);
}

TEST(MonsterExtraTextures, ByType) {
  EXPECT_EQ(extra_textures(463).size(), 1u);
  EXPECT_EQ(extra_textures(517)[1], "Monster\\prsonass_R.jpg");
  EXPECT_TRUE(extra_textures(403).empty());
}

TEST(MonsterClassModels, OwnTypeThenFlaggedParts) {
  // Only flag 1 counts, so 563 with flag 0 and 569 with flag 2 are skipped, and the second 561 is
  // not listed again. Kind 2 gives no types whatever its parts say.
  ClassModels c{.model_kind = 0, .model_type = 559, .parts = {{{1, 561}, {0, 563}, {1, 567}, {2, 569}, {1, 561}}}};
  EXPECT_EQ(class_model_types(c), (std::vector<std::uint16_t>{559, 561, 567}));
  c.model_kind = 2;
  EXPECT_TRUE(class_model_types(c).empty());
}

TEST(MonsterSounds, SlotsAndTheFirstRegistrationWins) {
  EXPECT_EQ(monster_sounds(403), (SoundSlots{0, 1, 2, 3, 4, no_sound, no_sound, no_sound, no_sound, no_sound}));
  EXPECT_EQ(monster_sounds(417)[0], no_sound);
  EXPECT_EQ(monster_sounds(476)[4], 232);
  SoundSlots none;
  none.fill(no_sound);
  EXPECT_EQ(monster_sounds(402), none);
  EXPECT_EQ(monster_sounds(489), none);

  // The smith and the harpist both register id 160: the type loaded first
  // decides which file it plays.
  SoundFileTable smith_first;
  register_sounds(smith_first, 547);
  register_sounds(smith_first, 552);
  EXPECT_EQ(smith_first.path(160), "Data\\Sound\\nBlackSmith.wav");
  SoundFileTable harp_first;
  register_sounds(harp_first, 552);
  register_sounds(harp_first, 547);
  EXPECT_EQ(harp_first.path(160), "Data\\Sound\\nHarp.wav");

  // A set registers its files in order, slot s being id 210 + s.
  struct Recorder final : SoundRegistry {
    std::vector<std::pair<std::uint16_t, std::string>> calls;
    // The path is copied into a string because a string_view does not own its characters and may
    // not outlive the call.
    void register_sound(std::uint16_t id, std::string_view path) override { calls.emplace_back(id, path); }
  } rec;
  register_sounds(rec, 405);
  ASSERT_EQ(rec.calls.size(), 3u);
  // The first id, 220, is the base of 210 plus slot 10.
  EXPECT_EQ(rec.calls[0], (std::pair<std::uint16_t, std::string>{220, "Data\\Sound\\mBudge1.wav"}));
  EXPECT_EQ(rec.calls[2].first, sound_id_base + monster_sounds(405)[4]);
  register_sounds(rec, 402);
  // A type without sounds registers nothing, so the count stays at three.
  EXPECT_EQ(rec.calls.size(), 3u);
}

}  // namespace
}  // namespace zarn_3d::monster::table
