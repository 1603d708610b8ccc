/*
 * Answers what a model type number stands for: its file and folder, the speed of its actions, its
 * head bone, extra textures and sounds. The answers come from constant tables and number ranges,
 * and a type outside them gets an empty result instead of an error. A class is first turned into
 * the list of types it needs, and each type can then be looked up by itself. Sounds have two
 * sides: files registered under an id, and ten slots per type whose values lead to those ids once
 * an offset is added.
 */
#include <algorithm>
#include <initializer_list>

#include <fmt/format.h>

#include <zarn_3d/core/creatures/monster/table.hpp>

namespace zarn_3d::monster::table {
namespace {

// Both ends are included.
bool in(unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; }

bool any_of(std::uint16_t v, std::initializer_list<std::uint16_t> list) {
  return std::ranges::find(list, v) != list.end();
}

// Indexed by type minus 544, so the order matters: 544 is Female and 555 is Storage.
constexpr std::array<std::string_view, 12> npc_stems{
    "Female", "Man", "Girl", "Smith", "Wizard", "SnowMerchant",
    "SnowSmith", "SnowWizard", "ElfWizard", "ElfMerchant", "Master", "Storage",
};

// Body-part models of the dressed NPCs: first type of each pair and its stem.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 12> part_stems{{
    {559, "FemaleHead"}, {561, "FemaleUpper"}, {563, "FemaleLower"}, {567, "FemaleBoots"},
    {569, "ManHead"}, {571, "ManUpper"}, {573, "ManGloves"}, {575, "ManBoots"},
    {577, "GirlHead"}, {579, "GirlUpper"}, {581, "GirlLower"}, {584, "RedCastle"},
}};

// These types play all their actions at one speed. The separate body parts from 559 to 582 are not
// among them, so action_speeds gives nothing for those.
bool npc_speed_type(std::uint16_t t) { return in(t, 544, 555) || any_of(t, {557, 558, 584, 585, 587}); }

using Overrides = std::initializer_list<std::pair<std::size_t, float>>;

// Single actions that the type plays at its own speed.
void apply_speed_overrides(std::uint16_t t, std::vector<float>& s) {
  // Writes without checking the index, so s needs at least ten entries: types 492 and 524 go up to
  // action 9.
  const auto set = [&s](Overrides o) {
    for (const auto& [action, speed] : o) s[action] = speed;
  };
  // Values replace the speed already there and are not scaled. Types not listed keep what
  // action_speeds worked out.
  switch (t) {
    case 405: case 411: return set({{2, 0.7f}});
    case 409: case 422: return set({{2, 0.6f}});
    case 412: return set({{2, 1.2f}});
    case 413: case 416: return set({{2, 0.28f}});
    case 415: case 431: return set({{2, 0.3f}});
    case 420: case 424: return set({{2, 0.5f}});
    case 423: return set({{2, 0.4f}});
    case 442: return set({{2, 0.22f}});
    case 444: return set({{2, 0.18f}});
    case 445: return set({{3, 0.35f}, {4, 0.35f}});
    case 447: return set({{6, 0.3f}});
    case 466: case 469: case 472: return set({{6, 0.1f}});
    case 467: return set({{3, 0.3f}, {4, 0.25f}, {5, 0.15f}, {6, 0.25f}});
    case 470: return set({{3, 0.2f}, {4, 0.3f}});
    case 473: case 474: return set({{3, 0.5f}, {4, 0.5f}, {2, 0.3f}});
    case 475: return set({{3, 0.4f}, {4, 0.4f}, {2, 0.3f}});
    case 492: return set({{7, 0.33f}, {8, 0.33f}, {9, 0.33f}});
    case 495: return set({{7, 0.33f}, {8, 0.33f}});
    case 497: return set({{2, 0.2f}});
    case 502: return set({{3, 0.37f}, {4, 0.37f}, {6, 0.15f}});
    case 503: return set({{6, 0.2f}});
    case 504: return set({{6, 0.2f}, {0, 0.15f}, {1, 0.15f}, {3, 0.23f}, {4, 0.23f}, {2, 0.3f}});
    case 505: return set({{0, 0.15f}, {1, 0.15f}, {3, 0.23f}, {4, 0.23f}, {2, 0.3f}});
    case 508: return set({{2, 0.15f}});
    case 509: return set({{0, 0.25f}, {1, 0.25f}, {2, 0.23f}, {3, 0.28f}, {4, 0.28f}, {6, 0.19f}});
    case 510: case 512: return set({{0, 0.25f}, {1, 0.25f}, {2, 0.27f}, {3, 0.3f}, {4, 0.3f}, {6, 0.3f}});
    case 511: return set({{0, 0.25f}, {1, 0.25f}, {2, 0.27f}, {3, 0.25f}, {4, 0.25f}, {6, 0.25f}});
    case 513: return set({{3, 0.23f}, {4, 0.23f}, {6, 0.2f}});
    case 514: return set({{0, 0.25f}, {1, 0.25f}, {2, 0.27f}, {3, 0.26f}, {4, 0.26f}, {6, 0.21f}});
    case 515: return set({{3, 0.26f}, {4, 0.26f}, {6, 0.21f}});
    case 516: return set({{0, 0.25f}, {1, 0.25f}, {2, 0.25f}, {3, 0.3f}, {4, 0.3f}, {5, 0.5f}, {6, 0.3f}});
    case 517: return set({{0, 0.25f}, {1, 0.25f}, {2, 0.34f}, {3, 0.33f}, {4, 0.33f}, {6, 0.23f}});
    case 518: return set({{0, 0.25f}, {1, 0.25f}, {2, 0.34f}, {3, 0.23f}, {4, 0.23f}, {6, 0.23f}});
    case 519: return set({{0, 0.25f}, {1, 0.25f}, {2, 0.34f}, {3, 0.25f}, {4, 0.25f}, {6, 0.25f}});
    case 521: case 522: return set({{7, 0.12f}, {6, 0.12f}});
    case 524:
      return set({{0, 0.22f}, {1, 0.22f}, {2, 0.25f}, {6, 0.12f}, {7, 0.22f}, {3, 0.25f}, {4, 0.25f}, {8, 0.25f}, {9, 0.25f}});
    case 525: return set({{5, 0.3f}, {6, 0.22f}});
    default: return;
  }
}

