// The frame's clicks after the state sync: the carried item's checks, the
// letter keys of repair and quick items, the modal boxes, the open dialog's
// windows and the inventory, into at most one action.

#include <zarn_3d/app/ui/interface/interface.hpp>

#include "interface_internal.hpp"

namespace zarn_3d::ui::interface {

using namespace detail;

// Turns one frame's mouse and keys into an action, and names the party member under the mouse
// while certain skills are in hand. In click, an item still waiting on an earlier move is settled
// first. Then keys, boxes, the dialog's window and the inventory are tried in turn, and the first
// to take the input returns. Those windows change the shared carry, dialog and flags as they go,
// so a closing lambda compares the hand before and after. Small helpers turn a hit into an action;
// the repair one reads repair_possible, which click must set first.
std::optional<std::string> Interface::party_member_at(std::array<float, 2> screen, const FrameInput& in,
                                                      std::uint8_t hero_class, const HeroSkills& hero) const {
  // The compact member list is drawn only while the party window is closed, so with it open there
  // are no rows to hit.
  if (flags.party) return std::nullopt;
  const auto skill = skill_in_hand(hero.skills);
  if (!skill || !(*skill == 16 || *skill == 26 || *skill == 27 || *skill == 28)) return std::nullopt;
  if (hero_class != 0 && hero_class != 2) return std::nullopt;
  const auto mouse = interface_mouse(in, screen);
  if (!mouse) return std::nullopt;
  // The column follows the width left free by the side windows, the same value the drawing passes
  // on. At a free width of 640 the column starts at 590 and takes x from 587 to 640.
  const float column = free_width(flags) - 50;
  if (!within((*mouse)[0], column - 3, column + 50)) return std::nullopt;
  for (std::size_t i = 0; i < party.size(); ++i) {
    // Rows are 19 high from y 5: the first spans 5 to 24, the second 24 to 43. A member whose
    // in_view is not 1 keeps its row but can't be picked.
    const float top = static_cast<float>(i) * 19 + 5;
    if (party[i].in_view == 1 && within((*mouse)[1], top, top + 19)) return party[i].name;
  }
  return std::nullopt;
}

// ---- clicks ----

bool Interface::carry_valid(std::span<const SlotItem> inventory) const {
  // An empty hand counts as valid, so callers may ask without testing carrying() first.
  if (!carry.carrying()) return true;
  const auto holds = [&](std::span<const SlotItem> list) {
    const auto* s = find_slot(list, carry.item.slot);
    // The whole record must match, not just the slot: if another item has taken the slot since the
    // pick-up, the hand no longer stands for anything real.
    return s && *s == carry.item;
  };
  if (carry.source == carry::source::inventory) return holds(inventory);
  // Any source but the inventory is looked up in the open dialog. When that dialog has closed, or
  // holds no items, the answer is false and click empties the hand. In a trade only the hero's own
  // side is searched.
  return std::visit(
      [&](const auto& d) -> bool {
        using D = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<D, dialog::Trade>) return holds(d.own);
        else if constexpr (std::is_same_v<D, dialog::Chaos> || std::is_same_v<D, dialog::Trainer> ||
                           std::is_same_v<D, dialog::Harmony>)
          return holds(d.box);
        else if constexpr (std::is_same_v<D, dialog::Shop> || std::is_same_v<D, dialog::Warehouse>)
          return holds(d.items);
        else
          return false;
      },
      dialog);
}

// Finds the slot under the mouse and drops out at the first reason not to repair: no slot, no
// item, a kind that takes no repair, or nothing worn. What is left becomes a repair action with
// the slot and the repair_possible value of this frame.
InterfaceAction Interface::repair_at(float x, std::array<float, 2> mouse, std::span<const SlotItem> inventory,
                                     const items::ItemTable& table) const {
  const auto slot = inventory::equipment_slot_at(x, mouse[0], mouse[1]);
  if (!slot) return no_action;
  const auto* s = find_slot(inventory, *slot);
  if (!s) return no_action;
  const auto code = code_of(s->item);
  // These two codes, 6660 and 6661, are turned away only in slots 0 to 11. In a higher slot they
  // go on to the general checks below.
  if (*slot <= 11 && (code == 13 * 512 + 4 || code == 13 * 512 + 5)) return no_action;
  if (items::tooltip::item_needs_no_repair(code)) return no_action;
  const auto cost = items::tooltip::repair_cost(table, s->item, 0);
  // An item at 40 of 40 ends here; one at 39 of 40 goes on to the action.
  if (cost.durability >= cost.maximum) return no_action;
  return InterfaceAction::make(action::repair, 1, *slot, repair_possible);
}

