/*
 * Turns hero state and bag contents into the numbers of the bottom status bar, and pushes that bar
 * onto a draw list in 640 by 480 interface coordinates. hud_status fills a HudStatus, which the
 * fill helpers clamp and scale to orb, gauge and experience sizes; the Hud draw methods then add
 * quads, digits and hover hints. Later pushes lie over earlier ones, so the frame goes down before
 * the gauges and hints come last. Quick slots work on item families, and the listing, drawing and
 * counting functions have to agree on that one matching rule.
 */
#include <zarn_3d/app/ui/interface/hud.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace zarn_3d::ui::interface {

namespace {

constexpr auto blended = gfx::state::alpha_test_blend;
// No alpha test, no blending; the depth-write byte as every interface quad.
constexpr std::uint64_t opaque = gfx::RenderState{false, false, true, false, 0}.pack();
constexpr draw::Color bar_number{1, 0.95f, 0.75f, 1};

// Position is meaning here: Hud::load puts entry i into textures[i] and the draw methods index
// that array by Picture, so a reordered or inserted file must be matched in Picture.
constexpr std::array<std::string_view, 15> hud_files{
    "Interface\\Menu01_new.jpg",     "Interface\\Menu02.jpg",        "Interface\\Menu03_new.jpg",
    "Interface\\Menu04.tga",         "Interface\\Menu_Red.jpg",      "Interface\\Menu_Blue.jpg",
    "Interface\\Menu_Green.jpg",     "Interface\\Menu_Party.jpg",    "Interface\\Menu_Character.jpg",
    "Interface\\Menu_Inventory.jpg", "Interface\\menu_cashshop.OZJ", "Interface\\Guild.jpg",
    "Interface\\Menu03_new_AG.jpg",  "Interface\\menu01_new2_SD.jpg", "Interface\\FontTest.tga",
};

// Both edges count as inside, so a 24 wide button at x 348 takes whole positions 348 through 372.
bool inside(std::array<float, 2> m, float x0, float y0, float x1, float y1) {
  return m[0] >= x0 && m[0] <= x1 && m[1] >= y0 && m[1] <= y1;
}

// The arguments fill the text in the order a, b; callers pass the current value first and the
// maximum second.
std::string filled(const text_table::TextTable& texts, std::uint64_t number, std::uint64_t a, std::uint64_t b) {
  const std::array<std::uint64_t, 2> args{a, b};
  return draw::fill_percent_args(texts.get(number), args);
}

// Packs group and index into one sortable number: group 14, index 7 gives 14 * 512 + 7 = 7175. The
// index must stay below 512, or it runs into the next group's codes.
constexpr std::uint16_t code(std::uint16_t group, std::uint16_t index) {
  return static_cast<std::uint16_t>(group * 512 + index);
}

// The codes a quick slot also takes, lowest first.
std::pair<std::uint16_t, std::uint16_t> family(std::uint16_t c) {
  // Bounds are inclusive. A slot holding code(14, 1) = 7169 accepts 7168 through 7171.
  static constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 4> families{
      {{code(14, 0), code(14, 3)}, {code(14, 4), code(14, 6)}, {code(14, 35), code(14, 37)},
       {code(14, 38), code(14, 40)}}};
  for (const auto& f : families)
    if (c >= f.first && c <= f.second) return f;
  // A code outside the table forms a range of one, so callers can loop over the result without a
  // special case.
  return {c, c};
}

// Items whose level is part of what they are (the slot looks for that level).
bool level_matched(std::uint16_t c) {
  return c == code(14, 7) || c == code(14, 10) || c == code(14, 20) || c == code(14, 70) || c == code(14, 71) ||
         (c >= code(14, 78) && c <= code(14, 82));
}

}  // namespace

// Total experience at which the given level ends: level 1 gives 10 * 1 * 10 = 100, level 30 gives
// 10 * 900 * 39 = 351000. The math has to be 64 bit, since at level 1000 the first term is already
// 10,090,000,000.
std::uint64_t level_up_experience(std::uint32_t level) {
  if (level == 0) return 0;
  const std::uint64_t n = level;
  std::uint64_t e = 10 * n * n * (n + 9);
  // A second cubic starts above 255, adding 1000 * 1 * 1 * 10 = 10000 at level 256. The condition
  // also keeps the unsigned subtractions from wrapping at lower levels.
  if (n > 255) e += 1000 * (n - 255) * (n - 255) * (n - 246);
  return e;
}

