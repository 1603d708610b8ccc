#pragma once

// The chaos machine's dialog: a menu of three mix kinds, then the 8 x 4
// chaos box into which the player drags bag items. The window describes
// the recipe the box makes or comes closest to, with its rate and price,
// refuses a hopeless mix itself and asks for confirmation before sending
// the mix; while the server works it sparkles over the box.
//
// The window does not know the interface record: clicks hand back the
// action value (the interface's `InterfaceAction`) and any refusal text,
// which the interface queues as a failure line. Points are in interface
// units.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/items/mix.hpp>
#include <zarn_3d/core/items/mix/check.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/interface/items/carry.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>
#include <zarn_client/types.hpp>

namespace zarn_3d::ui::interface::item_models {
struct ItemModelDrawer;
}

namespace zarn_3d::ui::interface::chaos {

using draw::Color;
using mix::check::MixCheck;
using texture::TextureInfo;
using zarn_client::SlotItem;
using Texture = std::optional<TextureInfo>;

// The game texts the window shows.
namespace chaos_text {
inline constexpr std::size_t refused_price = 596, no_match = 580, mix_word = 591, too_low = 2347, no_room = 581;
inline constexpr std::size_t no_recipe = 601, rate = 584, price = 1622, price_c = 1636, hint = 2334;
inline constexpr std::size_t empty_box = 2346, subtitle = 1623, confirm = 539;
inline constexpr std::size_t any_low = 2342, any_high = 2341, option_unit = 2343, optional_count = 2344;
inline constexpr std::size_t count_unit = 2345, excellent = 620, set_item = 1089, never = 2061;
}  // namespace chaos_text

inline constexpr std::array<std::size_t, 3> kind_titles{735, 736, 2193};

struct MenuRow {
  std::size_t text = 0;
  float y = 0;
};
// The description rows under each kind's button in the menu.
std::span<const MenuRow> kind_menu_rows(std::size_t kind);

struct ChaosResources {
  Texture mix_button1, mix_button2;
  Texture shiny01, shiny02, flare01;
  mix::MixRecipes recipes;
  static ChaosResources load(texture::TextureContext ctx);
};

// What a click did: the action to send (255 none, 254 the point is not on
// the window), a refusal to show as a failure line, and whether the click
// sound plays.
struct ChaosClick {
  std::uint64_t action = 255;
  std::optional<std::string> refusal;
  bool sound = false;
  bool handled = false;  // the click stops here
};

// What the mix button weighs besides the box.
struct MixHero {
  std::uint32_t money = 0;
  std::uint16_t level = 0;
  std::span<const SlotItem> inventory;
  bool carrying = false;
};

struct ChaosWindow {
  MixCheck check;
  std::vector<SlotItem> box;
  std::uint64_t kind = 0;
  std::uint16_t npc = 0;
  bool menu_open = true;
  bool confirm_open = false;
  std::uint8_t running = 0;  // 0 idle, 1 sent, 2 and on: answered, counting ticks up to 255

  // Kind 0 and the menu up, the check as the interface worked it out over
  // an empty box.
  static ChaosWindow open(std::uint16_t npc, MixCheck check);

  // The recipes of the chosen kind (kinds past the file's give none).
  static std::span<const mix::MixRecipe> recipes_of(const mix::MixRecipes& recipes, std::uint64_t kind);
  const mix::MixRecipe* matched_recipe(const mix::MixRecipes& recipes) const;
  const mix::MixRecipe* shown_recipe(const mix::MixRecipes& recipes) const;

  // The frame's box list; false when there is none (the server closed the
  // box: the interface ends the dialog). An equal list changes nothing; a
  // new one is copied and checked.
  bool refresh(const std::optional<std::vector<SlotItem>>& list, const mix::MixRecipes& recipes,
               const items::ItemTable& table);

