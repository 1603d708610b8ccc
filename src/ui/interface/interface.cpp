/*
 * Runs the in-game windows: it turns a frame's mouse and keys into requests and actions, and
 * paints the result. The open dialog, the side window flags and the item in hand are the state
 * shared by nearly all of it. Snapshots handed in through calls such as set_party, sync_trade and
 * refresh_box open, refill or close windows. In a frame, input must run before click, because it
 * sets press_used, which tells click to leave a press alone. Positions are in a 640 by 480 space
 * that interface_mouse maps the real mouse into.
 */
#include <zarn_3d/ui/interface/interface.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_3d/items/tooltip.hpp>
#include <zarn_3d/minimap.hpp>
#include <zarn_3d/ui/interface/item_models.hpp>
#include <zarn_3d/ui/interface/dialog_tooltip.hpp>
#include <zarn_3d/ui/interface/tooltip.hpp>
#include <zarn_client/forms.hpp>

namespace zarn_3d::ui::interface {

namespace {

constexpr std::uint32_t sound_click = 25, sound_open = 28, sound_item = 29;

using msg_box::Area;

// Both ends count, so two areas that share an edge both contain it: x = 450 lies in the column 260
// to 450 and in the column 450 to 640. Where that matters, the order of the tests decides.
bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }
bool in_box(std::array<float, 2> m, float x0, float y0, float x1, float y1) {
  return within(m[0], x0, x1) && within(m[1], y0, y1);
}
// The simple box's buttons: half-open like their hover.
bool in_half_open(std::array<float, 2> m, float x0, float y0, float x1, float y1) {
  return m[0] >= x0 && m[0] < x1 && m[1] >= y0 && m[1] < y1;
}

// Returns the first entry with that slot number, or null. The pointer leads into the caller's list
// and is good only as long as that list stays unchanged.
const SlotItem* find_slot(std::span<const SlotItem> list, std::uint8_t slot) {
  const auto it = std::ranges::find_if(list, [&](const SlotItem& s) { return s.slot == slot; });
  return it == list.end() ? nullptr : &*it;
}

// Packs group and index into one number for comparing item types. Group 13 with index 29 gives 13
// * 512 + 29 = 6685, the value click tests for on a right press.
std::uint32_t code_of(const zarn_client::ItemData& item) { return std::uint32_t{item.group} * 512 + item.index; }

}  // namespace

// ---- actions ----

bool is_item_move(std::uint8_t kind) {
  // For these kinds click puts the carried item back in the hand and waits until the item lists
  // change. A new action that moves an item has to be added here, or the hand empties as soon as
  // the action is sent.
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
  // Gives the x where the windows on the right begin, which is also how much width is left for the
  // rest. The columns are 190 wide and start at 450 and 260. Party and inventory together fill
  // both, giving 260; inventory alone gives 450; nothing open gives 640.
  if (f.party || f.character) return f.inventory ? 260 : 450;
  if (f.inventory) return f.beside ? 260 : 450;
  if (f.beside || f.guild || f.alone) return 450;
  return 640;
}

// The inventory moves to the second column when the party or character window holds the rightmost
// one. Hit tests, drawing and clicks all take the position from here, so they stay in step.
float inventory_x(const WindowFlags& f) { return f.party || f.character ? 260.0f : 450.0f; }

// Rivals are closed only when a window opens; closing one leaves the others as they are. Party and
// character exclude each other, guild excludes party, character and inventory, and the move list
// is independent. With character and inventory open, toggling guild leaves only guild of these
// four.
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
  // A trade is numbered 0 or 1 by its notice, not by its place in the variant. The other dialogs
  // use their variant index and no dialog gives -1, so reordering the alternatives of DialogKind
  // changes the numbers window_kind_of receives.
  if (const auto* t = std::get_if<dialog::Trade>(&d)) return t->notice == 1 ? 1 : 0;
  return static_cast<std::int64_t>(d.index()) == 0 ? -1 : static_cast<std::int64_t>(d.index());
}

std::uint8_t window_kind_of(std::int64_t kind) {
  // Entries 0 to 7 belong to kinds 2 to 9, and entry 8 to the two trade values. Kind 4, for
  // example, reads table[2] and gives 2, while kind 0 or 1 gives 5. Anything else, such as the -1
  // for no dialog, gives none.
  static constexpr std::array<std::uint8_t, 9> table{0, 1, 2, 3, 2, 4, 4, 6, 5};
  if (kind == 0 || kind == 1) return table[8];
  if (kind >= 2 && kind <= 9) return table[static_cast<std::size_t>(kind - 2)];
  return window_kind::none;
}

// Question boxes are measured with this size in both the hit test and input, so their buttons are
// found at the same place in each. A screen 1024 wide gives 14.
std::uint32_t ui_text_size(float width) { return width < 720 ? 12 : width < 912 ? 13 : width < 1152 ? 14 : 15; }

std::optional<std::array<float, 2>> interface_mouse(const FrameInput& in, std::array<float, 2> screen) {
  // Written as a negated test so that a NaN size is refused along with zero and negative ones,
  // before the divisions below.
  if (!(screen[0] >= 1 && screen[1] >= 1)) return std::nullopt;
  // Scales each axis on its own and rounds down to whole units. On a 1280 by 960 screen the mouse
  // at (645, 101) becomes (322, 50), from 322.5 and 50.5.
  return std::array<float, 2>{std::floor(in.mouse[0] * 640 / screen[0]), std::floor(in.mouse[1] * 480 / screen[1])};
}

// Used to hide the item in hand from the window it was lifted from. It returns a copy, so the real
// list still holds the item and carry_valid can find it there.
std::vector<SlotItem> items_except_slot(std::span<const SlotItem> list, std::uint8_t slot) {
  std::vector<SlotItem> out;
  out.reserve(list.size());
  for (const auto& s : list)
    if (s.slot != slot) out.push_back(s);
  return out;
}

// ---- construction ----

Interface Interface::create(texture::TextureContext ctx) {
  // Stays alive until create returns, so the loads below all run within this scope.
  texture::KeepScope keep(ctx.cache);
  Interface ui;
  ui.textures.hud = Hud::load(ctx);
  ui.chat_bar = chat::load(ctx);
  ui.textures.window_frame = msg_box::WindowFrame::load(ctx);
  // Built from the window frame's two parts, so it has to come after that frame is loaded.
  ui.textures.side_frame = {ui.textures.window_frame.upper, ui.textures.window_frame.lower};
  ui.textures.inventory = inventory::InventoryWindow::load(ctx);
  ui.textures.level = LevelSet::load(ctx);
  ui.skills = skills::SkillTable::load(ctx.data);
  ui.textures.chaos = chaos::ChaosResources::load(ctx);
  ui.textures.trainer = trainer::TrainerTextures::load(ctx);
  ui.textures.harmony = harmony::HarmonyTextures::load(ctx);
  ui.sets = items::sets::load_tables(ctx.data);
  ui.textures.frames = msg_box::FrameSet::load(ctx);
  ui.textures.boxes = msg_box::BoxSet::load(ctx);
  ui.skill_bar = skill_bar::SkillBar::load(ctx);
  ui.textures.shop = shop::ShopWindow::load(ctx);
  ui.textures.warehouse = warehouse::WarehouseWindow::load(ctx);
  ui.guild_master = guild_master::GuildMasterWindow::load(ctx);
  ui.textures.trade = trade::TradeWindow::load(ctx);
  ui.textures.exit_box = load_exit_box(ctx);
  ui.textures.guild = guild::GuildWindow::load(ctx);
  ui.move_list = move_list::load_move_list(ctx.data);
  return ui;
}

KeptInterface Interface::take_kept() {
  // Moves the state that should outlive this interface into a separate object. restore_kept puts
  // the same fields back, so a field added here needs its counterpart there.
  KeptInterface k{std::move(chat),
                  std::move(notices),
                  std::move(result_box),
                  static_cast<std::uint32_t>(skill_bar.selected),
                  skill_bar.restore_pending,
                  skill_bar.restore_skill,
                  minimap.shown,
                  minimap.left};
  // A moved-from object may still hold something, so the result box, chat and notices are emptied
  // explicitly and the old interface does not go on showing them.
  result_box.reset();
  chat.clear();
  notices = {};
  return k;
}

void Interface::restore_kept(KeptInterface kept) {
  chat = std::move(kept.chat);
  notices = std::move(kept.notices);
  result_box = std::move(kept.result_box);
  // The skill in hand comes back together with its pending restore, which input hands to the skill
  // bar with the hero's skills on its next run.
  skill_bar.selected = kept.skill_hand;
  skill_bar.restore_pending = kept.restore_pending;
  skill_bar.restore_skill = kept.restore_skill;
  minimap.shown = kept.minimap_shown;
  minimap.left = kept.minimap_left;
}

// ---- dialogs ----

namespace {
// Beside puts the dialog in the column at 260 with the inventory to its right, Alone gives it the
// rightmost column, and Nothing reserves no column at all.
enum class Layout { Beside, Nothing, Alone };

// Replaces whatever is open: the hand is emptied and all window flags are reset first, so party,
// character, guild and move list close too. The previous dialog is overwritten without a close
// being reported, which is left to the caller.
void open(Interface& ui, DialogKind next, Layout layout, bool with_sounds) {
  ui.carry.clear();
  ui.flags = {};
  if (layout == Layout::Beside) ui.flags.inventory = ui.flags.beside = 1;
  if (layout == Layout::Alone) ui.flags.alone = 1;
  ui.dialog = std::move(next);
  if (with_sounds) ui.sounds.insert(ui.sounds.end(), {sound_click, sound_open});
}

void end_dialog(Interface& ui) {
  ui.flags.beside = ui.flags.alone = 0;
  ui.dialog = std::monostate{};
  // An item lifted from the dialog's own box loses its source when the dialog goes, so sources 1
  // to 254 empty the hand. The inventory flag is not touched here; callers decide whether the bag
  // stays open.
  if (ui.carry.source >= 1 && ui.carry.source <= 254) ui.carry.clear();
}
}  // namespace