// The values exercise partial fills: experience is 10997 of 31420 into level 30, which is 3 tenths
// and a half bar, life leaves half the orb empty, SD gives 12 of 36 rows and AG a full gauge.
HudStatus HudStatus::sample() {
  HudStatus s;
  s.next_level_exp = 351000;
  s.exp = 330577;
  s.level = 30;
  s.life = 110;
  s.life_max = 220;
  s.mana = 45;
  s.mana_max = 60;
  s.sd = 30;
  s.sd_max = 90;
  s.ag = 70;
  s.ag_max = 70;
  s.strength = 118;
  s.agility = 46;
  s.vitality = 70;
  s.energy = 20;
  s.command = 0;
  s.points = 15;
  s.attack_speed = 23;
  s.hero_class = 1;
  s.tier = 1;
  return s;
}

HudStatus HudStatus::offline_default() {
  HudStatus s;
  // Equals level_up_experience(1), so the bar has a valid end for level 1.
  s.next_level_exp = 100;
  s.level = 1;
  s.life = s.life_max = 60;
  s.mana = s.mana_max = 20;
  s.hero_class = 0;
  s.tier = 0;
  return s;
}

// SD, AG and the green orb flag are not set here and keep their HudStatus defaults unless the
// caller fills them in.
HudStatus hud_status(const zarn_client::client::HeroState& hero, std::uint8_t tile_x, std::uint8_t tile_y) {
  HudStatus s;
  s.level = hero.level;
  s.exp = hero.exp;
  s.life = hero.life;
  s.life_max = hero.max_life;
  s.mana = hero.mana;
  s.mana_max = hero.max_mana;
  s.strength = hero.strength;
  s.agility = hero.agility;
  s.vitality = hero.vitality;
  s.energy = hero.energy;
  s.command = hero.command;
  s.points = hero.points;
  s.attack_speed = hero.speeds ? hero.speeds->first : 0;
  // Level 65535 reuses the threshold of 65534. experience_fill then finds the same number for
  // start and end, and its guard leaves the bar empty.
  s.next_level_exp = level_up_experience(hero.level == 65535 ? 65534 : hero.level);
  // The bits from 0x20 up select the class and anything above 4 is held at 4: 0x20 gives 1, 0xA0
  // gives 5 and so 4.
  s.hero_class = std::min<std::uint8_t>(static_cast<std::uint8_t>(hero.class_byte >> 5), 4);
  // Bit 0x08 is tested first, so a byte with both bits set is tier 3.
  s.tier = (hero.class_byte & 0x08) ? 3 : (hero.class_byte & 0x10) ? 2 : 1;
  s.tile_x = tile_x;
  s.tile_y = tile_y;
  return s;
}

// Returns copies of every usable record, best choice first: highest code in the family, then
// highest slot. The result is empty when nothing matches.
std::vector<SlotItem> find_quick_item(std::span<const SlotItem> inventory, std::uint16_t wanted, std::uint8_t level) {
  std::vector<SlotItem> out;
  const auto [low, high] = family(wanted);
  // Counts down from high to low inclusive. Testing before the decrement ends the loop properly
  // even when low is 0, where an unsigned c >= low test would never fail.
  for (std::uint32_t c = high + 1u; c-- > low;) {
    const auto first = out.size();
    for (const auto& s : inventory) {
      // Slots 0 through 11 are never used, even when their code matches.
      if (s.slot < 12 || code(s.item.group, s.item.index) != c) continue;
      if (level_matched(static_cast<std::uint16_t>(c)) && s.item.level != level) continue;
      out.push_back(s);
    }
    // Sorts just the records added for this code; sorting the whole list would mix the codes and
    // lose their order.
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const SlotItem& a, const SlotItem& b) { return a.slot > b.slot; });
  }
  return out;
}