  // The confirmation box's buttons while it is up.
  ChaosClick click_buttons(float x, float y, const mix::MixRecipes& recipes);
  // The kind menu while it is up: every click stops here.
  ChaosClick click_kind_menu(float x, float y, const mix::MixRecipes& recipes, const items::ItemTable& table);
  // The mix button; not handled off the button or while a mix runs.
  ChaosClick click_mix(float x, float y, const mix::MixRecipes& recipes, const items::ItemTable& table,
                       const text_table::TextTable& texts, const MixHero& hero);
  // The box: 254 off the window, else a put (9), a shift (11) or nothing.
  std::uint64_t click_box(float x, float y, carry::Carry& carry, const items::ItemTable& table) const;
};

// Text t0, then t1 and t2 when set, joined by spaces; a number below 1
// reads text 0.
std::string recipe_name(const mix::MixRecipe& recipe, const text_table::TextTable& texts);
// Levels, options and counts as the window writes ranges; none for 0 to 255.
std::optional<std::string> range_text(std::int32_t minimum, std::int32_t maximum, std::string_view prefix,
                                      std::string_view unit, std::string_view separator,
                                      const text_table::TextTable& texts);
// The longest start of the text (at least one character) not wider than
// `limit` interface units at the interface text size, and the rest.
std::pair<std::string, std::optional<std::string>> split_at_width(::zarn_3d::text::Fonts& fonts, const gfx::DrawList& list,
                                                                  std::string_view text, float limit);
// A name whose "+level" suffix is cut, on a character boundary.
std::string cut_plus_suffix(std::string_view name);
// What a rule asks for, in words.
std::string ingredient_line(const mix::IngredientRule& rule, const items::ItemTable& table,
                            const text_table::TextTable& texts);
Color ingredient_colour(const mix::IngredientRule& rule, std::size_t index, const MixCheck& check);

// The body's words as drawn, kept from frame to frame: they are laid out
// again only when the kind, the check, the answer or the screen width
// changes, so a steady frame builds no text. The box's cell maps keep
// their storage with them.
struct BodyCache {
  struct Line {
    float x = 0, y = 0;
    std::string text;
    Color colour{};
  };
  struct Key {
    std::uint64_t kind = 0;
    MixCheck check;
    bool answered = false;
    float width = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  std::optional<Key> of;
  std::string subtitle;
  std::vector<Line> lines;
  grid::ItemGrid::DrawScratch cells;
};

struct ChaosDraw {
  std::array<float, 2> mouse{-1, -1};  // interface units
  bool left_held = false;
  std::optional<carry::CarriedView> carried;  // the carried item, when there is one
  // The box as it is shown, without a record carried out of it; none: the
  // window's whole box.
  std::optional<std::span<const SlotItem>> box;
  BodyCache* cache = nullptr;  // none: laid out afresh
};

// The window body: frame, box cells, title and, until the answer came, the
// recipe's description and the mix button.
void draw(const ChaosWindow& w, gfx::DrawList& list, ::zarn_3d::text::Fonts& fonts, const text_table::TextTable& texts,
          const ChaosResources& res, const msg_box::WindowFrame& frame, const grid::CellTextures& cells,
          const items::ItemTable& table, const ChaosDraw& args);
// The box items (`items`: the box as shown) in the item-model pass, then
// the sparkles over the whole box; the item camera comes back after them.
void draw_box(const ChaosWindow& w, std::span<const SlotItem> items, item_models::ItemModelDrawer& drawer,
              gfx::DrawList& list, const items::ItemTable& table, const ChaosResources& res, SceneRandom& random,
              float clock);
// While the answer is awaited and for the first ticks after it: five draws
// of the random state per box record, additive quads over its cell in the
// interface view. False when it is not their time.
bool draw_sparkles(const ChaosWindow& w, gfx::DrawList& list, const ChaosResources& res, SceneRandom& random,
                   float clock);
void draw_kind_menu(gfx::DrawList& list, ::zarn_3d::text::Fonts& fonts, const text_table::TextTable& texts,
                    const msg_box::BoxSet& boxes, std::array<float, 2> mouse);
// The confirmation box's lines: text 539 and the matched recipe's name.
std::vector<msg_box::QuestionLine> recipe_box(const ChaosWindow& w, const mix::MixRecipes& recipes,
                                              const text_table::TextTable& texts);

}  // namespace zarn_3d::ui::interface::chaos
