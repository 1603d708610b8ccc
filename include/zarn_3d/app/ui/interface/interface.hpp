#pragma once

// The whole in-game interface: one record the world scene owns. It holds the
// one open NPC dialog, the side-window flags, the carried item, the modal
// boxes and the queues of lines, takes the frame's keys and clicks before the
// world does, and hands back what needs the server as an `InputResult` or an
// `InterfaceAction`. It never talks to the network and never waits: answers
// come in through the hand-in operations below.
//
// Sounds are queued as numbers in `sounds`; the caller plays and clears them,
// so the record needs no sound device and tests read what would be heard.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/items/sets.hpp>
#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/core/tables/skills.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/app/ui/interface/action.hpp>
#include <zarn_3d/app/ui/interface/items/carry.hpp>
#include <zarn_3d/app/ui/interface/windows/castle_run.hpp>
#include <zarn_3d/app/ui/interface/windows/character_window.hpp>
#include <zarn_3d/app/ui/interface/windows/guild.hpp>
#include <zarn_3d/app/ui/interface/windows/guild_master.hpp>
#include <zarn_3d/app/ui/interface/hud.hpp>
#include <zarn_3d/app/ui/interface/chat.hpp>
#include <zarn_3d/app/ui/interface/windows/chaos.hpp>
#include <zarn_3d/app/ui/interface/windows/harmony.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>
#include <zarn_3d/app/ui/interface/move_list.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>
#include <zarn_3d/app/ui/interface/windows/party.hpp>
#include <zarn_3d/app/ui/interface/windows/shop.hpp>
#include <zarn_3d/app/ui/interface/skill_bar.hpp>
#include <zarn_3d/app/ui/interface/windows/square_run.hpp>
#include <zarn_3d/app/ui/interface/notices.hpp>
#include <zarn_3d/app/ui/interface/options.hpp>
#include <zarn_3d/app/ui/interface/windows/trade.hpp>
#include <zarn_3d/app/ui/interface/windows/warehouse.hpp>
#include <zarn_client/client/events.hpp>
#include <zarn_3d/app/ui/interface/windows/trainer.hpp>
#include <zarn_client/client/view.hpp>
#include <zarn_client/types.hpp>

