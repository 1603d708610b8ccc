// The frame's last step: the whole 2D interface into the draw list, later
// pieces over earlier ones. `Interface::draw` is the one list of steps, in
// order; each step is drawn from that one place: the queues drained into
// the chat, the windows, the bar, the one item-model pass, the tooltip, the
// dialogs' overlays, the boxes, the game menu and the options window.

#include <zarn_3d/app/ui/interface/interface.hpp>

#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/app/ui/interface/dialog_tooltip.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>
#include <zarn_3d/app/ui/interface/items/tooltip.hpp>
#include <zarn_3d/app/ui/sys_menu.hpp>

#include "interface_internal.hpp"

namespace zarn_3d::ui::interface {

using namespace detail;

namespace {

// The list without the record carried out of it, into storage kept from
// frame to frame; the list itself when nothing was taken from it.
std::span<const SlotItem> without_carried(const carry::Carry& carry, std::uint8_t source,
                                          std::span<const SlotItem> items, std::vector<SlotItem>& out) {
  // The result views either the caller's list or the scratch vector, so both must outlive it.
  // Refilling the vector for something else changes what an earlier result shows.
  if (carry.source != source) return items;
  out.clear();
  for (const auto& s : items)
    if (s.slot != carry.item.slot) out.push_back(s);
  return out;
}

}  // namespace

// Chooses the list by the kind of dialog and hides the carried record only if it came from that
// list. Chaos and harmony boxes share one source number. The result may view scratch_.box, which
// the next call fills again, so a caller must not keep it across a change of carry or dialog.
// Dialogs without items give an empty list.
std::span<const SlotItem> Interface::dialog_items_shown() {
  auto& out = scratch_.box;
  return std::visit(
      [&](const auto& d) -> std::span<const SlotItem> {
        using D = std::decay_t<decltype(d)>;
        // Shop items are bought, never picked up.
        if constexpr (std::is_same_v<D, dialog::Shop>) return d.items;
        else if constexpr (std::is_same_v<D, dialog::Warehouse>)
          return without_carried(carry, carry::source::warehouse, d.items, out);
        else if constexpr (std::is_same_v<D, dialog::Chaos> || std::is_same_v<D, dialog::Harmony>)
          return without_carried(carry, carry::source::chaos, d.box, out);
        else if constexpr (std::is_same_v<D, dialog::Trainer>)
          return without_carried(carry, carry::source::trainer, d.box, out);
        else if constexpr (std::is_same_v<D, dialog::Trade>)
          return without_carried(carry, carry::source::trade, d.own, out);
        else
          return {};
      },
      dialog);
}

// Empties the three queues into the chat: failures first, then messages, then whispers. Order is
// kept within a queue but not between them, so a whisper queued before a failure still appears
// after it. Clearing at the end is what makes each line appear once.
void Interface::drain_queues(const text_table::TextTable& texts, std::string_view hero_name, text::Fonts& fonts,
                             float screen_width) {
  const auto font = chat::font_context(fonts, screen_width);
  for (const auto n : text_queue) chat::add_chat_line(chat, {}, texts.get(n), ChatKind::Failure, font);
  for (const auto& m : message_queue) chat::add_chat_line(chat, {}, m.text, chat::chat_kind_of(m.kind), font);
  // Whispers are written under the hero's own name, while the lines of the other two queues have
  // none.
  for (const auto& w : whisper_queue) chat::add_chat_line(chat, hero_name, w, ChatKind::Whisper, font);
  text_queue.clear();
  message_queue.clear();
  whisper_queue.clear();
}

// Drawing also changes state: it sets the clock, empties the queues, moves repair_mode between 1
// and 2 and refills the scratch storage. It must run once per frame, after the clicks, whose
// results it shows.
void Interface::draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                     const FrameInput& in, std::array<float, 2> screen, const HudStatus& hud,
                     std::span<const SlotItem> inventory, std::uint32_t money, const items::ItemTable& table,
                     std::string_view hero_name, float now, item_models::ItemModelDrawer* models,
                     const HeroSkills& hero_skills) {
  // 1. The clock the clicks read; the harmony window's messages age by it.
  clock = now;
  // This comes before the mouse test below, so the messages age even in a frame that draws
  // nothing.
  if (auto* h = std::get_if<dialog::Harmony>(&dialog)) h->update(now);
  const auto mouse = interface_mouse(in, screen);
  // Without a mouse position nothing is drawn, and queued lines stay in their queues for a later
  // frame.
  if (!mouse) return;
  const auto m = *mouse;

  // 2. The bag, and the open dialog's items, without the carried record.
  const auto bag = without_carried(carry, carry::source::inventory, inventory, scratch_.shown);
  // May view scratch_.box, which the item-model step fills again. The contents stay the same only
  // because nothing in between changes the hand or the dialog.
  const auto box = dialog_items_shown();

  // 3. The queued lines into the chat.
  if (!text_queue.empty() || !message_queue.empty() || !whisper_queue.empty())
    drain_queues(texts, hero_name, fonts, screen[0]);

  // 4. The party members' life over their heads.
  for (const auto& o : overhead) party::PartyWindow::draw_overhead_hp(list, fonts, o.x, o.y, o.life_tenths, m[0], m[1]);

  // 5. The chat.
  draw_chat_history(fonts, list);

  // 6. The party window, or the compact list left of the side windows.
  if (flags.party)
    party::PartyWindow::draw(textures.exit_box, list, fonts, texts, {textures.side_frame.top, textures.side_frame.bottom},
                             party, own_name, m[0], m[1], in.left_down);
  else
    party::PartyWindow::draw_member_list(textures.exit_box, list, fonts, party, free_width(flags), m[0], m[1]);

  // 7. The character window with its totals.
  if (flags.character) {
    CharacterWindow::Draw args;
    args.frame_upper = textures.window_frame.upper;
    args.frame_lower = textures.window_frame.lower;
    args.level = &textures.level;
    args.hud = &hud;
    // Counts the full inventory, not the bag without the carried record, so picking up a worn item
    // doesn't change the totals while it is in hand.
    args.totals = character_totals(table, hud, inventory);
    args.name = hero_name;
    args.mouse = m;
    args.left_held = in.left_down;
    args.clock_ms = now;
    CharacterWindow::draw(list, fonts, texts, args);
  }

  // 8. The inventory, with the drop preview of a carried item.
  if (flags.inventory) {
    inventory::InventoryDraw args;
    args.x = inventory_x(flags);
    args.mouse = m;
    // The shortened list leaves the carried item's place empty; the item itself goes in separately
    // as the carried one.
    args.inventory = bag;
    args.money = money;
    args.hero_level = hud.level;
    args.hero_class = hud.hero_class;
    args.trade_open = trade_open();
    args.repair_mode = repair_mode != 0;
    args.carried = carry.view();
    // The highlight judges the carried item against the hero's level, stats and class, so it has
    // nothing to work on with an empty hand.
    if (args.carried)
      args.highlight = inventory::equipment_highlight(
          table, args.x, m[0], m[1], args.carried->item,
          {hud.level, hud.strength, hud.agility, hud.vitality, hud.energy, hud.command, hud.hero_class, hud.tier});
    textures.inventory.draw(list, fonts, texts, textures.side_frame, table, args);
  }

  // 9. The guild window.
  if (flags.guild)
    guild::GuildWindow::draw(textures.guild, list, fonts, texts, guild_view, guild ? &*guild : nullptr, m[0], m[1]);

  // 10. The open NPC dialog.
  draw_dialog(list, fonts, texts, in, m, hud, inventory, box, money, table, hero_name, now);

  // 11. The bar's frame, the chat bar, the experience and AG gauges.
  const auto& hud_set = textures.hud;
  // The bar is drawn in two parts around the item models. The frame goes under the models of the
  // quick items, while the buttons and the item counts of draw_main come after them and stay
  // readable.
  hud_set.draw_frame(list);
  draw_chat_bar(fonts, list, now);
  hud_set.draw_experience(fonts, texts, list, m, hud);
  hud_set.draw_ag_gauge(fonts, texts, list, m, hud);

  // 12. The item models, in one pass.
  if (models) draw_item_models(*models, list, m, bag, inventory, table, now);

  // 13. The bar with its buttons and the skill in hand, then the SD gauge.
  const HudWindows windows{flags.party, flags.character, flags.inventory, flags.move_list, flags.guild};
  // The counts use the full inventory, so a stack held in hand is still counted. The skill picture
  // is passed as a callback, which lets draw_main place it among its own pieces.
  hud_set.draw_main(fonts, texts, list, m, hud, windows, quick_item_counts(quick, inventory),
                    [&](gfx::DrawList& l) { skill_bar::SkillBar::draw_current(skill_bar, l, hero_skills, skills); });
  hud_set.draw_sd_gauge(fonts, texts, list, m, hud);

  // 14. The tooltip of the item under the mouse, while nothing is carried.
  if (repair_mode > 1) repair_mode = 1;
  // The line above has just lowered the mode to 1, and only a repair tooltip raises it to 2 again.
  // So after this step 2 means such a tooltip was shown this frame.
  if (!carry.carrying()) draw_tooltip(list, fonts, texts, m, screen, hud, bag, table);

  // 15, 16. The notices and the move list.
  draw_notices(fonts, list);
  if (flags.move_list)
    move_list.draw(list, fonts, texts, m, HeroSummary::build(hud.level, hud.hero_class, money, inventory));

  // 17. What the dialog shows over everything of its own.
  draw_dialog_overlay(list, fonts, texts, m);

  // 18. The trade request and the party invitation.
  const auto& boxes = textures.boxes;
  if (trade_request) msg_box::draw_trade_request(boxes, list, fonts, texts, *trade_request, m);
  if (party_invitation) draw_party_invite(list, fonts, texts, boxes, *party_invitation, m);

  // 19. The question box.
  if (question) question->box.draw(textures.frames, list, fonts, texts, m);

  // 20. The fortress run's answer.
  if (fortress_answer)
    msg_box::draw_text_box(boxes, list, fonts, msg_box::center_message_lines(fortress_answer->lines), m,
                           msg_box::TextBoxForm::Rows4);

  // 21. The run box.
  if (!std::holds_alternative<std::monostate>(run_box)) {
    // The box holds either a text number or a ready string, and the empty case was ruled out
    // above. A further kind of content would make the std::get of the string throw, so it needs
    // its own branch here.
    const std::string_view text = std::holds_alternative<std::uint64_t>(run_box)
                                      ? texts.get(std::get<std::uint64_t>(run_box))
                                      : std::string_view{std::get<std::string>(run_box)};
    msg_box::draw_lines(boxes, list, fonts, msg_box::wrap_text(text, 7, 50), m);
  }

  // 22. The result box of the last event run.
  if (result_box)
    msg_box::draw_run_result(boxes, list, fonts, result_box->form(), result_box->lines(texts, hero_name), m);

  // 23. The world game menu.
  if (game_menu) ::zarn_3d::ui::game_menu::draw(list, fonts, texts, boxes.box, m);

  // 24. The options window.
  if (options_page != options::page::closed)
    options::OptionsWindow::draw(list, fonts, texts, boxes.box, options_page, options, m);
}

