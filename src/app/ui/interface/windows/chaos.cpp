/*
 * Drives the mixing window: choosing a kind of mix, checking the box contents against the recipes
 * of that kind, confirming and drawing. refresh takes over the box contents and reruns the check;
 * the stored check then feeds the text layout, the tests in click_mix and the confirmation box.
 * The mix itself is not carried out here: click_mix opens the confirmation, and click_buttons sets
 * running and returns a packed action to the caller. From then on running limits what may be
 * clicked and decides what is drawn.
 */
#include <zarn_3d/app/ui/interface/windows/chaos.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>

namespace zarn_3d::ui::interface::chaos {

namespace {

constexpr auto interface_state = gfx::state::alpha_test_blend;
constexpr std::uint64_t additive_state = gfx::RenderState{true, false, true, false, 2}.pack();
constexpr std::uint8_t action_chaos_put = 9, action_chaos_shift = 11, action_mix = 12;
// Neither value equals an action kind, so the low byte of what click_box returns tells an action
// from a click that was used up (255) or fell outside the window (254).
constexpr std::uint64_t nothing = 255, not_here = 254;

constexpr Color grey{0.8627f, 0.8627f, 0.8627f, 1};
constexpr Color title_back{0.0784f, 0.0784f, 0.0784f, 1};
constexpr Color body_back{0.157f, 0.157f, 0.157f, 0.502f};
constexpr Color yellow{1, 1, 0.188f, 1};
constexpr Color warn_red{1, 0.188f, 0.188f, 1};
constexpr Color pale_blue{0.8235f, 0.902f, 1, 1};
constexpr Color red{1, 0.196f, 0.078f, 1};
constexpr Color menu_title{0.784f, 0.941f, 1, 1};

constexpr std::array<MenuRow, 3> rows0{{{872, 90}, {873, 100}, {1680, 110}}};
constexpr std::array<MenuRow, 2> rows1{{{870, 180}, {871, 190}}};
constexpr std::array<MenuRow, 1> rows2{{{2194, 270}}};

bool in_half_open(float x, float y, float x0, float y0, float x1, float y1) {
  return x >= x0 && x < x1 && y >= y0 && y < y1;
}
bool in_closed(float x, float y, float x0, float y0, float x1, float y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Kind in the lowest byte, then b1 and b2: moving slot 3 to slot 10 with kind 9 gives 0x0A0309.
std::uint64_t pack_action(std::uint8_t kind, std::uint8_t b1 = 0, std::uint8_t b2 = 0) {
  return std::uint64_t{kind} | std::uint64_t{b1} << 8 | std::uint64_t{b2} << 16;
}

std::string replace_first(std::string text, std::string_view what, std::string_view with) {
  if (const auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

std::string text_of(const text_table::TextTable& texts, std::int32_t number) {
  return std::string{texts.get(number < 1 ? 0 : static_cast<std::size_t>(number))};
}

bool single_or_any(std::int32_t lo, std::int32_t hi) { return lo == hi || (lo == 0 && hi == 255); }

// Scales a measured width back to the 640-unit layout, because the limits passed to split_at_width
// are in those units.
float interface_width(::zarn_3d::text::Fonts& fonts, const gfx::DrawList& list, std::string_view text) {
  const auto size = static_cast<float>(draw::ui_text_size(list));
  const float lw = list.logical_width > 0 ? list.logical_width : 640;
  return fonts.text_width(text, size) * 640.0f / lw;
}

// The length of the UTF-8 character that starts at `at`.
std::size_t char_length(std::string_view s, std::size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(n, s.size() - at);
}

}  // namespace

std::span<const MenuRow> kind_menu_rows(std::size_t kind) {
  switch (kind) {
    case 0: return rows0;
    case 1: return rows1;
    case 2: return rows2;
    default: return {};
  }
}

ChaosResources ChaosResources::load(texture::TextureContext ctx) {
  ChaosResources r;
  r.mix_button1 = texture::load_interface_texture(ctx, "mix_button1");
  r.mix_button2 = texture::load_interface_texture(ctx, "mix_button2");
  r.shiny01 = texture::load_texture_info(ctx, "Effect\\Shiny01.jpg");
  r.shiny02 = texture::load_texture_info(ctx, "Effect\\Shiny02.jpg");
  r.flare01 = texture::load_texture_info(ctx, "Effect\\flare01.jpg");
  r.recipes = mix::load_mix_recipes(ctx.data);
  return r;
}

ChaosWindow ChaosWindow::open(std::uint16_t npc, MixCheck check) {
  ChaosWindow w;
  w.npc = npc;
  w.check = check;
  return w;
}

// Indices in MixCheck count within the list of one kind, so they have to be looked up through the
// list for the current kind. An unknown kind gives an empty list.
std::span<const mix::MixRecipe> ChaosWindow::recipes_of(const mix::MixRecipes& recipes, std::uint64_t kind) {
  if (kind >= recipes.kinds.size()) return {};
  return recipes.kinds[kind];
}

// Null unless the check found a match and its index fits the list. The pointer leads into recipes
// and lasts no longer than that object.
const mix::MixRecipe* ChaosWindow::matched_recipe(const mix::MixRecipes& recipes) const {
  const auto list = recipes_of(recipes, kind);
  return check.matched && check.matched_index < list.size() ? &list[check.matched_index] : nullptr;
}

const mix::MixRecipe* ChaosWindow::shown_recipe(const mix::MixRecipes& recipes) const {
  const auto list = recipes_of(recipes, kind);
  return check.shown && check.shown_index < list.size() ? &list[check.shown_index] : nullptr;
}

// Without a list the previous box and check stay and false is returned. An equal list skips the
// check, so calling this repeatedly costs little more than a comparison.
bool ChaosWindow::refresh(const std::optional<std::vector<SlotItem>>& list, const mix::MixRecipes& recipes,
                          const items::ItemTable& table) {
  if (!list) return false;
  if (*list == box) return true;
  box = *list;
  check = mix::check::check_recipe(recipes_of(recipes, kind), box, table);
  return true;
}

// Claims the click wherever it lands and does not test confirm_open itself, so it should be given
// clicks just while the confirmation is open.
ChaosClick ChaosWindow::click_buttons(float x, float y, const mix::MixRecipes& recipes) {
  ChaosClick out;
  out.handled = true;
  if (y < 190 || y > 211) return out;
  if (x >= 234 && x <= 304) {
    confirm_open = false;
    out.sound = true;
    // The match is looked up again at this point, so if the box no longer matches, the button
    // closes the question and returns no mix action.
    if (const auto* m = matched_recipe(recipes); m && mix::sendable(*m)) {
      running = 1;
      out.action = pack_action(action_mix, static_cast<std::uint8_t>(m->mix_code));
    }
  } else if (x >= 333 && x <= 403) {
    confirm_open = false;
    out.sound = true;
  }
  return out;
}

ChaosClick ChaosWindow::click_kind_menu(float x, float y, const mix::MixRecipes& recipes,
                                        const items::ItemTable& table) {
  ChaosClick out;
  // The menu and the window under it take every click on them; the
  // inventory beside them still works.
  out.handled = in_closed(x, y, 213, 60, 426, 370) || in_half_open(x, y, 260, 0, 450, 433);
  if (x < 245 || x > 395) return out;
  // The rows lie 10 units above the buttons drawn for them.
  static constexpr std::array<float, 3> tops{120, 205, 290};
  // The bands do not touch (120 to 155, 205 to 240, 290 to 325), so at most one kind can match; y
  // 130 picks kind 0.
  for (std::uint64_t k = 0; k < tops.size(); ++k) {
    if (y < tops[k] || y > tops[k] + 35) continue;
    kind = k;
    menu_open = false;
    // Has to be rerun here: the box is unchanged, so refresh would skip it and the old kind's
    // indices would be read against the new kind's list.
    check = mix::check::check_recipe(recipes_of(recipes, kind), box, table);
    break;
  }
  return out;
}

// Checks run from price to recipe, level and room, and the first that fails sets the refusal and
// ends the click. Passing them all opens the confirmation, nothing more. A click off the button,
// or one while a mix runs, is left unhandled for the caller.
ChaosClick ChaosWindow::click_mix(float x, float y, const mix::MixRecipes& recipes, const items::ItemTable& table,
                                  const text_table::TextTable& texts, const MixHero& hero) {
  ChaosClick out;
  if (running != 0 || !in_half_open(x, y, 335, 380, 379, 412)) return out;
  out.handled = true;
  // A price below zero comes only from a nonsensical recipe: never affordable.
  const std::uint64_t price =
      check.money < 0 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(check.money);
  if (price > hero.money) {
    out.refusal = std::string{texts.get(chaos_text::refused_price)};
    return out;
  }
  // Set after the price test, so a refusal over the price comes back without asking for a sound.
  out.sound = true;
  const auto* m = matched_recipe(recipes);
  // A recipe whose code cannot be sent is refused like a box that matches
  // nothing, rather than confirmed and then silently dropped.
  if (!m || !mix::sendable(*m)) {
    out.refusal = replace_first(std::string{texts.get(chaos_text::no_match)}, "%s", texts.get(chaos_text::mix_word));
    return out;
  }
  if (std::int64_t{hero.level} < m->min_level) {
    const std::string named = replace_first(std::string{texts.get(chaos_text::too_low)}, "%s", recipe_name(*m, texts));
    const std::array<std::uint64_t, 1> level{static_cast<std::uint64_t>(m->min_level)};
    out.refusal = draw::fill_percent_args(named, level);
    return out;
  }
  // A width of -1 skips the room test. Sizes outside 1 to 255 are refused as having no room,
  // because the cast to 8 bits would turn 256 into 0 and 257 into 1.
  if (m->result_width != -1) {
    const auto w = m->result_width, h = m->result_height;
    const bool sized = w >= 1 && w <= 255 && h >= 1 && h <= 255;
    if (!sized || !inventory::find_free_slot(hero.inventory, table, static_cast<std::uint8_t>(w),
                                             static_cast<std::uint8_t>(h))) {
      out.refusal = std::string{texts.get(chaos_text::no_room)};
      return out;
    }
  }
  // With an item on the cursor the click still counts and asks for a sound, but no question opens.
  if (!hero.carrying) confirm_open = true;
  return out;
}

// Clicks inside the window go to chaos_box, which is given carry to work with. Moves come back as
// packed actions with the from and to slots; other outcomes return nothing, which still differs
// from a click outside the window.
std::uint64_t ChaosWindow::click_box(float x, float y, carry::Carry& carry, const items::ItemTable& table) const {
  if (!in_half_open(x, y, 260, 0, 450, 433)) return not_here;
  // While a mix runs, a carried item cannot be set down here; draw marks it as refused to match.
  if (running != 0 && carry.carrying()) return nothing;
  const auto click = grid::chaos_box.click(box, carry::source::chaos, carry, x, y, table);
  if (const auto* put = std::get_if<carry::grid_click::PutFromInventory>(&click))
    return pack_action(action_chaos_put, put->from, put->to);
  if (const auto* shift = std::get_if<carry::grid_click::Shift>(&click))
    return pack_action(action_chaos_shift, shift->from, shift->to);
  return nothing;
}

std::string recipe_name(const mix::MixRecipe& recipe, const text_table::TextTable& texts) {
  const auto& t = recipe.name_texts;
  if (t[1] == 0) return text_of(texts, t[0]);
  if (t[2] == 0) return fmt::format("{} {}", text_of(texts, t[0]), text_of(texts, t[1]));
  return fmt::format("{} {} {}", text_of(texts, t[0]), text_of(texts, t[1]), text_of(texts, t[2]));
}

// The unrestricted pair 0 and 255 gives nothing, which ingredient_line uses to leave a part out or
// call a count optional. With prefix + and no unit, 4 to 9 reads +4~9, 7 to 7 reads +7, 0 to 3
// reads +3 followed by the any_low text, and 7 to 255 reads +7 followed by the any_high text.
std::optional<std::string> range_text(std::int32_t minimum, std::int32_t maximum, std::string_view prefix,
                                      std::string_view unit, std::string_view separator,
                                      const text_table::TextTable& texts) {
  if (minimum == 0 && maximum == 255) return std::nullopt;
  if (minimum == maximum) return fmt::format("{}{}{}", prefix, minimum, unit);
  if (minimum != 0 && maximum != 255) return fmt::format("{}{}~{}{}", prefix, minimum, maximum, unit);
  if (minimum == 0) return fmt::format("{}{}{}{}{}", prefix, maximum, unit, separator, texts.get(chaos_text::any_low));
  return fmt::format("{}{}{}{}{}", prefix, minimum, unit, separator, texts.get(chaos_text::any_high));
}

// Measures ever longer prefixes in whole characters and cuts before the one that passes the limit.
// The first character always stays in the first part, so a very small limit still makes progress.
// The rest is not split again, however wide it is.
std::pair<std::string, std::optional<std::string>> split_at_width(::zarn_3d::text::Fonts& fonts, const gfx::DrawList& list,
                                                                  std::string_view text, float limit) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto next = at + char_length(text, at);
    if (at > 0 && interface_width(fonts, list, text.substr(0, next)) > limit) {
      return {std::string{text.substr(0, at)}, std::string{text.substr(at)}};
    }
    at = next;
  }
  return {std::string{text}, std::nullopt};
}

std::string cut_plus_suffix(std::string_view name) {
  const auto n = name.size();
  std::size_t plus = std::string_view::npos;
  // Looks at the last three bytes alone, enough for a plus and two digits: Sword +13 is cut to
  // Sword, space included, while a plus earlier in the name is left.
  for (const std::size_t back : {3u, 2u, 1u}) {
    if (n >= back && name[n - back] == '+') {
      plus = n - back;
      break;
    }
  }
  if (plus == std::string_view::npos) return std::string{name};
  if (plus == 0) return {};
  // Cut before the character that holds the byte before the "+", never
  // inside it.
  std::size_t cut = plus - 1;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return std::string{name.substr(0, cut)};
}

// Item numbers run 512 to a group, so 6147 is group 12, number 3. The text grows outward from the
// item's name: figures and count go behind it, and the required words are put in front last.
std::string ingredient_line(const mix::IngredientRule& r, const items::ItemTable& table,
                            const text_table::TextTable& texts) {
  // A negative item number names no item.
  std::string name = r.item_min < 0 ? std::string{}
                                    : table.name(static_cast<std::uint8_t>(r.item_min / 512),
                                                 static_cast<std::uint8_t>(r.item_min & 0xFF));
  // Kept in the single form; the other form strips it again or replaces the whole name, then
  // writes the level range instead.
  if (r.level_min != 0) name = fmt::format("{} +{}", name, r.level_min);
  // Single means one item number whose level and option are each fixed or unrestricted. A level
  // range such as 7 to 9 falls to the other branch even for one item.
  const bool single = r.item_min == r.item_max && single_or_any(r.level_min, r.level_max) &&
                      single_or_any(r.option_min, r.option_max);
  if (single) {
    if (r.dur_min == r.dur_max) name = fmt::format("{}({})", name, r.dur_min);
  } else {
    std::size_t category = 0;
    // The first match wins, so the high_level bit beats the number ranges. These are compared by
    // exact bounds: 0 to 3071 is groups 0 to 5, while 0 to 3000 would match none and keep the
    // item's name.
    if (r.required & mix::required::high_level) category = 2335;
    else if (r.item_min == 0 && r.item_max == 3071) category = 2337;
    else if (r.item_min == 0 && (r.item_max == 6143 || r.item_max == 7167)) category = 2336;
    else if (r.item_min == 3072 && r.item_max == 6143) category = 2338;
    else if (r.item_min == 6144 && r.item_max == 6146) category = 2339;
    else if (r.item_min == 6147 && r.item_max == 6150) category = 2348;
    else if (r.item_min == r.item_max && (r.item_min == 1030 || r.item_min == 2054 || r.item_min == 2567))
      category = 2340;
    name = category != 0 ? std::string{texts.get(category)} : cut_plus_suffix(name);
    if (r.dur_min == r.dur_max) name = fmt::format("{}({})", name, r.dur_min);
    if (const auto levels = range_text(r.level_min, r.level_max, "+", "", "", texts))
      name = fmt::format("{} {}", name, *levels);
    if (const auto options = range_text(r.option_min, r.option_max, "+", texts.get(chaos_text::option_unit), "", texts))
      name = fmt::format("{} {}", name, *options);
  }
  const auto count = range_text(r.count_min, r.count_max, "", texts.get(chaos_text::count_unit), " ", texts);
  std::string line = count ? fmt::format("{} {}", name, *count)
                           : fmt::format("{} ({})", name, texts.get(chaos_text::optional_count));
  // Each test puts its word in front of the line so far, so on screen the order is reversed:
  // never, set_item, excellent, name.
  if (r.required & mix::required::excellent) line = fmt::format("{} {}", texts.get(chaos_text::excellent), line);
  if (r.required & mix::required::set_item) line = fmt::format("{} {}", texts.get(chaos_text::set_item), line);
  if (r.required & mix::required::never) line = fmt::format("{} {}", texts.get(chaos_text::never), line);
  return line;
}

// A remainder at count_max, or an empty box, is red if the rule needs at least one item and pale
// blue if not. A remainder of 0 is yellow. In between, count_min decides: counts 1 to 3 with 2
// remaining give yellow, counts 2 to 3 with 2 remaining give pale blue.
Color ingredient_colour(const mix::IngredientRule& rule, std::size_t index, const MixCheck& check) {
  const std::int32_t remaining = index < check.remaining.size() ? check.remaining[index] : 0;
  if (check.box_empty || remaining >= rule.count_max) return rule.count_min > 0 ? red : pale_blue;
  if (remaining == 0) return yellow;
  return rule.count_min < 2 ? yellow : pale_blue;
}

namespace {

// The body's lines below the title: the status, rate and price, the recipe
// the box makes or comes closest to, rule by rule, and its notes.
void lay_out_body(BodyCache& cache, const ChaosWindow& w, ::zarn_3d::text::Fonts& fonts, const gfx::DrawList& list,
                  const text_table::TextTable& texts, const ChaosResources& res, const items::ItemTable& table) {
  auto& out = cache.lines;
  out.clear();
  const std::array<std::uint64_t, 1> zero{0};
  // Set before the early return because draw shows the subtitle while a mix runs too.
  cache.subtitle = draw::fill_percent_args(texts.get(chaos_text::subtitle), zero);
  if (w.running >= 2) return;
  const auto line = [&](float x, float y, std::string text, Color colour) {
    out.push_back({x, y, std::move(text), colour});
  };
  const auto& recipes = res.recipes;
  const auto* matched = w.matched_recipe(recipes);
  const auto* shown = w.shown_recipe(recipes);
  if (matched) {
    line(280, 50, recipe_name(*matched, texts), yellow);
  } else {
    line(280, 50, std::string{texts.get(chaos_text::no_recipe)}, warn_red);
  }
  {
    const std::string rate = replace_first(std::string{texts.get(chaos_text::rate)}, "%s", texts.get(chaos_text::mix_word));
    // Negative rates are raised to 0, as the unsigned cast would make them enormous.
    const std::array<std::uint64_t, 1> n{static_cast<std::uint64_t>(std::max(w.check.rate, 0))};
    line(280, 70, draw::fill_percent_args(rate, n), pale_blue);
  }
  {
    const bool c_kind = matched && matched->money_kind == 'C';
    const std::string money = items::tooltip::format_thousands(
        static_cast<std::uint64_t>(std::max<std::int64_t>(w.check.money, 0)));
    std::string price{texts.get(c_kind ? chaos_text::price_c : chaos_text::price)};
    line(280, 90, replace_first(replace_first(std::move(price), "%s", money), "%s", money), pale_blue);
  }
  int n = 0;
  // n counts lines of 15 units below y 200. Rules raise it before writing, so the first rule
  // stands at 215, or at 230 when the hint above took two lines.
  const auto line_y = [&] { return 200.0f + 15.0f * static_cast<float>(n); };
  if (shown) {
    if (!matched) {
      const auto header = replace_first(std::string{texts.get(chaos_text::hint)}, "%s", recipe_name(*shown, texts));
      auto [first, rest] = split_at_width(fonts, list, header, 150);
      line(280, 200, std::move(first), grey);
      if (rest) {
        line(285, 215, std::move(*rest), grey);
        n = 1;
      }
    }
    for (std::size_t r = 0; r < shown->rules.size() && r < mix::max_rules; ++r) {
      const auto colour = ingredient_colour(shown->rules[r], r, w.check);
      auto [first, rest] = split_at_width(fonts, list, ingredient_line(shown->rules[r], table, texts), 156);
      ++n;
      line(275, line_y(), std::move(first), colour);
      if (rest) {
        ++n;
        line(280, line_y(), std::move(*rest), colour);
      }
    }
    // Leaves one blank line between the rules and the notes.
    ++n;
  } else if (w.check.box_empty) {
    line(280, 200, std::string{texts.get(chaos_text::empty_box)}, red);
    n = 1;
  } else {
    line(280, 200, replace_first(std::string{texts.get(chaos_text::hint)}, "%s", texts.get(chaos_text::no_recipe)), red);
    n = 1;
  }
  // The notes follow the same choice: match_notes for a recipe the box makes, hint_notes for one
  // it merely comes close to.
  const mix::MixRecipe* noted = matched ? matched : shown;
  if (noted) {
    for (const auto note : matched ? noted->match_notes : noted->hint_notes) {
      if (note <= 0) continue;
      ++n;
      line(280, line_y(), std::string{texts.get(static_cast<std::size_t>(note))}, red);
    }
  }
}

}  // namespace

void draw(const ChaosWindow& w, gfx::DrawList& list, ::zarn_3d::text::Fonts& fonts, const text_table::TextTable& texts,
          const ChaosResources& res, const msg_box::WindowFrame& frame, const grid::CellTextures& cells,
          const items::ItemTable& table, const ChaosDraw& args) {
  BodyCache fresh;
  BodyCache& cache = args.cache ? *args.cache : fresh;
  // Holds the inputs that decide the layout. running is reduced to whether it has reached 2, so
  // further changes to it do not force a new layout; the width is included because line breaks
  // depend on it. The texts, recipes and item table are not part of the key, so a cache must not
  // outlive a change to them.
  const BodyCache::Key key{w.kind, w.check, w.running >= 2, list.logical_width};
  if (cache.of != key) {
    lay_out_body(cache, w, fonts, list, texts, res, table);
    cache.of = key;
  }

  list.push_ui_view();
  draw::push_rect(list, frame.upper, interface_state, {260, 0, 190, 256}, {0, 0, 0.7421875f, 1}, draw::white);
  draw::push_rect(list, frame.lower, interface_state, {260, 256, 190, 177}, {0, 0, 0.7421875f, 0.69140625f},
                  draw::white);
  std::optional<carry::CarriedView> carried = args.carried;
  if (carried && w.running != 0) carried->refused = 1;
  grid::chaos_box.draw(list, cells, args.mouse[0], args.mouse[1], args.box ? *args.box : std::span<const SlotItem>{w.box},
                       table, !args.carried, carried, cache.cells);

  const std::size_t title = w.kind < kind_titles.size() ? kind_titles[w.kind] : 0;
  draw::draw_text_centered_in(fonts, list, 295, 8, 120, texts.get(title), grey, title_back, true);
  draw::draw_text_centered_in(fonts, list, 295, 20, 120, cache.subtitle, grey, title_back, true);
  // From 2 on just the frame, grid and titles are drawn, without body text or mix button.
  if (w.running >= 2) {
    list.push_ui_view();
    return;
  }
  for (const auto& l : cache.lines) draw::draw_bold_text(fonts, list, l.x, l.y, l.text, l.colour, body_back);
  draw::push_rect(list, res.mix_button1, interface_state, {335, 380, 44, 32}, {0, 0, 0.6875f, 1}, draw::white);
  if (in_half_open(args.mouse[0], args.mouse[1], 335, 380, 379, 412)) {
    if (args.left_held)
      draw::push_rect(list, res.mix_button2, interface_state, {335, 380, 44, 32}, {0, 0, 0.6875f, 1}, draw::white);
    draw::draw_framed_text(fonts, list, 335, 367, texts.get(chaos_text::mix_word));
  }
  list.push_ui_view();
}

bool draw_sparkles(const ChaosWindow& w, gfx::DrawList& list, const ChaosResources& res, SceneRandom& random,
                   float clock) {
  if (w.running < 1 || w.running > 50) return false;
  // The clamps stand a little inside the 64-bit range, so the cast is defined for NaN, infinities
  // and huge clocks too.
  const std::int64_t t = std::isnan(clock)   ? 0
                         : clock >= 9.2e18f  ? std::numeric_limits<std::int64_t>::max()
                         : clock <= -9.2e18f ? std::numeric_limits<std::int64_t>::min()
                                             : static_cast<std::int64_t>(clock);
  // Turns 20 degrees for each unit of t, so 18 units make a full turn; the cycle starts over at
  // multiples of 100.
  const double angle = -static_cast<double>((t % 100) * 20) * 3.14159265358979323846 / 180.0;
  const auto sin_a = static_cast<float>(std::sin(angle)), cos_a = static_cast<float>(std::cos(angle));
  list.push_ui_view();
  for (const auto& record : w.box) {
    // All five numbers are drawn before any texture is tested, so the random sequence moves on by
    // the same amount per item whether or not the textures loaded.
    const auto r1 = random.next(), r2 = random.next(), r3 = random.next(), r4 = random.next(), r5 = random.next();
    const float green = static_cast<float>(4 + r1 % 4) * 0.1f;
    const float red_part = static_cast<float>(6 + r2 % 6) * 0.1f;
    const auto s = static_cast<float>(5 + r3 % 10);
    // The box is 8 slots wide with cells of 20 units: slot 10 is column 2, row 1, so the centre
    // falls between 315 and 334 across and 130 and 149 down.
    const float cx = 275.0f + 20.0f * static_cast<float>(record.slot % 8) + static_cast<float>(r4 % 20);
    const float cy = 110.0f + 20.0f * static_cast<float>(record.slot / 8) + static_cast<float>(r5 % 20);
    const std::array<float, 4> colour{red_part, green, 0.2f, 1};
    const auto square = [&](const Texture& tex, float half, bool turned) {
      if (!tex) return;
      const auto corner = [&](float dx, float dy, float u, float v) {
        const float x = turned ? dx * cos_a - dy * sin_a : dx;
        const float y = turned ? dx * sin_a + dy * cos_a : dy;
        return gfx::Vertex{{cx + x, cy + y, 0}, {u, v}, colour};
      };
      list.push_quad_vertices(tex->id, additive_state, corner(-half, -half, 0, 0), corner(-half, half, 0, 1),
                              corner(half, half, 1, 1), corner(half, -half, 1, 0));
    };
    square(res.shiny01, s / 2, false);
    square(res.shiny01, s / 2, true);
    square(res.shiny02, 3 * s / 2, true);
    square(res.flare01, 3 * s, false);
  }
  return true;
}

void draw_box(const ChaosWindow& w, std::span<const SlotItem> items, item_models::ItemModelDrawer& drawer,
              gfx::DrawList& list, const items::ItemTable& table, const ChaosResources& res, SceneRandom& random,
              float clock) {
  grid::chaos_box.draw_items(drawer, list, items, table);
  // The sparkles are flat quads in the interface view; the models after
  // them need the item camera again.
  if (draw_sparkles(w, list, res, random, clock)) drawer.begin(list, drawer.mouse);
}

void draw_kind_menu(gfx::DrawList& list, ::zarn_3d::text::Fonts& fonts, const text_table::TextTable& texts,
                    const msg_box::BoxSet& boxes, std::array<float, 2> mouse) {
  list.push_ui_view();
  constexpr gfx::Rect tile_tex{0, 0, 0.83203125f, 0.625f};
  draw::push_rect(list, boxes.strip, interface_state, {213, 60, 213, 5}, tile_tex, draw::white);
  // Five tiles of 60 run from 65 to 365 and, with the two strips, cover 60 to 370, the menu area
  // click_kind_menu claims.
  for (const float y : {65.0f, 125.0f, 185.0f, 245.0f, 305.0f})
    draw::push_rect(list, boxes.body, interface_state, {213, y, 213, 60}, tile_tex, draw::white);
  draw::push_rect(list, boxes.strip, interface_state, {213, 365, 213, 5}, tile_tex, draw::white);
  for (std::size_t k = 0; k < kind_titles.size(); ++k) {
    const float u = 130.0f + 85.0f * static_cast<float>(k);
    const float v = in_closed(mouse[0], mouse[1], 245, u, 395, u + 35) ? 1.0f : 0.7f;
    draw::push_rect(list, boxes.box, interface_state, {245, u, 150, 35}, {0, 0, 1, 0.83203125f}, {v, v, v, 1});
    draw::draw_label(fonts, list, 320, std::floor(u + 12), texts.get(kind_titles[k]), menu_title, true);
    for (const auto& row : kind_menu_rows(k)) draw::draw_text(fonts, list, 248, row.y, texts.get(row.text), draw::white);
  }
  list.push_ui_view();
}

// The recipe's name is left out when the box matches none, and the question then stands alone.
std::vector<msg_box::QuestionLine> recipe_box(const ChaosWindow& w, const mix::MixRecipes& recipes,
                                              const text_table::TextTable& texts) {
  const std::array<std::string, 1> lines{std::string{texts.get(chaos_text::confirm)}};
  std::optional<std::string> name;
  if (const auto* m = w.matched_recipe(recipes)) name = recipe_name(*m, texts);
  std::vector<msg_box::QuestionLine> out;
  for (auto& l : items::tooltip::info_box_lines(1, lines, name ? std::optional<std::string_view>{*name} : std::nullopt))
    out.push_back({std::move(l.text), l.colour, l.x, l.y});
  return out;
}

}  // namespace zarn_3d::ui::interface::chaos