// Sorts the trainer window's codes: kinds below 29 are finished actions and pass unchanged, 30 to
// 33 are handled here, and 29 or anything above 33 ends as no action.
InterfaceAction Interface::trainer_click_result(InterfaceAction code) {
  const auto kind = code.kind();
  if (kind < 29) return code;
  switch (kind) {
    case 30:
      if (code.byte1() == 2) {
        flags.beside = flags.inventory = 1;
        sounds.insert(sounds.end(), {sound_click, sound_open});
      }
      return no_action;
    case 31:
      drop_dialog();
      // The bit is turned round on the way out: with 0x100 set in the code the action carries 0,
      // without it 1. The dialog is already gone by then, so the answer must come from the code
      // alone.
      return InterfaceAction::make(action::restore_pet, (code.value & 0x100) ? 0 : 1);
    case 32:
      return InterfaceAction::make(action::revive_pet, code.byte1());
    case 33: {
      // A refused close (items still in the box) names no window: nothing to send.
      const auto closed = close_dialog();
      return closed == window_kind::none ? no_action : InterfaceAction::make(action::close_window, closed);
    }
    default:
      return no_action;
  }
}

// Has three outcomes: nothing at all while a shop, warehouse, entry window or trade is open; the
// request in a safe zone; a notice anywhere else.
InterfaceAction Interface::ask_fortress_time(std::uint8_t slot, std::uint8_t level, bool safe_zone,
                                             const text_table::TextTable& texts) {
  if (std::holds_alternative<dialog::Shop>(dialog) || std::holds_alternative<dialog::Warehouse>(dialog) ||
      std::holds_alternative<dialog::SquareEntry>(dialog) || std::holds_alternative<dialog::CastleEntry>(dialog) ||
      trade_open())
    return no_action;
  if (safe_zone) {
    fortress_question = 1;
    // The action carries only the level, so the slot has to be remembered here beside the raised
    // question mark.
    fortress_slot = slot;
    return InterfaceAction::make(action::ask_fortress_time, level);
  }
  // A question already on screen is kept, since replacing it would lose whatever it was asking.
  if (!question) question = Question{{{std::string{texts.get(2330)}}, 0, msg_box::held::none}, question::Notice{}};
  return no_action;
}

