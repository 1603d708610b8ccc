/*
 * Runs the list of places a hero can move to: it lays out the rows, decides which are open to this
 * hero, draws them and turns a click into a chat command. HeroSummary gathers the level, class,
 * money and worn items that the rules need. Drawing and clicking share layout_for, row_top, usable
 * and forbidden, so the rows seen and the rows hit stay in line. The list itself holds just the
 * places; the hero is passed in on each call.
 */
#include <zarn_3d/app/ui/interface/move_list.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace zarn_3d::ui::interface {

namespace {
std::uint16_t code(std::uint32_t group, std::uint32_t index) { return static_cast<std::uint16_t>(group * 512 + index); }
}  // namespace

// Other slots are ignored, and if a slot occurs twice the later item wins. The status field isn't
// filled in here, though click and draw read it, so a caller has to set it when it differs from
// its initial value.
HeroSummary HeroSummary::build(std::uint16_t level, std::uint8_t hero_class, std::uint32_t money,
                               std::span<const zarn_client::SlotItem> inventory) {
  HeroSummary h;
  h.level = level;
  h.hero_class = hero_class;
  h.money = money;
  for (const auto& s : inventory) {
    const auto c = code(s.item.group, s.item.index);
    switch (s.slot) {
      case 7: h.wings = true, h.wings_code = c; break;
      case 8: h.mount = true, h.mount_code = c; break;
      case 10: h.ring1 = true, h.ring1_code = c; break;
      case 11: h.ring2 = true, h.ring2_code = c; break;
      default: break;
    }
  }
  return h;
}