// Shared by three types in extra_textures: 429, 440 and 463.
constexpr std::array<std::string_view, 1> chrome{"Effect\\Chrome01.jpg"};
constexpr std::array<std::string_view, 2> t445{"Monster\\bv01_2.jpg", "Monster\\bv02_2.jpg"};
constexpr std::array<std::string_view, 1> t455{"Monster\\iui03.jpg"};
constexpr std::array<std::string_view, 1> t456{"Effect\\bab2.jpg"};
constexpr std::array<std::string_view, 2> t509{"Monster\\buserbody_r.jpg", "Monster\\busersword_r.jpg"};
constexpr std::array<std::string_view, 1> t513{"Monster\\bladeeff2_r.jpg"};
constexpr std::array<std::string_view, 2> t517{"Monster\\prsona_R.jpg", "Monster\\prsonass_R.jpg"};
constexpr std::array<std::string_view, 1> t518{"Monster\\illumi_R.jpg"};

constexpr std::uint16_t none = no_sound;

// Fills the first five of ten slots: two idle, two attack, one death, the order sound_slot counts
// in. The other five stay silent.
constexpr SoundSlots first_form(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, std::uint16_t e) {
  return {a, b, c, d, e, none, none, none, none, none};
}
constexpr SoundSlots no_slots = first_form(none, none, none, none, none);

// For types that have files to register but nothing to play as a monster, and the answer of
// monster_sounds for an unknown type.
constexpr std::array<SoundFile, 5> bull{{{210, "Data\\Sound\\mBull1.wav"},
                                         {211, "Data\\Sound\\mBull2.wav"},
                                         {212, "Data\\Sound\\mBullAttack1.wav"},
                                         {213, "Data\\Sound\\mBullAttack2.wav"},
                                         {214, "Data\\Sound\\mBullDie.wav"}}};
constexpr std::array<SoundFile, 3> budge{{{220, "Data\\Sound\\mBudge1.wav"},
                                          {221, "Data\\Sound\\mBudgeAttack1.wav"},
                                          {222, "Data\\Sound\\mBudgeDie.wav"}}};
// Only two files exist, so the slots of type 409 repeat them: attacks reuse both idle sounds, and
// death reuses the second.
constexpr std::array<SoundFile, 2> larva{{{240, "Data\\Sound\\mLarva1.wav"}, {241, "Data\\Sound\\mLarva2.wav"}}};
constexpr std::array<SoundFile, 3> assassin{{{275, "Data\\Sound\\mAssassinAttack1.wav"},
                                             {276, "Data\\Sound\\mAssassinAttack2.wav"},
                                             {277, "Data\\Sound\\mAssassinDie.wav"}}};