// Draws the window of the one dialog that is open, or nothing when none is. It gets two lists: the
// inventory with every record, and box, the dialog's own items without the one in hand.
void Interface::draw_dialog(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                            const FrameInput& in, std::array<float, 2> m, const HudStatus& hud,
                            std::span<const SlotItem> inventory, std::span<const SlotItem> box, std::uint32_t money,
                            const items::ItemTable& table, std::string_view hero_name, float now) {
  const auto carried = carry.view();
  const auto& cells = textures.inventory.textures.cells;
  const auto& frame = textures.window_frame;
  if (const auto* s = std::get_if<dialog::Shop>(&dialog)) {
    // Adding up the repair cost is skipped where the shop doesn't repair, and 0 is passed instead.
    // The sum covers the full inventory, so a carried item is still charged.
    const auto cost = s->repair_allowed ? items::tooltip::repair_all_cost(table, inventory, 0) : 0;
    textures.shop.draw(list, fonts, texts, frame, cells, table, *s, {m, carried, repair_mode != 0, cost, in.left_pressed});
  } else if (const auto* h = std::get_if<dialog::Harmony>(&dialog)) {
    harmony::HarmonyDraw args;
    args.mouse = m;
    args.left_held = in.left_down;
    args.carried = carried;
    args.box = box;
    harmony::draw(*h, list, fonts, texts, textures.harmony, frame, cells, table, harmony_table, args);
  } else if (const auto* c = std::get_if<dialog::Chaos>(&dialog)) {
    chaos::ChaosDraw args;
    args.mouse = m;
    args.left_held = in.left_down;
    args.carried = carried;
    args.box = box;
    // The cache belongs to the interface's scratch storage, not to these arguments, so what the
    // window keeps in it lasts from one frame to the next.
    args.cache = &scratch_.chaos;
    chaos::draw(*c, list, fonts, texts, textures.chaos, frame, cells, table, args);
  } else if (const auto* t = std::get_if<dialog::Trainer>(&dialog)) {
    trainer::TrainerDraw args;
    args.mouse = m;
    args.left_held = in.left_down;
    args.hero_name = hero_name;
    args.money = money;
    // The trainer window sees the whole inventory but only the shortened box, so an item taken
    // from the bag into the hand doesn't vanish from what it looks up.
    args.inventory = inventory;
    args.carried = carried;
    args.box = box;
    trainer::draw(*t, list, fonts, texts, textures.trainer, textures.boxes, frame, cells, table, args);
  } else if (const auto* g = std::get_if<dialog::GuildMaster>(&dialog)) {
    // Two objects feed this window: the guild_master member and the open dialog's record. Only the
    // second goes away when the dialog changes.
    guild_master::GuildMasterWindow::draw(guild_master, list, fonts, texts, *g, m[0], m[1], now);
  } else if (const auto* w = std::get_if<dialog::Warehouse>(&dialog)) {
    textures.warehouse.draw(list, fonts, texts, frame, cells, table, *w, box, {m, in.left_down, carried, hud.level});
  } else if (std::holds_alternative<dialog::SquareEntry>(dialog)) {
    // Both entry windows are told whether the hand is full, the same fact their click handlers
    // receive, so the picture and the click can agree.
    draw_square_entry(list, fonts, texts, frame, textures.boxes.box, m, carry.carrying(), hud.hero_class);
  } else if (std::holds_alternative<dialog::CastleEntry>(dialog)) {
    draw_castle_entry(list, fonts, texts, frame, textures.boxes.box, m, carry.carrying(), hud.hero_class, hud.level);
  } else if (const auto* t = std::get_if<dialog::Trade>(&dialog)) {
    // Here box is the hero's own side without the carried item; the partner's side is read from
    // the dialog itself.
    textures.trade.draw(list, fonts, texts, frame, cells, table, *t, {m, in.left_down, carried, hero_name, now, box});
  }
}

