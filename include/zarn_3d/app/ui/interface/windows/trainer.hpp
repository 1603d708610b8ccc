#pragma once

// The pet trainer's dialog: a menu, a page that restores the worn horse's
// or raven's durability for a fee, and a page with an 8 x 4 box in which a
// jewel recipe around the pet spirit revives a pet. Clicks hand back a code
// the interface turns into an action (`Interface::trainer_click_result`):
// 13 and 15 box moves, 29 handled, 30 a page change, 31 a restore, 32 a
// revive, 33 close, 255 not on the window. Points are in interface units.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/interface/items/carry.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>
#include <zarn_client/client/view.hpp>
#include <zarn_client/types.hpp>

namespace zarn_3d::ui::interface::item_models {
struct ItemModelDrawer;
}

namespace zarn_3d::ui::interface::trainer {

using texture::TextureInfo;
using zarn_client::SlotItem;
using Texture = std::optional<TextureInfo>;

namespace code {
inline constexpr std::uint8_t put = 13, shift = 15, handled = 29, page = 30, restore = 31, revive = 32, close = 33;
inline constexpr std::uint8_t not_here = 255;
}  // namespace code

namespace pet {
inline constexpr std::uint8_t horse = 0, raven = 1;
}

struct TrainerTextures {
  Texture exit, line, mix_button1, mix_button2;
  static TrainerTextures load(texture::TextureContext ctx);
};

struct RestoreCost {
  bool found = false;  // the pet is worn in its slot
  std::uint64_t cost = 0;
  friend bool operator==(const RestoreCost&, const RestoreCost&) = default;
};

// The four pet bytes the server gives with the box: raven present and
// level, horse present and level.
using Pets = std::array<std::uint8_t, 4>;
// The same bytes packed low byte first, as `Interface::set_trainer_items`
// takes them.
std::uint32_t pack_pets(const Pets& pets);
Pets unpack_pets(std::uint32_t value);
// From the world view's levels of the worn raven (slot 1) and horse (slot
// 8): the view keeps the raven's apart from the other pets'.
std::uint32_t pets_from_levels(const zarn_client::client::PetLevels& raven,
                               const zarn_client::client::PetLevels& horse);

struct TrainerWindow {
  std::vector<SlotItem> box;
  Pets pets{};
  std::uint16_t npc = 0;
  std::uint8_t page = 0;  // 0 menu, 1 restore, 2 revive

  // A click code with its argument in byte 1.
  std::uint64_t click(float x, float y, carry::Carry& carry, std::span<const SlotItem> inventory,
                      std::uint32_t money, const items::ItemTable& table);
};

// The horse (13-4 in slot 8) or the raven (13-5 in slot 1): the fee for its
// missing durability, cheaper the more is left, dearer when none is.
RestoreCost pet_restore_cost(const TrainerWindow& w, std::uint8_t which, std::span<const SlotItem> inventory,
                             const items::ItemTable& table);
// 0 (the horse's recipe), 1 (the raven's) or 2 (no recipe).
std::uint8_t revive_kind(std::span<const SlotItem> box);
// 0 without a recipe; else 60 and one for each 14-53 of the box's stacks.
std::uint32_t revive_rate(std::span<const SlotItem> box);
inline constexpr std::array<std::uint64_t, 2> revive_price{5'000'000, 1'000'000};

struct TrainerDraw {
  std::array<float, 2> mouse{-1, -1};  // interface units
  bool left_held = false;
  std::string_view hero_name;
  std::uint32_t money = 0;
  std::span<const SlotItem> inventory;
  std::optional<carry::CarriedView> carried;
  // The box as it is shown, without a record carried out of it; none: the
  // window's whole box.
  std::optional<std::span<const SlotItem>> box;
};

void draw(const TrainerWindow& w, gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
          const TrainerTextures& textures, const msg_box::BoxSet& boxes, const msg_box::WindowFrame& frame,
          const grid::CellTextures& cells, const items::ItemTable& table, const TrainerDraw& args);
// Pages 0 and 1: the message box's pictures as a panel, the title and the
// two buttons' pictures; the first button at y b1.
void draw_panel(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                const msg_box::BoxSet& boxes, float b1);
void draw_close_button(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                       const TrainerTextures& textures, float x, float y, std::array<float, 2> mouse);
// The box's models (`items`: the box as shown), page 2 only, in the
// item-model pass.
void draw_box_items(const TrainerWindow& w, std::span<const SlotItem> items, item_models::ItemModelDrawer& drawer,
                    gfx::DrawList& list, const items::ItemTable& table);

}  // namespace zarn_3d::ui::interface::trainer