// Two groups of five in the same order, so adding five to a value of the first group finds its
// partner in the second. Monster::sound_offset relies on that for variant 9.
constexpr std::array<SoundFile, 10> ds_ls{{{417, "Data\\Sound\\mDsIdle1.wav"},
                                           {418, "Data\\Sound\\mDsIdle2.wav"},
                                           {419, "Data\\Sound\\mDsAttack1.wav"},
                                           {420, "Data\\Sound\\mDsAttack2.wav"},
                                           {421, "Data\\Sound\\mDsDeath.wav"},
                                           {422, "Data\\Sound\\mLsIdle1.wav"},
                                           {423, "Data\\Sound\\mLsIdle2.wav"},
                                           {424, "Data\\Sound\\mLsAttack1.wav"},
                                           {425, "Data\\Sound\\mLsAttack2.wav"},
                                           {426, "Data\\Sound\\mLsDeath.wav"}}};
constexpr std::array<SoundFile, 1> castle_door{{{442, "Data\\Sound\\BattleCastle\\oCDoorDis.wav"}}};
// NPCs have a single sound and no action slots.
constexpr std::array<SoundFile, 1> smith{{{160, "Data\\Sound\\nBlackSmith.wav"}}};
// Has the same id as the smith sound, so with both types registered in one SoundFileTable the
// first one stays.
constexpr std::array<SoundFile, 1> harp{{{160, "Data\\Sound\\nHarp.wav"}}};
constexpr std::array<SoundFile, 1> mix{{{161, "Data\\Sound\\nMix.wav"}}};

// Sorted by type.
constexpr std::array<std::pair<std::uint16_t, MonsterSoundSet>, 11> sound_sets{{
    {403, {bull, first_form(0, 1, 2, 3, 4)}},
    {405, {budge, first_form(10, 11, 11, 11, 12)}},
    {409, {larva, first_form(30, 31, 30, 31, 31)}},
    {417, {assassin, first_form(none, none, 65, 66, 67)}},
    {433, {bull, first_form(0, 1, 2, 3, 4)}},
    {470, {ds_ls, {207, 208, 209, 210, 211, 212, 213, 214, 215, 216}}},
    {476, {castle_door, first_form(none, none, none, none, 232)}},
    {489, {{}, no_slots}},
    {547, {smith, no_slots}},
    {552, {harp, no_slots}},
    {557, {mix, no_slots}},
}};

}  // namespace

// Pads the number to two digits and lets longer ones through: 1 gives 01, 140 gives 140.
std::string model_file_name(std::string_view stem, unsigned number) { return fmt::format("{}{:02}.bmd", stem, number); }

// Each range has its own way of counting: 227 is Skeleton01, 403 is Monster01 and 542 is
// Monster140. Types in the gaps, such as 543 and 556, have no file.
std::optional<ModelFile> model_file(std::uint16_t t) {
  if (in(t, 227, 229)) return ModelFile{"Skill\\", model_file_name("Skeleton", t - 226u)};
  if (in(t, 403, 542)) return ModelFile{"Monster\\", model_file_name("Monster", t - 402u)};
  if (in(t, 544, 555)) return ModelFile{"Npc\\", model_file_name(npc_stems[t - 544u], 1)};
  if (t == 557) return ModelFile{"Npc\\", model_file_name("MixNpc", 1)};
  if (t == 558) return ModelFile{"Npc\\", model_file_name("DevilNpc", 1)};
  if (t == 587) return ModelFile{"Npc\\", "Breeder.bmd"};
  for (const auto& [first, stem] : part_stems) {
    // Each stem covers two types in a row: 559 is FemaleHead01 and 560 is FemaleHead02.
    if (t == first || t == first + 1) return ModelFile{"Npc\\", model_file_name(stem, t - first + 1u)};
  }
  return std::nullopt;
}

// Textures normally lie beside the model. The map exceptions are tested first because these types
// also have a model folder, which would otherwise be returned. A type without a model gives an
// empty string.
std::string texture_folder(std::uint16_t t, std::uint8_t map) {
  if (in(t, 473, 475) && in(map, 18, 23)) return "Npc\\";
  if (t == 477 && map == 30) return "Object31\\";
  if (const auto f = model_file(t)) return f->folder;
  return {};
}

