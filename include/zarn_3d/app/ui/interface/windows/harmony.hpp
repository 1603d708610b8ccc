#pragma once

// The harmony dialog: one of three actions the server chose when it opened
// (the step): 0 refines the jewels 14-41, 1 gives an item without a
// harmony option one, 2 takes an equipment item's option away. The
// player puts one item into an 8 x 4 box (the server's chaos box) and
// presses the button; the window checks the box for the step, sends the
// action as a mix request and shows the answer. Its messages fade back to
// the prompt three seconds after they were set. Points are in interface
// units; the clock is the game clock in milliseconds.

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
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/interface/items/carry.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>
#include <zarn_client/data/items.hpp>
#include <zarn_client/types.hpp>

namespace zarn_3d::ui::interface::item_models {
struct ItemModelDrawer;
}

namespace zarn_3d::ui::interface::harmony {

using texture::TextureInfo;
using zarn_client::ItemData;
using zarn_client::SlotItem;

namespace message {
inline constexpr std::uint8_t none = 0, wrong_stone = 1, has_option = 2, lacks_option = 3, box_full = 4,
                              box_empty = 5;
}

struct HarmonyTextures {
  std::optional<TextureInfo> button;  // "Interface\win_button.tga"
  static HarmonyTextures load(texture::TextureContext ctx);
};

// A line for the interface's message queue.
struct Line {
  std::string text;
  std::uint8_t kind = 1;  // ChatKind
  friend bool operator==(const Line&, const Line&) = default;
};

// What the button did: nothing (not handled), a mix to send, or a refusal
// line.
struct Execute {
  bool handled = false;
  std::uint64_t action = 255;
  std::optional<Line> refusal;
};

// Equipment (groups 0 to 11) that carries a harmony option.
bool has_harmony(const ItemData& item);

struct HarmonyWindow {
  std::vector<SlotItem> box;
  std::optional<std::string> message;
  float message_since = 0;
  std::uint16_t npc = 0;
  std::array<std::uint8_t, 6> request_bytes{};  // bytes 1 to 6 of the open request's value
  bool running = false;
  bool answered = false;
  std::uint8_t step = 0;
  std::uint8_t message_kind = message::box_empty;
  std::uint8_t selection = 0;

  // The same kind again keeps its time.
  void set_message(std::uint8_t kind, float clock);
  // Whether a carried inventory item may go into the box; may set a message.
  bool admits(const SlotItem& carried, float clock);
  // 254 off the window, else a put (9), a shift (11) or nothing (255).
  std::uint64_t click_box(carry::Carry& carry, float x, float y, const items::ItemTable& table, float clock);
  Execute execute(const text_table::TextTable& texts, float clock);
  std::vector<Line> answer(std::uint8_t answer, const text_table::TextTable& texts);
  // Once a frame, before drawing.
  void update(float clock);
  std::string message_text(const text_table::TextTable& texts) const;
  std::string step_name(const text_table::TextTable& texts) const;
};

struct HarmonyDraw {
  std::array<float, 2> mouse{-1, -1};  // interface units
  bool left_held = false;
  std::optional<carry::CarriedView> carried;
  // The box as it is shown, without a record carried out of it; none: the
  // window's whole box.
  std::optional<std::span<const SlotItem>> box;
};

void draw(const HarmonyWindow& w, gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
          const HarmonyTextures& textures, const msg_box::WindowFrame& frame, const grid::CellTextures& cells,
          const items::ItemTable& table, const zarn_client::items::HarmonyTable& harmony, const HarmonyDraw& args);
// Each box item's model (`items`: the box as shown) two units above its
// cell, in the item-model pass.
void draw_box_items(std::span<const SlotItem> items, item_models::ItemModelDrawer& drawer, gfx::DrawList& list,
                    const items::ItemTable& table);

}  // namespace zarn_3d::ui::interface::harmony