namespace {

// Whether a bag record is one a quick slot for `wanted` would use; the same
// rule as find_quick_item, asked record by record so the bar's drawing
// builds no lists.
bool quick_candidate(const SlotItem& s, std::uint16_t wanted, std::uint8_t level) {
  const auto [low, high] = family(wanted);
  const std::uint32_t c = code(s.item.group, s.item.index);
  if (s.slot < 12 || c < low || c > high) return false;
  return !(level_matched(static_cast<std::uint16_t>(c)) && s.item.level != level);
}

// The item find_quick_item would list first: the highest code, then the
// highest slot.
const SlotItem* next_quick_item(std::span<const SlotItem> inventory, std::uint16_t wanted, std::uint8_t level) {
  // Points into the caller's inventory, so it is good only as long as that storage is; null means
  // no candidate. On equal code and slot the earlier record stays, as with the stable sort in
  // find_quick_item.
  const SlotItem* best = nullptr;
  for (const auto& s : inventory) {
    if (!quick_candidate(s, wanted, level)) continue;
    if (!best) {
      best = &s;
      continue;
    }
    const auto c = code(s.item.group, s.item.index), b = code(best->item.group, best->item.index);
    if (c > b || (c == b && s.slot > best->slot)) best = &s;
  }
  return best;
}

}  // namespace

std::array<std::uint32_t, 3> quick_item_counts(const std::array<QuickSlot, 3>& slots,
                                               std::span<const SlotItem> inventory) {
  // Sums durability over the whole family, not just the exact code: matching records with
  // durability 3 and 5 show as 8.
  std::array<std::uint32_t, 3> counts{};
  for (std::size_t i = 0; i < slots.size(); ++i)
    for (const auto& s : inventory)
      if (quick_candidate(s, slots[i].code, slots[i].level)) counts[i] += s.item.durability;
  return counts;
}

void draw_quick_items(item_models::ItemModelDrawer& drawer, gfx::DrawList& list,
                      const std::array<QuickSlot, 3>& slots, std::span<const SlotItem> inventory) {
  // The count digits in draw_main sit 20 to the right of these positions, so the two tables have
  // to move together.
  static constexpr std::array<float, 3> cell_x{208, 239, 270};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (const auto* use = next_quick_item(inventory, slots[i].code, slots[i].level))
      item_models::draw_item_in_rect(drawer, list, {cell_x[i], 454, 20, 20}, use->item, false);
  }
}

// Measures progress between the previous level's total and next_level_exp, in tenths of the level.
// Levels 0 and 1 both start from 0.
ExperienceFill experience_fill(const HudStatus& hud) {
  const std::uint64_t start = level_up_experience(hud.level == 0 ? 0u : hud.level - 1u);
  double tenths = 0;
  // Both comparisons protect unsigned subtractions, and the second also rules out a division by
  // zero. Experience at or below the level's start shows as 0.
  if (hud.exp > start && hud.next_level_exp > start)
    tenths = static_cast<double>(hud.exp - start) / static_cast<double>(hud.next_level_exp - start) * 10;
  // Far past the level's end the bar shows the fraction of its last tenth,
  // a whole number of tenths a full bar.
  double fill = tenths;
  // 3.5 tenths gives a half bar and the digit 3; exactly 4 gives a full bar and the digit 4; 0.7
  // is used as it stands, with the digit 0.
  if (tenths > 1) {
    fill = tenths - std::floor(tenths);
    if (fill == 0) fill = 1;
  }
  // Converting a double beyond the 32 bit range is undefined in C++, so the value is capped before
  // the cast.
  const double whole = std::min(std::floor(tenths), 4294967295.0);
  return {static_cast<float>(fill), static_cast<std::uint32_t>(whole)};
}

// Gives the empty part of a 48 high orb, measured from the top: 45 of 60 leaves 15 / 60 * 48 = 12.
// A maximum of 0 is a wholly empty orb, and a current value above the maximum counts as full.
float orb_empty(std::uint16_t current, std::uint16_t maximum) {
  if (maximum == 0) return 48;
  const std::uint16_t shown = std::min(current, maximum);
  return static_cast<float>(maximum - shown) / static_cast<float>(maximum) * 48.0f;
}