namespace zarn_3d::ui::interface {

using zarn_client::SlotItem;


// ---- Windows and dialogs ---------------------------------------------------

// The client library's window kinds, as the close-window request names them.
namespace window_kind {
inline constexpr std::uint8_t shop = 0, warehouse = 1, chaos = 2, trainer = 3, quiet = 4, trade = 5;
inline constexpr std::uint8_t guild_master = 6, none = 255;
}  // namespace window_kind

struct WindowFlags {
  std::uint8_t party = 0, character = 0, inventory = 0, guild = 0;
  std::uint8_t beside = 0;  // the dialog stands left of the inventory
  std::uint8_t alone = 0;   // the dialog has the right-hand column to itself
  std::uint8_t move_list = 0;
  friend bool operator==(const WindowFlags&, const WindowFlags&) = default;
};
// What is left of the screen left of the side windows: 640, 450 or 260.
float free_width(const WindowFlags& flags);
// Where the inventory stands: 260 beside the party or character window, else 450.
float inventory_x(const WindowFlags& flags);

enum class SideWindow : std::uint8_t { Party = 0, Character = 1, Inventory = 2, MoveList = 3, Guild = 4 };
void toggle_side_window(WindowFlags& flags, SideWindow window);

// Per-kind state of the open dialog. The trade, shop, warehouse and guild
// master states live beside their windows; the others fill out as their
// windows land.
namespace dialog {
using Chaos = chaos::ChaosWindow;
using Trainer = trainer::TrainerWindow;
using Harmony = harmony::HarmonyWindow;
struct SquareEntry {};
struct CastleEntry {};
}  // namespace dialog

// The open dialog; monostate when none is open.
using DialogKind = std::variant<std::monostate, dialog::Trade, dialog::Shop, dialog::Warehouse, dialog::Chaos,
                                dialog::Trainer, dialog::Harmony, dialog::SquareEntry, dialog::CastleEntry,
                                dialog::GuildMaster>;
// -1 none, 0 or 1 trade, 2 shop, 3 warehouse, 4 chaos, 5 trainer, 6 harmony,
// 7 square entry, 8 castle entry, 9 guild master.
std::int64_t kind_value(const DialogKind& dialog);
// The window kind a close of that dialog kind reports; 255 for none or an
// unknown value.
std::uint8_t window_kind_of(std::int64_t kind);

// ---- What the world hands in -----------------------------------------------



namespace party_request {
struct AskParty {};
struct AnswerInvitation {};
struct Member {
  std::string name;
};
}  // namespace party_request
using PartyRequest = std::variant<party_request::AskParty, party_request::AnswerInvitation, party_request::Member>;

namespace guild_request {
// The guild master's window left without founding.
struct LeaveMaster {};
struct AskGuildList {};
struct AnswerJoin {
  bool accept = false;
};
struct LeaveGuild {};
struct DisbandGuild {};
struct BeginGuild {};
struct MakeGuild {
  std::string name;
  GuildMark mark{};
};
}  // namespace guild_request
using GuildRequest = std::variant<guild_request::AskGuildList, guild_request::AnswerJoin, guild_request::LeaveGuild,
                                  guild_request::DisbandGuild, guild_request::BeginGuild, guild_request::MakeGuild,
                                  guild_request::LeaveMaster>;

struct InputResult {
  std::optional<std::string> command_line;  // the move list's move command
  std::optional<chat::ChatRequest> chat;
  std::optional<PartyRequest> party;
  std::optional<GuildRequest> guild;
  std::optional<options::answer::Sound> sound;
  std::optional<options::answer::View> view;
  std::uint8_t minimap_toggled = 0;
  std::uint8_t hold = 0;  // 0 nothing, 1 on the skill bar's main icon, 2 a press a window acted on
  std::uint8_t auto_attack = 2;
  std::uint8_t menu_action = 255;
  std::uint8_t report_window = window_kind::none;
};

// ---- Boxes and queues ------------------------------------------------------

namespace question {
struct GuildJoin {
  std::string name;
  friend bool operator==(const GuildJoin&, const GuildJoin&) = default;
};
struct Disband {
  friend bool operator==(const Disband&, const Disband&) = default;
};
struct Notice {
  friend bool operator==(const Notice&, const Notice&) = default;
};
}  // namespace question
using QuestionPurpose = std::variant<question::GuildJoin, question::Disband, question::Notice>;
struct Question {
  msg_box::MessageBox box;
  QuestionPurpose purpose;
};

struct QueuedMessage {
  std::string text;
  std::uint8_t kind = 1;  // ChatKind
  friend bool operator==(const QueuedMessage&, const QueuedMessage&) = default;
};

struct FortressAnswer {
  std::vector<std::string> lines;
  std::uint8_t slot = 0;
};

// A game text number or a text.
using RunBox = std::variant<std::monostate, std::uint64_t, std::string>;

// The result box of the last event run.
using ResultBox = RunResult;

struct Minimap {
  std::uint8_t loaded = 0, shown = 0, left = 0;
};

using chat::ChatKind;
using chat::ChatLine;

// What survives a rebuild of the world scene.
struct KeptInterface {
  chat::History chat;
  notice::Notices notices;
  std::optional<ResultBox> result_box;
  std::uint32_t skill_hand = 0;
  std::uint8_t restore_pending = 0;
  std::uint16_t restore_skill = 0;
  std::uint8_t minimap_shown = 0, minimap_left = 0;
};

struct InterfaceTextures {
  msg_box::BoxSet boxes;
  msg_box::FrameSet frames;
  msg_box::WindowFrame window_frame;
  inventory::SideFrame side_frame;
  inventory::InventoryWindow inventory;
  Hud hud;
  LevelSet level;
  chaos::ChaosResources chaos;  // with the recipes
  trainer::TrainerTextures trainer;
  harmony::HarmonyTextures harmony;
  ExitBoxTextures exit_box;
  shop::ShopWindow shop;
  warehouse::WarehouseWindow warehouse;
  trade::TradeWindow trade;
  guild::GuildTextures guild;
};

namespace carry_check {
inline constexpr std::uint8_t idle = 0, pending = 1, drop = 2;
}

struct Interface {
  DialogKind dialog;
  WindowFlags flags;
  carry::Carry carry;
  std::uint8_t carry_check = carry_check::idle;

  std::vector<std::uint64_t> text_queue;
  std::vector<QueuedMessage> message_queue;
  std::vector<std::string> whisper_queue;
  chat::History chat;
  // The shown line "sender: text" of the history's drawing, kept from frame
  // to frame.
  mutable std::string chat_line_scratch;
  chat::ChatInput chat_bar;
  std::uint8_t whispers_blocked = 0;
  notice::Notices notices;

  std::optional<std::string> trade_request, trade_answered;
  std::optional<std::string> party_invitation, party_answered;
  std::optional<Question> question;
  std::optional<std::string> guild_answered;
  std::optional<GuildSnapshot> guild;
  GuildView guild_view;
  std::vector<PartyMember> party;
  std::string own_name;
  std::vector<OverheadMarker> overhead;