// Gives nothing for types whose speeds are not set here, such as the skeletons 227 to 229. For the
// monster range the result may be longer than action_count.
std::optional<std::vector<float>> action_speeds(std::uint16_t t, std::size_t action_count) {
  if (npc_speed_type(t)) return std::vector<float>(action_count, 0.25f);
  if (!in(t, 403, 542)) return std::nullopt;
  // At least ten entries, so the base speeds and the highest override always fit. Actions past the
  // seventh stay at 0 unless an override sets them.
  std::vector<float> s(std::max<std::size_t>(10, action_count), 0.0f);
  constexpr std::array<float, 7> base{0.25f, 0.2f, 0.34f, 0.33f, 0.33f, 0.5f, 0.55f};
  std::ranges::copy(base, s.begin());
  if (t == 406) {
    // The first six base speeds times 1.2, for example 0.34 to 0.408. Action 6 keeps the 0.55
    // copied above.
    constexpr std::array<float, 6> own{0.3f, 0.24f, 0.408f, 0.396f, 0.396f, 0.6f};
    std::ranges::copy(own, s.begin());
  } else {
    const float factor = (t == 408 || t == 428) ? 0.7f : (t == 440 || t == 445) ? 0.4f : 1.0f;
    // Stops before action 6, which therefore is not slowed. Type 408 plays action 0 at 0.7 * 0.25
    // = 0.175.
    for (std::size_t i = 0; i < 6; ++i) s[i] = factor * base[i];
  }
  // Has to come last, or the scaling would overwrite it: type 445 has a factor of 0.4 but plays
  // actions 3 and 4 at exactly 0.35.
  apply_speed_overrides(t, s);
  return s;
}

// Actions count from 0, so a model needs at least seven of them to have an action 6.
bool marks_action_six(std::uint16_t t, std::size_t action_count) { return in(t, 403, 542) && action_count > 6; }

// The lists share no type, so their order does not matter. An unlisted type gives nothing, which
// differs from bone 0.
std::optional<std::int32_t> head_bone(std::uint16_t t) {
  if (any_of(t, {403, 407, 408, 410, 413, 414, 417, 432, 433, 437, 445, 450, 451, 473, 474, 475})) return 20;
  if (any_of(t, {418, 438, 439, 442})) return 19;
  if (any_of(t, {406, 411, 421, 427})) return 16;
  if (any_of(t, {405, 446, 449})) return 7;
  if (any_of(t, {422, 425, 426, 429, 430, 435, 443, 447, 448})) return 6;
  if (any_of(t, {404, 424, 428, 431})) return 5;
  if (t == 444) return 3;
  return std::nullopt;
}

// The views point at constant arrays and stay valid for the whole run; most types get an empty
// one.
std::span<const std::string_view> extra_textures(std::uint16_t t) {
  switch (t) {
    case 429: case 440: case 463: return chrome;
    case 445: return t445;
    case 455: return t455;
    case 456: return t456;
    case 509: return t509;
    case 513: return t513;
    case 517: return t517;
    case 518: return t518;
    default: return {};
  }
}

// The class's own type comes first, then its parts without repeats. Class 230 gives 545, 569, 572,
// 574 and 575. Kind 2 gives an empty list, since its part codes are items and it is animated by
// the player model.
std::vector<std::uint16_t> class_model_types(const ClassModels& c) {
  if (c.model_kind == 2) return {};
  std::vector<std::uint16_t> types{c.model_type};
  for (const auto& p : c.parts) {
    // Only flag 1 marks a part in use, so empty places never add a type.
    if (p.flag == 1 && std::ranges::find(types, p.type) == types.end()) types.push_back(p.type);
  }
  return types;
}

// A binary search, so it finds types reliably only while the table stays sorted. The pointer leads
// to constant data and is null for a type without sounds.
const MonsterSoundSet* sound_set(std::uint16_t type) {
  const auto it = std::ranges::lower_bound(sound_sets, type, {}, &std::pair<std::uint16_t, MonsterSoundSet>::first);
  return it != sound_sets.end() && it->first == type ? &it->second : nullptr;
}

// Always gives ten slots, so callers can index without first asking whether the type has a set.
SoundSlots monster_sounds(std::uint16_t type) {
  if (const auto* set = sound_set(type)) return set->slots;
  return no_slots;
}

// try_emplace keeps the first path for an id and ignores later ones. Registering a shared set
// twice, as types 403 and 433 do, therefore changes nothing.
void SoundFileTable::register_sound(std::uint16_t id, std::string_view path) { files_.try_emplace(id, path); }

// An id that was never registered gives nothing.
std::optional<std::string_view> SoundFileTable::path(std::uint16_t id) const {
  const auto it = files_.find(id);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

// Registers the files under their own ids, not the slot values: the bull set has id 210 for slot
// value 0. A type without a set registers nothing.
void register_sounds(SoundRegistry& sounds, std::uint16_t type) {
  if (const auto* set = sound_set(type)) {
    for (const auto& f : set->files) sounds.register_sound(f.id, f.path);
  }
}

}  // namespace zarn_3d::monster::table