// A maximum of 0 becomes 1 to avoid dividing by zero, which yields 0 of 1 and no height. Height
// rounds down: 30 of 90 gives 12 of 36, while 1 of 70 gives 0.
GaugeFill gauge_fill(std::uint16_t current, std::uint16_t maximum) {
  const std::uint16_t max = maximum == 0 ? 1 : maximum;
  const std::uint16_t cur = std::min(current, max);
  return {cur, max, std::uint32_t{cur} * 36u / max};
}

Hud Hud::load(texture::TextureContext ctx) {
  Hud hud;
  for (std::size_t i = 0; i < hud_files.size(); ++i) hud.textures[i] = texture::load_texture_info(ctx, hud_files[i]);
  return hud;
}

void Hud::draw_frame(gfx::DrawList& list) const {
  list.push_ui_view();
  const auto& corners = textures[Corners];
  draw::push_rect(list, corners, blended, {0, 387, 108, 45}, {0, 0, 0.84375f, 0.703125f}, draw::white);
  // The same picture as the left corner, mirrored by starting at its right edge with a negative
  // texture width.
  draw::push_rect(list, corners, blended, {532, 387, 108, 45}, {0.84375f, 0, -0.84375f, 0.703125f}, draw::white);
  // The three pieces are 256, 128 and 256 wide and together span the 640 width without a gap.
  draw::push_rect(list, textures[BarLeft], opaque, {0, 432, 256, 48}, {0, 0, 1, 0.75f}, draw::white);
  draw::push_rect(list, textures[BarMiddle], opaque, {256, 432, 128, 48}, {0, 0, 1, 0.75f}, draw::white);
  draw::push_rect(list, textures[BarRight], opaque, {384, 432, 256, 48}, {0, 0, 1, 0.75f}, draw::white);
}

void Hud::draw_experience(text::Fonts& fonts, const text_table::TextTable& texts, gfx::DrawList& list,
                          std::array<float, 2> mouse, const HudStatus& hud) const {
  list.push_ui_view();
  if (hud.level != 0) {
    const auto e = experience_fill(hud);
    // A full bar is 198 wide, so a fill of 0.5 draws 99.
    draw::fill_rect(list, opaque, {221, 439, e.fill * 198, 4}, {0.92f, 0.8f, 0.34f, 1});
    draw::draw_digits(list, textures[Digits], 425, 434, e.tenths, 9, 10, {0.91f, 0.81f, 0.6f, 1});
  }
  if (inside(mouse, 219, 439, 421, 445))
    draw::draw_framed_text(fonts, list, 223, 424, filled(texts, 201, hud.exp, hud.next_level_exp));
}

void Hud::draw_ag_gauge(text::Fonts& fonts, const text_table::TextTable& texts, gfx::DrawList& list,
                        std::array<float, 2> mouse, const HudStatus& hud) const {
  list.push_ui_view();
  const auto g = gauge_fill(hud.ag, hud.ag_max);
  const auto h = static_cast<float>(g.height);
  // The gauge grows upward from y 473: the top edge is 473 minus the height, so a full 36 starts
  // at 437.
  draw::push_rect(list, textures[AgFill], blended, {551, 473 - h, 15, h}, {0, 0, 0.9375f, h / 64}, draw::white);
  draw::draw_digits(list, textures[Digits], 571, 467, g.current, 9, 10, bar_number);
  if (inside(mouse, 551, 437, 566, 473)) draw::draw_framed_text(fonts, list, 546, 419, filled(texts, 214, g.current, g.maximum));
}

void Hud::draw_sd_gauge(text::Fonts& fonts, const text_table::TextTable& texts, gfx::DrawList& list,
                        std::array<float, 2> mouse, const HudStatus& hud) const {
  list.push_ui_view();
  const auto g = gauge_fill(hud.sd, hud.sd_max);
  const auto h = static_cast<float>(g.height);
  // Works like the AG gauge, but its foot is at 474.
  draw::push_rect(list, textures[SdFill], blended, {73, 474 - h, 15, h}, {0, 0, 0.9375f, h / 64}, draw::white);
  draw::draw_digits(list, textures[Digits], 98, 467, g.current, 9, 10, draw::white);
  if (inside(mouse, 73, 437, 88, 473)) draw::draw_framed_text(fonts, list, 68, 419, filled(texts, 2037, g.current, g.maximum));
}

