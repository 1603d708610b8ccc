/*
 * Runs the trade window: sync copies the client's trade view into dialog::Trade, draw shows it,
 * and click and money_input turn input into local changes plus an InterfaceAction to send. Money
 * amounts and both accept marks are written only by sync, so the window shows them changed when a
 * new view comes, not when a request is made. In between, accept_sent, cancel_sent and cooldown
 * remember what was asked. A notice, the confirm question and the money entry hold back clicks on
 * the window below them, checked in that order.
 */
#include <zarn_3d/app/ui/interface/windows/trade.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>

namespace zarn_3d::ui::interface::trade {
namespace {

using inventory::money_colour;

constexpr auto interface_state = gfx::state::alpha_test_blend;
constexpr draw::Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
constexpr draw::Color title_colour{0.8627f, 0.8627f, 0.8627f, 1}, title_box{0.0784f, 0.0784f, 0.0784f, 1};
constexpr draw::Color label_colour{1, 0.8627f, 0.5882f, 1}, money_box{0.1569f, 0.1569f, 0.1569f, 0.5f};
constexpr draw::Color name_colour{0.8235f, 0.902f, 1, 1};

// The upper edge is excluded here, while between includes it; the latter serves the two buttons of
// the confirm box.
bool in(float v, float lo, float hi) { return v >= lo && v < hi; }
bool between(float v, float lo, float hi) { return v >= lo && v <= hi; }

// Value sent with confirm_trade: the opposite of the accept mark last synced, 1 to accept and 0 to
// take it back.
std::uint8_t accept_flip(const dialog::Trade& t) { return t.own_accept ? 0 : 1; }

}  // namespace

// Gives a number for the whole band, so the partner's level is shown only roughly: 150 gives 100
// and 350 gives 300. Everything below 50 gives 10, even a level under 10.
LevelBand level_band(std::uint16_t level) {
  if (level < 50) return {10, {1, 0, 0, 1}};
  if (level < 100) return {50, {1, 0.5882f, 0, 1}};
  if (level < 200) return {100, {0, 0.7882f, 0.0941f, 1}};
  if (level < 300) return {200, {0.8235f, 0.902f, 1, 1}};
  return {300, {1, 0.6f, 1, 1}};
}

TradeWindow TradeWindow::load(texture::TextureContext ctx) {
  const auto load = [&ctx](std::string_view name) {
    return texture::load_texture_info(ctx, fmt::format("Interface\\{}.jpg", name));
  };
  // The pictures fill the members by position, so this order and the member order in the type must
  // change together.
  return {load("Money_01"), load("Money_02"), load("accept_box01"), load("accept_box02"), load("Item_Money"),
          load("exit_01")};
}

SyncChange TradeWindow::sync(dialog::Trade& t, const zarn_client::TradeView& s) {
  // Compared before the copies below; afterwards both sides would be equal and no change could be
  // reported.
  const SyncChange change{t.partner != s.theirs, t.partner_accept != (s.their_confirm != 0)};
  // The input state (cooldown, accept_sent, confirm question, money entry) is not touched, so a
  // view that arrives while the player is typing does not drop the entry.
  t.partner_name = s.partner;
  t.own = s.ours;
  t.partner = s.theirs;
  t.own_money = s.our_zen;
  t.partner_money = s.their_zen;
  t.partner_level = s.partner_level;
  t.own_accept = s.our_confirm != 0;
  t.partner_accept = s.their_confirm != 0;
  return change;
}

void TradeWindow::draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                       const msg_box::WindowFrame& frame, const grid::CellTextures& cells,
                       const items::ItemTable& table, const dialog::Trade& t, const TradeDraw& a) const {
  const auto [mx, my] = a.mouse;
  msg_box::draw_dialog_frame(frame, list, 260, 0, true);
  grid::partner_trade_box.draw(list, cells, mx, my, t.partner, table, !a.carried, std::nullopt);
  // When a.own is given it is drawn in place of the synced items. Only this box is told of the
  // carried item, as click handles grid moves for the own box alone.
  grid::own_trade_box.draw(list, cells, mx, my, a.own ? *a.own : std::span<const zarn_client::SlotItem>{t.own}, table, !a.carried,
                           a.carried);
  draw::draw_text_centered_in(fonts, list, 295, 12, 120, texts.get(226), title_colour, title_box, false);

  list.push_ui_view();
  const auto button = [&](const std::optional<texture::TextureInfo>& picture, float x, draw::Color tint) {
    draw::push_rect(list, picture, interface_state, {x, 390, 24, 24}, {0, 0, 0.75f, 0.75f}, tint);
  };
  const auto over = [&](float x) { return in(mx, x, x + 24) && in(my, 390, 414); };
  draw::push_rect(list, t.partner_accept ? accept_done : accept_open, interface_state, {400, 185, 24, 24},
                  {0, 0, 0.75f, 0.75f}, white);
  button(over(286) && a.left_down ? money_button_lit : money_button, 286, white);
  // Red marks a running cooldown, during which click ignores this button.
  button(t.own_accept ? accept_done : accept_open, 357, t.cooldown != 0 ? draw::Color{1, 0, 0, 1} : white);
  button(exit, 397, white);
  if (over(286)) draw::draw_text(fonts, list, 286, 377, texts.get(227), white, black);
  if (over(357)) draw::draw_text(fonts, list, 357, 377, texts.get(228), white, black);
  if (over(397)) draw::draw_text(fonts, list, 397, 377, texts.get(229), white, black);

  list.push_ui_view();
  for (const auto& [y, amount] : {std::pair{160.0f, t.partner_money}, std::pair{360.0f, t.own_money}}) {
    list.push_ui_view();
    draw::push_rect(list, money, interface_state, {310, y, 113, 18}, {0, 0, 0.8828125f, 0.5625f}, white);
    draw::draw_bold_text(fonts, list, 280, y + 2, texts.get(224), label_colour, money_box);
    draw::draw_bold_text(fonts, list, 320, y + 2, items::tooltip::format_thousands(amount), money_colour(amount),
                         money_box);
  }
  draw::draw_large_text(fonts, list, 280, 45, t.partner_name, name_colour, money_box);
  const auto band = level_band(t.partner_level);
  // Widened into a named variable because the argument span points at it during the call.
  const std::uint64_t band_number = band.number;
  draw::draw_bold_text(fonts, list, 400, 45, texts.get(368), band.colour);
  draw::draw_bold_text(fonts, list, 400, 55, draw::fill_percent_args(texts.get(369), {&band_number, 1}), band.colour);
  draw::draw_bold_text(fonts, list, 280, 250, a.hero_name, name_colour);
  // The sine moves the value between 75 and 475 and the clamp cuts it at 255, so the text stays
  // fully opaque while the sine is above about -0.1 and fades to about 0.29 alpha at its lowest.
  // One cycle takes about 1257 units of the clock.
  const double pulse = std::trunc(std::sin(static_cast<double>(a.clock) * 0.005) * 200 + 275);
  const float alpha = static_cast<float>(std::clamp(pulse, 0.0, 255.0)) / 255;
  draw::draw_bold_text(fonts, list, 280, 185, texts.get(370), {0.8235f, 0, 0, alpha});
  draw::draw_bold_text(fonts, list, 305, 185, texts.get(365), label_colour, money_box);
  draw::draw_bold_text(fonts, list, 280, 200, texts.get(366), label_colour, money_box);
  draw::draw_bold_text(fonts, list, 280, 215, texts.get(367), label_colour, money_box);
  list.push_ui_view();
}