// The order of the blocks is the order of priority. Each one that takes the input returns, so
// moving a block changes which of two places wins a press, and a block that falls through lets the
// later ones try.
InterfaceAction Interface::click(const FrameInput& in, std::array<float, 2> screen,
                                 std::span<const SlotItem> inventory, const items::ItemTable& table,
                                 const HudStatus& hud, const text_table::TextTable& texts) {
  const auto mouse = interface_mouse(in, screen);
  if (!mouse) return no_action;
  const auto m = *mouse;

  if (carry_check == carry_check::drop) {
    carry_check = carry_check::idle;
    carry.clear();
  } else if (carry_check == carry_check::pending) {
    // After a move is sent, the hand waits here and the frame's other input is ignored. With a
    // move from slot 20 to 30, frames end here while slot 20 still holds the same record; once it
    // changes, the hand is emptied and this same frame goes on.
    if (flags.inventory && carry_valid(inventory)) return no_action;
    carry_check = carry_check::idle;
    carry.clear();
  }
  if (carry.carrying()) {
    const bool valid = carry_valid(inventory);
    // Letting go only forgets the carried record. The item never left its list, so no action is
    // needed to put it back.
    if (!flags.inventory || !valid || in.has_key(UiKeyKind::Escape)) carry.clear();
  }
  // Taken after the clean-up above and before any window can touch the hand, because finish needs
  // the state this frame's input started from.
  const carry::Carry before = carry;
  const bool was_valid = carry_valid(inventory);

  const auto finish = [&](InterfaceAction a) {
    if (is_item_move(a.kind()) && before.carrying()) {
      // A window may have emptied the hand when it accepted the drop. Putting the item back and
      // marking it pending keeps it shown in hand until the list shows the move.
      carry = before;
      carry_check = carry_check::pending;
    }
    if (!before.carrying() && carry.carrying()) sounds.push_back(sound_item);
    if (before.carrying() && a == no_action && !carry.carrying() && was_valid) sounds.push_back(sound_item);
    if (a.kind() == action::use_item) {
      if (const auto* s = find_slot(inventory, a.byte1()); s && s->item.group == 14 && s->item.index <= 9)
        sounds.push_back(s->item.index == 0 ? 33 : 32);
    }
    return a;
  };

  auto* shop = std::get_if<dialog::Shop>(&dialog);
  // The sell question is about the item in hand, so it can't outlive it.
  if (!carry.carrying() && shop) shop->confirm_sell = false;
  // A press already used this frame ends everything, letter keys included.
  if (in.left_pressed && press_used) return no_action;

  const auto* trainer = std::get_if<dialog::Trainer>(&dialog);
  const bool self_repair_dialog = std::holds_alternative<std::monostate>(dialog) ||
                                  std::holds_alternative<dialog::Harmony>(dialog) ||
                                  std::holds_alternative<dialog::GuildMaster>(dialog) || (trainer && trainer->page != 2);
  // Level 50 with the inventory open and no dialog gives 1; level 49, or a trainer on page 2,
  // gives 0. The repair button, repair_at and the tooltip all read this value.
  repair_possible = flags.inventory && hud.level > 49 && self_repair_dialog ? 1 : 0;

  const auto* trade = std::get_if<dialog::Trade>(&dialog);
  const auto* master = std::get_if<dialog::GuildMaster>(&dialog);
  // Letters typed into a field are never keys: not while it has the
  // keyboard, nor in the frame the chat bar opened or closed.
  const bool typing = keys_typed || text_field_focused();
  if (!typing) {
    if (shop && shop->repair_allowed && !carry.carrying()) {
      shop::ShopWindow::key(*shop, repair_mode, has_letter(in, U'B'), has_letter(in, U'R'));
    } else if ((std::holds_alternative<std::monostate>(dialog) || trainer ||
                std::holds_alternative<dialog::Harmony>(dialog) ||
                std::holds_alternative<dialog::CastleEntry>(dialog) || master) &&
               has_letter(in, U'R') && flags.inventory && hud.level >= 50) {
      // Drawing raises the mode to 2 while it shows a repair tooltip, so this tests for non-zero:
      // both 1 and 2 switch off, 0 switches on.
      repair_mode = repair_mode ? 0 : 1;
    }
  }

  const float inv_x = inventory_x(flags);
  if (in.left_pressed && repair_possible) {
    // The button moves with the inventory: 48 to the right of it when that stands at 260, and at
    // 498 for its other places.
    const float bx = inv_x == 260 ? 308 : 498;
    if (in_box(m, bx, 395, bx + 24, 419)) {
      repair_mode = repair_mode ? 0 : 1;
      return finish(no_action);
    }
  }

  std::optional<std::size_t> quick_slot;
  if (!master && !typing) {
    static constexpr std::array<char32_t, 3> letters{U'Q', U'W', U'E'};
    // With several letters down the first in the row wins: Q is slot 0, W slot 1, E slot 2.
    for (std::size_t i = 0; i < letters.size() && !quick_slot; ++i)
      if (has_letter(in, letters[i])) quick_slot = i;
  }
  // Half-open cells: the far edge of a slot is outside it.
  if (!quick_slot && in.right_pressed) {
    static constexpr std::array<float, 3> xs{208, 239, 270};
    for (std::size_t i = 0; i < xs.size(); ++i)
      if (in_half_open(m, xs[i], 452, xs[i] + 20, 472)) quick_slot = i;
  }
  if (quick_slot) {
    if (trade || std::holds_alternative<dialog::Warehouse>(dialog)) {
      push_text(474);
      return finish(no_action);
    }
    const auto& q = quick[*quick_slot];
    // Takes the first record found with the stored code and level. With none left the frame is not
    // over, and the press may still reach the blocks below.
    if (const auto use = find_quick_item(inventory, q.code, q.level); !use.empty())
      return finish(InterfaceAction::make(action::use_item, use.front().slot));
  }

  if (in.left_pressed && flags.character && hud.points > 0 && within(m[0], 575, 599)) {
    static constexpr std::array<float, 5> rows{115, 175, 235, 295, 355};
    for (std::uint8_t stat = 0; stat < rows.size(); ++stat) {
      // The fifth row belongs to hero class 4 alone. It is the last one, so leaving the loop skips
      // nothing else.
      if (stat == 4 && hud.hero_class != 4) break;
      if (within(m[1], rows[stat], rows[stat] + 24)) return finish(InterfaceAction::make(action::add_point, stat));
    }
  }

  // Money entry also reads keys, so it runs without a mouse press. No action from it means the
  // entry made no offer yet, and the press goes on.
  if (auto* t = std::get_if<dialog::Trade>(&dialog); t && t->money_entry) {
    const auto offer = trade::TradeWindow::money_input(*t, in, hero_money);
    if (offer != no_action) return finish(offer);
  }

  if (in.left_pressed) {
    if (trade_request) {
      const bool yes = in_half_open(m, 234, 98, 304, 119);
      if (yes || in_half_open(m, 334, 98, 404, 119)) {
        // Moving from an optional leaves it engaged, so without the reset the request would still
        // count as open.
        trade_answered = std::move(trade_request);
        trade_request.reset();
        sounds.push_back(sound_click);
        return finish(InterfaceAction::make(action::answer_trade, yes ? 1 : 0));
      }
      // While the request is open a press outside both buttons is swallowed, so it can't reach the
      // windows beneath.
      return finish(no_action);
    }
    if (auto* t = std::get_if<dialog::Trade>(&dialog)) {
      const auto [answer, mark] = trade::TradeWindow::click(*t, carry, m[0], m[1], table);
      if (mark != trade::mark::elsewhere) {
        if (mark == trade::mark::button) sounds.push_back(sound_click);
        return finish(answer);
      }
    }
    if (result_box) {
      // The button's height depends on the form: y 320 to 341 for form 2, y 190 to 211 for the
      // others.
      const float y = result_box->form() == 2 ? 320 : 190;
      if (in_box(m, 284, y, 354, y + 21)) {
        result_box.reset();
        sounds.push_back(sound_click);
      }
      return finish(no_action);
    }
    if (fortress_answer) {
      const auto answer = msg_box::question_answer(msg_box::TextBoxForm::Rows4, m[0], m[1]);
      if (answer != msg_box::answer::neither) {
        // The slot is copied out first, because the reset destroys the answer that holds it.
        const auto slot = fortress_answer->slot;
        fortress_answer.reset();
        box_closed = 1;
        sounds.push_back(sound_click);
        if (answer == msg_box::answer::yes) return finish(InterfaceAction::make(action::enter_fortress, slot));
      }
      return finish(no_action);
    }
    if (!std::holds_alternative<std::monostate>(run_box)) {
      if (in_box(m, 284, 200, 354, 221)) {
        run_box = std::monostate{};
        sounds.push_back(sound_click);
      }
      return finish(no_action);
    }
    if (std::holds_alternative<dialog::SquareEntry>(dialog) || std::holds_alternative<dialog::CastleEntry>(dialog)) {
      const bool square = std::holds_alternative<dialog::SquareEntry>(dialog);
      const auto entry = (square ? click_square_entry : click_castle_entry)(m, carry.carrying(), hud.hero_class,
                                                                              hud.level, inventory);
      if (entry.kind == entry_click::enter)
        return finish(InterfaceAction::make(square ? action::enter_square : action::enter_castle, entry.level,
                                            entry.slot));
      if (entry.kind == entry_click::message) {
        run_box = entry.text;
        // In the square's window every message but 677 also closes the inventory; the castle's
        // messages leave it open.
        if (square && entry.text != 677) flags.inventory = 0;
        return finish(no_action);
      }
      if (entry.kind == entry_click::busy) return finish(no_action);
    }
    if (auto* t = std::get_if<dialog::Trainer>(&dialog)) {
      const auto code = t->click(m[0], m[1], carry, inventory, hero_money, table);
      if (code != trainer::code::not_here) return finish(trainer_click_result(InterfaceAction{code}));
    }
    if (auto* h = std::get_if<dialog::Harmony>(&dialog); h && in_half_open(m, 327, 320, 376, 336)) {
      auto e = h->execute(texts, clock);
      if (e.refusal) message_queue.push_back({std::move(e.refusal->text), e.refusal->kind});
      if (e.handled) return finish(InterfaceAction{e.action});
    }
    if (auto* c = std::get_if<dialog::Chaos>(&dialog)) {
      const auto& recipes = textures.chaos.recipes;
      chaos::ChaosClick r;
      // The confirm box comes before the kind menu and the menu before the mix window, so one
      // press reaches only the topmost. An unhandled press gets a second chance at the box's cells
      // further down.
      if (c->confirm_open) r = c->click_buttons(m[0], m[1], recipes);
      else if (c->menu_open) r = c->click_kind_menu(m[0], m[1], recipes, table);
      else r = c->click_mix(m[0], m[1], recipes, table, texts, {hero_money, hud.level, inventory, carry.carrying()});
      if (r.sound) sounds.push_back(sound_click);
      if (r.refusal) message_queue.push_back({std::move(*r.refusal), 2});
      if (r.handled) return finish(InterfaceAction{r.action});
    }
    if (shop) {
      std::optional<std::uint64_t> message;
      const auto answer = shop::ShopWindow::click(*shop, repair_mode, carry, m[0], m[1], table, message);
      if (message) message_queue.push_back({std::string{texts.get(*message)}, 1});
      // A window's no_action still ends the frame; only not_on_window lets the press travel on to
      // the inventory.
      if (answer != not_on_window) return finish(answer);
    }
    if (const auto* w = std::get_if<dialog::Warehouse>(&dialog)) {
      const auto answer = warehouse::WarehouseWindow::click(*w, carry, m[0], m[1], table);
      if (answer != not_on_window) return finish(answer);
    }
    if (const auto* c = std::get_if<dialog::Chaos>(&dialog)) {
      const auto code = c->click_box(m[0], m[1], carry, table);
      if (code != action::not_here) return finish(InterfaceAction{code});
    }
    if (auto* h = std::get_if<dialog::Harmony>(&dialog)) {
      const auto code = h->click_box(carry, m[0], m[1], table, clock);
      if (code != action::not_here) return finish(InterfaceAction{code});
    }
    if (flags.inventory && m[0] >= inv_x && m[0] < inv_x + 190 && m[1] < 433) {
      if (carry.source >= carry::source::warehouse && carry.source <= carry::source::trade) {
        // The table is indexed by source minus 1, so its order must follow the source numbers: 1
        // gives take_warehouse, 4 gives trade_take. Chaos and harmony boxes share one source and
        // so one action.
        static constexpr std::array<std::uint8_t, 4> kinds{action::take_warehouse, action::chaos_take,
                                                           action::pet_take, action::trade_take};
        const auto kind = kinds[carry.source - 1];
        if (const auto move = carry.put_in_bag(inv_x, m[0], m[1], inventory, table))
          return finish(InterfaceAction::make(kind, move->from, move->to));
        return finish(no_action);
      }
      // In repair mode a press on an item mends it instead of picking it up. With an item already
      // in hand the normal handling stays in force.
      if (!carry.carrying() && repair_mode) return finish(repair_at(inv_x, m, inventory, table));
      const items::HeroNeeds needs{hud.level,       hud.strength, hud.agility, hud.vitality,
                                   hud.energy,      hud.command,  hud.hero_class, hud.tier};
      const auto click = inventory::InventoryWindow::click(carry, inv_x, m[0], m[1], inventory, table, needs);
      if (const auto* mv = std::get_if<inventory::inventory_click::Move>(&click))
        return finish(InterfaceAction::make(action::move_item, mv->from, mv->to));
      if (const auto* j = std::get_if<inventory::inventory_click::Jewel>(&click))
        return finish(InterfaceAction::make(action::jewel, j->jewel, j->target));
      return finish(no_action);
    }
    // The press landed on nothing, so a carried item goes back to its place without an action, and
    // finish plays the item sound for it.
    carry.clear();
    return finish(no_action);
  }

  if (in.right_pressed && flags.inventory && !carry.carrying() && !repair_mode &&
      in_box(m, inv_x + 15, 200, inv_x + 175, 360)) {
    if (const auto hit = inventory::InventoryWindow::item_at(inv_x, m[0], m[1], inventory, table)) {
      if (const auto* s = find_slot(inventory, hit->slot)) {
        // The item with code 6685 is not used directly: it first asks for the fortress time.
        if (code_of(s->item) == 13 * 512 + 29)
          return finish(ask_fortress_time(s->slot, s->item.level, hud.safe_zone, texts));
        return finish(InterfaceAction::make(action::use_item, s->slot));
      }
    }
  }
  return finish(no_action);
}

}  // namespace zarn_3d::ui::interface