// Draws all item models of the frame in one go: inventory, dialog, hand and quick slots. The order
// is the drawing order, so a new group of models belongs before the carried item if that item is
// to lie over it.
void Interface::draw_item_models(item_models::ItemModelDrawer& models, gfx::DrawList& list,
                                 std::array<float, 2> mouse, std::span<const SlotItem> bag,
                                 std::span<const SlotItem> inventory, const items::ItemTable& table, float now) {
  models.clock = now;
  // Set on every frame and before begin, because the drawer outlives the frame and would otherwise
  // keep the last value. While an item is in hand the models under it don't react to the mouse.
  models.hover_off = carry.carrying();
  models.begin(list, mouse);
  // The shortened bag keeps the carried item from being drawn twice, once in its slot and once in
  // the hand.
  if (flags.inventory) textures.inventory.draw_equipment(models, list, inventory_x(flags), bag, table);
  draw_dialog_item_models(models, list, table);
  if (carry.carrying()) {
    // The number of cells an item covers comes from the table by its group and index, and sets the
    // size it is drawn at in the hand.
    const auto size = grid::item_cell_size(table, carry.item.item.group, carry.item.item.index);
    item_models::draw_item_at_cell(models, list, size, carry.item.item);
  }
  // Takes the full inventory, so a quick slot doesn't go empty when the stack that feeds it is
  // picked up.
  draw_quick_items(models, list, quick, inventory);
}

