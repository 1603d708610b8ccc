#pragma once

// The trade dialog: the partner's offer above (name, level band, items,
// money, accept box), the hero's below, the money button, the hero's accept
// box and the exit button, and the three boxes over it (a notice, the money
// entry, the accept confirmation). The client's trade snapshot fills it
// every frame; the window keeps only what the player did in between.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/interface/action.hpp>
#include <zarn_3d/app/ui/interface/items/carry.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>
#include <zarn_client/data/trade.hpp>

namespace zarn_3d::ui::interface {

namespace dialog {
struct Trade {
  std::uint8_t notice = 0;  // 1: the notice box is up (the dialog's kind value reads 1)
  std::uint64_t notice_text = 0;
  std::string partner_name;
  std::vector<zarn_client::SlotItem> own, partner;
  std::optional<std::string> money_entry;  // the digits typed while the money field is open
  std::uint32_t own_money = 0, partner_money = 0;
  std::uint32_t cooldown = 0;  // ticks in which the accept box is closed after a change of the offer
  std::uint16_t partner_level = 0;
  bool own_accept = false, partner_accept = false;
  bool accept_sent = false, confirm_box = false;
  std::uint8_t cancel_sent = 0;
};
}  // namespace dialog

namespace trade {

inline constexpr std::uint32_t offer_cooldown = 150;
inline constexpr std::uint64_t most_money = 100'000'000;

// What the click did: a button used it (sound 25), the window took it, or
// it is not on the window.
namespace mark {
inline constexpr std::uint8_t window = 0, button = 1, elsewhere = 2;
}

struct SyncChange {
  bool partner_items = false, partner_accept = false;
  friend bool operator==(const SyncChange&, const SyncChange&) = default;
};

struct LevelBand {
  std::uint32_t number = 0;
  draw::Color colour{};
};
LevelBand level_band(std::uint16_t level);

struct TradeDraw {
  std::array<float, 2> mouse{};
  bool left_down = false;
  std::optional<carry::CarriedView> carried;
  std::string_view hero_name;
  float clock = 0;  // ms
  // The own box as it is shown, without a record carried out of it; none:
  // the whole box.
  std::optional<std::span<const zarn_client::SlotItem>> own;
};

struct TradeWindow {
  std::optional<texture::TextureInfo> money_button, money_button_lit, accept_open, accept_done, money, exit;

  static TradeWindow load(texture::TextureContext ctx);
  static SyncChange sync(dialog::Trade& state, const zarn_client::TradeView& snapshot);
  void draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
            const msg_box::WindowFrame& frame, const grid::CellTextures& cells, const items::ItemTable& table,
            const dialog::Trade& state, const TradeDraw& args) const;
  static std::pair<InterfaceAction, std::uint8_t> click(dialog::Trade& state, carry::Carry& carry, float x, float y,
                                                        const items::ItemTable& table);
  static InterfaceAction money_input(dialog::Trade& state, const FrameInput& in, std::uint32_t hero_money);
};

// The notice, the money entry and the accept confirmation, each while up.
void draw_hint_box(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                   const msg_box::BoxSet& boxes, const dialog::Trade& state, std::array<float, 2> mouse);

}  // namespace trade
}  // namespace zarn_3d::ui::interface