void Interface::open_shop(std::vector<SlotItem> items, std::uint16_t npc, std::uint16_t monster_class) {
  dialog::Shop s;
  s.items = std::move(items);
  s.npc = npc;
  // Only these three classes give a shop that repairs. The flag later enables the shop's key
  // handling in click and the cost of repairing everything in draw.
  s.repair_allowed = monster_class == 243 || monster_class == 246 || monster_class == 251;
  open(*this, std::move(s), Layout::Beside, true);
}
// Opens with an empty list; set_warehouse_items fills in the items and the money once they are
// handed in.
void Interface::open_warehouse(std::uint16_t npc) { open(*this, dialog::Warehouse{{}, 0, npc}, Layout::Beside, true); }
void Interface::open_chaos(std::uint16_t npc, mix::check::MixCheck check) {
  open(*this, chaos::ChaosWindow::open(npc, check), Layout::Beside, true);
}
mix::check::MixCheck Interface::empty_chaos_check(const items::ItemTable& table) const {
  // Checks the recipes of kind 0 against an empty box, which gives a result of the type open_chaos
  // needs before anything has been put in.
  return mix::check::check_recipe(chaos::ChaosWindow::recipes_of(textures.chaos.recipes, 0), {}, table);
}
void Interface::open_trainer(std::uint16_t npc) {
  dialog::Trainer t;
  t.npc = npc;
  // No column is reserved yet. trainer_click_result brings in the inventory and the side column
  // once the trainer's second page is reached.
  open(*this, std::move(t), Layout::Nothing, true);
}
void Interface::open_harmony(std::uint16_t npc, std::uint64_t packed) {
  dialog::Harmony h;
  h.npc = npc;
  // The lowest byte is the step and the bytes above it fill request_bytes in order. With packed =
  // 0x030201 the step is 1, request_bytes[0] is 2 and request_bytes[1] is 3. The shift stays
  // within 64 bits only while the array has at most seven entries.
  h.step = static_cast<std::uint8_t>(packed);
  for (std::size_t i = 0; i < h.request_bytes.size(); ++i)
    h.request_bytes[i] = static_cast<std::uint8_t>(packed >> (8 * (i + 1)));
  open(*this, std::move(h), Layout::Beside, true);
}
void Interface::open_square_entry() { open(*this, dialog::SquareEntry{}, Layout::Beside, true); }
void Interface::open_castle_entry() { open(*this, dialog::CastleEntry{}, Layout::Beside, true); }
void Interface::open_guild_master() { open(*this, dialog::GuildMaster{}, Layout::Alone, false); }

// Closes the dialog as the player would and returns the window kind to report. A result of none
// means there is nothing to report: no dialog was open, the close was refused, or the trade's end
// was already asked for.
std::uint8_t Interface::close_dialog() {
  if (auto* t = std::get_if<dialog::Trade>(&dialog)) {
    // The trade ends when the server's snapshot goes; ask once.
    if (t->cancel_sent) return window_kind::none;
    // The trade dialog stays open here; sync_trade removes it when the snapshot is gone. The flag
    // makes later calls return none, so the request goes out once.
    t->cancel_sent = 1;
    return window_kind::trade;
  }
  // A trainer whose box still holds items refuses to close and queues text 1211 as the reason.
  if (const auto* t = std::get_if<dialog::Trainer>(&dialog); t && !t->box.empty()) {
    push_text(1211);
    return window_kind::none;
  }
  // Repair mode must not outlive the shop, or the next press on the bag would be taken as a
  // repair.
  if (std::holds_alternative<dialog::Shop>(dialog)) repair_mode = 0;
  const auto kind = window_kind_of(kind_value(dialog));
  if (kind != window_kind::none) end_dialog(*this);
  return kind;
}

// Closes without asking: it skips the trade's cancel request and the trainer's box check that
// close_dialog makes. With full set, both repair states are cleared as well, whatever dialog was
// open.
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
  // The guild master gives way to any side window. It is dropped first, because its end clears the
  // column flags, and the wanted window is toggled afterwards.
  if (std::holds_alternative<dialog::GuildMaster>(dialog)) {
    drop_dialog();
    toggle_side_window_sound(window);
    return window_kind::guild_master;
  }
  if (std::holds_alternative<std::monostate>(dialog)) {
    toggle_side_window_sound(window);
    return window_kind::none;
  }
  // With any other dialog open only the inventory key acts, and it closes the dialog. A trade
  // ignores it.
  if (window != SideWindow::Inventory || trade_open()) return window_kind::none;
  const auto kind = close_dialog();
  // A refused close leaves the dialog and the bag as they were.
  if (kind == window_kind::none) return kind;
  // open set the inventory flag for a dialog with the Beside layout, so this toggle puts the bag
  // away together with the dialog.
  toggle_side_window_sound(SideWindow::Inventory);
  return kind;
}

// ---- hand-ins ----

void Interface::set_party(std::vector<PartyMember> members, const std::optional<std::string>& invitation,
                          std::string_view own) {
  party = std::move(members);
  if (own_name != own) own_name = own;
  set_party_invitation(invitation);
}

std::optional<std::string> Interface::party_member_at(std::array<float, 2> screen, const FrameInput& in,
                                                      std::uint8_t hero_class, const HeroSkills& hero) const {
  // The short member list is drawn only while the party window is closed, so there is nothing to
  // point at otherwise.
  if (flags.party) return std::nullopt;
  const auto skill = skill_in_hand(hero.skills);
  // Only these four skills, held by hero class 0 or 2, can pick a member from the list. Any other
  // skill or class gives no name.
  if (!skill || !(*skill == 16 || *skill == 26 || *skill == 27 || *skill == 28)) return std::nullopt;
  if (hero_class != 0 && hero_class != 2) return std::nullopt;
  const auto mouse = interface_mouse(in, screen);
  if (!mouse) return std::nullopt;
  // The list sits directly left of the open windows. With none open, free_width is 640, so the
  // column starts at 590 and the test accepts x from 587 to 640.
  const float column = free_width(flags) - 50;
  if (!within((*mouse)[0], column - 3, column + 50)) return std::nullopt;
  for (std::size_t i = 0; i < party.size(); ++i) {
    // Rows are 19 high and begin at 5, so the second covers 24 to 43. Members out of view are
    // skipped, and on a shared edge the earlier visible row wins.
    const float top = static_cast<float>(i) * 19 + 5;
    if (party[i].in_view == 1 && within((*mouse)[1], top, top + 19)) return party[i].name;
  }
  return std::nullopt;
}

void Interface::set_party_invitation(const std::optional<std::string>& name) {
  // No name means the invitation is gone, so the remembered answer is dropped too; the same player
  // can then invite again and be shown.
  if (!name) {
    party_invitation.reset();
    party_answered.reset();
  } else if (!party_invitation && name != party_answered) {
    // The snapshot can still carry an invitation that was already answered, and party_answered
    // keeps it from popping up again. A different name waits while one is on screen and is taken
    // by a later call.
    party_invitation = name;
  }
}

std::uint8_t Interface::set_guild(std::optional<GuildSnapshot> snapshot, const std::optional<std::string>& join,
                                  const text_table::TextTable& texts) {
  // The guild vanished while its window was open. The window closes, its view state starts afresh,
  // and a pending question about disbanding is withdrawn because it no longer applies.
  if (guild && !snapshot && flags.guild) {
    flags.guild = 0;
    guild_view = {};
    if (question && std::holds_alternative<question::Disband>(question->purpose)) question.reset();
  }
  guild = std::move(snapshot);
  // Points into question, so it must not be used after question is reset or replaced.
  const auto* asking = question ? std::get_if<question::GuildJoin>(&question->purpose) : nullptr;
  if (join) {
    // The request is already on screen or already answered. The result 2 means there is no answer
    // to send, in contrast to the 0 for a refusal below.
    if ((asking && asking->name == *join) || join == guild_answered) return 2;
    if (question) {
      // One question at a time: a second request is refused, not queued.
      guild_answered = join;
      return 0;
    }
    // Style 1 makes the pressed button's id count as the answer in input. The purpose keeps the
    // name so that the answer can be matched to this request.
    question = Question{{{*join, std::string{texts.get(429)}}, 1, msg_box::held::none}, question::GuildJoin{*join}};
    return 2;
  }
  // The request is gone, so its answer is forgotten and a question still showing for it is
  // withdrawn.
  guild_answered.reset();
  if (asking) question.reset();
  return 2;
}

InterfaceAction Interface::sync_trade(const zarn_client::TradeView* snapshot,
                                      const std::optional<std::string>& request) {
  // The snapshot alone opens, updates and closes the trade window. Its first appearance opens the
  // window, replacing any other dialog, and the data is filled in before the window is shown.
  if (snapshot && !trade_open()) {
    dialog::Trade fresh;
    trade::TradeWindow::sync(fresh, *snapshot);
    open(*this, std::move(fresh), Layout::Beside, true);
  } else if (auto* t = std::get_if<dialog::Trade>(&dialog); snapshot && t) {
    const auto change = trade::TradeWindow::sync(*t, *snapshot);
    // sync reports what changed on the partner's side, so these sounds play on a change and not
    // for every snapshot.
    if (change.partner_items) sounds.push_back(sound_item);
    if (change.partner_accept) sounds.push_back(sound_click);
  } else if (!snapshot && trade_open()) {
    // The snapshot is gone, so the window goes without a report. The hand is emptied whatever its
    // source, and the inventory that was opened beside the trade closes too.
    flags.beside = flags.alone = 0;
    dialog = std::monostate{};
    carry.clear();
    flags.inventory = 0;
  }
  // With the request gone, both the box and the remembered answer are cleared, so a later request
  // from the same name is shown again.
  if (!request) {
    trade_request.reset();
    trade_answered.reset();
    return no_action;
  }
  if (trade_request || request == trade_answered) return no_action;
  // A request that arrives while the harmony window is open is refused at once with answer 0.
  // Remembering the name keeps that refusal from being sent again for the same request.
  if (std::holds_alternative<dialog::Harmony>(dialog)) {
    trade_answered = request;
    return InterfaceAction::make(action::answer_trade, 0);
  }
  trade_request = request;
  // The request box takes over the mouse, so the item in hand is put down first.
  carry.clear();
  return no_action;
}