// Sends the open dialog's items to the grid or box that belongs to it. The grids must be the ones
// tooltip_target searches for the same dialog, or the tooltip would appear beside the wrong item.
void Interface::draw_dialog_item_models(item_models::ItemModelDrawer& drawer, gfx::DrawList& list,
                                        const items::ItemTable& table) {
  // Builds the list again instead of taking it from draw. Hand and dialog haven't changed since,
  // so the outcome is the same list in the same storage.
  const auto box = dialog_items_shown();
  if (std::holds_alternative<dialog::Shop>(dialog) || std::holds_alternative<dialog::Warehouse>(dialog)) {
    // Shop and warehouse share one grid, so a change to its place or size moves both.
    grid::warehouse_grid.draw_items(drawer, list, box, table);
  } else if (const auto* c = std::get_if<dialog::Chaos>(&dialog)) {
    chaos::draw_box(*c, box, drawer, list, table, textures.chaos, random, clock);
  } else if (const auto* t = std::get_if<dialog::Trainer>(&dialog)) {
    trainer::draw_box_items(*t, box, drawer, list, table);
  } else if (std::holds_alternative<dialog::Harmony>(dialog)) {
    harmony::draw_box_items(box, drawer, list, table);
  } else if (const auto* t = std::get_if<dialog::Trade>(&dialog)) {
    // Nothing is ever carried from the partner's side, so its list is drawn whole; only the hero's
    // own side uses the shortened one.
    grid::partner_trade_box.draw_items(drawer, list, t->partner, table);
    grid::own_trade_box.draw_items(drawer, list, box, table);
  }
}