  std::optional<FortressAnswer> fortress_answer;
  std::uint8_t fortress_question = 0;
  std::uint8_t fortress_slot = 0;
  RunBox run_box;
  std::optional<ResultBox> result_box;

  skill_bar::SkillBar skill_bar;

  move_list::MoveList move_list;
  std::uint8_t options_page = 255;
  options::OptionsRecord options;
  std::uint8_t game_menu = 0;
  Minimap minimap;
  std::optional<gfx::TextureId> minimap_texture;  // the world's picture of its map
  std::array<QuickSlot, 3> quick = start_quick_slots;


  // press_started (left) and right_press_started: the button went down on
  // the interface and is still held; it stays the interface's, over the
  // world too, until it comes up.
  std::uint8_t press_used = 0, press_started = 0, right_press_started = 0;
  // A text field had the keyboard in this frame's input (the chat bar open
  // at its start or end, the trade's money field, the guild name field):
  // the frame's letters were typed, and the clicks' letter keys stay quiet.
  std::uint8_t keys_typed = 0;
  std::uint8_t repair_possible = 0, repair_mode = 0;
  std::uint8_t box_closed = 0;
  // What the next click on the world means beside walking and fighting (0:
  // nothing else); no window sets one, and talking to an NPC ends it.
  std::uint8_t click_mode = 0;
  float clock = 0;

  // The hero's money as the world view last gave it; the mix button and the
  // pet restore weigh prices against it.
  std::uint32_t hero_money = 0;
  // The interface's own random state, drawn on by the chaos box's sparkles.
  SceneRandom random;
  zarn_client::items::HarmonyTable harmony_table;

  skills::SkillTable skills;
  items::sets::ItemSets sets;  // for the set lines of tooltips
  InterfaceTextures textures;
  guild_master::GuildMasterWindow guild_master;
  std::vector<std::uint32_t> sounds;

  // Every texture kept across scene changes.
  static Interface create(texture::TextureContext ctx);

  KeptInterface take_kept();
  void restore_kept(KeptInterface kept);

  // ---- dialogs
  void open_shop(std::vector<SlotItem> items, std::uint16_t npc, std::uint16_t monster_class);
  void open_warehouse(std::uint16_t npc);
  // `check` is the recipe check of kind 0 over an empty box
  // (`empty_chaos_check`).
  void open_chaos(std::uint16_t npc, mix::check::MixCheck check);
  mix::check::MixCheck empty_chaos_check(const items::ItemTable& table) const;
  void open_trainer(std::uint16_t npc);
  void open_harmony(std::uint16_t npc, std::uint64_t packed);
  void open_square_entry();
  void open_castle_entry();
  void open_guild_master();
  // The player's close: the window kind to report, 255 when nothing is.
  std::uint8_t close_dialog();
  // The server or the world ended it; `full` also clears the repair bytes.
  std::uint8_t drop_dialog(bool full = false);
  bool trade_open() const { return std::holds_alternative<dialog::Trade>(dialog); }
  // Whether a text field has the keyboard now: the chat bar, the trade's
  // money field or the guild master's name field.
  bool text_field_focused() const;

  // The hotkey form, with sounds.
  void toggle_side_window_sound(SideWindow window);
  std::uint8_t hotkey_window(SideWindow window);

  // ---- hand-ins, once a frame
  void set_party(std::vector<PartyMember> members, const std::optional<std::string>& invitation,
                 std::string_view own);
  void set_party_invitation(const std::optional<std::string>& name);
  // 2 nothing to send, 0 refuse the join request.
  std::uint8_t set_guild(std::optional<GuildSnapshot> snapshot, const std::optional<std::string>& join_name,
                         const text_table::TextTable& texts);
  // Opens the trade dialog when a trade starts and ends it when the
  // snapshot goes; then the request: 255, or kind 24 refusing it at once.
  // The trade window fills its own state from the snapshot.
  InterfaceAction sync_trade(const zarn_client::TradeView* snapshot, const std::optional<std::string>& request);
  void set_warehouse_items(const std::optional<std::vector<SlotItem>>& items, std::uint32_t money);
  // `value`: the pet bytes packed low byte first (`trainer::pets_from_levels`).
  void set_trainer_items(const std::optional<std::vector<SlotItem>>& box, std::uint32_t value);
  void set_harmony_table(zarn_client::items::HarmonyTable table) { harmony_table = std::move(table); }
  // The frame's chaos box list (the world view's, none while the server
  // has no box open) for the chaos and harmony windows; without one either
  // dialog closes.
  void refresh_box(const std::optional<std::vector<SlotItem>>& box, const items::ItemTable& table);
  void mix_result(std::uint8_t answer, const text_table::TextTable& texts);
  void trainer_result(std::uint8_t answer, const text_table::TextTable& texts);
  void square_entry_result(std::uint8_t code);
  void fortress_time_answer(std::vector<std::string> lines);
  // The server's answers to an entry request: the dialogs, side windows
  // and carried item go (not during a trade) and the answer's text, when it
  // has one, replaces the run box's.
  void square_entry_answer(std::uint8_t code, std::uint8_t extra, const text_table::TextTable& texts);
  void castle_entry_answer(std::uint8_t code, const text_table::TextTable& texts);
  void leave_for_answer();