void Interface::set_warehouse_items(const std::optional<std::vector<SlotItem>>& items, std::uint32_t money) {
  auto* w = std::get_if<dialog::Warehouse>(&dialog);
  if (!w) return;
  // A missing list closes the window, while an empty list only means that nothing is stored.
  // Callers must keep the two apart.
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
  // Follows the same rule as the warehouse: no box closes the trainer, an empty box keeps it open.
  if (box) {
    t->box = *box;
    t->pets = trainer::unpack_pets(value);
  } else {
    end_dialog(*this);
  }
}

void Interface::refresh_box(const std::optional<std::vector<SlotItem>>& box, const items::ItemTable& table) {
  if (auto* c = std::get_if<dialog::Chaos>(&dialog)) {
    // Chaos decides in refresh whether it can go on, and false closes it. Harmony closes only when
    // the box is missing.
    if (!c->refresh(box, textures.chaos.recipes, table)) end_dialog(*this);
  } else if (auto* h = std::get_if<dialog::Harmony>(&dialog)) {
    if (box) h->box = *box;
    else end_dialog(*this);
  }
}

void Interface::mix_result(std::uint8_t answer, const text_table::TextTable& texts) {
  if (auto* c = std::get_if<dialog::Chaos>(&dialog)) {
    // Answers 0 and 2 have their own paths and everything else shares the last one. Setting
    // running to 2 starts the count that tick carries on; 0 stops it without a message.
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
    // The harmony window works out its own lines for the answer; they are moved into the queue
    // that draw empties into the chat.
    for (auto& line : h->answer(answer, texts)) message_queue.push_back({std::move(line.text), line.kind});
  } else {
    return;
  }
  // Only odd answers play these sounds: 1 and 3 do, 0 and 2 do not. Without an open chaos or
  // harmony window the method has already returned.
  if (answer & 1) sounds.insert(sounds.end(), {87, 69});
}

void Interface::trainer_result(std::uint8_t answer, const text_table::TextTable& texts) {
  if (answer != 0 || !std::holds_alternative<dialog::Trainer>(dialog)) return;
  message_queue.push_back({std::string{texts.get(1208)}, 2});
  sounds.insert(sounds.end(), {87, 68});
}

void Interface::square_entry_result(std::uint8_t code) {
  // The entry dialog goes first, so the text box stands alone. The code then selects a text
  // number: code 2 gives 686. A code of 5 or more shows no box.
  if (std::holds_alternative<dialog::SquareEntry>(dialog)) drop_dialog();
  static constexpr std::array<std::uint64_t, 5> texts{677, 678, 686, 687, 679};
  if (code < texts.size()) run_box = texts[code];
}

void Interface::fortress_time_answer(std::vector<std::string> lines) {
  // An answer counts only while a question is outstanding; otherwise it is dropped. The slot comes
  // from ask_fortress_time, so the later yes acts on the item that was clicked.
  if (fortress_question) fortress_answer = FortressAnswer{std::move(lines), fortress_slot};
  fortress_question = 0;
}

void Interface::tick() {
  notice::tick(notices);
  if (auto* c = std::get_if<dialog::Chaos>(&dialog)) {
    // 0 and 1 are resting values. From 2 the count rises by one for each tick and stops at 255,
    // which keeps the value from wrapping back to 0.
    if (c->running >= 2 && c->running < 255) ++c->running;
  } else if (auto* t = std::get_if<dialog::Trade>(&dialog)) {
    if (t->cooldown > 0) --t->cooldown;
  }
}

std::span<const SlotItem> Interface::trade_items() const {
  // The span points into the dialog, so it is good only until the trade changes or closes.
  if (const auto* t = std::get_if<dialog::Trade>(&dialog)) return t->partner;
  return {};
}

void Interface::buy_answered() {
  if (auto* s = std::get_if<dialog::Shop>(&dialog)) s->buy_pending = false;
}

// ---- hit test ----

bool interface_hit_test(const Interface& ui, std::array<float, 2> screen, const FrameInput& frame,
                        const HeroSkills& hero_skills) {
  // Tells whether the mouse is over the interface, so that the world leaves it alone. The tests
  // below can only answer true, so their order affects the cost and not the result. A window that
  // takes presses needs its area listed here.
  const auto mouse = interface_mouse(frame, screen);
  if (!mouse) return false;
  const auto m = *mouse;
  const auto& f = ui.flags;
  const auto size = ui_text_size(screen[0]);
  if (ui.question && ui.question->box.area(size).contains(m[0], m[1])) return true;
  // From y = 432 down the whole width counts as the bottom bar.
  if (m[1] >= 432) return true;
  const bool column_y = within(m[1], 0, 433);
  if ((f.party || f.character || f.guild || f.alone) && within(m[0], 450, 640) && column_y) return true;
  if (f.inventory && column_y && within(m[0], inventory_x(f), inventory_x(f) + 190)) return true;
  if (f.beside && within(m[0], 260, 450) && column_y) return true;
  if (ui.chat_bar.open && m[0] >= 186 && m[0] < 454 && m[1] >= 415 && m[1] < 444) return true;
  if (f.move_list) {
    const float w = screen[0];
    // The list's width and row height follow the screen width. At 1024 the right edge is 151 and a
    // row is floor(7040 / 1024) + 2 = 8 high, so ten places reach down to 8 * 10 + 61 = 141.
    const float right = w < 720 ? 191 : w < 912 ? 171 : w < 1152 ? 151 : 131;
    const float base = w < 912 ? 6400 : w < 1152 ? 7040 : 7680;
    const float row = std::floor(std::floor(base / std::floor(w)) + 2);
    const auto rows = static_cast<float>(ui.move_list.places.size());
    if (within(m[0], 1, right) && within(m[1], 1, row * rows + 61)) return true;
  }
  // A press on the move list closes it at once. Until the button is released this still counts as
  // a hit, so holding it does not reach the world behind the closed list.
  if (ui.press_started && frame.left_down) return true;
  // A minimap without its picture is not drawn: a click there walks.
  if (minimap::hit({ui.minimap_texture, ui.minimap.shown != 0, ui.minimap.left != 0}, screen[0], free_width(f),
                   frame.mouse))
    return true;
  if (const auto* c = std::get_if<dialog::Chaos>(&ui.dialog)) {
    if (c->menu_open && in_box(m, 213, 60, 426, 370)) return true;
    if (c->confirm_open && in_box(m, 213, 100, 426, 230)) return true;
  }
  if (const auto* s = std::get_if<dialog::Shop>(&ui.dialog); s && s->confirm_sell && in_box(m, 213, 100, 426, 230))
    return true;
  if (!std::holds_alternative<std::monostate>(ui.run_box) && in_box(m, 213, 60, 426, 435)) return true;
  if (ui.fortress_answer && in_box(m, 213, 100, 426, 270)) return true;
  if (ui.result_box && in_box(m, 213, 60, 426, ui.result_box->form() == 1 ? 230 : 350)) return true;
  if (ui.game_menu && in_box(m, 260, 60, 380, 202)) return true;
  if (ui.options_page != options::page::closed && options::OptionsWindow::contains(ui.options_page, m)) return true;
  if (const auto* t = std::get_if<dialog::Trainer>(&ui.dialog)) {
    // Page 2 is a full side column; the other pages are a box in the middle of the screen.
    if (t->page == 2 ? in_box(m, 260, 0, 450, 433) : in_box(m, 213, 90, 426, 290)) return true;
  }
  if (const auto* t = std::get_if<dialog::Trade>(&ui.dialog)) {
    if ((t->money_entry || t->notice == 1) && in_box(m, 213, 60, 426, 124)) return true;
    if (t->confirm_box && in_box(m, 213, 100, 426, 230)) return true;
  }
  if ((ui.trade_request || ui.party_invitation) && in_box(m, 213, 60, 426, 124)) return true;
  if (const auto* g = std::get_if<dialog::GuildMaster>(&ui.dialog); g && g->error != 255 && in_box(m, 213, 60, 426, 124))
    return true;
  // The skill bar comes last; any part of it that its own hit test recognises counts, including
  // those above the bottom bar.
  return !std::holds_alternative<skill_bar::hit::NoHit>(
      skill_bar::SkillBar::hit_test(ui.skill_bar, m[0], m[1], hero_skills, ui.skills));
}

std::optional<std::array<float, 2>> Interface::ime_area(text::Fonts& fonts, std::array<float, 2> screen) const {
  // The chat field comes first; the guild master's name field is asked only when chat gives no
  // area.
  if (const auto chat_area = chat_ime_area(fonts, screen)) return chat_area;
  if (const auto* g = std::get_if<dialog::GuildMaster>(&dialog)) return guild_master::ime_area(*g, fonts, screen);
  return std::nullopt;
}

// ---- input ----

namespace {

struct Hotkey {
  char32_t letter;
  SideWindow window;
};
// input stops at the first letter that matches, so with two keys down in one frame the earlier
// entry wins. Two letters lead to the inventory.
constexpr std::array<Hotkey, 6> hotkeys{{{U'G', SideWindow::Guild},
                                         {U'P', SideWindow::Party},
                                         {U'C', SideWindow::Character},
                                         {U'I', SideWindow::Inventory},
                                         {U'V', SideWindow::Inventory},
                                         {U'M', SideWindow::MoveList}}};

bool has_letter(const FrameInput& in, char32_t upper) {
  // Accepts both cases by adding the ASCII distance of 0x20: 'G' is 0x47 and 'g' is 0x67. This
  // holds only for the letters A to Z.
  return in.has_key(UiKey::letter(upper)) || in.has_key(UiKey::letter(upper + 0x20));
}

// A state that keeps Escape for itself.
bool escape_blocked(const Interface& ui) {
  if (const auto* s = std::get_if<dialog::Shop>(&ui.dialog); s && s->confirm_sell) return true;
  if (const auto* c = std::get_if<dialog::Chaos>(&ui.dialog); c && (c->menu_open || c->confirm_open)) return true;
  if (const auto* g = std::get_if<dialog::GuildMaster>(&ui.dialog); g && g->error != 255) return true;
  if (const auto* t = std::get_if<dialog::Trade>(&ui.dialog); t && (t->money_entry || t->notice == 1 || t->confirm_box))
    return true;
  return !std::holds_alternative<std::monostate>(ui.run_box) || ui.result_box || ui.trade_request ||
         ui.party_invitation;
}

// Closes one layer for each press, from the top down, and opens the game menu when nothing is left
// to close. The order of the branches is therefore the order in which windows disappear.
void escape(Interface& ui, InputResult& out) {
  // input lets the question handle Escape itself, as a choice of neither button.
  if (ui.question) return;
  ui.sounds.push_back(sound_click);
  // The options pages step back: 1 and 2 return to page 0, and page 0 closes with 255.
  if (ui.options_page == 1 || ui.options_page == 2) {
    ui.options_page = 0;
    return;
  }
  if (ui.options_page == 0) {
    ui.options_page = 255;
    return;
  }
  if (ui.game_menu) {
    ui.game_menu = 0;
    return;
  }
  if (escape_blocked(ui)) return;
  auto& f = ui.flags;
  if (f.move_list) {
    f.move_list = 0;
  } else if (f.party) {
    f.party = 0;
  } else if (f.guild) {
    f.guild = 0;
  } else if (!std::holds_alternative<std::monostate>(ui.dialog)) {
    // Escape does not end a trade, and the windows beneath it are left alone as well.
    if (ui.trade_open()) return;
    out.report_window = ui.close_dialog();
    // A refused close keeps the dialog, and the inventory beside it.
    if (out.report_window != window_kind::none) f.inventory = 0;
  } else if (f.character) {
    f.character = 0;
  } else if (f.inventory) {
    f.inventory = 0;
  } else {
    // Nothing was open, so the menu comes up. The hand is emptied because the menu takes presses
    // only while nothing is carried.
    ui.game_menu = 1;
    ui.carry.clear();
  }
}

}  // namespace