// Finds the item under the mouse, first in the open dialog and then in the inventory. The result
// points into the list it was found in and must be used before that list changes. It also says
// whether the item is a dialog's, which decides if repair costs may be shown.
std::optional<TooltipTarget> tooltip_target(const Interface& ui, std::array<float, 2> m, std::span<const SlotItem> bag,
                                            const items::ItemTable& table) {
  // The open dialog's grid first: its window and the inventory's column do
  // not overlap, so the order only saves a look.
  std::optional<TooltipTarget> out;
  // Once a target is found later looks return at once, so the first hit wins; in a trade the
  // partner's box is therefore searched before the hero's. A hit whose slot has no record counts
  // as no hit.
  const auto look = [&](const grid::ItemGrid& g, std::span<const SlotItem> items, items::tooltip::TooltipPrice p) {
    if (out) return;
    if (const auto h = g.item_at(m[0], m[1], items, table)) {
      if (const auto* found = find_slot(items, h->slot)) out = TooltipTarget{*h, found, p, true};
    }
  };
  using items::tooltip::TooltipPrice;
  if (const auto* shop = std::get_if<dialog::Shop>(&ui.dialog)) {
    // Only shop items are given the buying price; in the other dialogs the lines carry none.
    look(grid::warehouse_grid, shop->items, TooltipPrice::Buy);
  } else if (const auto* w = std::get_if<dialog::Warehouse>(&ui.dialog)) {
    look(grid::warehouse_grid, w->items, TooltipPrice::None);
  } else if (const auto* c = std::get_if<dialog::Chaos>(&ui.dialog)) {
    // The full box is searched, not the shortened one. That works because draw asks for a tooltip
    // only while the hand is empty, when the two lists are equal.
    look(grid::chaos_box, c->box, TooltipPrice::None);
  } else if (const auto* t = std::get_if<dialog::Trainer>(&ui.dialog); t && t->page == 2) {
    // The trainer's box is searched on page 2 alone. On other pages no later branch matches
    // either, and the look goes on in the inventory.
    look(grid::trainer_box, t->box, TooltipPrice::None);
  } else if (const auto* h = std::get_if<dialog::Harmony>(&ui.dialog)) {
    look(grid::harmony_box, h->box, TooltipPrice::None);
  } else if (const auto* t = std::get_if<dialog::Trade>(&ui.dialog)) {
    look(grid::partner_trade_box, t->partner, TooltipPrice::None);
    look(grid::own_trade_box, t->own, TooltipPrice::None);
  }
  if (out) return out;
  const float inv_x = inventory_x(ui.flags);
  // These are the same limits the click uses: with the inventory at 260, x from 260 to just under
  // 450 and y under 433.
  if (!ui.flags.inventory || m[0] < inv_x || m[0] >= inv_x + 190 || m[1] >= 433) return std::nullopt;
  const auto hit = inventory::InventoryWindow::item_at(inv_x, m[0], m[1], bag, table);
  if (!hit) return std::nullopt;
  const auto* found = find_slot(bag, hit->slot);
  if (!found) return std::nullopt;
  return TooltipTarget{*hit, found, TooltipPrice::None, false};
}