// Returns what to send and a mark for where the click landed. The order of the checks matters:
// while a notice, the confirm question or the money entry is up, a click that misses its buttons
// is answered as window and reaches nothing below.
std::pair<InterfaceAction, std::uint8_t> TradeWindow::click(dialog::Trade& t, carry::Carry& carry, float x, float y,
                                                            const items::ItemTable& table) {
  if (t.notice == 1) {
    if (in(x, 284, 354) && in(y, 98, 119)) {
      t.notice = 0;
      return {no_action, mark::button};
    }
    return {no_action, mark::window};
  }
  if (t.confirm_box) {
    if (between(y, 190, 211)) {
      if (between(x, 234, 304)) {
        t.accept_sent = true;
        t.confirm_box = false;
        return {InterfaceAction::make(action::confirm_trade, accept_flip(t)), mark::button};
      }
      if (between(x, 333, 403)) {
        t.confirm_box = false;
        return {no_action, mark::button};
      }
    }
    return {no_action, mark::window};
  }
  // The entry is ended by Enter or Escape in money_input, not by a click.
  if (t.money_entry) return {no_action, mark::window};
  if (in(y, 390, 414)) {
    if (in(x, 286, 310)) {
      t.money_entry = std::string{};
      return {no_action, mark::button};
    }
    // While the cooldown runs or an item is carried, the click falls through and ends as a plain
    // window click.
    if (in(x, 357, 381) && t.cooldown == 0 && !carry.carrying()) {
      if (t.accept_sent && !t.own_accept) {
        // The first accept is still on its way: ask before sending another.
        t.confirm_box = true;
        return {no_action, mark::button};
      }
      t.accept_sent = true;
      return {InterfaceAction::make(action::confirm_trade, accept_flip(t)), mark::button};
    }
    if (in(x, 397, 421)) {
      // cancel_sent holds back a second close request, and a carried item must be put down first;
      // the click still counts as a button press.
      if (carry.carrying() || t.cancel_sent) return {no_action, mark::button};
      t.accept_sent = false;
      t.cancel_sent = 1;
      return {InterfaceAction::make(action::close_window, 5), mark::button};
    }
  }
  if (!(in(x, 260, 450) && in(y, 0, 433))) return {no_action, mark::elsewhere};
  if (in(x, 275, 435) && in(y, 270, 350)) {
    // Must be read before the grid handles the click, since that may pick an item up and the test
    // further down needs the earlier state.
    const bool carried_before = carry.carrying();
    const auto hit = grid::own_trade_box.click(t.own, carry::source::trade, carry, x, y, table);
    if (std::holds_alternative<carry::grid_click::Shift>(hit)) return {no_action, mark::window};
    if (const auto* put = std::get_if<carry::grid_click::PutFromInventory>(&hit)) {
      // Without an own accept, a new item starts the cooldown, and the accept button stays blocked
      // until it is back at 0.
      if (!t.own_accept) t.cooldown = offer_cooldown;
      return {InterfaceAction::make(action::trade_put, put->from, put->to), mark::window};
    }
    if (carried_before || !carry.carrying()) return {no_action, mark::window};
    // Picked up from the own box: the offer is about to change.
    if (t.own_accept) return {InterfaceAction::make(action::confirm_trade, 0), mark::window};
    t.cooldown = offer_cooldown;
    return {no_action, mark::window};
  }
  return {no_action, mark::window};
}