InputResult Interface::input(const FrameInput& in, std::array<float, 2> screen, const HeroSkills& hero_skills,
                             const HeroSummary& hero, const text_table::TextTable& texts) {
  // Offers the frame's input to one layer after another. The flag used records that a press was
  // taken, so each layer below has to test it before acting. The layers' order is their priority.
  InputResult out;
  const auto mouse = interface_mouse(in, screen);
  if (!mouse) return out;
  const auto m = *mouse;
  // Kept for the end of the method, where it shows which windows were opened or closed during this
  // frame, by whatever route.
  const WindowFlags at_start = flags;

  // Runs before the hit tests and key handling below, which work with the selected skill.
  skill_bar.restore(hero_skills.skills);
  if (std::holds_alternative<skill_bar::hit::CurrentSlot>(
          skill_bar::SkillBar::hit_test(skill_bar, m[0], m[1], hero_skills, skills)))
    out.hold = 1;

  const auto* trade = std::get_if<dialog::Trade>(&dialog);
  const bool money_entry = trade && trade->money_entry;
  const auto* master = std::get_if<dialog::GuildMaster>(&dialog);
  const bool escape_key = in.has_key(UiKeyKind::Escape);

  // The chat bar takes the keyboard unless a dialog's field has it; while
  // the bar is open, or just opened or closed, no key is a hotkey.
  const bool chat_was_open = chat_bar.open;
  // A field that takes typing keeps the chat from seeing the keys, so the same letters do not end
  // up in both.
  const bool field_focus = money_entry || (master && master->name_focus());
  if (!field_focus) {
    if (auto request = chat_input(in)) {
      if (const auto* w = std::get_if<chat::request::Whisper>(&*request)) {
        // A refused whisper sends nothing and explains itself with text 479. An allowed one is
        // also queued, so that drain_queues shows it under the hero's own name.
        if (whisper_allowed(w->name, hero.level)) {
          whisper_queue.push_back(w->text);
          out.chat = std::move(request);
        } else {
          message_queue.push_back({std::string{texts.get(479)}, 1});
        }
      } else {
        out.chat = std::move(request);
      }
    }
  }
  const bool chat_active = chat_was_open || chat_bar.open;

  if (master && master->name_focus()) {
    // While the name field has the focus, letters belong to the name. Escape is the one key
    // handled here, and only if the chat bar is closed.
    if (escape_key && !chat_bar.open) out.report_window = close_dialog();
  } else if (!money_entry && !chat_active) {
    if (escape_key) {
      escape(*this, out);
    } else {
      for (const auto& h : hotkeys) {
        if (!has_letter(in, h.letter)) continue;
        out.report_window = hotkey_window(h.window);
        break;
      }
    }
    if (has_letter(in, U'N')) {
      // Hiding the map also flips its side, so it comes back on the other one. Starting hidden
      // with left = 0, the key gives shown at 0, hidden with 1, shown at 1, hidden with 0.
      if (minimap.shown) {
        minimap.left ^= 1;
        minimap.shown = 0;
      } else {
        minimap.shown = 1;
      }
      out.minimap_toggled = 1;
    }
    // Reached only when neither the chat nor a text field has the keyboard, so typed digits do not
    // change skills.
    skill_bar.digit_keys(draw::number_key_payloads(in.keys), in.shift, in.alt, hero_skills);
  }

  bool used = false;
  // The menu ignores presses while an item is in hand, so a carried item cannot be lost to a menu
  // choice.
  if (game_menu && in.left_pressed && !carry.carrying() && within(m[0], 260, 380)) {
    struct Row {
      float y;
      std::uint8_t action;
    };
    // Rows are 30 apart but only 22 high: y = 100 falls in 90 to 112 and gives action 1, while y =
    // 115 hits no row and leaves the press for the layers below.
    static constexpr std::array<Row, 5> rows{{{60, 0}, {90, 1}, {120, 2}, {150, 3}, {180, 4}}};
    for (const auto& r : rows) {
      if (!within(m[1], r.y, r.y + 22)) continue;
      sounds.push_back(sound_click);
      game_menu = 0;
      used = true;
      // Actions 0 to 2 go to the caller, unless the chaos window is open, when text 592 is queued
      // instead. Action 3 opens the options, and action 4 only closes the menu.
      if (r.action <= 2) {
        if (std::holds_alternative<dialog::Chaos>(dialog))
          push_text(592);
        else
          out.menu_action = r.action;
      } else if (r.action == 3) {
        options_page = 0;
      }
      break;
    }
  }

  // Testing used matters here: the press that just opened the options from the menu must not also
  // act on the options window in the same frame.
  if (options_page != options::page::closed && in.left_pressed && !carry.carrying() && !used) {
    const auto answer = options::OptionsWindow::click(options_page, m, options);
    if (!std::holds_alternative<options::answer::Outside>(answer)) {
      used = true;
      out.hold = 2;
      if (!std::holds_alternative<options::answer::Nothing>(answer)) sounds.push_back(sound_click);
      // The answer is applied to the stored options first. The caller then gets a copy of just the
      // setting that changed, so unchanged ones are not applied again.
      options::apply(options, answer);
      if (const auto* p = std::get_if<options::answer::Page>(&answer)) options_page = p->page;
      if (std::holds_alternative<options::answer::Close>(answer)) options_page = options::page::closed;
      if (const auto* v = std::get_if<options::answer::Sound>(&answer)) out.sound = *v;
      if (const auto* v = std::get_if<options::answer::View>(&answer)) out.view = *v;
      if (const auto* v = std::get_if<options::answer::AutoAttack>(&answer)) out.auto_attack = v->on ? 1 : 0;
    }
  }

  // The dialog is looked up again because the keys handled above may have closed or replaced it,
  // which would leave the earlier pointers dangling.
  if (auto* gm = std::get_if<dialog::GuildMaster>(&dialog)) {
    const auto answer =
        guild_master::GuildMasterWindow::input(*gm, guild_master, in, !chat_bar.open, m[0], m[1], texts, sounds);
    if (!std::holds_alternative<guild_master::input::Ignored>(answer) && in.left_pressed) used = true;
    if (std::holds_alternative<guild_master::input::Begin>(answer)) {
      out.guild = guild_request::BeginGuild{};
    } else if (std::holds_alternative<guild_master::input::Close>(answer)) {
      // Dropping the dialog ends the life of what gm points to, so from here on only the answer is
      // used.
      drop_dialog();
      out.report_window = window_kind::guild_master;
      out.hold = 2;
      sounds.push_back(sound_open);
    } else if (auto* made = std::get_if<guild_master::input::Create>(&answer)) {
      drop_dialog();
      sounds.push_back(sound_open);
      out.guild = guild_request::MakeGuild{std::move(made->name), made->mark};
    }
  }

  // While the invitation is up it swallows every press that reaches it, on a button or not. Only
  // yes sends a request; no just remembers the name so that it is not shown again.
  if (party_invitation && in.left_pressed && !used) {
    const bool yes = in_half_open(m, 234, 98, 304, 119);
    if (yes || in_half_open(m, 334, 98, 404, 119)) {
      party_answered = std::move(party_invitation);
      // A moved-from optional still counts as holding a value, so without the reset the box would
      // stay up.
      party_invitation.reset();
      sounds.push_back(sound_click);
      if (yes) out.party = party_request::AnswerInvitation{};
    }
    used = true;
  }
  // Releasing the button ends the hold that interface_hit_test honours after a press on the move
  // list.
  if (!in.left_down) press_started = 0;

  if (in.left_pressed && !used && chat_bar_click(m)) {
    used = true;
    out.hold = 2;
  }

  if (flags.party && in.left_pressed && !used) {
    const auto hit = party::PartyWindow::click(party, own_name, m[0], m[1]);
    if (hit.kind == party::click_kind::member) {
      sounds.push_back(sound_click);
      out.party = party_request::Member{party[hit.index].name};
      used = true;
    } else if (hit.kind == party::click_kind::close) {
      flags.party = 0;
      sounds.insert(sounds.end(), {sound_click, sound_open});
      out.hold = 2;
      used = true;
    }
  }

  if (question) {
    const auto size = ui_text_size(screen[0]);
    auto& box = question->box;
    // Finds the id of the button under the mouse, or nothing. The box is laid out with the same
    // text size the hit test uses.
    const auto under = [&]() -> std::optional<std::uint8_t> {
      for (std::size_t i = 0; i < box.button_count(); ++i) {
        const auto b = box.button(i, size);
        if (within(m[0], b.x, b.x + b.width) && within(m[1], b.y, b.y + b.height)) return b.id;
      }
      return std::nullopt;
    }();
    std::optional<std::uint8_t> chosen;
    bool neither = escape_key;
    // A button acts on release, not on press. The press marks it as held, sliding off it lets go,
    // and only a release over that same button counts. The three tests must stay in this order for
    // a press and release in one frame to work.
    if (in.left_pressed && under && box.held == msg_box::held::none) box.held = *under;
    if (box.held != msg_box::held::none && under != box.held) box.held = msg_box::held::none;
    if (in.left_released && box.held != msg_box::held::none && under == box.held) {
      sounds.push_back(sound_click);
      // With style 1 the button's id is the answer; with any other style a button merely closes
      // the box.
      if (box.style == 1)
        chosen = box.held;
      else
        neither = true;
    }
    // Only presses inside the box are taken, so the windows around a question can still be used.
    if (in.left_pressed && box.area(size).contains(m[0], m[1])) used = true;
    if (chosen || neither) {
      if (const auto* join = std::get_if<question::GuildJoin>(&question->purpose)) {
        // Remembering the name stops set_guild from asking again while the same request is still
        // handed in. Escape leaves chosen empty, so chosen == 0 is false and the request is
        // refused.
        guild_answered = join->name;
        out.guild = guild_request::AnswerJoin{chosen == 0};
      } else if (std::holds_alternative<question::Disband>(question->purpose) && chosen == 0) {
        out.guild = guild_request::DisbandGuild{};
      }
      // Comes last, because box and join both refer into question.
      question.reset();
    }
  }

  // The window is run on frames without a press too, so that it can follow the held button. It is
  // skipped only when another layer took the press.
  if (flags.guild && !(in.left_pressed && used)) {
    guild_view.left_held = in.left_down ? 1 : 0;
    const auto hit = guild::GuildWindow::click(guild_view, in, m[0], m[1], guild ? &*guild : nullptr, sounds);
    if (hit == guild::result::close) {
      toggle_side_window(flags, SideWindow::Guild);
      sounds.insert(sounds.end(), {sound_click, sound_open});
      out.hold = 2;
    } else if (hit == guild::result::leave) {
      out.guild = guild_request::LeaveGuild{};
    } else if (hit == guild::result::disband && !question) {
      // Disbanding is not sent straight away: a question is put up first, and the request goes out
      // when its button 0 is chosen. An open question blocks a second one.
      question = Question{{draw::game_texts(texts, 1363, 1366), 1, msg_box::held::none}, question::Disband{}};
    }
    if (hit != guild::result::not_here && in.left_pressed) used = true;
  }

  // click reads this later in the frame. The skill bar and the bottom buttons below set it again
  // for the presses they take.
  press_used = used ? 1 : 0;
  if (flags.move_list && in.left_pressed && !used) {
    auto answer = move_list.click(screen[0], m, hero, texts);
    if (!std::holds_alternative<move_list::answer::NotOnWindow>(answer)) {
      // Any press on the list closes it, even one that chooses no place. A chosen place becomes a
      // command line for the caller.
      flags.move_list = 0;
      if (auto* c = std::get_if<move_list::answer::Command>(&answer)) out.command_line = std::move(c->text);
      press_started = in.left_down ? 1 : 0;
      // The HUD below does not take the same press.
      used = true;
    }
  }
  if (in.left_pressed && !used) {
    const auto hit = skill_bar::SkillBar::hit_test(skill_bar, m[0], m[1], hero_skills, skills);
    if (!std::holds_alternative<skill_bar::hit::NoHit>(hit)) {
      // The current slot leaves hold at the 1 set near the top of this method; every other part of
      // the bar raises it to 2.
      if (!std::holds_alternative<skill_bar::hit::CurrentSlot>(hit)) out.hold = 2;
      skill_bar.click(m[0], m[1], hero_skills, skills);
      sounds.push_back(sound_click);
      press_used = 1;
      used = true;
    }
  }
  if (in.left_pressed && !used) {
    // The three round-the-middle buttons are 24 wide and 31 apart, starting at 348, and guild has
    // its own box further right. They go through hotkey_window, so they obey the same rules as the
    // keys.
    std::optional<SideWindow> button;
    if (within(m[1], 452, 476)) {
      if (within(m[0], 348, 372)) button = SideWindow::Party;
      if (within(m[0], 379, 403)) button = SideWindow::Character;
      if (within(m[0], 410, 434)) button = SideWindow::Inventory;
    }
    if (in_box(m, 582, 459, 634, 477)) button = SideWindow::Guild;
    const bool beside_dialog = flags.inventory && flags.beside && !trade_open();
    // The close button lies 20 to the right of the inventory's edge: 260 + 20 = 280 or 450 + 20 =
    // 470. It is handled here only with a dialog beside the bag, where closing the bag also closes
    // that dialog.
    const float close_x = flags.party || flags.character ? 280 : 470;
    if (!button && beside_dialog && in_box(m, close_x, 395, close_x + 24, 419)) button = SideWindow::Inventory;
    if (!button && flags.character && in_box(m, 475, 395, 499, 419)) button = SideWindow::Character;
    if (button) {
      out.report_window = hotkey_window(*button);
      out.hold = 2;
      press_used = 1;
    }
  }

  // A window that was closed at the start and is open now asks for its list once. A request
  // already chosen in this frame is kept, since there is room for only one of each sort.
  if (flags.party && !at_start.party && !out.party) out.party = party_request::AskParty{};
  if (flags.guild && !at_start.guild && !out.guild) out.guild = guild_request::AskGuildList{};
  // Catches every way of closing the guild window in this frame, so that no stale page or disband
  // question is left over.
  if (!flags.guild && at_start.guild) {
    guild_view = {};
    if (question && std::holds_alternative<question::Disband>(question->purpose)) question.reset();
  }
  return out;
}