// Shows the lines for the item under the mouse and builds them only when something they depend on
// has changed. The lines and tooltip_of belong together: whoever changes one must change the
// other, or an item would show another's text.
void Interface::draw_tooltip(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                             std::array<float, 2> m, std::array<float, 2> screen, const HudStatus& hud,
                             std::span<const SlotItem> shown, const items::ItemTable& table) {
  const auto target = tooltip_target(*this, m, shown, table);
  if (!target) return;
  const auto* s = target->item;
  const auto& hit = target->hit;
  const auto price = target->price;
  const bool from_dialog = target->from_dialog;
  // Repair costs are for the hero's own items only.
  const std::uint8_t repairing = from_dialog ? 0 : repair_mode;
  auto& lines = scratch_.tooltip_lines;
  // A dialog's item is never repaired: its repair byte 255 keeps its lines
  // (a shop's with the price) apart from the same item's in the bag.
  const DrawScratch::TooltipKey key{s->item, from_dialog ? std::uint8_t{255} : repairing, repair_possible, hud};
  // The key holds the item, the repair state and the hero's values, so a new level or a worn item
  // forces a rebuild. The mode in it is 0 or 1, since draw lowers a 2 beforehand; without that the
  // next frame would miss its own lines.
  if (scratch_.tooltip_of == key) {
    // Built for this very item in an earlier frame.
    if (repairing) repair_mode = 2;
  } else if (repairing) {
    auto cost = items::tooltip::repair_cost_lines(s->item, table, texts, repair_possible);
    // The key is emptied before the lines are replaced and set again once they are in place. If
    // there are no cost lines, nothing is drawn, the mode stays at 1 and the next frame asks
    // again.
    scratch_.tooltip_of.reset();
    if (!cost) return;
    lines = std::move(*cost);
    scratch_.tooltip_of = key;
    repair_mode = 2;
  } else {
    const items::tooltip::TooltipSources from{table, sets, texts, skills};
    const items::HeroNeeds needs{hud.level,  hud.strength, hud.agility,    hud.vitality,
                                 hud.energy, hud.command,  hud.hero_class, hud.tier};
    // These lines are judged against the hero's needs, which is why the hero's values are part of
    // the key.
    lines = items::tooltip::item_tooltip_lines(s->item, from, needs, price, 0);
    scratch_.tooltip_of = key;
  }
  // The place depends on the finished lines as well as the item's anchor and the screen, so it is
  // worked out each frame even when the lines are reused.
  const auto at = items::tooltip::tooltip_position(screen[0], screen[1], lines, hit.anchor_x, hit.anchor_y,
                                                   hit.height);
  tooltip::draw_tooltip_lines(fonts, list, lines, at[0], at[1]);
}

// Draws the boxes a dialog opens over itself. It runs after the item models and the tooltip,
// because drawn together with its window these boxes would be covered by the items.
void Interface::draw_dialog_overlay(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                                    std::array<float, 2> m) {
  const auto& boxes = textures.boxes;
  if (const auto* g = std::get_if<dialog::GuildMaster>(&dialog)) {
    // An error of 255 stands for none; any other value is passed on as the message to show.
    if (g->error != 255) msg_box::MessageBox::draw_single(list, fonts, texts, boxes, g->error, m);
  } else if (const auto* c = std::get_if<dialog::Chaos>(&dialog)) {
    if (c->menu_open) chaos::draw_kind_menu(list, fonts, texts, boxes, m);
    // Drawn after the kind menu and so above it, matching the click, which asks the confirm box
    // first.
    if (c->confirm_open)
      msg_box::draw_text_box(boxes, list, fonts, chaos::recipe_box(*c, textures.chaos.recipes, texts), m,
                             msg_box::TextBoxForm::Rows3);
  } else if (const auto* t = std::get_if<dialog::Trade>(&dialog)) {
    trade::draw_hint_box(list, fonts, texts, boxes, *t, m);
  } else if (const auto* s = std::get_if<dialog::Shop>(&dialog); s && s->confirm_sell) {
    // The sell question is made of three texts, 536 to 538, copied into strings because the line
    // builder takes them as one array.
    const std::array<std::string, 3> question{std::string{texts.get(536)}, std::string{texts.get(537)},
                                              std::string{texts.get(538)}};
    auto& lines = scratch_.box_lines;
    // The storage keeps the last frame's lines, and without clearing it the question would grow by
    // another copy every frame.
    lines.clear();
    // Each text is moved out of the temporary list, which ends with the loop, so no string is
    // copied a second time.
    for (auto& l : items::tooltip::info_box_lines(0, question)) lines.push_back({std::move(l.text), l.colour, l.x, l.y});
    msg_box::draw_text_box(boxes, list, fonts, lines, m, msg_box::TextBoxForm::Rows3);
  }
}

}  // namespace zarn_3d::ui::interface