void Hud::draw_main(text::Fonts& fonts, const text_table::TextTable& texts, gfx::DrawList& list,
                    std::array<float, 2> mouse, const HudStatus& hud, const HudWindows& windows,
                    const std::array<std::uint32_t, 3>& quick_counts,
                    const std::function<void(gfx::DrawList&)>& skill_icon) const {
  list.push_ui_view();
  // Clamped once here so that the digits and the hover hints agree with the orbs, which clamp for
  // themselves.
  const std::uint16_t life = std::min(hud.life, hud.life_max), mana = std::min(hud.mana, hud.mana_max);

  const float life_empty = orb_empty(hud.life, hud.life_max);
  // Lowering the top by the empty part and shortening the quad by the same amount keeps its foot
  // at 480; with 24 empty it starts at 456 and is 24 high.
  draw::push_rect(list, textures[hud.life_orb_green ? LifeOrbGreen : LifeOrb], blended,
                  {97, 432 + life_empty, 53, 48 - life_empty}, {0, life_empty / 64, 0.828125f, 0.75f}, draw::white);
  const float mana_empty = orb_empty(hud.mana, hud.mana_max);
  draw::push_rect(list, textures[ManaOrb], blended, {489, 432 + mana_empty, 53, 48 - mana_empty},
                  {0, mana_empty / 64, 0.828125f, 0.75f}, draw::white);

  struct Button {
    float x;
    Picture lit;
    std::size_t window;
    std::uint64_t hint;
  };
  // One row drives both the lit picture and the hover hint; the third value is the index into
  // windows. Index 4, the guild button, is handled apart because its size differs.
  static constexpr std::array<Button, 4> buttons{{{348, PartyLit, 0, 361},
                                                  {379, CharacterLit, 1, 362},
                                                  {410, InventoryLit, 2, 363},
                                                  {441, MoveListLit, 3, 2277}}};
  for (const auto& b : buttons)
    if (windows[b.window])
      draw::push_rect(list, textures[b.lit], blended, {b.x, 452, 24, 24}, {0, 0, 0.75f, 0.75f}, draw::white);
  if (windows[4])
    draw::push_rect(list, textures[GuildLit], blended, {582, 459, 52, 18}, {0, 0, 0.8125f, 0.5625f}, draw::white);

  // The callback may be empty. As it can push a view of its own, the interface view is pushed
  // again before the digits.
  if (skill_icon) {
    skill_icon(list);
    list.push_ui_view();
  }

  const auto& digits = textures[Digits];
  draw::draw_digits(list, digits, 24, 462, hud.tile_x, 8, 9, {0.6f, 0.6f, 0.6f, 1});
  draw::draw_digits(list, digits, 48, 462, hud.tile_y, 8, 9, {0.6f, 0.6f, 0.6f, 1});
  draw::draw_digits(list, digits, 140, 467, life, 9, 10, bar_number);
  draw::draw_digits(list, digits, 540, 467, mana, 9, 10, bar_number);
  static constexpr std::array<float, 3> count_x{228, 259, 290};
  for (std::size_t i = 0; i < count_x.size(); ++i)
    if (quick_counts[i] != 0) draw::draw_digits(list, digits, count_x[i], 447, quick_counts[i], 9, 10, bar_number);

  // Hints last, over the bar's pieces.
  if (inside(mouse, 97, 432, 150, 480)) draw::draw_framed_text(fonts, list, 103, 419, filled(texts, 358, life, hud.life_max));
  if (inside(mouse, 489, 432, 542, 480)) draw::draw_framed_text(fonts, list, 495, 419, filled(texts, 359, mana, hud.mana_max));
  for (const auto& b : buttons)
    if (inside(mouse, b.x, 452, b.x + 24, 476)) draw::draw_framed_text(fonts, list, b.x, 437, texts.get(b.hint));
  if (inside(mouse, 582, 459, 634, 477)) draw::draw_framed_text(fonts, list, 582, 444, texts.get(364));
}

}  // namespace zarn_3d::ui::interface