// ---- clicks ----

bool Interface::carry_valid(std::span<const SlotItem> inventory) const {
  // An empty hand is always valid. Otherwise the list the item came from must still hold an equal
  // item in the same slot; a slot that now holds something else fails. A dialog without an item
  // list also fails.
  if (!carry.carrying()) return true;
  const auto holds = [&](std::span<const SlotItem> list) {
    const auto* s = find_slot(list, carry.item.slot);
    return s && *s == carry.item;
  };
  if (carry.source == carry::source::inventory) return holds(inventory);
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

InterfaceAction Interface::repair_at(float x, std::array<float, 2> mouse, std::span<const SlotItem> inventory,
                                     const items::ItemTable& table) const {
  // Finds the worn item under the mouse and builds its repair action. Empty slots, two item types
  // worn in slots up to 11, items that need no repair and items at full durability all give no
  // action, so nothing needless is sent.
  const auto slot = inventory::equipment_slot_at(x, mouse[0], mouse[1]);
  if (!slot) return no_action;
  const auto* s = find_slot(inventory, *slot);
  if (!s) return no_action;
  const auto code = code_of(s->item);
  if (*slot <= 11 && (code == 13 * 512 + 4 || code == 13 * 512 + 5)) return no_action;
  if (items::tooltip::item_needs_no_repair(code)) return no_action;
  const auto cost = items::tooltip::repair_cost(table, s->item, 0);
  if (cost.durability >= cost.maximum) return no_action;
  return InterfaceAction::make(action::repair, 1, *slot, repair_possible);
}

InterfaceAction Interface::trainer_click_result(InterfaceAction code) {
  const auto kind = code.kind();
  // Kinds below 29 are real actions and pass through. The higher ones are commands for the window
  // itself and are carried out here, which may or may not leave something to send.
  if (kind < 29) return code;
  switch (kind) {
    case 30:
      // Page 2 needs the player's items, so the inventory and the side column open with it.
      if (code.byte1() == 2) {
        flags.beside = flags.inventory = 1;
        sounds.insert(sounds.end(), {sound_click, sound_open});
      }
      return no_action;
    case 31:
      drop_dialog();
      // Bit 8 of the code is turned round: when it is set the action carries 0, otherwise 1.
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

InterfaceAction Interface::ask_fortress_time(std::uint8_t slot, std::uint8_t level, bool safe_zone,
                                             const text_table::TextTable& texts) {
  // These dialogs block the request completely, without a message.
  if (std::holds_alternative<dialog::Shop>(dialog) || std::holds_alternative<dialog::Warehouse>(dialog) ||
      std::holds_alternative<dialog::SquareEntry>(dialog) || std::holds_alternative<dialog::CastleEntry>(dialog) ||
      trade_open())
    return no_action;
  if (safe_zone) {
    // The slot is kept and the question marked as open, so that fortress_time_answer can match the
    // reply to it.
    fortress_question = 1;
    fortress_slot = slot;
    return InterfaceAction::make(action::ask_fortress_time, level);
  }
  // Outside a safe zone a notice with text 2330 appears, unless another question already has the
  // screen.
  if (!question) question = Question{{{std::string{texts.get(2330)}}, 0, msg_box::held::none}, question::Notice{}};
  return no_action;
}

InterfaceAction Interface::click(const FrameInput& in, std::array<float, 2> screen,
                                 std::span<const SlotItem> inventory, const items::ItemTable& table,
                                 const HudStatus& hud, const text_table::TextTable& texts) {
  // Turns the frame into at most one action. A press is offered to the boxes on top first, then to
  // the open dialog, then to the bag, and the first that takes it returns.
  const auto mouse = interface_mouse(in, screen);
  if (!mouse) return no_action;
  const auto m = *mouse;

  if (carry_check == carry_check::drop) {
    carry_check = carry_check::idle;
    carry.clear();
  } else if (carry_check == carry_check::pending) {
    // A move was sent and its result is awaited. While the source list still holds the item
    // nothing else is accepted, which prevents a second move of the same item. Once the list
    // changes or the bag closes, the hand is emptied.
    if (flags.inventory && carry_valid(inventory)) return no_action;
    carry_check = carry_check::idle;
    carry.clear();
  }
  if (carry.carrying()) {
    const bool valid = carry_valid(inventory);
    // The hand lets go when the bag closes, when the item is no longer where it came from, or on
    // Escape.
    if (!flags.inventory || !valid || in.has_key(UiKeyKind::Escape)) carry.clear();
  }
  // Taken before anything can change the hand; finish compares against it to choose sounds and to
  // put the item back after a move.
  const carry::Carry before = carry;
  const bool was_valid = carry_valid(inventory);

  // Every result after this point goes through here, so that sounds and the waiting state stay
  // consistent. Returning directly would skip both.
  const auto finish = [&](InterfaceAction a) {
    if (is_item_move(a.kind()) && before.carrying()) {
      // The window may already have emptied the hand when it made the move. Restoring it keeps the
      // item at the mouse until the lists show the result.
      carry = before;
      carry_check = carry_check::pending;
    }
    if (!before.carrying() && carry.carrying()) sounds.push_back(sound_item);
    // The hand emptied without an action, which means the item was put back, and that has the same
    // sound as picking it up.
    if (before.carrying() && a == no_action && !carry.carrying() && was_valid) sounds.push_back(sound_item);
    if (a.kind() == action::use_item) {
      // Within group 14, index 0 plays sound 33 and indexes 1 to 9 play 32; other items make no
      // sound here.
      if (const auto* s = find_slot(inventory, a.byte1()); s && s->item.group == 14 && s->item.index <= 9)
        sounds.push_back(s->item.index == 0 ? 33 : 32);
    }
    return a;
  };

  auto* shop = std::get_if<dialog::Shop>(&dialog);
  // The sale question is about the carried item, so it cannot stay up once the hand is empty.
  if (!carry.carrying() && shop) shop->confirm_sell = false;
  if (in.left_pressed && press_used) return no_action;

  const auto* trainer = std::get_if<dialog::Trainer>(&dialog);
  const bool self_repair_dialog = std::holds_alternative<std::monostate>(dialog) ||
                                  std::holds_alternative<dialog::Harmony>(dialog) ||
                                  std::holds_alternative<dialog::GuildMaster>(dialog) || (trainer && trainer->page != 2);
  // Worked out afresh in each call: self repair needs the bag open, level 50 or more, and a dialog
  // that does not use the bag for something else.
  repair_possible = flags.inventory && hud.level > 49 && self_repair_dialog ? 1 : 0;

  const auto* trade = std::get_if<dialog::Trade>(&dialog);
  const bool money_entry = trade && trade->money_entry;
  const auto* master = std::get_if<dialog::GuildMaster>(&dialog);
  const bool typing = money_entry || (master && master->name_focus());
  if (!typing) {
    if (shop && shop->repair_allowed && !carry.carrying()) {
      shop::ShopWindow::key(*shop, repair_mode, has_letter(in, U'B'), has_letter(in, U'R'));
    } else if ((std::holds_alternative<std::monostate>(dialog) || trainer ||
                std::holds_alternative<dialog::Harmony>(dialog) ||
                std::holds_alternative<dialog::CastleEntry>(dialog) || master) &&
               has_letter(in, U'R') && flags.inventory && hud.level >= 50) {
      // repair_mode can also be 2, which draw_tooltip sets while it shows a repair cost. Testing
      // for non-zero turns both 1 and 2 off, where flipping a bit would not.
      repair_mode = repair_mode ? 0 : 1;
    }
  }

  const float inv_x = inventory_x(flags);
  if (in.left_pressed && repair_possible) {
    // The repair button lies 48 to the right of the inventory's edge: 260 + 48 = 308 or 450 + 48 =
    // 498.
    const float bx = inv_x == 260 ? 308 : 498;
    if (in_box(m, bx, 395, bx + 24, 419)) {
      repair_mode = repair_mode ? 0 : 1;
      return finish(no_action);
    }
  }

  std::optional<std::size_t> quick_slot;
  if (!master && !money_entry) {
    static constexpr std::array<char32_t, 3> letters{U'Q', U'W', U'E'};
    // With several of the keys down the first letter wins. The guild master and the trade's money
    // field block these keys, since letters there are typed text.
    for (std::size_t i = 0; i < letters.size() && !quick_slot; ++i)
      if (has_letter(in, letters[i])) quick_slot = i;
  }
  if (!quick_slot && in.right_pressed && within(m[1], 452, 472)) {
    // The same three slots can be used with a right press on their 20 wide icons.
    static constexpr std::array<float, 3> xs{208, 239, 270};
    for (std::size_t i = 0; i < xs.size(); ++i)
      if (within(m[0], xs[i], xs[i] + 20)) quick_slot = i;
  }
  if (quick_slot) {
    // Nothing can be used from a quick slot during a trade or with the warehouse open; text 474
    // says so.
    if (trade || std::holds_alternative<dialog::Warehouse>(dialog)) {
      push_text(474);
      return finish(no_action);
    }
    const auto& q = quick[*quick_slot];
    // The first matching item in the bag is used. Without a match the frame goes on to the tests
    // below.
    if (const auto use = find_quick_item(inventory, q.code, q.level); !use.empty())
      return finish(InterfaceAction::make(action::use_item, use.front().slot));
  }

  if (in.left_pressed && flags.character && hud.points > 0 && within(m[0], 575, 599)) {
    static constexpr std::array<float, 5> rows{115, 175, 235, 295, 355};
    for (std::uint8_t stat = 0; stat < rows.size(); ++stat) {
      // The fifth button exists only for hero class 4. Buttons are 60 apart and 24 high, so y =
      // 180 falls in 175 to 199 and raises stat 1.
      if (stat == 4 && hud.hero_class != 4) break;
      if (within(m[1], rows[stat], rows[stat] + 24)) return finish(InterfaceAction::make(action::add_point, stat));
    }
  }

  if (auto* t = std::get_if<dialog::Trade>(&dialog); t && t->money_entry) {
    // Typing needs no mouse press, so this runs on each frame in which the money field is open.
    const auto offer = trade::TradeWindow::money_input(*t, in, hero_money);
    if (offer != no_action) return finish(offer);
  }

  if (in.left_pressed) {
    // The request box blocks all other presses until it is answered. The name is remembered before
    // the box goes, so that sync_trade does not show the same request again.
    if (trade_request) {
      const bool yes = in_half_open(m, 234, 98, 304, 119);
      if (yes || in_half_open(m, 334, 98, 404, 119)) {
        trade_answered = std::move(trade_request);
        trade_request.reset();
        sounds.push_back(sound_click);
        return finish(InterfaceAction::make(action::answer_trade, yes ? 1 : 0));
      }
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
      // The button's height depends on the form of the box. Presses beside it are swallowed, so
      // the box has to be closed before anything under it can be used.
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
        // Only yes sends an action. No closes the box and, like a press on neither button, ends
        // without one.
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
      // Both entry dialogs share the same click signature, so one call serves both and only the
      // function and the action differ.
      const auto entry = (square ? click_square_entry : click_castle_entry)(m, carry.carrying(), hud.hero_class,
                                                                              hud.level, inventory);
      if (entry.kind == entry_click::enter)
        return finish(InterfaceAction::make(square ? action::enter_square : action::enter_castle, entry.level,
                                            entry.slot));
      if (entry.kind == entry_click::message) {
        run_box = entry.text;
        // For the square, every message except 677 also closes the bag. The castle leaves it open.
        if (square && entry.text != 677) flags.inventory = 0;
        return finish(no_action);
      }
      if (entry.kind == entry_click::busy) return finish(no_action);
    }
    if (auto* t = std::get_if<dialog::Trainer>(&dialog)) {
      const auto code = t->click(m[0], m[1], carry, inventory, hero_money, table);
      // A press outside the trainer's own areas falls through to the bag below, so items can be
      // picked up beside it.
      if (code != trainer::code::not_here) return finish(trainer_click_result(InterfaceAction{code}));
    }
    // The button is tested before the item box further down and uses half-open edges. An execute
    // that is not handled lets the press go on.
    if (auto* h = std::get_if<dialog::Harmony>(&dialog); h && in_half_open(m, 327, 320, 376, 336)) {
      auto e = h->execute(texts, clock);
      if (e.refusal) message_queue.push_back({std::move(e.refusal->text), e.refusal->kind});
      if (e.handled) return finish(InterfaceAction{e.action});
    }
    if (auto* c = std::get_if<dialog::Chaos>(&dialog)) {
      const auto& recipes = textures.chaos.recipes;
      chaos::ChaosClick r;
      // The confirmation lies over the kind menu and the menu over the window, so the topmost open
      // one gets the press.
      if (c->confirm_open) r = c->click_buttons(m[0], m[1], recipes);
      else if (c->menu_open) r = c->click_kind_menu(m[0], m[1], recipes, table);
      else r = c->click_mix(m[0], m[1], recipes, table, texts, {hero_money, hud.level, inventory, carry.carrying()});
      if (r.sound) sounds.push_back(sound_click);
      if (r.refusal) message_queue.push_back({std::move(*r.refusal), 2});
      if (r.handled) return finish(InterfaceAction{r.action});
    }
    if (shop) {
      // The shop names a message by its text number, and it is looked up here for the queue.
      std::optional<std::uint64_t> message;
      const auto answer = shop::ShopWindow::click(*shop, repair_mode, carry, m[0], m[1], table, message);
      if (message) message_queue.push_back({std::string{texts.get(*message)}, 1});
      if (answer != not_on_window) return finish(answer);
    }
    if (const auto* w = std::get_if<dialog::Warehouse>(&dialog)) {
      const auto answer = warehouse::WarehouseWindow::click(*w, carry, m[0], m[1], table);
      if (answer != not_on_window) return finish(answer);
    }
    if (const auto* c = std::get_if<dialog::Chaos>(&dialog)) {
      // The chaos box's grid comes after its buttons, and only for presses that the buttons did
      // not take.
      const auto code = c->click_box(m[0], m[1], carry, table);
      if (code != action::not_here) return finish(InterfaceAction{code});
    }
    if (auto* h = std::get_if<dialog::Harmony>(&dialog)) {
      const auto code = h->click_box(carry, m[0], m[1], table, clock);
      if (code != action::not_here) return finish(InterfaceAction{code});
    }
    if (flags.inventory && m[0] >= inv_x && m[0] < inv_x + 190 && m[1] < 433) {
      // An item from a dialog's box is being put into the bag. The range check keeps source - 1
      // within the four entries, whose order must match the source numbers. Harmony items carry
      // the chaos source and so use chaos_take.
      if (carry.source >= carry::source::warehouse && carry.source <= carry::source::trade) {
        static constexpr std::array<std::uint8_t, 4> kinds{action::take_warehouse, action::chaos_take,
                                                           action::pet_take, action::trade_take};
        const auto kind = kinds[carry.source - 1];
        if (const auto move = carry.put_in_bag(inv_x, m[0], m[1], inventory, table))
          return finish(InterfaceAction::make(kind, move->from, move->to));
        // The item did not fit there: nothing is sent, and the press still counts as the bag's.
        return finish(no_action);
      }
      // In repair mode a press with an empty hand repairs instead of picking up. With an item in
      // hand the normal handling goes on.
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
    // The press hit no window, so the item goes back to its place; finish then plays the sound for
    // it.
    carry.clear();
    return finish(no_action);
  }

  // Right presses use items, but only over the bag's grid, with an empty hand and outside repair
  // mode.
  if (in.right_pressed && flags.inventory && !carry.carrying() && !repair_mode &&
      in_box(m, inv_x + 15, 200, inv_x + 175, 360)) {
    if (const auto hit = inventory::InventoryWindow::item_at(inv_x, m[0], m[1], inventory, table)) {
      if (const auto* s = find_slot(inventory, hit->slot)) {
        // Item 6685 is not used directly. Its remaining conditions are asked for first, and the
        // action to enter follows only after a yes.
        if (code_of(s->item) == 13 * 512 + 29)
          return finish(ask_fortress_time(s->slot, s->item.level, hud.safe_zone, texts));
        return finish(InterfaceAction::make(action::use_item, s->slot));
      }
    }
  }
  return finish(no_action);
}

// ---- drawing ----

void Interface::draw_dialog_item_models(item_models::ItemModelDrawer& drawer, gfx::DrawList& list,
                                        const items::ItemTable& table) const {
  // Leaves the carried item out only if it came from this very list. Without the source test an
  // item from the bag would hide the dialog item that has the same slot number.
  const auto without_carried = [&](std::span<const SlotItem> items, std::uint8_t source) {
    return carry.source == source ? items_except_slot(items, carry.item.slot)
                                  : std::vector<SlotItem>(items.begin(), items.end());
  };
  if (const auto* s = std::get_if<dialog::Shop>(&dialog)) {
    grid::warehouse_grid.draw_items(drawer, list, s->items, table);
  } else if (const auto* w = std::get_if<dialog::Warehouse>(&dialog)) {
    grid::warehouse_grid.draw_items(drawer, list, without_carried(w->items, carry::source::warehouse), table);
  } else if (const auto* t = std::get_if<dialog::Trade>(&dialog)) {
    grid::partner_trade_box.draw_items(drawer, list, t->partner, table);
    grid::own_trade_box.draw_items(drawer, list, without_carried(t->own, carry::source::trade), table);
  }
}

void Interface::drain_queues(const text_table::TextTable& texts, std::string_view hero_name, text::Fonts& fonts,
                             float screen_width) {
  // Adding a chat line needs the fonts and the screen width, which are at hand only while drawing;
  // that is why the other methods queue their texts. The queues are emptied one after another, so
  // order is kept within a queue but not between them.
  const auto font = chat::font_context(fonts, screen_width);
  for (const auto n : text_queue) chat::add_chat_line(chat, {}, texts.get(n), ChatKind::Failure, font);
  for (const auto& m : message_queue) chat::add_chat_line(chat, {}, m.text, chat::chat_kind_of(m.kind), font);
  for (const auto& w : whisper_queue) chat::add_chat_line(chat, hero_name, w, ChatKind::Whisper, font);
  text_queue.clear();
  message_queue.clear();
  whisper_queue.clear();
}

void Interface::draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                     const FrameInput& in, std::array<float, 2> screen, const HudStatus& hud,
                     std::span<const SlotItem> inventory, std::uint32_t money, const items::ItemTable& table,
                     std::string_view hero_name, float now, item_models::ItemModelDrawer* models,
                     const HeroSkills& hero_skills) {
  // Stored before the early return, because click uses it as the time for the harmony window.
  clock = now;
  if (auto* h = std::get_if<dialog::Harmony>(&dialog)) h->update(now);
  const auto mouse = interface_mouse(in, screen);
  if (!mouse) return;
  const auto m = *mouse;
  if (!text_queue.empty() || !message_queue.empty() || !whisper_queue.empty())
    drain_queues(texts, hero_name, fonts, screen[0]);

  for (const auto& o : overhead) party::PartyWindow::draw_overhead_hp(list, fonts, o.x, o.y, o.life_tenths, m[0], m[1]);
  // This list lacks the item in hand and is meant for showing the bag. Totals, costs and counts
  // use the full inventory, since the item still belongs to the hero while it is carried.
  std::span<const SlotItem> list_to_draw = inventory;
  if (carry.source == carry::source::inventory) {
    // The buffer is reused from frame to frame to save allocations. list_to_draw points into it,
    // so it must not change again before draw ends.
    auto& shown = scratch_.shown;
    shown.clear();
    for (const auto& s : inventory)
      if (s.slot != carry.item.slot) shown.push_back(s);
    list_to_draw = shown;
  }
  draw_chat_history(fonts, list);
  if (flags.party)
    party::PartyWindow::draw(textures.exit_box, list, fonts, texts, {textures.side_frame.top, textures.side_frame.bottom},
                             party, own_name, m[0], m[1], in.left_down);
  else
    party::PartyWindow::draw_member_list(textures.exit_box, list, fonts, party, free_width(flags), m[0], m[1]);
  if (flags.character) {
    CharacterWindow::Draw args;
    args.frame_upper = textures.window_frame.upper;
    args.frame_lower = textures.window_frame.lower;
    args.level = &textures.level;
    args.hud = &hud;
    args.totals = character_totals(table, hud, inventory);
    args.name = hero_name;
    args.mouse = m;
    args.left_held = in.left_down;
    args.clock_ms = now;
    CharacterWindow::draw(list, fonts, texts, args);
  }
  if (flags.inventory) {
    inventory::InventoryDraw args;
    args.x = inventory_x(flags);
    args.mouse = m;
    args.inventory = list_to_draw;
    args.money = money;
    args.hero_level = hud.level;
    args.hero_class = hud.hero_class;
    args.trade_open = trade_open();
    args.repair_mode = repair_mode != 0;
    args.carried = carry.view();
    // Only an item in hand marks the equipment places, judged with the hero's present level and
    // stats.
    if (args.carried)
      args.highlight = inventory::equipment_highlight(
          table, args.x, m[0], m[1], args.carried->item,
          {hud.level, hud.strength, hud.agility, hud.vitality, hud.energy, hud.command, hud.hero_class, hud.tier});
    textures.inventory.draw(list, fonts, texts, textures.side_frame, table, args);
  }
  if (flags.guild)
    guild::GuildWindow::draw(textures.guild, list, fonts, texts, guild_view, guild ? &*guild : nullptr, m[0], m[1]);
  const auto carried = carry.view();
  const auto& cells = textures.inventory.textures.cells;
  if (const auto* s = std::get_if<dialog::Shop>(&dialog)) {
    // The cost of repairing everything is worked out only for a shop that repairs; the others show
    // 0.
    const auto cost = s->repair_allowed ? items::tooltip::repair_all_cost(table, inventory, 0) : 0;
    textures.shop.draw(list, fonts, texts, textures.window_frame, cells, table, *s,
                       {m, carried, repair_mode != 0, cost, in.left_pressed});
  } else if (const auto* g = std::get_if<dialog::GuildMaster>(&dialog)) {
    guild_master::GuildMasterWindow::draw(guild_master, list, fonts, texts, *g, m[0], m[1], now);
  } else if (const auto* w = std::get_if<dialog::Warehouse>(&dialog)) {
    const auto shown = carry.source == carry::source::warehouse ? items_except_slot(w->items, carry.item.slot) : w->items;
    textures.warehouse.draw(list, fonts, texts, textures.window_frame, cells, table, *w, shown,
                            {m, in.left_down, carried, hud.level});
  } else if (std::holds_alternative<dialog::SquareEntry>(dialog)) {
    draw_square_entry(list, fonts, texts, textures.window_frame, textures.boxes.box, m, carry.carrying(),
                      hud.hero_class);
  } else if (std::holds_alternative<dialog::CastleEntry>(dialog)) {
    draw_castle_entry(list, fonts, texts, textures.window_frame, textures.boxes.box, m, carry.carrying(),
                      hud.hero_class, hud.level);
  } else if (const auto* t = std::get_if<dialog::Trade>(&dialog)) {
    textures.trade.draw(list, fonts, texts, textures.window_frame, cells, table, *t,
                        {m, in.left_down, carried, hero_name, now});
  }
  const auto carried_view = carry.view();
  if (const auto* t = std::get_if<dialog::Trainer>(&dialog)) {
    trainer::TrainerDraw args;
    args.mouse = m;
    args.left_held = in.left_down;
    args.hero_name = hero_name;
    args.money = money;
    args.inventory = inventory;
    args.carried = carried_view;
    // A copy is drawn so that the carried item can be left out of the box without changing the
    // dialog itself.
    auto shown = *t;
    if (carry.source == carry::source::trainer) shown.box = items_except_slot(t->box, carry.item.slot);
    trainer::draw(shown, list, fonts, texts, textures.trainer, textures.boxes, textures.window_frame,
                  textures.inventory.textures.cells, table, args);
  }
  if (const auto* h = std::get_if<dialog::Harmony>(&dialog)) {
    harmony::HarmonyDraw args;
    args.mouse = m;
    args.left_held = in.left_down;
    args.carried = carried_view;
    auto shown = *h;
    // The harmony box shares the chaos source number, as only one of the two dialogs can be open
    // at a time.
    if (carry.source == carry::source::chaos) shown.box = items_except_slot(h->box, carry.item.slot);
    harmony::draw(shown, list, fonts, texts, textures.harmony, textures.window_frame,
                  textures.inventory.textures.cells, table, harmony_table, args);
  }
  const auto* chaos_window = std::get_if<dialog::Chaos>(&dialog);
  if (chaos_window) {
    chaos::ChaosDraw args;
    args.mouse = m;
    args.left_held = in.left_down;
    args.carried = carried_view;
    // The box without the record being carried out of it.
    if (carry.source == carry::source::chaos) {
      auto shown = *chaos_window;
      shown.box = items_except_slot(chaos_window->box, carry.item.slot);
      chaos::draw(shown, list, fonts, texts, textures.chaos, textures.window_frame, textures.inventory.textures.cells,
                  table, args);
    } else {
      chaos::draw(*chaos_window, list, fonts, texts, textures.chaos, textures.window_frame,
                  textures.inventory.textures.cells, table, args);
    }
  }

  const auto& hud_set = textures.hud;
  hud_set.draw_frame(list);
  draw_chat_bar(fonts, list, now);
  hud_set.draw_experience(fonts, texts, list, m, hud);
  hud_set.draw_ag_gauge(fonts, texts, list, m, hud);
  // The item-model pass goes here, with the quick items' models.
  // Until it does, the chaos box's sparkles, which need no models.
  if (chaos_window) chaos::draw_sparkles(*chaos_window, list, textures.chaos, random, now);
  // Without a drawer the item models are skipped and the rest of the frame is drawn as usual.
  if (models) {
    draw_item_models(*models, list, m, list_to_draw, inventory, table, now);
    draw_dialog_item_models(*models, list, table);
  }
  const HudWindows windows{flags.party, flags.character, flags.inventory, flags.move_list, flags.guild};
  // Counts come from the full inventory, so lifting an item does not make its quick slot count
  // drop.
  hud_set.draw_main(fonts, texts, list, m, hud, windows, quick_item_counts(quick, inventory),
                    [&](gfx::DrawList& l) { skill_bar::SkillBar::draw_current(skill_bar, l, hero_skills, skills); });
  hud_set.draw_sd_gauge(fonts, texts, list, m, hud);

  // A value of 2 lasts for one frame. It falls back to 1 here, and draw_tooltip raises it again if
  // the mouse is still on an item with a repair cost.
  if (repair_mode > 1) repair_mode = 1;
  if (!carry.carrying()) draw_tooltip(list, fonts, texts, m, screen, hud, list_to_draw, table);
  // The notices and the move list land here.
  draw_dialog_overlay(list, fonts, texts, m);

  draw_notices(fonts, list);
  if (flags.move_list)
    move_list.draw(list, fonts, texts, m, HeroSummary::build(hud.level, hud.hero_class, money, inventory));

  const auto& boxes = textures.boxes;
  if (const auto* g = std::get_if<dialog::GuildMaster>(&dialog); g && g->error != 255)
    msg_box::MessageBox::draw_single(list, fonts, texts, boxes, g->error, m);
  if (const auto* t = std::get_if<dialog::Trade>(&dialog)) trade::draw_hint_box(list, fonts, texts, boxes, *t, m);
  if (const auto* s = std::get_if<dialog::Shop>(&dialog); s && s->confirm_sell) {
    const std::array<std::string, 3> lines{std::string{texts.get(536)}, std::string{texts.get(537)},
                                           std::string{texts.get(538)}};
    std::vector<msg_box::QuestionLine> shown;
    for (auto& l : items::tooltip::info_box_lines(0, lines)) shown.push_back({std::move(l.text), l.colour, l.x, l.y});
    msg_box::draw_text_box(boxes, list, fonts, shown, m, msg_box::TextBoxForm::Rows3);
  }
  if (chaos_window) {
    if (chaos_window->menu_open) chaos::draw_kind_menu(list, fonts, texts, boxes, m);
    if (chaos_window->confirm_open)
      msg_box::draw_text_box(boxes, list, fonts, chaos::recipe_box(*chaos_window, textures.chaos.recipes, texts), m,
                             msg_box::TextBoxForm::Rows3);
  }
  // From here on the boxes lie over the windows. What is drawn later covers what came before, so
  // the options window ends up on top.
  if (trade_request) msg_box::draw_trade_request(boxes, list, fonts, texts, *trade_request, m);
  if (party_invitation) draw_party_invite(list, fonts, texts, boxes, *party_invitation, m);
  if (question) question->box.draw(textures.frames, list, fonts, texts, m);
  if (fortress_answer)
    msg_box::draw_text_box(boxes, list, fonts, msg_box::center_message_lines(fortress_answer->lines), m,
                           msg_box::TextBoxForm::Rows4);
  if (!std::holds_alternative<std::monostate>(run_box)) {
    // run_box holds either a text number, looked up here, or a finished string, which is shown as
    // it is.
    const std::string_view text = std::holds_alternative<std::uint64_t>(run_box)
                                      ? texts.get(std::get<std::uint64_t>(run_box))
                                      : std::string_view{std::get<std::string>(run_box)};
    msg_box::draw_lines(boxes, list, fonts, msg_box::wrap_text(text, 7, 50), m);
  }
  if (result_box)
    msg_box::draw_run_result(boxes, list, fonts, result_box->form(), result_box->lines(texts, hero_name), m);
  // The world game menu draws here once it lands; the options window comes last.
  if (options_page != options::page::closed)
    options::OptionsWindow::draw(list, fonts, texts, boxes.box, options_page, options, m);
}

void Interface::draw_item_models(item_models::ItemModelDrawer& models, gfx::DrawList& list,
                                 std::array<float, 2> mouse, std::span<const SlotItem> shown,
                                 std::span<const SlotItem> inventory, const items::ItemTable& table, float now) {
  models.clock = now;
  // While an item is carried the models under the mouse do not react to it.
  models.hover_off = carry.carrying();
  // Has to come before the item draws below, as it hands the drawer this frame's list and mouse.
  models.begin(list, mouse);
  if (flags.inventory) inventory::InventoryWindow::draw_equipment(models, list, inventory_x(flags), shown, table);
  // The dialogs' grids join this pass with their windows.
  if (carry.carrying()) {
    // The carried model is drawn after the equipment, sized by the cells the item takes up in a
    // grid.
    const auto size = grid::item_cell_size(table, carry.item.item.group, carry.item.item.index);
    item_models::draw_item_at_cell(models, list, size, carry.item.item);
  }
  draw_quick_items(models, list, quick, inventory);
}

std::optional<TooltipTarget> tooltip_target(const Interface& ui, std::array<float, 2> m, std::span<const SlotItem> bag,
                                            const items::ItemTable& table) {
  // The open dialog's grid first: its window and the inventory's column do
  // not overlap, so the order only saves a look.
  std::optional<TooltipTarget> out;
  // Keeps the first hit and skips later grids. The target holds a pointer into the list it was
  // found in, so it must be used before that list changes.
  const auto look = [&](const grid::ItemGrid& g, std::span<const SlotItem> items, items::tooltip::TooltipPrice p) {
    if (out) return;
    if (const auto h = g.item_at(m[0], m[1], items, table)) {
      if (const auto* found = find_slot(items, h->slot)) out = TooltipTarget{*h, found, p, true};
    }
  };
  if (const auto* shop = std::get_if<dialog::Shop>(&ui.dialog)) {
    // Only the shop asks for a price in the tooltip.
    look(grid::warehouse_grid, shop->items, items::tooltip::TooltipPrice::Buy);
  } else if (const auto* w = std::get_if<dialog::Warehouse>(&ui.dialog)) {
    look(grid::warehouse_grid, w->items, items::tooltip::TooltipPrice::None);
  } else if (const auto* t = std::get_if<dialog::Trade>(&ui.dialog)) {
    look(grid::partner_trade_box, t->partner, items::tooltip::TooltipPrice::None);
    look(grid::own_trade_box, t->own, items::tooltip::TooltipPrice::None);
  }
  if (out) return out;
  const float inv_x = inventory_x(ui.flags);
  // Uses the same bounds as the bag test in click, so a tooltip appears exactly where a press
  // would reach the bag.
  if (!ui.flags.inventory || m[0] < inv_x || m[0] >= inv_x + 190 || m[1] >= 433) return std::nullopt;
  const auto hit = inventory::InventoryWindow::item_at(inv_x, m[0], m[1], bag, table);
  if (!hit) return std::nullopt;
  const auto* found = find_slot(bag, hit->slot);
  if (!found) return std::nullopt;
  return TooltipTarget{*hit, found, items::tooltip::TooltipPrice::None, false};
}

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
  // Building the lines is the costly part, so they are kept for as long as item, repair state and
  // hero status stay equal. The status belongs to the key because the lines depend on the hero's
  // level and stats.
  if (scratch_.tooltip_of == key) {
    // Built for this very item in an earlier frame.
    if (repairing) repair_mode = 2;
  } else if (repairing) {
    auto cost = items::tooltip::repair_cost_lines(s->item, table, texts, repair_possible);
    // The key is cleared before the lines are replaced. If there is no cost, nothing is drawn and
    // the mode stays at 1.
    scratch_.tooltip_of.reset();
    if (!cost) return;
    lines = std::move(*cost);
    scratch_.tooltip_of = key;
    repair_mode = 2;
  } else {
    const items::tooltip::TooltipSources from{table, sets, texts, skills};
    const items::HeroNeeds needs{hud.level,  hud.strength, hud.agility,    hud.vitality,
                                 hud.energy, hud.command,  hud.hero_class, hud.tier};
    lines = items::tooltip::item_tooltip_lines(s->item, from, needs, price, 0);
    scratch_.tooltip_of = key;
  }
  // The position is not part of the kept data; it is worked out in each frame from the screen size
  // and the item's place.
  const auto at = items::tooltip::tooltip_position(screen[0], screen[1], lines, hit.anchor_x, hit.anchor_y,
                                                   hit.height);
  tooltip::draw_tooltip_lines(fonts, list, lines, at[0], at[1]);
}

void Interface::draw_dialog_overlay(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                                    std::array<float, 2> m) {
  // The guild master's error box, the chaos menus and the trade's hint
  // boxes come with their windows; the shop's sale question is the core's.
  const auto* shop = std::get_if<dialog::Shop>(&dialog);
  if (!shop || !shop->confirm_sell) return;
  const std::array<std::string, 3> question{std::string{texts.get(536)}, std::string{texts.get(537)},
                                            std::string{texts.get(538)}};
  // The buffer keeps its memory between frames, so it has to be cleared before the lines are added
  // again.
  auto& lines = scratch_.box_lines;
  lines.clear();
  for (auto& l : items::tooltip::info_box_lines(0, question)) lines.push_back({std::move(l.text), l.colour, l.x, l.y});
  msg_box::draw_text_box(textures.boxes, list, fonts, lines, m, msg_box::TextBoxForm::Rows3);
}

}  // namespace zarn_3d::ui::interface