// Handles one frame in a fixed order: digits, Backspace, Escape, Enter. Backspace therefore also
// removes a digit added in the same frame, and Enter includes digits that arrive with it.
InterfaceAction TradeWindow::money_input(dialog::Trade& t, const FrameInput& in, std::uint32_t hero_money) {
  if (!t.money_entry) return no_action;
  auto& entry = *t.money_entry;
  for (const char c : in.text) {
    // At most nine digits, so the largest entry is 999,999,999 and fits the 32 bits of the final
    // cast.
    if (c >= '0' && c <= '9' && entry.size() < 9) entry.push_back(c);
  }
  if (in.has_key(UiKeyKind::Backspace) && !entry.empty()) entry.pop_back();
  if (in.has_key(UiKeyKind::Escape)) {
    t.money_entry.reset();
    return no_action;
  }
  if (!in.has_key(UiKeyKind::Enter)) return no_action;
  std::uint64_t amount = 0;
  // With an empty entry from_chars fails and leaves amount at 0, so a plain Enter offers 0.
  std::from_chars(entry.data(), entry.data() + entry.size(), amount);
  // entry refers to the string inside the optional and must not be used after this reset.
  t.money_entry.reset();
  const auto refuse = [&](std::uint64_t text) {
    t.notice = 1;
    t.notice_text = text;
    return no_action;
  };
  // The fixed limit is tested first, then the hero's means: with 100 in hand and 50 already
  // offered, 150 passes and 151 is refused with text 423.
  if (amount > most_money) return refuse(424);
  // The offer already made comes back when it is replaced; summed in 64 bits.
  if (amount > std::uint64_t{hero_money} + t.own_money) return refuse(423);
  // Only replacing an earlier offer starts the cooldown; a first offer does not.
  if (t.own_money != 0) t.cooldown = offer_cooldown;
  return InterfaceAction::make(action::offer_zen, 0, 0, 0, static_cast<std::uint32_t>(amount));
}

void draw_hint_box(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                   const msg_box::BoxSet& boxes, const dialog::Trade& t, std::array<float, 2> mouse) {
  if (t.notice == 1)
    msg_box::draw_simple(boxes, list, fonts, {{std::string{texts.get(t.notice_text)}, 75, 0}}, 1, mouse);
  if (t.money_entry) {
    msg_box::draw_simple(boxes, list, fonts, {{std::string{texts.get(422)}, 75, 0}}, 0, mouse);
    // The digits typed so far go on top of the box, so they are drawn after it.
    draw::draw_text(fonts, list, 278, 98, *t.money_entry, white);
  }
  if (t.confirm_box) {
    const std::array<std::string, 4> lines{std::string{texts.get(371)}, std::string{texts.get(372)},
                                           std::string{texts.get(373)}, std::string{texts.get(374)}};
    std::vector<msg_box::QuestionLine> shown;
    // The lines are laid out as an info box first, then moved into question lines that keep their
    // colour and position.
    for (auto& l : items::tooltip::info_box_lines(2, lines)) shown.push_back({std::move(l.text), l.colour, l.x, l.y});
    msg_box::draw_text_box(boxes, list, fonts, shown, mouse, msg_box::TextBoxForm::Rows3);
  }
}

}  // namespace zarn_3d::ui::interface::trade
