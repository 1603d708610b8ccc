/*
 * Checks the numbers behind the main bar first and the quads drawn from them second. Plain
 * functions turn a hero record, an inventory or a pair of values into status fields, fill heights
 * and item counts, which are compared with worked values. The drawing tests give the HUD pictures
 * distinct texture ids, draw into a DrawList with fonts built without GL, and read the quads back,
 * so a shown number is recovered from its digit cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/ui/interface/hud.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>
#include <zarn_3d/gfx/render/model.hpp>

#include <kit/fonts.hpp>
#include <kit/players.hpp>
#include <kit/quads.hpp>

#include "item_kit.hpp"

namespace zarn_3d::ui::interface {
namespace {

using item_kit::at;
using item_kit::code;

TEST(Hud, LevelUpExperience) {
  struct Case {
    std::uint32_t level;
    std::uint64_t total;
  };
  // The totals fit 10 * level² * (level + 9): level 30 gives 10 * 900 * 39 = 351000. From 256 a
  // second term joins, 1000 * (level - 255)² * (level - 246), which adds 10000 to 173670400. At
  // 65534 the sum needs 64 bits.
  for (const auto& [level, total] : std::vector<Case>{
           {0, 0}, {1, 100}, {30, 351000}, {255, 171666000}, {256, 173680400}, {65534, 281029756443605080ull}}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(level_up_experience(level), total);
  }
}

TEST(Hud, StatusFromTheHeroRecord) {
  zarn_client::client::HeroState hero;
  hero.level = 30;
  hero.exp = 330000;
  hero.life = 300;
  hero.max_life = 220;
  hero.strength = 118;
  hero.points = 4;
  // The class sits in the top three bits and the tier in the two below them: 0x30 is 001 10 000,
  // so class 1 and tier 2.
  hero.class_byte = 1 << 5 | 0x10;
  hero.speeds = std::pair<std::uint16_t, std::uint16_t>{23, 9};
  auto s = hud_status(hero, 130, 125);
  EXPECT_EQ(s.next_level_exp, 351000u);
  EXPECT_EQ(s.life, 300);
  EXPECT_EQ(s.life_max, 220);
  EXPECT_EQ(s.strength, 118);
  EXPECT_EQ(s.points, 4);
  EXPECT_EQ(s.attack_speed, 23);
  EXPECT_EQ(s.hero_class, 1);
  EXPECT_EQ(s.tier, 2);
  EXPECT_EQ(s.tile_x, 130);
  EXPECT_EQ(s.tile_y, 125);
  EXPECT_EQ(s.sd_max, 0);
  EXPECT_FALSE(s.life_orb_green);

  hero.class_byte = 0xF8;  // class 7 and both tier bits
  // Level 65535 has to give the total of 65534. Class 7 is capped to 4, and missing speeds read as
  // 0.
  hero.level = 65535;
  hero.speeds.reset();
  s = hud_status(hero, 0, 0);
  EXPECT_EQ(s.hero_class, 4);
  EXPECT_EQ(s.tier, 3);
  EXPECT_EQ(s.next_level_exp, level_up_experience(65534));
  EXPECT_EQ(s.attack_speed, 0);
}

TEST(Hud, OfflineRecords) {
  const auto s = HudStatus::sample();
  EXPECT_EQ(s.next_level_exp, level_up_experience(s.level));
  EXPECT_EQ(s.life * 2, s.life_max);
  const auto d = HudStatus::offline_default();
  EXPECT_EQ(d.next_level_exp, level_up_experience(d.level));
  EXPECT_EQ(d.life, d.life_max);
}

TEST(Hud, ExperienceFill) {
  // The bar covers the span from the previous level's total to `next`, cut into tenths. 55 of 100
  // is 5.5 tenths, so `tenths` is 5 and `fill` 0.5. A whole number of tenths shows a full bar, {1,
  // 2} for 20 of 100, while no progress is {0, 0}.
  const auto at_level = [](std::uint16_t level, std::uint32_t exp, std::uint64_t next) {
    HudStatus h;
    h.level = level;
    h.exp = exp;
    h.next_level_exp = next;
    return experience_fill(h);
  };
  struct Case {
    const char* what;
    ExperienceFill got, want;
  };
  // Level 256 starts at 171666000, the total of level 255. Level 30 starts at 10 * 841 * 38 =
  // 319580, so 1000 points lie before it. A `next` below the start leaves no span to divide by and
  // must also give an empty bar.
  const std::vector<Case> cases{
      {"level start", at_level(1, 0, 100), {0, 0}},
      {"half of the sixth tenth", at_level(1, 55, 100), {0.5f, 5}},
      {"exactly two tenths", at_level(1, 20, 100), {1, 2}},
      {"one tenth", at_level(1, 10, 100), {1, 1}},
      {"the level's end", at_level(1, 100, 100), {1, 10}},
      {"at the start of level 256", at_level(256, 171666000, 173680400), {0, 0}},
      {"start not passed", at_level(30, 1000, 351000), {0, 0}},
      // Far past the level's end: the loop of old never ended here.
      {"far past the end", at_level(1, 4000000055u, 100), {0.5f, 400000005}},
      {"a whole number past the end", at_level(1, 4000000000u, 100), {1, 400000000}},
      {"next below the start", at_level(30, 400000, 1000), {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.got.fill, c.want.fill, 1e-4);
    EXPECT_EQ(c.got.tenths, c.want.tenths);
  }
}

TEST(Hud, OrbsAndGauges) {
  // The result is the empty part of an orb 48 high: 110 of 220 leaves 24. A maximum of 0 is wholly
  // empty whatever the value, and a value above the maximum stops at 0 instead of going negative.
  EXPECT_FLOAT_EQ(orb_empty(300, 220), 0);
  EXPECT_FLOAT_EQ(orb_empty(110, 220), 24);
  EXPECT_FLOAT_EQ(orb_empty(0, 0), 48);
  EXPECT_FLOAT_EQ(orb_empty(5, 0), 48);
  // The maximum is lifted to at least 1 and the value capped at it, so nothing is divided by zero.
  // Full height is 36: 30 of 90 gives 12, and 7 of 0 becomes 1 of 1, a full gauge.
  EXPECT_EQ(gauge_fill(0, 0), (GaugeFill{0, 1, 0}));
  EXPECT_EQ(gauge_fill(7, 0), (GaugeFill{1, 1, 36}));
  EXPECT_EQ(gauge_fill(70, 70), (GaugeFill{70, 70, 36}));
  EXPECT_EQ(gauge_fill(30, 90), (GaugeFill{30, 90, 12}));
  EXPECT_EQ(gauge_fill(100, 50), (GaugeFill{50, 50, 36}));
}

SlotItem stack(std::uint8_t slot, std::uint8_t g, std::uint8_t i, std::uint8_t count, std::uint8_t level = 0) {
  // The level goes in twice, shifted left by three in the packed argument and as the plain field,
  // so both forms agree.
  auto d = item_kit::item(g, i, static_cast<std::uint8_t>(level << 3), 0, 0, count);
  d.level = level;
  return at(slot, d);
}

TEST(Hud, QuickItemsUseTheFamilyFromTheTopDown) {
  const std::vector<SlotItem> inventory{
      stack(5, 14, 8, 9),    // worn: never counted
      stack(20, 14, 3, 5),   stack(25, 14, 1, 3), stack(30, 14, 3, 7), stack(40, 14, 8, 2),
      stack(41, 14, 7, 4, 1),  // a level-1 14-7
      stack(42, 14, 0, 6, 3),  // a potion's level is no matter
  };
  // The search goes from 14-3 down to 14-0 and, within one kind, from the higher slot to the
  // lower. The 14-0 comes last although its slot, 42, is the highest.
  const auto use = find_quick_item(inventory, code(14, 0), 0);
  ASSERT_EQ(use.size(), 4u);
  EXPECT_EQ(use[0].slot, 30);
  EXPECT_EQ(use[1].slot, 20);
  EXPECT_EQ(use[2].slot, 25);
  EXPECT_EQ(use[3].slot, 42);

  // The middle slot asks for a 14-7 of level 0 and the stack at 41 is level 1, so it counts 0. The
  // first adds 5 + 3 + 7 + 6 = 21, and the third gets 2 from slot 40 without the worn 9.
  const std::array<QuickSlot, 3> slots{start_quick_slots[0], QuickSlot{code(14, 7), 0, 0}, start_quick_slots[2]};
  EXPECT_EQ(quick_item_counts(slots, inventory), (std::array<std::uint32_t, 3>{21, 0, 2}));
  // Two 14-3 stacks of 5 and 7 and a 14-1 of 3: 15.
  const std::vector<SlotItem> potions{stack(20, 14, 3, 5), stack(25, 14, 1, 3), stack(30, 14, 3, 7)};
  EXPECT_EQ(quick_item_counts(start_quick_slots, potions)[0], 15u);
  EXPECT_EQ(find_quick_item(inventory, code(14, 7), 1).size(), 1u);
  EXPECT_TRUE(find_quick_item({}, code(14, 4), 0).empty());
}

TEST(Hud, QuickSlotUseTakesTheFamilysTopItem) {
  Interface ui;
  const std::vector<SlotItem> inventory{stack(5, 14, 8, 9), stack(20, 14, 3, 5), stack(25, 14, 1, 3),
                                        stack(30, 14, 3, 7), stack(40, 14, 8, 2)};
  const text_table::TextTable texts;
  FrameInput q;
  q.keys = {UiKey::letter(U'q')};
  EXPECT_EQ(ui.click(q, {640, 480}, inventory, items::ItemTable{}, {}, texts), InterfaceAction::make(2, 30));
  // A right press on the third slot, the worn 14-8 left alone.
  FrameInput right;
  right.mouse = {275, 460};
  right.right_pressed = right.right_down = true;
  EXPECT_EQ(ui.click(right, {640, 480}, inventory, items::ItemTable{}, {}, texts), InterfaceAction::make(2, 40));
  // Nothing of the family in the bag: the press goes on, and finds nothing.
  EXPECT_EQ(ui.click(right, {640, 480}, std::vector<SlotItem>{stack(5, 14, 8, 9)}, items::ItemTable{}, {}, texts), no_action);
}

TEST(Hud, QuickItemModelsOnlyForFilledSlots) {
  character::PlayerModels models;
  auto potion = model::Model::from_bmd(test::sword_model());
  for (auto& t : potion.textures) t = 7;
  models.item_models[{14, 3}].model = std::move(potion);
  const std::vector<character::table::ItemDisplay> rows{
      {.code = code(14, 3), .params = {0, 0, 0, 0.5f, 0.5f}, .model = character::table::item_model_kind(14, 3),
       .scale = 0.0025f, .second_model = character::table::item_model_kind(14, 3), .flags = 1}};
  item_draw::ItemInstance pose;
  SceneRandom random;
  item_models::ItemModelDrawer drawer{.models = models, .pose = pose, .random = random, .rows = rows};
  const auto drawn = [&](const std::vector<SlotItem>& inventory) {
    gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
    drawer.begin(list, {-1, -1});
    draw_quick_items(drawer, list, start_quick_slots, inventory);
    return list.vertices.size();
  };
  EXPECT_GT(drawn({stack(20, 14, 3, 5)}), 0u);
  // A worn 14-3 is not the slot's: nothing to show.
  EXPECT_EQ(drawn({stack(3, 14, 3, 5)}), 0u);
}

// Stand-in pictures so the quads can be told apart by texture id.
Hud stand_in_hud() {
  Hud hud;
  for (std::size_t i = 0; i < hud.textures.size(); ++i)
    hud.textures[i] = texture::TextureInfo{static_cast<gfx::TextureId>(100 + i), 64, 64, 64, 64, true};
  return hud;
}

// The number the digit atlas shows around (x, y): its cells read back.
std::optional<std::uint64_t> digits_at(const gfx::DrawList& list, const Hud& hud, float x, float y) {
  // Takes the digit quads on exactly this row, from 16 left of x to 12 right, and reads them left
  // to right. The atlas is sixteen columns wide, so tex.x * 16 is the digit: 2/16, 2/16 and 0 give
  // 220. Finding none returns nullopt, which is distinct from a drawn 0.
  std::vector<test::Quad> found;
  for (const auto& q : test::list_quads(list))
    if (q.texture == hud.textures[Hud::Digits]->id && q.rect.y == y && q.rect.x >= x - 16 && q.rect.x <= x + 12)
      found.push_back(q);
  if (found.empty()) return std::nullopt;
  std::ranges::sort(found, {}, [](const test::Quad& q) { return q.rect.x; });
  std::uint64_t n = 0;
  for (const auto& q : found) n = n * 10 + static_cast<std::uint64_t>(std::lround(q.tex.x * 16));
  return n;
}

text_table::TextTable bar_texts() {
  std::vector<std::string> t(2300);
  t[201] = "经验 %d/%d";
  t[358] = "生命 %d/%d";
  t[214] = "AG %d/%d";
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

TEST(Hud, BarNumbersOrbsAndButtons) {
  ZARN_NEED_CJK_FONT(path);
  auto fonts = test::fonts_without_gl(path);
  const auto texts = bar_texts();
  const Hud hud = stand_in_hud();
  HudStatus s = HudStatus::sample();
  s.life = 300;  // above its maximum of 220
  s.mana_max = 0;
  s.tile_x = 130;
  s.tile_y = 7;
  gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
  hud.draw_main(fonts, texts, list, {0, 0}, s, {1, 0, 0, 0, 0}, {15, 0, 2});
  // Life of 300 is shown as its maximum, 220, and a maximum of 0 shows 0.
  EXPECT_EQ(digits_at(list, hud, 140, 467), 220u);
  EXPECT_EQ(digits_at(list, hud, 540, 467), 0u);
  EXPECT_EQ(digits_at(list, hud, 24, 462), 130u);
  // The three counts stand 31 apart and digits_at searches a band of 28, so a neighbour's digits
  // cannot slip in. A count of 0 draws no digit.
  EXPECT_EQ(digits_at(list, hud, 228, 447), 15u);
  EXPECT_EQ(digits_at(list, hud, 259, 447), std::nullopt);
  EXPECT_EQ(digits_at(list, hud, 290, 447), 2u);
  const auto quads = test::list_quads(list);
  const auto with = [&](Hud::Picture p) {
    return std::ranges::count_if(quads, [&](const test::Quad& q) { return q.texture == hud.textures[p]->id; });
  };
  EXPECT_EQ(with(Hud::PartyLit), 1);
  EXPECT_EQ(with(Hud::GuildLit), 0);
  const auto mana = std::ranges::find_if(quads, [&](const test::Quad& q) { return q.texture == hud.textures[Hud::ManaOrb]->id; });
  ASSERT_NE(mana, quads.end());
  EXPECT_FLOAT_EQ(mana->rect.height, 0);  // no maximum: an empty orb

  // The orb's hint while the mouse is on it.
  gfx::DrawList away = gfx::DrawList::for_target(640, 480, 640, 480);
  hud.draw_main(fonts, texts, away, {0, 0}, s, {}, {});
  gfx::DrawList hovered = gfx::DrawList::for_target(640, 480, 640, 480);
  // Status and flags match the list drawn before, so the extra quads can come from the mouse
  // position alone.
  hud.draw_main(fonts, texts, hovered, {120, 460}, s, {}, {});
  EXPECT_GT(test::list_quads(hovered).size(), test::list_quads(away).size());
}

TEST(Hud, ExperienceBarAndLevelZero) {
  ZARN_NEED_CJK_FONT(path);
  auto fonts = test::fonts_without_gl(path);
  const auto texts = bar_texts();
  const Hud hud = stand_in_hud();
  HudStatus s;
  s.level = 1;
  s.exp = 55;
  s.next_level_exp = 100;
  gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
  hud.draw_experience(fonts, texts, list, {0, 0}, s);
  EXPECT_EQ(digits_at(list, hud, 425, 434), 5u);
  const auto quads = test::list_quads(list);
  const auto bar = std::ranges::find_if(quads, [](const test::Quad& q) { return q.texture == gfx::white_texture; });
  ASSERT_NE(bar, quads.end());
  // Five tenths are passed and half of the sixth, so 99 is half of a full width of 198.
  EXPECT_FLOAT_EQ(bar->rect.width, 99);

  // Level 0 leaves out the bar and its number, yet the hint still appears with the mouse over the
  // bar.
  s.level = 0;
  gfx::DrawList none = gfx::DrawList::for_target(640, 480, 640, 480);
  hud.draw_experience(fonts, texts, none, {0, 0}, s);
  EXPECT_TRUE(test::list_quads(none).empty());
  gfx::DrawList hint = gfx::DrawList::for_target(640, 480, 640, 480);
  hud.draw_experience(fonts, texts, hint, {300, 441}, s);
  EXPECT_FALSE(test::list_quads(hint).empty());
}

TEST(Hud, GaugeOfNoMaximumShowsZero) {
  const Hud hud = stand_in_hud();
  ZARN_NEED_CJK_FONT(path);
  auto fonts = test::fonts_without_gl(path);
  const auto texts = bar_texts();
  HudStatus s;
  gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
  hud.draw_ag_gauge(fonts, texts, list, {0, 0}, s);
  hud.draw_sd_gauge(fonts, texts, list, {0, 0}, s);
  EXPECT_EQ(digits_at(list, hud, 571, 467), 0u);
  EXPECT_EQ(digits_at(list, hud, 98, 467), 0u);
  // A fill drawn with no height and one left out both pass, since the loop checks the quads it
  // finds; the digits above must still read 0.
  for (const auto& q : test::list_quads(list)) {
    if (q.texture == hud.textures[Hud::AgFill]->id || q.texture == hud.textures[Hud::SdFill]->id) {
      EXPECT_FLOAT_EQ(q.rect.height, 0);
    }
  }
}

}  // namespace
}  // namespace zarn_3d::ui::interface