namespace move_list {

namespace {

constexpr auto panel_state = gfx::state::alpha_blend;
constexpr draw::Color white{1, 1, 1, 1};
constexpr draw::Color dark_red{164.0f / 255, 39.0f / 255, 17.0f / 255, 1};
constexpr draw::Color bright_red{1.0f, 51.0f / 255, 26.0f / 255, 1};

// Either mount is enough without wings. The wing tests compare ranges because codes of one group
// are consecutive: code(12, 0) to code(12, 6) is 6144 to 6150.
bool is_flying(const HeroSummary& h) {
  if (h.mount && (h.mount_code == code(13, 3) || h.mount_code == code(13, 37))) return true;
  if (!h.wings) return false;
  const auto w = h.wings_code;
  return (w >= code(12, 0) && w <= code(12, 6)) || (w >= code(12, 36) && w <= code(12, 40)) || w == code(13, 30);
}

// The last two codes forbid only when `drawing` is false. With such a ring the row is drawn as
// allowed, but a click on it gives Nothing.
bool ring_forbids(const HeroSummary& h, bool drawing) {
  const auto forbids = [&](std::uint16_t c) {
    if (c == code(13, 40) || c == code(13, 10)) return true;
    return !drawing && (c == code(13, 41) || c == code(13, 42));
  };
  return (h.ring1 && forbids(h.ring1_code)) || (h.ring2 && forbids(h.ring2_code));
}

// An empty game text names no place: a table without it must not forbid
// a place whose name is empty too.
bool names(std::string_view place, std::string_view text) { return !text.empty() && place == text; }

float row_top(const Layout& l, std::size_t k) { return static_cast<float>(k) * l.row + 26; }  // k counts from 1

}  // namespace

// The width is floored and kept at 1 or more, so the division below can't be by zero. Rows shrink
// in interface units as the screen grows: 640 wide gives 640 * 10 / 640 + 2 = 12, and 1280 wide
// gives 640 * 12 / 1280 + 2 = 8.
Layout layout_for(float screen_width) {
  const auto w = static_cast<std::uint32_t>(std::max(1.0f, std::floor(screen_width)));
  Layout l;
  l.size = w < 912 ? 10 : w < 1152 ? 11 : 12;
  l.row = static_cast<float>(640 * l.size / w + 2);
  if (w < 720) {
    l.name_x = 45, l.level_x = 105, l.cost_x = 155, l.width = 190;
  } else if (w < 912) {
    l.name_x = 40, l.level_x = 100, l.cost_x = 145, l.width = 170;
  } else if (w < 1152) {
    l.name_x = 35, l.level_x = 90, l.cost_x = 130, l.width = 150;
  } else {
    l.name_x = 30, l.level_x = 75, l.cost_x = 110, l.width = 130;
  }
  return l;
}

bool MoveList::forbidden(const HeroSummary& hero, std::string_view name, const text_table::TextTable& texts,
                         bool drawing) {
  // This place needs a flying hero without a forbidding ring. The mount code(13, 2) rules it out
  // even when the hero has wings.
  if (names(name, texts.get(55))) {
    if (!is_flying(hero) || ring_forbids(hero, drawing)) return true;
    if (hero.mount && hero.mount_code == code(13, 2)) return true;
  }
  if (hero.mount && (hero.mount_code == code(13, 2) || hero.mount_code == code(13, 3))) {
    const auto base = texts.get(37);
    // Every name starts with an empty text, so an empty base must be excluded before the prefix
    // test. After the base only nothing, "2" or "3" matches; "4" or "23" doesn't.
    if (!base.empty() && name.starts_with(base)) {
      const auto rest = name.substr(base.size());
      if (rest.empty() || rest == "2" || rest == "3") return true;
    }
  }
  return false;
}

std::uint32_t MoveList::required_level(const MoveDestination& place, const HeroSummary& hero) {
  // These two classes need two thirds of the level, rounded down: 50 becomes 33. The product is
  // taken in 64 bits so that a large level can't overflow.
  if (hero.hero_class == 3 || hero.hero_class == 4)
    return static_cast<std::uint32_t>(std::uint64_t{place.level} * 2 / 3);
  return place.level;
}

bool MoveList::usable(const MoveDestination& place, const HeroSummary& hero) {
  return hero.level >= required_level(place, hero) && hero.money >= place.cost;
}

// The bounds match the panel that draw fills, which starts at 1, 1 and is l.width wide and n *
// l.row + 60 high.
bool MoveList::contains(std::array<float, 2> m, float screen_width) const {
  const auto l = layout_for(screen_width);
  const float bottom = static_cast<float>(places.size()) * l.row + 61;
  return m[0] >= 1 && m[0] < l.width + 1 && m[1] >= 1 && m[1] < bottom;
}

// Answers a press at `m`, trying the rows first and the bar at the bottom after them. Nothing
// means the press hit the list but starts no move; NotOnWindow is also the answer for parts of the
// panel that hold neither a usable row nor the bar.
MoveAnswer MoveList::click(float screen_width, std::array<float, 2> m, const HeroSummary& hero,
                           const text_table::TextTable& texts) const {
  const auto l = layout_for(screen_width);
  const bool in_columns = m[0] >= 3 && m[0] < l.width - 2;
  if (in_columns && !places.empty() && hero.status <= 5) {
    for (std::size_t k = 1; k <= places.size(); ++k) {
      const auto& p = places[k - 1];
      const float top = row_top(l, k);
      // A row the hero can't use is passed over as if it weren't there, so a press on it falls
      // through to the bar test and ends as NotOnWindow.
      if (!usable(p, hero) || !(m[1] >= top && m[1] < top + l.row)) continue;
      if (forbidden(hero, p.name, texts, false)) return answer::Nothing{};
      return answer::Command{fmt::format("{} {}", texts.get(260), p.name)};
    }
  }
  const float n = static_cast<float>(places.size());
  const float bar_bottom = n * l.row + 54;
  // The bar is one row high. With two rows of 12 it spans 66 to 78, clear of the last row, which
  // ends at 62.
  if (in_columns && m[1] >= bar_bottom - l.row && m[1] < bar_bottom) return answer::Nothing{};
  return answer::NotOnWindow{};
}

void MoveList::draw(draw::DrawList& list, draw::Fonts& fonts, const text_table::TextTable& texts,
                    std::array<float, 2> m, const HeroSummary& hero) const {
  list.push_ui_view();
  const auto l = layout_for(list.logical_width);
  const float n = static_cast<float>(places.size());
  const auto size = static_cast<float>(l.size);
  const float bar_bottom = n * l.row + 54;
  draw::fill_rect(list, panel_state, {1, 1, l.width, n * l.row + 60}, {0, 0, 0, 0.8f});
  draw::fill_rect(list, panel_state, {3, bar_bottom - l.row, l.width - 5, l.row}, {0.6f, 0, 0, 1});
  const float middle = std::floor(l.width / 2);
  draw::draw_label(fonts, list, middle, 5, texts.get(933), {1.0f, 0.8f, 0.102f, 1}, true);
  const draw::Color header{0.498f, 0.698f, 1.0f, 1};
  draw::draw_label(fonts, list, l.name_x, 25, texts.get(934), header, false);
  draw::draw_label(fonts, list, l.level_x, 25, texts.get(935), header, false);
  draw::draw_label(fonts, list, l.cost_x, 25, texts.get(936), header, false);
  const bool enabled = hero.status <= 4;
  for (std::size_t k = 1; k <= places.size(); ++k) {
    const auto& p = places[k - 1];
    const float top = row_top(l, k);
    const bool usable_row = enabled && usable(p, hero);
    const bool allowed = !forbidden(hero, p.name, texts, true);
    // White needs both tests to pass. The level and cost texts turn bright red on their own
    // shortfall, which shows the player which of the two is missing.
    const auto colour = usable_row && allowed ? white : dark_red;
    // The highlight goes in before the row's texts so that they are drawn over it.
    if (usable_row && allowed && m[0] >= 3 && m[0] < l.width - 2 && m[1] >= top && m[1] < top + l.row)
      draw::fill_rect(list, panel_state, {3, top, l.width - 5, l.row}, {0.8f, 0.8f, 0.1f, 0.6f});
    const auto level = required_level(p, hero);
    draw::draw_text_sized_centered(fonts, list, l.name_x, top + 1, p.name, colour, size);
    draw::draw_text_sized_centered(fonts, list, l.level_x, top + 1, fmt::format("{}", level),
                                   hero.level < level ? bright_red : colour, size);
    draw::draw_text_sized_centered(fonts, list, l.cost_x, top + 1, fmt::format("{}", p.cost),
                                   hero.money < p.cost ? bright_red : colour, size);
  }
  draw::draw_text_sized_centered(fonts, list, middle, bar_bottom - l.row + 1, texts.get(1002), white, size);
}

MoveList load_move_list(const data::DataSource& data) { return {move_places::read_move_places(data)}; }

zarn_client::Bytes write_move_list(std::span<const MoveDestination> places, NameEncoding encoding) {
  return move_places::write_move_places(places, encoding);
}

}  // namespace move_list
}  // namespace zarn_3d::ui::interface