  // ---- the entry dialogs
  static EntryClick click_square_entry(std::array<float, 2> mouse, bool carried, std::uint8_t hero_class,
                                       std::uint16_t level, std::span<const SlotItem> inventory);
  static EntryClick click_castle_entry(std::array<float, 2> mouse, bool carried, std::uint8_t hero_class,
                                       std::uint16_t level, std::span<const SlotItem> inventory);
  static void draw_square_entry(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                                const msg_box::WindowFrame& frame, const std::optional<texture::TextureInfo>& row,
                                std::array<float, 2> mouse, bool carried, std::uint8_t hero_class);
  static void draw_castle_entry(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                                const msg_box::WindowFrame& frame, const std::optional<texture::TextureInfo>& row,
                                std::array<float, 2> mouse, bool carried, std::uint8_t hero_class,
                                std::uint16_t level);
  void set_result_box(std::optional<ResultBox> box) { result_box = std::move(box); }
  void set_run_text(std::uint64_t number) { run_box = number; }

  void set_overhead_markers(std::vector<OverheadMarker> markers) { overhead = std::move(markers); }
  // The partner's offer; empty without a trade.
  std::span<const SlotItem> trade_items() const;

  void push_text(std::uint64_t number) { text_queue.push_back(number); }
  void push_message(std::string text) { message_queue.push_back({std::move(text), 1}); }

  void tick();

  // ---- chat and notices (chat.cpp)
  // One list of the frame's events, before any input: chat lines,
  // whispers and notices; the rest is the world's.
  void apply_chat_events(std::span<const zarn_client::client::ClientEvent> events, std::uint16_t hero_level,
                         text::Fonts& fonts, float screen_width);
  // A normal chat line from a sender.
  void add_chat(text::Fonts& fonts, float screen_width, std::string_view sender, std::string_view text);
  // The frame's keys and typed text; at most one request.
  std::optional<chat::ChatRequest> chat_input(const FrameInput& in);
  bool whisper_allowed(std::string_view name, std::uint16_t hero_level) const;
  // Whether the open bar took the click (640 x 480 units).
  bool chat_bar_click(std::array<float, 2> mouse);
  // Where typed text appears, in logical pixels, while the bar is open.
  std::optional<std::array<float, 2>> chat_ime_area(text::Fonts& fonts, std::array<float, 2> screen) const;
  void chat_set_input(std::string_view name) { chat::set_input(chat_bar, name, sounds); }
  void draw_chat_history(text::Fonts& fonts, gfx::DrawList& list) const;
  void draw_chat_bar(text::Fonts& fonts, gfx::DrawList& list, float clock_ms) const;
  void draw_notices(text::Fonts& fonts, gfx::DrawList& list) const { notice::draw_notices(notices, fonts, list); }

  std::optional<std::uint16_t> skill_in_hand(std::span<const std::uint16_t> hero_skills) const {
    return skill_bar.in_hand(hero_skills);
  }
  bool skill_ready(std::span<const std::uint16_t> hero_skills) const { return skill_bar.ready(hero_skills); }

