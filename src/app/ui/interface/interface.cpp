// The interface record: construction, what a world rebuild keeps, opening
// and closing dialogs, the side-window switches, what the world frame hands
// in each frame and the tick.

#include <zarn_3d/app/ui/interface/interface.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_client/forms.hpp>

#include "interface_internal.hpp"

namespace zarn_3d::ui::interface {

using namespace detail;

// ---- actions ----

bool is_item_move(std::uint8_t kind) {
  // Kinds are matched by number, so a new action that moves items counts as something else until
  // it is listed here.
  switch (kind) {
    case 0: case 6: case 7: case 8: case 9: case 10: case 11: case 13: case 14: case 15: case 25: case 26:
      return true;
    default:
      return false;
  }
}

std::string debug_form(InterfaceAction a) {
  return zarn_client::debug::Struct("InterfaceAction")
      .field("kind", a.kind())
      .field("byte1", a.byte1())
      .field("byte2", a.byte2())
      .field("byte3", a.byte3())
      .field("amount", a.amount())
      .finish();
}

// ---- windows ----

float free_width(const WindowFlags& f) {
  // Gives the width left of the open windows. Columns are 190 wide: one open column leaves 450,
  // two leave 260. The move list takes no column and is not considered.
  if (f.party || f.character) return f.inventory ? 260 : 450;
  if (f.inventory) return f.beside ? 260 : 450;
  if (f.beside || f.guild || f.alone) return 450;
  return 640;
}

// The inventory shifts one column left when the party or character window already holds the one at
// 450.
float inventory_x(const WindowFlags& f) { return f.party || f.character ? 260.0f : 450.0f; }

// Keeps the exclusions between windows: party and character replace each other, and guild cannot
// stand with either of them or with the inventory. Closing a window does not bring back what it
// replaced. Flags must be 0 or 1 for the XOR to work as a switch.
void toggle_side_window(WindowFlags& f, SideWindow window) {
  switch (window) {
    case SideWindow::Party:
      f.party ^= 1;
      if (f.party) f.character = f.guild = 0;
      break;
    case SideWindow::Character:
      f.character ^= 1;
      if (f.character) f.party = f.guild = 0;
      break;
    case SideWindow::Inventory:
      f.inventory ^= 1;
      if (f.inventory) f.guild = 0;
      break;
    case SideWindow::MoveList:
      f.move_list ^= 1;
      break;
    case SideWindow::Guild:
      f.guild ^= 1;
      if (f.guild) f.party = f.character = f.inventory = 0;
      break;
  }
}

std::int64_t kind_value(const DialogKind& d) {
  // Trade comes first because it takes two values, 0 and 1, by its notice. The empty variant has
  // index 0 and is turned into -1 so it is not mistaken for a trade.
  if (const auto* t = std::get_if<dialog::Trade>(&d)) return t->notice == 1 ? 1 : 0;
  // The other values are the variant index itself, so changing the order of alternatives in
  // DialogKind changes what window_kind_of returns.
  return static_cast<std::int64_t>(d.index()) == 0 ? -1 : static_cast<std::int64_t>(d.index());
}

std::uint8_t window_kind_of(std::int64_t kind) {
  // Entries 0 through 7 serve kinds 2 through 9 and the last entry serves both trade values.
  // Different dialogs can share a result: kinds 4 and 6 both give 2.
  static constexpr std::array<std::uint8_t, 9> table{0, 1, 2, 3, 2, 4, 4, 6, 5};
  if (kind == 0 || kind == 1) return table[8];
  if (kind >= 2 && kind <= 9) return table[static_cast<std::size_t>(kind - 2)];
  return window_kind::none;
}

// Each limit belongs to the larger size: 719 gives 12 and 720 gives 13.
std::uint32_t ui_text_size(float width) { return width < 720 ? 12 : width < 912 ? 13 : width < 1152 ? 14 : 15; }

std::optional<std::array<float, 2>> interface_mouse(const FrameInput& in, std::array<float, 2> screen) {
  // Written as a negated test so that a NaN size is refused along with sizes below 1, before the
  // divisions below.
  if (!(screen[0] >= 1 && screen[1] >= 1)) return std::nullopt;
  // Scales window pixels to the 640 by 480 interface: x 960 on a 1280 wide screen becomes 480.
  return std::array<float, 2>{std::floor(in.mouse[0] * 640 / screen[0]), std::floor(in.mouse[1] * 480 / screen[1])};
}

std::vector<SlotItem> items_except_slot(std::span<const SlotItem> list, std::uint8_t slot) {
  std::vector<SlotItem> out;
  out.reserve(list.size());
  for (const auto& s : list)
    if (s.slot != slot) out.push_back(s);
  return out;
}

// ---- construction ----

Interface Interface::create(texture::TextureContext ctx) {
  // Lives until the function returns, so all the loads below happen within its scope.
  texture::KeepScope keep(ctx.cache);
  Interface ui;
  ui.textures.hud = Hud::load(ctx);
  ui.chat_bar = chat::load(ctx);
  ui.textures.window_frame = msg_box::WindowFrame::load(ctx);
  // Shares two pictures of the window frame, so the frame has to be loaded before this line.
  ui.textures.side_frame = {ui.textures.window_frame.upper, ui.textures.window_frame.lower};
  ui.textures.inventory = inventory::InventoryWindow::load(ctx);
  ui.textures.level = LevelSet::load(ctx);
  ui.skills = skills::SkillTable::load(ctx.data);
  ui.sets = items::sets::load_tables(ctx.data);
  ui.skill_bar = skill_bar::SkillBar::load(ctx);
  ui.textures.shop = shop::ShopWindow::load(ctx);
  ui.textures.warehouse = warehouse::WarehouseWindow::load(ctx);
  ui.textures.chaos = chaos::ChaosResources::load(ctx);
  ui.textures.trainer = trainer::TrainerTextures::load(ctx);
  ui.textures.harmony = harmony::HarmonyTextures::load(ctx);
  ui.guild_master = guild_master::GuildMasterWindow::load(ctx);
  ui.textures.trade = trade::TradeWindow::load(ctx);
  ui.textures.exit_box = load_exit_box(ctx);
  ui.textures.guild = guild::GuildWindow::load(ctx);
  ui.textures.frames = msg_box::FrameSet::load(ctx);
  ui.textures.boxes = msg_box::BoxSet::load(ctx);
  ui.move_list = move_list::load_move_list(ctx.data);
  return ui;
}

// Hands over what outlives a world rebuild; restore_kept puts it into the new interface. Dialog,
// window flags and the carried item are not part of it.
KeptInterface Interface::take_kept() {
  KeptInterface k{std::move(chat),
                  std::move(notices),
                  std::move(result_box),
                  static_cast<std::uint32_t>(skill_bar.selected),
                  skill_bar.restore_pending,
                  skill_bar.restore_skill,
                  minimap.shown,
                  minimap.left};
  // Moving from an object does not promise to leave it empty, so the three moved members are
  // cleared explicitly.
  result_box.reset();
  chat.clear();
  notices = {};
  return k;
}

void Interface::restore_kept(KeptInterface kept) {
  chat = std::move(kept.chat);
  notices = std::move(kept.notices);
  result_box = std::move(kept.result_box);
  skill_bar.selected = kept.skill_hand;
  skill_bar.restore_pending = kept.restore_pending;
  skill_bar.restore_skill = kept.restore_skill;
  minimap.shown = kept.minimap_shown;
  minimap.left = kept.minimap_left;
}

// ---- dialogs ----

namespace {
// Beside opens the inventory together with the dialog, Nothing leaves every window flag off, and
// Alone marks the dialog as the sole window.
enum class Layout { Beside, Nothing, Alone };

// Common path for starting a dialog. Any dialog already open is overwritten without its window
// kind being reported, so a caller that needs the kind must close it first.
void open(Interface& ui, DialogKind next, Layout layout, bool with_sounds) {
  ui.carry.clear();
  // Closes every side window, the move list included, before the layout sets its own flags.
  ui.flags = {};
  if (layout == Layout::Beside) ui.flags.inventory = ui.flags.beside = 1;
  if (layout == Layout::Alone) ui.flags.alone = 1;
  ui.dialog = std::move(next);
  if (with_sounds) ui.sounds.insert(ui.sounds.end(), {sound_click, sound_open});
}

// Leaves the inventory flag alone, so an inventory opened with the dialog stays on screen.
void end_dialog(Interface& ui) {
  ui.flags.beside = ui.flags.alone = 0;
  ui.dialog = std::monostate{};
  // Drops the carried item for sources 1 through 254; a carry with source 0 or 255 survives the
  // closing.
  if (ui.carry.source >= 1 && ui.carry.source <= 254) ui.carry.clear();
}
}  // namespace

void Interface::open_shop(std::vector<SlotItem> items, std::uint16_t npc, std::uint16_t monster_class) {
  dialog::Shop s;
  s.items = std::move(items);
  s.npc = npc;
  // Repair is offered by these three classes only; any other opens a shop without it.
  s.repair_allowed = monster_class == 243 || monster_class == 246 || monster_class == 251;
  open(*this, std::move(s), Layout::Beside, true);
}
// Starts without items; set_warehouse_items fills the window when the contents come.
void Interface::open_warehouse(std::uint16_t npc) { open(*this, dialog::Warehouse{{}, 0, npc}, Layout::Beside, true); }
void Interface::open_chaos(std::uint16_t npc, mix::check::MixCheck check) {
  open(*this, chaos::ChaosWindow::open(npc, check), Layout::Beside, true);
}
// Checks recipe group 0 against no items at all, giving the result that describes an empty box.
mix::check::MixCheck Interface::empty_chaos_check(const items::ItemTable& table) const {
  return mix::check::check_recipe(chaos::ChaosWindow::recipes_of(textures.chaos.recipes, 0), {}, table);
}
void Interface::open_trainer(std::uint16_t npc) {
  dialog::Trainer t;
  t.npc = npc;
  open(*this, std::move(t), Layout::Nothing, true);
}
void Interface::open_harmony(std::uint16_t npc, std::uint64_t packed) {
  dialog::Harmony h;
  h.npc = npc;
  // The lowest byte is the step and the following bytes fill request_bytes in order: 0x030201
  // gives step 1, then 2, then 3.
  h.step = static_cast<std::uint8_t>(packed);
  for (std::size_t i = 0; i < h.request_bytes.size(); ++i)
    h.request_bytes[i] = static_cast<std::uint8_t>(packed >> (8 * (i + 1)));
  open(*this, std::move(h), Layout::Beside, true);
}
void Interface::open_square_entry() { open(*this, dialog::SquareEntry{}, Layout::Beside, true); }
void Interface::open_castle_entry() { open(*this, dialog::CastleEntry{}, Layout::Beside, true); }
void Interface::open_guild_master() { open(*this, dialog::GuildMaster{}, Layout::Alone, false); }

// Closes on the player's wish and returns the window kind that was closed, or none if nothing was.
// It can refuse, unlike drop_dialog.
std::uint8_t Interface::close_dialog() {
  if (auto* t = std::get_if<dialog::Trade>(&dialog)) {
    // The trade ends when the server's snapshot goes; ask once.
    if (t->cancel_sent) return window_kind::none;
    // The dialog stays open after this; sync_trade removes it once the snapshot is gone.
    t->cancel_sent = 1;
    return window_kind::trade;
  }
  // A trainer with items still in its box stays open, and the player gets a text instead.
  if (const auto* t = std::get_if<dialog::Trainer>(&dialog); t && !t->box.empty()) {
    push_text(1211);
    return window_kind::none;
  }
  if (std::holds_alternative<dialog::Shop>(dialog)) repair_mode = 0;
  // Read before end_dialog, which empties the variant this is derived from.
  const auto kind = window_kind_of(kind_value(dialog));
  if (kind != window_kind::none) end_dialog(*this);
  return kind;
}

// Closes without conditions, even a trade or a trainer whose box holds items. With full set, both
// repair switches are reset whatever dialog was open.
std::uint8_t Interface::drop_dialog(bool full) {
  if (std::holds_alternative<dialog::Shop>(dialog)) repair_mode = 0;
  const auto kind = window_kind_of(kind_value(dialog));
  end_dialog(*this);
  if (full) repair_possible = repair_mode = 0;
  return kind;
}

void Interface::toggle_side_window_sound(SideWindow window) {
  toggle_side_window(flags, window);
  sounds.insert(sounds.end(), {sound_click, sound_open});
}

std::uint8_t Interface::hotkey_window(SideWindow window) {
  // The guild master dialog gives way to any side window key: it is dropped first, then the
  // requested window is switched.
  if (std::holds_alternative<dialog::GuildMaster>(dialog)) {
    drop_dialog();
    toggle_side_window_sound(window);
    return window_kind::guild_master;
  }
  if (std::holds_alternative<std::monostate>(dialog)) {
    toggle_side_window_sound(window);
    return window_kind::none;
  }
  // During other dialogs just the inventory key acts, and during a trade not even that.
  if (window != SideWindow::Inventory || trade_open()) return window_kind::none;
  const auto kind = close_dialog();
  // close_dialog may have refused, as with a filled trainer box; the windows must then stay as
  // they are.
  if (kind == window_kind::none) return kind;
  // After a Beside dialog the inventory flag is normally still 1, so this switch closes it along
  // with the dialog. After the trainer, which opens no inventory, it opens it.
  toggle_side_window_sound(SideWindow::Inventory);
  return kind;
}

bool Interface::text_field_focused() const {
  if (chat_bar.open) return true;
  if (const auto* t = std::get_if<dialog::Trade>(&dialog)) return t->money_entry.has_value();
  if (const auto* g = std::get_if<dialog::GuildMaster>(&dialog)) return g->name_focus();
  return false;
}

// ---- hand-ins ----

void Interface::set_party(std::vector<PartyMember> members, const std::optional<std::string>& invitation,
                          std::string_view own) {
  party = std::move(members);
  // Assigning only on a difference avoids copying the same name again on repeated calls.
  if (own_name != own) own_name = own;
  set_party_invitation(invitation);
}

// The name may be handed in repeatedly while the invitation stands. party_answered keeps an
// answered one from popping up again, and once the name is gone both are cleared, so the same
// player can invite anew.
void Interface::set_party_invitation(const std::optional<std::string>& name) {
  if (!name) {
    party_invitation.reset();
    party_answered.reset();
  } else if (!party_invitation && name != party_answered) {
    party_invitation = name;
  }
}

// Returns 0 when a join request has to be refused at once, and 2 when there is nothing to send.
std::uint8_t Interface::set_guild(std::optional<GuildSnapshot> snapshot, const std::optional<std::string>& join,
                                  const text_table::TextTable& texts) {
  // Losing the guild while its window is open closes the window and withdraws a pending disband
  // question, which no longer has a subject.
  if (guild && !snapshot && flags.guild) {
    flags.guild = 0;
    guild_view = {};
    if (question && std::holds_alternative<question::Disband>(question->purpose)) question.reset();
  }
  guild = std::move(snapshot);
  // Points into question, so it is taken only after the reset above could have destroyed that
  // object.
  const auto* asking = question ? std::get_if<question::GuildJoin>(&question->purpose) : nullptr;
  if (join) {
    // Already being asked, or already answered while the request still stands: neither may raise
    // the question again.
    if ((asking && asking->name == *join) || join == guild_answered) return 2;
    if (question) {
      // One question at a time: a second request is refused, not queued.
      guild_answered = join;
      return 0;
    }
    question = Question{{{*join, std::string{texts.get(429)}}, 1, msg_box::held::none}, question::GuildJoin{*join}};
    return 2;
  }
  guild_answered.reset();
  // The request went away before an answer, so its question goes too; questions with another
  // purpose stay.
  if (asking) question.reset();
  return 2;
}

// Brings the dialog in line with the snapshot: a new one opens it, a further one updates it, a
// missing one closes it. The request part then returns an action only for an automatic refusal.
InterfaceAction Interface::sync_trade(const zarn_client::TradeView* snapshot,
                                      const std::optional<std::string>& request) {
  if (snapshot && !trade_open()) {
    dialog::Trade fresh;
    // Filled before opening so that the window starts with its contents; the changes found here
    // make no item or accept sounds.
    trade::TradeWindow::sync(fresh, *snapshot);
    open(*this, std::move(fresh), Layout::Beside, true);
  } else if (auto* t = std::get_if<dialog::Trade>(&dialog); snapshot && t) {
    const auto change = trade::TradeWindow::sync(*t, *snapshot);
    if (change.partner_items) sounds.push_back(sound_item);
    if (change.partner_accept) sounds.push_back(sound_click);
  } else if (!snapshot && trade_open()) {
    flags.beside = flags.alone = 0;
    dialog = std::monostate{};
    // Unlike end_dialog, the carried item is dropped whatever its source, and the inventory closes
    // as well.
    carry.clear();
    flags.inventory = 0;
  }
  if (!request) {
    trade_request.reset();
    trade_answered.reset();
    return no_action;
  }
  if (trade_request || request == trade_answered) return no_action;
  if (std::holds_alternative<dialog::Harmony>(dialog)) {
    // Remembering the request makes the refusal go out once, not on every call while the request
    // stands.
    trade_answered = request;
    return InterfaceAction::make(action::answer_trade, 0);
  }
  trade_request = request;
  carry.clear();
  return no_action;
}

void Interface::set_warehouse_items(const std::optional<std::vector<SlotItem>>& items, std::uint32_t money) {
  auto* w = std::get_if<dialog::Warehouse>(&dialog);
  if (!w) return;
  // A present list, even an empty one, updates the window; no list means the warehouse has ended
  // and closes it.
  if (items) {
    w->items = *items;
    w->money = money;
  } else {
    end_dialog(*this);
  }
}

void Interface::set_trainer_items(const std::optional<std::vector<SlotItem>>& box, std::uint32_t value) {
  auto* t = std::get_if<dialog::Trainer>(&dialog);
  if (!t) return;
  if (box) {
    t->box = *box;
    t->pets = trainer::unpack_pets(value);
  } else {
    end_dialog(*this);
  }
}

void Interface::refresh_box(const std::optional<std::vector<SlotItem>>& box, const items::ItemTable& table) {
  if (auto* c = std::get_if<dialog::Chaos>(&dialog)) {
    // The chaos window decides for itself whether it can go on; a false result ends the dialog.
    if (!c->refresh(box, textures.chaos.recipes, table)) end_dialog(*this);
  } else if (auto* h = std::get_if<dialog::Harmony>(&dialog)) {
    if (box) h->box = *box;
    else end_dialog(*this);
  }
}

// Answer 0 and answers other than 2 queue a text and start the count in tick; answer 2 just puts
// running back to 0.
void Interface::mix_result(std::uint8_t answer, const text_table::TextTable& texts) {
  if (auto* c = std::get_if<dialog::Chaos>(&dialog)) {
    if (answer == 0) {
      message_queue.push_back({std::string{texts.get(594)}, 2});
      c->running = 2;
    } else if (answer == 2) {
      c->running = 0;
    } else {
      message_queue.push_back({std::string{texts.get(595)}, 1});
      c->running = 2;
    }
  } else if (auto* h = std::get_if<dialog::Harmony>(&dialog)) {
    for (auto& line : h->answer(answer, texts)) message_queue.push_back({std::move(line.text), line.kind});
  } else {
    return;
  }
  // Odd answers play the two sounds for either dialog. Without one of the two open, the return
  // above has already left.
  if (answer & 1) sounds.insert(sounds.end(), {87, 69});
}

void Interface::trainer_result(std::uint8_t answer, const text_table::TextTable& texts) {
  if (answer != 0 || !std::holds_alternative<dialog::Trainer>(dialog)) return;
  message_queue.push_back({std::string{texts.get(1208)}, 2});
  sounds.insert(sounds.end(), {87, 68});
}

void Interface::square_entry_result(std::uint8_t code) {
  // The dialog goes even when the code has no text below.
  if (std::holds_alternative<dialog::SquareEntry>(dialog)) drop_dialog();
  // Indexed by the code and not consecutive: code 2 gives 686, code 4 gives 679. Codes from 5 up
  // show no box.
  static constexpr std::array<std::uint64_t, 5> texts{677, 678, 686, 687, 679};
  if (code < texts.size()) run_box = texts[code];
}

void Interface::fortress_time_answer(std::vector<std::string> lines) {
  // An answer counts only while a question is pending. The flag is cleared afterwards, so a
  // repeated answer changes nothing.
  if (fortress_question) fortress_answer = FortressAnswer{std::move(lines), fortress_slot};
  fortress_question = 0;
}

void Interface::tick() {
  notice::tick(notices);
  if (auto* c = std::get_if<dialog::Chaos>(&dialog)) {
    // Counts from 2 up to 255 and stops there, 253 ticks after mix_result set it; 0 and 1 are left
    // alone.
    if (c->running >= 2 && c->running < 255) ++c->running;
  } else if (auto* t = std::get_if<dialog::Trade>(&dialog)) {
    if (t->cooldown > 0) --t->cooldown;
  }
}

std::span<const SlotItem> Interface::trade_items() const {
  // A view into the dialog's own list, valid only until the trade is updated or closed; without a
  // trade it is empty.
  if (const auto* t = std::get_if<dialog::Trade>(&dialog)) return t->partner;
  return {};
}

}  // namespace zarn_3d::ui::interface