  // ---- the frame
  InputResult input(const FrameInput& in, std::array<float, 2> screen, const HeroSkills& skills,
                    const HeroSummary& hero, const text_table::TextTable& texts);
  InterfaceAction click(const FrameInput& in, std::array<float, 2> screen, std::span<const SlotItem> inventory,
                        const items::ItemTable& table, const HudStatus& hud, const text_table::TextTable& texts);
  bool carry_valid(std::span<const SlotItem> inventory) const;
  // The trainer window's codes 29 to 33 besides ordinary actions.
  InterfaceAction trainer_click_result(InterfaceAction code);
  InterfaceAction repair_at(float x, std::array<float, 2> mouse, std::span<const SlotItem> inventory,
                            const items::ItemTable& table) const;
  InterfaceAction ask_fortress_time(std::uint8_t slot, std::uint8_t level, bool safe_zone,
                                    const text_table::TextTable& texts);
  // The chat bar's caret, or the guild master's name field, which follows
  // the name's width.
  std::optional<std::array<float, 2>> ime_area(text::Fonts& fonts, std::array<float, 2> screen) const;
  // The party member a party buff aims at (skills 16, 26, 27, 28; Dw and
  // Elf only) in the compact party list; none while the party window shows.
  std::optional<std::string> party_member_at(std::array<float, 2> screen, const FrameInput& in,
                                             std::uint8_t hero_class, const HeroSkills& skills) const;

  // Adds the whole interface to the frame's list, later pieces over earlier
  // ones; drains the three queues into the chat history first. The item
  // models go in one pass through `models`; without one they are left out.
  void draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts, const FrameInput& in,
            std::array<float, 2> screen, const HudStatus& hud, std::span<const SlotItem> inventory,
            std::uint32_t money, const items::ItemTable& table, std::string_view hero_name, float clock,
            item_models::ItemModelDrawer* models = nullptr, const HeroSkills& hero_skills = {});
  static void draw_party_invite(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                                const msg_box::BoxSet& boxes, std::string_view name, std::array<float, 2> mouse);
  // The open dialog's item models in the item-model pass: the shop's and
  // the warehouse's grid, the chaos box with its sparkles, the trainer's
  // box, the harmony box, both trade boxes; the carried record is left out.
  void draw_dialog_item_models(item_models::ItemModelDrawer& drawer, gfx::DrawList& list,
                               const items::ItemTable& table);
  // The queues as chat lines, in the order the player should read them.
  void drain_queues(const text_table::TextTable& texts, std::string_view hero_name, text::Fonts& fonts,
                    float screen_width);
 private:
  // Reused by every frame's drawing so that a steady frame allocates nothing.
  struct DrawScratch {
    std::vector<SlotItem> shown;
    // The tooltip is built again only when what it shows changes.
    std::vector<items::tooltip::TooltipLine> tooltip_lines;
    struct TooltipKey {
      zarn_client::ItemData item;
      std::uint8_t repair = 0, possible = 0;
      HudStatus hud;
      friend bool operator==(const TooltipKey&, const TooltipKey&) = default;
    };
    std::optional<TooltipKey> tooltip_of;
    std::vector<msg_box::QuestionLine> box_lines;
    // The open dialog's items without the carried record.
    std::vector<SlotItem> box;
    chaos::BodyCache chaos;
  };
  DrawScratch scratch_;
  // The open dialog's grid as drawn: without the record carried out of it.
  std::span<const SlotItem> dialog_items_shown();
  void draw_dialog(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts, const FrameInput& in,
                   std::array<float, 2> mouse, const HudStatus& hud, std::span<const SlotItem> inventory,
                   std::span<const SlotItem> box, std::uint32_t money, const items::ItemTable& table,
                   std::string_view hero_name, float now);
  void draw_item_models(item_models::ItemModelDrawer& models, gfx::DrawList& list, std::array<float, 2> mouse,
                        std::span<const SlotItem> bag, std::span<const SlotItem> inventory,
                        const items::ItemTable& table, float now);
  void draw_tooltip(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                    std::array<float, 2> mouse, std::array<float, 2> screen, const HudStatus& hud,
                    std::span<const SlotItem> shown, const items::ItemTable& table);
  void draw_dialog_overlay(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                           std::array<float, 2> mouse);
};

// The frame's mouse on the 640 x 480 screen; none for a screen without area.
std::optional<std::array<float, 2>> interface_mouse(const FrameInput& in, std::array<float, 2> screen);
// The skill bar and its open list are part of it only with the hero's
// skills: without them the bar lists nothing.
bool interface_hit_test(const Interface& ui, std::array<float, 2> screen, const FrameInput& in,
                        const HeroSkills& hero_skills);
// A press the hit test put on the interface (`on_interface`, this frame's
// answer) is the interface's until its button comes up: a box the press
// closed must not hand the held button to the world beneath it.
void hold_presses(Interface& ui, const FrameInput& in, bool on_interface);

// The list without the record(s) at that slot.
std::vector<SlotItem> items_except_slot(std::span<const SlotItem> list, std::uint8_t slot);

// The UI text size by the logical width: 12, 13, 14 or 15.
std::uint32_t ui_text_size(float width);

}  // namespace zarn_3d::ui::interface
