/*
 * Drives the Interface as a frame does: `input` handles keys, boxes, menus and window buttons,
 * then `click` handles items and quick slots and returns one packed InterfaceAction for the server
 * or no_action. Server state comes in through calls such as `sync_trade`, `set_guild` and the
 * `open_` methods, which change the dialog and the window flags. The tests compare those flags,
 * the queued sounds and texts and the returned action. State stays in the Interface between calls,
 * so most tests are sequences in which a later step depends on what an earlier one left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

#include "item_kit.hpp"

#include <kit/mouse.hpp>

namespace zarn_3d::ui::interface {
namespace {

using item_kit::at;
using item_kit::code;
using item_kit::item;

constexpr std::array<float, 2> screen{640, 480};
// It has static storage, so the captureless lambdas below can take its address and still convert
// to plain function pointers.
const zarn_client::TradeView trade_view{"甲", 60};

// Neutral wording at the numbers the interface shows.
text_table::TextTable texts() {
  // The highest entry set below is 2330, so the vector has to stay longer than that.
  std::vector<std::string> t(2400);
  t[228] = "确定";
  t[429] = "请求加入战盟";
  t[474] = "交易中不能使用";
  t[594] = "合成失败";
  t[1037] = "是";
  t[1038] = "否";
  t[1211] = "请先取出物品";
  t[2330] = "只能在安全区询问";
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

items::ItemTable table() {
  data::MemorySource files;
  files.add(items::item_file, test::write_item_file({
                                  {code(13, 29), item_kit::worn(255, 1, 1)},
                                  {code(14, 0), item_kit::worn(255, 1, 1)},
                                  {code(14, 4), item_kit::worn(255, 1, 1)},
                                  {code(0, 1), item_kit::worn(0, 1, 3)},
                              }));
  return items::ItemTable::load(files);
}

FrameInput keys(std::vector<UiKey> k) {
  FrameInput in;
  in.keys = std::move(k);
  // This point is above the bottom bar and near the left edge, away from the buttons pressed in
  // these tests, so a key frame does not also hover over one.
  in.mouse = {5, 5};
  return in;
}
using test::press;
using test::release;
FrameInput right_press(float x, float y) {
  FrameInput in;
  in.mouse = {x, y};
  // A fresh press has both set: `right_pressed` for this frame's edge and `right_down` for the
  // button being held.
  in.right_pressed = in.right_down = true;
  return in;
}
const UiKey escape_key = UiKey::of(UiKeyKind::Escape);

// One interface with the data its calls need. The inventory and status are empty until a test
// fills them, and they belong to the test: an action returned by `click` does not change them, so
// a used or moved item stays listed. `input` passes empty values for its two middle arguments.
struct Frame {
  Interface ui;
  text_table::TextTable t = texts();
  items::ItemTable items = table();
  HudStatus hud;
  std::vector<SlotItem> inventory;

  InputResult input(const FrameInput& in) { return ui.input(in, screen, {}, {}, t); }
  InterfaceAction click(const FrameInput& in) { return ui.click(in, screen, inventory, items, hud, t); }
};

TEST(InterfaceAction, PacksItsBytesAndAmount) {
  const auto a = InterfaceAction::make(18, 1, 7, 1, 4000000000u);
  // The kind is the lowest byte, then byte1, byte2 and byte3, with the amount in the upper 32
  // bits. Kind 18 is 0x12 and 4000000000 is 0xEE6B2800, an amount that would not fit a signed
  // 32-bit value.
  EXPECT_EQ(a.value, 0xEE6B2800'01070112ull);
  EXPECT_EQ(a.kind(), 18);
  EXPECT_EQ(a.byte1(), 1);
  EXPECT_EQ(a.byte2(), 7);
  EXPECT_EQ(a.byte3(), 1);
  EXPECT_EQ(a.amount(), 4000000000u);
  EXPECT_EQ(debug_form(InterfaceAction::make(0, 12, 20)),
            "InterfaceAction { kind: 0, byte1: 12, byte2: 20, byte3: 0, amount: 0 }");
  std::vector<std::uint8_t> moves;
  // The counter is an int because an eight-bit one would wrap to 0 and the loop would not end.
  for (int k = 0; k < 256; ++k)
    if (is_item_move(static_cast<std::uint8_t>(k))) moves.push_back(static_cast<std::uint8_t>(k));
  EXPECT_EQ(moves, (std::vector<std::uint8_t>{0, 6, 7, 8, 9, 10, 11, 13, 14, 15, 25, 26}));
}

TEST(Dialogs, EachKindOpensItsLayoutAndReportsItsWindow) {
  struct Case {
    const char* name;
    void (*open)(Interface&);
    std::int64_t kind;
    std::uint8_t window;
    WindowFlags flags;
  };
  const WindowFlags beside{.inventory = 1, .beside = 1};
  // The harmony dialog reports the chaos window's kind, and the square and castle entries share
  // the quiet kind, so the reported window does not tell which dialog was open. The dialog's own
  // number does.
  const std::vector<Case> cases{
      {"shop", [](Interface& u) { u.open_shop({}, 1, 243); }, 2, window_kind::shop, beside},
      {"warehouse", [](Interface& u) { u.open_warehouse(1); }, 3, window_kind::warehouse, beside},
      {"chaos", [](Interface& u) { u.open_chaos(1, {}); }, 4, window_kind::chaos, beside},
      {"trainer", [](Interface& u) { u.open_trainer(1); }, 5, window_kind::trainer, {}},
      {"harmony", [](Interface& u) { u.open_harmony(1, 0x0605040302010003); }, 6, window_kind::chaos, beside},
      {"square", [](Interface& u) { u.open_square_entry(); }, 7, window_kind::quiet, beside},
      {"castle", [](Interface& u) { u.open_castle_entry(); }, 8, window_kind::quiet, beside},
      {"guild master", [](Interface& u) { u.open_guild_master(); }, 9, window_kind::guild_master,
       {.alone = 1}},
  };
  for (const auto& c : cases) {
    Interface ui;
    // The starting flags and the carried item are there to be cleared: opening a dialog must
    // replace the windows already shown and empty the hand, or the carried record would outlive
    // the list it came from.
    ui.flags = {.party = 1, .guild = 1, .move_list = 1};
    ui.carry.take(carry::source::inventory, at(12, item(0, 1)));
    c.open(ui);
    EXPECT_EQ(kind_value(ui.dialog), c.kind) << c.name;
    EXPECT_EQ(ui.flags, c.flags) << c.name;
    EXPECT_FALSE(ui.carry.carrying()) << c.name;
    EXPECT_EQ(ui.close_dialog(), c.window) << c.name;
    EXPECT_EQ(kind_value(ui.dialog), -1) << c.name;
    EXPECT_EQ(ui.flags.beside + ui.flags.alone, 0) << c.name;
  }
  EXPECT_EQ(window_kind_of(-1), window_kind::none);
  EXPECT_EQ(window_kind_of(0), window_kind::trade);
  EXPECT_EQ(window_kind_of(1), window_kind::trade);
  EXPECT_EQ(window_kind_of(10), window_kind::none);
}

TEST(Dialogs, HarmonyKeepsItsStepAndPackedBytes) {
  Interface ui;
  // The lowest byte, 0x03, is the step. The next six, 00 01 02 03 04 05 from low to high, are the
  // request bytes; the top byte, 06, appears in neither.
  ui.open_harmony(7, 0x0605040302010003);
  const auto& h = std::get<dialog::Harmony>(ui.dialog);
  EXPECT_EQ(h.step, 3);
  EXPECT_EQ(h.request_bytes, (std::array<std::uint8_t, 6>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25, 28}));
}

TEST(FreeWidth, FollowsTheColumns) {
  // A column is 190 wide. One column leaves 640 - 190 = 450 and two leave 260. Party and character
  // share a column, the inventory has its own unless the guild window or a lone dialog stands
  // there, and the move list takes no width.
  const std::vector<std::pair<WindowFlags, float>> cases{
      {{}, 640},
      {{.party = 1, .inventory = 1}, 260},
      {{.party = 1}, 450},
      {{.character = 1, .inventory = 1}, 260},
      {{.inventory = 1}, 450},
      {{.inventory = 1, .beside = 1}, 260},
      {{.guild = 1}, 450},
      {{.alone = 1}, 450},
      {{.beside = 1}, 450},
      {{.move_list = 1}, 640},
  };
  for (const auto& [flags, width] : cases) EXPECT_EQ(free_width(flags), width);
}

TEST(SideWindows, ToggleClearsWhatTheyShareAColumnWith) {
  // Party and character exclude each other, and the guild window excludes party, character and
  // inventory alike. Toggling party here therefore clears the character and guild windows but
  // keeps the inventory. The move list shares no column and survives the other toggles.
  WindowFlags f{.character = 1, .inventory = 1, .guild = 1};
  toggle_side_window(f, SideWindow::Party);
  EXPECT_EQ(f, (WindowFlags{.party = 1, .inventory = 1}));
  toggle_side_window(f, SideWindow::Guild);
  EXPECT_EQ(f, (WindowFlags{.guild = 1}));
  toggle_side_window(f, SideWindow::Inventory);
  EXPECT_EQ(f, (WindowFlags{.inventory = 1}));
  toggle_side_window(f, SideWindow::MoveList);
  toggle_side_window(f, SideWindow::Character);
  EXPECT_EQ(f, (WindowFlags{.character = 1, .inventory = 1, .move_list = 1}));
}

TEST(Dialogs, TradeCloseIsAskedOnceAndEndsWithItsSnapshot) {
  Interface ui;
  ui.sync_trade(&trade_view, std::nullopt);
  EXPECT_EQ(ui.flags, (WindowFlags{.inventory = 1, .beside = 1}));
  // Closing a trade is a request: the first call reports the window, a repeat reports none, and
  // the dialog stays up until `sync_trade` gets a null view. Dropping it at once would hide a
  // trade the server still holds open.
  EXPECT_EQ(ui.close_dialog(), window_kind::trade);
  EXPECT_EQ(ui.close_dialog(), window_kind::none);
  EXPECT_TRUE(ui.trade_open());
  ui.sync_trade(nullptr, std::nullopt);
  EXPECT_FALSE(ui.trade_open());
  EXPECT_EQ(ui.flags, WindowFlags{});
}

TEST(Dialogs, TrainerWithItemsRefusesToCloseAndSendsNothing) {
  Interface ui;
  ui.open_trainer(3);
  // With an item still lying in the trainer's window, action 33 is refused: text 1211 is queued,
  // nothing is returned and the dialog stays. Once the list is empty the same action closes it and
  // becomes action 19 with the trainer's window kind.
  ui.set_trainer_items(std::vector<SlotItem>{at(0, item(13, 29))}, 0);
  EXPECT_EQ(ui.trainer_click_result(InterfaceAction::make(33)), no_action);
  EXPECT_EQ(ui.text_queue, (std::vector<std::uint64_t>{1211}));
  EXPECT_EQ(kind_value(ui.dialog), 5);
  ui.set_trainer_items(std::vector<SlotItem>{}, 0);
  EXPECT_EQ(ui.trainer_click_result(InterfaceAction::make(33)), InterfaceAction::make(19, window_kind::trainer));
  EXPECT_EQ(kind_value(ui.dialog), -1);
}

TEST(Dialogs, TrainerCodes) {
  Interface ui;
  ui.open_trainer(3);
  // Item moves pass through unchanged, while the window's own codes are translated: 29 and 30 stay
  // local and bring up the inventory beside it, 32 becomes 16 with its byte kept, and 31 becomes
  // 17 and closes the dialog. After that even code 34 gives nothing.
  EXPECT_EQ(ui.trainer_click_result(InterfaceAction::make(13, 12, 0)), InterfaceAction::make(13, 12, 0));
  EXPECT_EQ(ui.trainer_click_result(InterfaceAction::make(29)), no_action);
  EXPECT_EQ(ui.trainer_click_result(InterfaceAction::make(30, 2)), no_action);
  EXPECT_EQ(ui.flags, (WindowFlags{.inventory = 1, .beside = 1}));
  EXPECT_EQ(ui.trainer_click_result(InterfaceAction::make(32, 9)), InterfaceAction::make(16, 9));
  EXPECT_EQ(ui.trainer_click_result(InterfaceAction{31 | 0x100}), InterfaceAction::make(17, 0));
  EXPECT_EQ(kind_value(ui.dialog), -1);
  EXPECT_EQ(ui.trainer_click_result(InterfaceAction::make(34)), no_action);
}

TEST(Refusals, GuildRequests) {
  Frame f;
  // A result of 2 means there is no answer to send, and 0 is a refusal to send at once. Because
  // the same view arrives again and again, a repeated name must neither stack a second question
  // nor be answered twice.
  EXPECT_EQ(f.ui.set_guild(std::nullopt, "甲", f.t), 2);
  ASSERT_TRUE(f.ui.question);
  EXPECT_EQ(f.ui.question->box.lines, (std::vector<std::string>{"甲", "请求加入战盟"}));
  // Asked again while shown: nothing; a second name at once: refused.
  EXPECT_EQ(f.ui.set_guild(std::nullopt, "甲", f.t), 2);
  EXPECT_EQ(f.ui.set_guild(std::nullopt, "乙", f.t), 0);
  EXPECT_EQ(f.ui.guild_answered, "乙");
  // Escape answers the shown one with a refusal, and closes nothing else.
  f.ui.flags.inventory = 1;
  const auto r = f.input(keys({escape_key}));
  ASSERT_TRUE(r.guild);
  EXPECT_FALSE(std::get<guild_request::AnswerJoin>(*r.guild).accept);
  EXPECT_FALSE(f.ui.question);
  EXPECT_EQ(f.ui.flags.inventory, 1);
  // The answered name coming again is ignored until the view drops it.
  EXPECT_EQ(f.ui.set_guild(std::nullopt, "甲", f.t), 2);
  EXPECT_FALSE(f.ui.question);
  // A view without a name forgets the answered one, so the same player can ask again afterwards.
  EXPECT_EQ(f.ui.set_guild(std::nullopt, std::nullopt, f.t), 2);
  EXPECT_EQ(f.ui.set_guild(std::nullopt, "甲", f.t), 2);
  EXPECT_TRUE(f.ui.question);
}

TEST(Refusals, TradeRequests) {
  Frame f;
  EXPECT_EQ(f.ui.sync_trade(nullptr, "甲"), no_action);
  EXPECT_EQ(f.ui.trade_request, "甲");
  // Only its two buttons answer; a click elsewhere does nothing.
  EXPECT_EQ(f.click(press(100, 100)), no_action);
  EXPECT_EQ(f.ui.trade_request, "甲");
  EXPECT_EQ(f.click(press(240, 100)), InterfaceAction::make(24, 1));
  // The old request is still in the view just after the answer. It has to be ignored until a view
  // without one arrives, or the question would reappear.
  EXPECT_EQ(f.ui.sync_trade(nullptr, "甲"), no_action);
  EXPECT_FALSE(f.ui.trade_request);
  EXPECT_EQ(f.ui.sync_trade(nullptr, std::nullopt), no_action);

  // With another dialog open a request is refused without asking, action 24 with 0, and the repeat
  // in the next view sends no second refusal.
  f.ui.open_harmony(1, 0);
  EXPECT_EQ(f.ui.sync_trade(nullptr, "乙"), InterfaceAction::make(24, 0));
  EXPECT_FALSE(f.ui.trade_request);
  EXPECT_EQ(f.ui.sync_trade(nullptr, "乙"), no_action);
}

struct EscapeCase {
  const char* name;
  // A plain function pointer, so a setup lambda may not capture; what it needs comes from the
  // Interface or from static data.
  void (*setup)(Interface&);
  WindowFlags after;
  std::int64_t dialog;
  std::uint8_t report;
  std::uint8_t menu;
};

TEST(Escape, ClosesTheFirstShownInItsOrder) {
  // One Escape closes one thing. A question box goes before any window, the move list and party
  // window go before the inventory, and the game menu opens when nothing else is shown. A shop
  // takes its inventory with it and is reported; a trade and the chaos dialog stay as they are.
  const std::vector<EscapeCase> cases{
      {"move list before inventory", [](Interface& u) { u.flags = {.inventory = 1, .move_list = 1}; },
       {.inventory = 1}, -1, 255, 0},
      {"then the inventory", [](Interface& u) { u.flags = {.inventory = 1}; }, {}, -1, 255, 0},
      {"then the menu", [](Interface&) {}, {}, -1, 255, 1},
      {"shop with its inventory", [](Interface& u) { u.open_shop({}, 1, 0); }, {}, -1, window_kind::shop, 0},
      {"trade: nothing", [](Interface& u) { u.sync_trade(&trade_view, std::nullopt); }, {.inventory = 1, .beside = 1}, 0,
       255, 0},
      {"question box: only it",
       [](Interface& u) {
         u.flags = {.inventory = 1, .move_list = 1};
         u.question = Question{{{"x"}, 0, msg_box::held::none}, question::Notice{}};
       },
       {.inventory = 1, .move_list = 1}, -1, 255, 0},
      {"chaos menu keeps it", [](Interface& u) { u.open_chaos(1, {}); }, {.inventory = 1, .beside = 1}, 4, 255, 0},
      {"party before the inventory", [](Interface& u) { u.flags = {.party = 1, .inventory = 1}; }, {.inventory = 1}, -1,
       255, 0},
  };
  for (const auto& c : cases) {
    Frame f;
    c.setup(f.ui);
    const auto r = f.input(keys({escape_key}));
    EXPECT_EQ(f.ui.flags, c.after) << c.name;
    EXPECT_EQ(kind_value(f.ui.dialog), c.dialog) << c.name;
    EXPECT_EQ(r.report_window, c.report) << c.name;
    EXPECT_EQ(f.ui.game_menu, c.menu) << c.name;
  }
}

// The world game menu's rows are 22 high with gaps of 8 between them, each
// band and the column half-open: the row's bottom line and x 380 are
// outside, so a press there picks nothing and leaves the menu up.
struct MenuClickCase {
  const char* name;
  std::array<float, 2> at;
  bool chaos_open = false;
  // 255 stands for no choice, in `options_page` too. `hold` is 0 for a press that hits no row and
  // 2 otherwise.
  std::uint8_t menu_action = 255;
  std::uint8_t still_open = 0;
  std::uint8_t options_page = 255;
  std::uint8_t hold = 2;
  std::vector<std::uint64_t> queued{};
};

TEST(GameMenu, RowBandsAtTheirEdges) {
  // Row tops lie 30 apart, from 60 to 180, so the third row covers 120 up to but not including 142
  // and the last ends before 202. The column runs from x 260 up to 380, also exclusive.
  const std::vector<MenuClickCase> cases{
      {"first row's top", {300, 60}, false, 0},
      {"first row's bottom line", {300, 82}, false, 255, 1, 255, 0},
      {"between rows", {300, 85}, false, 255, 1, 255, 0},
      {"second row's top", {300, 90}, false, 1},
      {"left edge", {260, 60}, false, 0},
      {"right edge", {380, 60}, false, 255, 1, 255, 0},
      {"last column", {379, 141}, false, 2},
      {"third row's bottom line", {300, 142}, false, 255, 1, 255, 0},
      {"options row", {300, 150}, false, 255, 0, 0},
      {"close row", {300, 201}},
      {"below the last row", {300, 202}, false, 255, 1, 255, 0},
      {"exit held back by the chaos machine", {300, 60}, true, 255, 0, 255, 2, {592}},
      {"options still open beside the chaos machine", {300, 160}, true, 255, 0, 0},
  };
  for (const auto& c : cases) {
    Frame f;
    if (c.chaos_open) f.ui.open_chaos(1, {});
    f.ui.game_menu = 1;
    // Opening the chaos dialog may have queued sounds, and the check below is for those of the
    // press alone.
    f.ui.sounds.clear();
    const auto r = f.input(press(c.at[0], c.at[1]));
    EXPECT_EQ(r.menu_action, c.menu_action) << c.name;
    EXPECT_EQ(f.ui.game_menu, c.still_open) << c.name;
    EXPECT_EQ(f.ui.options_page, c.options_page) << c.name;
    EXPECT_EQ(r.hold, c.hold) << c.name;
    EXPECT_EQ(f.ui.text_queue, c.queued) << c.name;
    // A press that picks a row closes the menu, plays sound 25 and is marked used, even when the
    // exit is refused with text 592. A miss does none of these.
    EXPECT_EQ(f.ui.sounds, c.still_open ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{25}) << c.name;
    EXPECT_EQ(f.ui.press_used, c.still_open ? 0 : 1) << c.name;
  }
  // Carrying an item the menu takes no press.
  Frame f;
  f.ui.game_menu = 1;
  f.ui.carry.take(carry::source::inventory, at(12, item(14, 0)));
  EXPECT_EQ(f.input(press(300, 60)).menu_action, 255);
  EXPECT_EQ(f.ui.game_menu, 1);
}

TEST(Hotkeys, GuildIsLookedUpBeforeInventory) {
  Frame f;
  f.input(keys({UiKey::letter(U'I'), UiKey::letter(U'G')}));
  EXPECT_EQ(f.ui.flags, (WindowFlags{.guild = 1}));
}

TEST(Hotkeys, InventoryWithTheShopOpenClosesBoth) {
  Frame f;
  f.ui.open_shop({}, 1, 243);
  f.ui.repair_mode = 1;
  // The shop relies on the inventory beside it, so closing one closes both, reports the shop and
  // ends the repair mode.
  const auto r = f.input(keys({UiKey::letter(U'I')}));
  EXPECT_EQ(r.report_window, window_kind::shop);
  EXPECT_EQ(f.ui.flags, WindowFlags{});
  EXPECT_EQ(f.ui.repair_mode, 0);
}

TEST(Hotkeys, MinimapCyclesThroughFourStates) {
  Frame f;
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f.input(keys({UiKey::letter(U'N')})).minimap_toggled, 1);
    seen.emplace_back(f.ui.minimap.shown, f.ui.minimap.left);
  }
  // The pairs are `shown` and `left`: right side, hidden, left side, hidden. `left` is already set
  // in the second state, so the next press shows the map on the other side.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {1, 1}, {0, 0}}));
}

TEST(HitTest, Regions) {
  Interface ui;
  FrameInput in;
  auto at_point = [&](float x, float y, std::array<float, 2> s = screen) {
    in.mouse = {x, y};
    return interface_hit_test(ui, s, in, HeroSkills{});
  };
  // The bar takes the lowest 48 of the 480 rows. On a 1280 by 960 screen the same edge is at pixel
  // 864. A screen of size 0 hits nothing, since no scale can be formed.
  EXPECT_TRUE(at_point(5, 432));
  EXPECT_FALSE(at_point(5, 431));
  EXPECT_TRUE(at_point(5, 432 * 2, {1280, 960}));
  EXPECT_FALSE(at_point(5, 432, {0, 0}));

  ui.question = Question{{{"a", "", "b"}, 1, msg_box::held::none}, question::Notice{}};
  EXPECT_TRUE(at_point(214, 85));
  EXPECT_TRUE(at_point(426, 175));
  EXPECT_FALSE(at_point(427, 100));
  // Below the box's own 176 its buttons take 177 too.
  EXPECT_TRUE(at_point(214, 177));
  EXPECT_FALSE(at_point(214, 178));
  ui.question.reset();

  // The move list's panel narrows on wider screens.
  ui.flags.move_list = 1;
  ui.move_list.places.resize(2);  // rows of 12 at 640: height 2 x 12 + 61 = 85
  EXPECT_TRUE(at_point(190, 84));
  EXPECT_FALSE(at_point(191, 10));
  EXPECT_FALSE(at_point(100, 85));
  // The last column inside, in units of a 640-wide layout, drops from 190 to 170 at a width of 800
  // and 150 at 1000; multiplying by width / 640 turns it back into pixels.
  EXPECT_TRUE(at_point(170 * 800 / 640.0f, 10, {800, 480}));
  EXPECT_FALSE(at_point(171 * 800 / 640.0f, 10, {800, 480}));
  EXPECT_TRUE(at_point(150 * 1000 / 640.0f, 10, {1000, 480}));
  EXPECT_FALSE(at_point(151 * 1000 / 640.0f, 10, {1000, 480}));
  ui.flags.move_list = 0;

  // The minimap's diamond at the right edge: 160 wide at 640; without its
  // picture nothing is drawn there and nothing is held.
  ui.minimap.shown = 1;
  ui.minimap_texture.reset();
  EXPECT_FALSE(at_point(560, 80));
  ui.minimap_texture = gfx::TextureId{7};
  EXPECT_TRUE(at_point(560, 80));
  EXPECT_TRUE(at_point(560, 1));
  // The point is within the map's square but cut off by the diamond's slanted edge, whereas (560,
  // 1) is just under its top corner.
  EXPECT_FALSE(at_point(482, 2));
  ui.minimap.left = 1;
  EXPECT_TRUE(at_point(80, 80));
  EXPECT_FALSE(at_point(560, 80));
  ui.minimap.shown = 0;

  // The game menu's column, its right and bottom edges outside.
  ui.game_menu = 1;
  EXPECT_TRUE(at_point(260, 60));
  EXPECT_TRUE(at_point(379, 201));
  EXPECT_FALSE(at_point(380, 100));
  EXPECT_FALSE(at_point(300, 202));
}

// A letter typed into a field is text, never a key: Q, W and E use no
// quick item and R and B leave the repair mode, while the field has the
// keyboard and in the frame Enter opens or closes the chat bar.
struct TypedCase {
  const char* name;
  void (*setup)(Interface&);
  std::vector<UiKey> keys;
  std::string text;
  std::uint8_t kind;  // the click's action kind
  std::uint8_t repair_mode;
  std::vector<std::uint64_t> queued{};
};

TEST(Typing, LettersInAFieldNeverReachTheHotkeys) {
  const auto bar_open = [](Interface& u) { u.chat_bar.open = true; };
  const auto shop = [](Interface& u) { u.open_shop({}, 1, 243); };
  const auto shop_and_bar = [](Interface& u) {
    u.open_shop({}, 1, 243);
    u.chat_bar.open = true;
  };
  const auto trade = [](Interface& u) { u.sync_trade(&trade_view, std::nullopt); };
  const auto money_field = [](Interface& u) {
    u.sync_trade(&trade_view, std::nullopt);
    std::get<dialog::Trade>(u.dialog).money_entry = std::string{};
  };
  const auto guild_master = [](Interface& u) {
    u.open_guild_master();
    u.flags.inventory = 1;
  };
  const auto guild_name = [](Interface& u) {
    u.open_guild_master();
    u.flags.inventory = 1;
    auto& g = std::get<dialog::GuildMaster>(u.dialog);
    g.naming = 1;
    g.page = 1;
  };
  const auto q = UiKey::letter(U'Q'), w = UiKey::letter(U'W'), r = UiKey::letter(U'R'), b = UiKey::letter(U'B');
  const auto enter = UiKey::of(UiKeyKind::Enter);
  // Keys and text are both given, as for a real key press. Kind 255 is no action. The trade cases
  // show the difference a field makes: without one, Q is refused with text 474; with the money
  // field open it is just a letter and queues nothing.
  const std::vector<TypedCase> cases{
      {"no field: Q drinks", [](Interface&) {}, {q}, "q", 2, 0},
      {"no field: W uses slot 1", [](Interface&) {}, {w}, "w", 2, 0},
      {"no field: R repairs", [](Interface&) {}, {r}, "r", 255, 1},
      {"chat bar: Q", bar_open, {q}, "q", 255, 0},
      {"chat bar: W", bar_open, {w}, "w", 255, 0},
      {"chat bar: R", bar_open, {r}, "r", 255, 0},
      {"Enter opens the bar, Q in the same frame", [](Interface&) {}, {enter, q}, "q", 255, 0},
      {"Q typed, then Enter closes the bar", bar_open, {q, enter}, "q", 255, 0},
      {"shop: B repairs", shop, {b}, "b", 255, 1},
      {"shop with the chat bar: B", shop_and_bar, {b}, "b",
       255, 0},
      {"shop with the chat bar: R", shop_and_bar, {r}, "r",
       255, 0},
      {"trade: Q refused aloud", trade, {q}, "q", 255, 0, {474}},
      {"trade money field: Q", money_field, {q}, "q", 255, 0},
      {"guild master: R repairs", guild_master, {r}, "r", 255, 1},
      {"guild name field: R", guild_name, {r}, "r", 255, 0},
      {"guild name field: Q", guild_name, {q}, "q", 255, 0},
  };
  for (const auto& c : cases) {
    Frame f;
    f.hud.level = 60;
    f.inventory = {at(12, item(14, 0)), at(13, item(14, 4))};
    // Set before the setup, because opening a dialog replaces the flags; the guild master setups
    // therefore turn the inventory on again themselves.
    f.ui.flags.inventory = 1;
    c.setup(f.ui);
    FrameInput in = keys(c.keys);
    in.text = c.text;
    // `input` has to run before `click` in the same frame: Enter opens or closes the chat bar
    // there, and `click` must still know that a field had the keyboard.
    f.input(in);
    EXPECT_EQ(f.click(in).kind(), c.kind) << c.name;
    EXPECT_EQ(f.ui.repair_mode, c.repair_mode) << c.name;
    EXPECT_EQ(f.ui.text_queue, c.queued) << c.name;
  }
}

TEST(QuickItems, QBeforeWAndRefusedDuringATrade) {
  Frame f;
  f.inventory = {at(12, item(14, 4)), at(13, item(14, 0))};
  // W comes first in the key list, but Q's item at slot 13 is used, and just one item per frame.
  EXPECT_EQ(f.click(keys({UiKey::letter(U'W'), UiKey::letter(U'Q')})), InterfaceAction::make(2, 13));
  EXPECT_EQ(f.ui.sounds, (std::vector<std::uint32_t>{33}));
  f.ui.open_warehouse(1);
  EXPECT_EQ(f.click(keys({UiKey::letter(U'Q')})), no_action);
  f.ui.drop_dialog();
  f.ui.sync_trade(&trade_view, std::nullopt);
  EXPECT_EQ(f.click(keys({UiKey::letter(U'E')})), no_action);
  // One entry is from Q with the warehouse open and one from E during the trade, so an open dialog
  // refuses the key before the bag is searched. Draining turns both into failure lines in the
  // chat.
  EXPECT_EQ(f.ui.text_queue, (std::vector<std::uint64_t>{474, 474}));
  auto fonts = text::Fonts(text::Faces{}, {1, 2}, 1);  // short lines need no measuring
  f.ui.drain_queues(f.t, "勇者", fonts, 640);
  EXPECT_EQ(f.ui.chat, (chat::History{{"", "交易中不能使用", ChatKind::Failure}, {"", "交易中不能使用", ChatKind::Failure}}));
}

TEST(StatPoints, TheFifthButtonIsForClassFourOnly) {
  for (std::uint8_t cls : {0, 4}) {
    Frame f;
    f.ui.flags.character = 1;
    f.hud.points = 3;
    f.hud.hero_class = cls;
    EXPECT_EQ(f.click(press(580, 120)), InterfaceAction::make(3, 0));
    // The second byte is the button's index, so the fifth button sends 4. For another class the
    // same spot is empty and the press finds nothing.
    EXPECT_EQ(f.click(press(580, 360)), cls == 4 ? InterfaceAction::make(3, 4) : no_action);
  }
}

TEST(Carry, PickMovePendingThenDropped) {
  Frame f;
  f.ui.flags.inventory = 1;
  f.inventory = {at(12, item(14, 0))};
  // The bag's first cell at (465, 200).
  EXPECT_EQ(f.click(press(470, 205)), no_action);
  ASSERT_TRUE(f.ui.carry.carrying());
  EXPECT_EQ(f.ui.sounds, (std::vector<std::uint32_t>{29}));
  const auto move = f.click(press(530, 265));
  EXPECT_EQ(move.kind(), action::move_item);
  EXPECT_EQ(move.byte1(), 12);
  // The item stays in the hand until the move is answered. Dropping it now would show it back in
  // its old cell, and a second click could send another move for the same slot.
  EXPECT_EQ(f.ui.carry_check, carry_check::pending);
  EXPECT_TRUE(f.ui.carry.carrying());
  // Still at its source: the move is on its way and clicks wait.
  EXPECT_EQ(f.click(press(470, 205)), no_action);
  EXPECT_TRUE(f.ui.carry.carrying());
  // The answer came (or the list changed): the hand empties.
  f.ui.carry_check = carry_check::drop;
  EXPECT_EQ(f.click(FrameInput{}), no_action);
  EXPECT_FALSE(f.ui.carry.carrying());
}

TEST(Carry, AClickOutsideTheInventoryPutsItBack) {
  Frame f;
  f.ui.flags.inventory = 1;
  f.inventory = {at(12, item(14, 0))};
  f.click(press(470, 205));
  f.ui.sounds.clear();
  EXPECT_EQ(f.click(press(100, 100)), no_action);
  EXPECT_FALSE(f.ui.carry.carrying());
  EXPECT_EQ(f.ui.sounds, (std::vector<std::uint32_t>{29}));
}

TEST(Fortress, TicketOutsideASafeZoneShowsTheNotice) {
  Frame f;
  f.ui.flags.inventory = 1;
  auto ticket = item(13, 29);
  ticket.level = 3;
  f.inventory = {at(12, ticket)};
  // A right press on the ticket asks for the fortress times. Outside a safe zone nothing is sent
  // and a plain notice is put up instead.
  EXPECT_EQ(f.click(right_press(470, 205)), no_action);
  ASSERT_TRUE(f.ui.question);
  EXPECT_EQ(f.ui.question->box.lines, (std::vector<std::string>{"只能在安全区询问"}));
  EXPECT_EQ(f.ui.question->box.style, 0);
  // The notice has to go first, since a shown question box would stand in the way of the next
  // press.
  f.ui.question.reset();
  f.hud.safe_zone = true;
  // The 3 is the ticket's level. The entry sent after the answer, action 23, names slot 12, where
  // the ticket lies.
  EXPECT_EQ(f.click(right_press(470, 205)), InterfaceAction::make(22, 3));
  EXPECT_EQ(f.ui.fortress_question, 1);
  f.ui.fortress_time_answer({"a"});
  ASSERT_TRUE(f.ui.fortress_answer);
  EXPECT_EQ(f.click(press(240, 230)), InterfaceAction::make(23, 12));
  EXPECT_EQ(f.ui.box_closed, 1);
}

TEST(Input, QuestionButtonsActOnRelease) {
  Frame f;
  f.ui.set_guild(std::nullopt, "甲", f.t);
  // Box top 85 with two lines: buttons at y 144.
  EXPECT_FALSE(f.input(press(265, 150)).guild);
  EXPECT_EQ(f.ui.question->box.held, 0);
  EXPECT_EQ(f.ui.press_used, 1);
  const auto r = f.input(release(265, 150));
  ASSERT_TRUE(r.guild);
  EXPECT_TRUE(std::get<guild_request::AnswerJoin>(*r.guild).accept);
  EXPECT_FALSE(f.ui.question);
}

TEST(Input, PartyInvitationAndHudButtons) {
  Frame f;
  f.ui.set_party_invitation("甲");
  // Any press while it is shown is taken; only its buttons answer.
  EXPECT_FALSE(f.input(press(420, 460)).party);
  EXPECT_EQ(f.ui.flags, WindowFlags{});
  const auto yes = f.input(press(240, 100));
  ASSERT_TRUE(yes.party);
  EXPECT_TRUE(std::holds_alternative<party_request::AnswerInvitation>(*yes.party));
  // The invitation just answered is still in the view, so setting the same name again must not
  // bring it back.
  f.ui.set_party_invitation("甲");
  EXPECT_FALSE(f.ui.party_invitation);

  f.input(press(420, 460));
  EXPECT_EQ(f.ui.flags, (WindowFlags{.inventory = 1}));
  // The party button opens its window and asks for the party list, leaving the inventory up. The
  // guild button then clears both, since it takes their columns.
  const auto party = f.input(press(350, 460));
  ASSERT_TRUE(party.party);
  EXPECT_TRUE(std::holds_alternative<party_request::AskParty>(*party.party));
  EXPECT_EQ(party.hold, 2);
  EXPECT_EQ(f.ui.flags, (WindowFlags{.party = 1, .inventory = 1}));
  EXPECT_EQ(f.input(press(590, 465)).guild.has_value(), true);
  EXPECT_EQ(f.ui.flags, (WindowFlags{.guild = 1}));
}

TEST(PartyMemberAt, OnlyPresentMembersForAPartyBuff) {
  Interface ui;
  ui.set_party({{.name = "甲"}, {.name = "乙", .in_view = 0}, {.name = "丙"}}, std::nullopt, "甲");
  // Skill 16 is selected at the start and counts as the party buff, while 17 does not. The class
  // matters as well: class 1 gets no member at the same point.
  HeroSkills hero{{16, 17}, false, false};
  FrameInput in;
  auto at_point = [&](float x, float y, std::uint8_t cls = 0) {
    in.mouse = {x, y};
    return ui.party_member_at(screen, in, cls, hero);
  };
  // The list at 590 with nothing open; member i from 19 i + 5 to + 19.
  EXPECT_EQ(at_point(587, 5), "甲");
  EXPECT_EQ(at_point(640, 24), "甲");
  EXPECT_EQ(at_point(600, 30), std::nullopt);  // absent
  EXPECT_EQ(at_point(600, 43), "丙");
  EXPECT_EQ(at_point(586, 10), std::nullopt);
  EXPECT_EQ(at_point(600, 10, 1), std::nullopt);
  ui.flags.inventory = 1;
  // The list starts 50 left of the free width. With the inventory open that width is 450, so the
  // list moves from 590 to 400; with the party window open it is not offered.
  EXPECT_EQ(at_point(400, 10), "甲");
  ui.flags.party = 1;
  EXPECT_EQ(at_point(400, 10), std::nullopt);
  ui.flags.party = 0;
  ui.skill_bar.selected = 1;  // skill 17
  EXPECT_EQ(at_point(400, 10), std::nullopt);
}

TEST(Ticks, ChaosRunsUpAndTradeCoolsDown) {
  Interface ui;
  ui.open_chaos(1, {});
  ui.mix_result(0, texts());
  // The text is entry 594 of the table, taken at the time of the result.
  EXPECT_EQ(ui.message_queue, (std::vector<QueuedMessage>{{"合成失败", 2}}));
  for (int i = 0; i < 300; ++i) ui.tick();
  // The counter stops at 255 and stays there for the ticks left over; wrapping would make it look
  // freshly started.
  EXPECT_EQ(std::get<dialog::Chaos>(ui.dialog).running, 255);
}

TEST(Kept, SurvivesARebuild) {
  Interface old;
  old.chat.push_back({"", "line", ChatKind::System});
  notice::add_notice(old.notices, "公告");
  old.notices.lifetime = 120;
  old.notices.ticks = 7;
  old.chat_bar.whisper_name = "甲";  // the bar starts afresh with each interface
  old.skill_bar.selected = 3;
  old.minimap = {1, 1, 1};
  old.result_box = ResultBox{ChaosResult{}};
  Interface fresh;
  // `take_kept` moves the state out, so the old interface ends with no chat, notices or result
  // box, and the new one owns them. The notices keep their running time, 120 + 7 = 127, and the
  // chat bar is left behind.
  fresh.restore_kept(old.take_kept());
  EXPECT_EQ(fresh.chat.size(), 1u);
  EXPECT_EQ(fresh.notices.lines, (std::deque<std::string>{"公告"}));
  EXPECT_EQ(fresh.notices.lifetime + fresh.notices.ticks, 127u);
  EXPECT_EQ(fresh.chat_bar.whisper_name, "");
  EXPECT_TRUE(old.notices.lines.empty());
  EXPECT_EQ(fresh.skill_bar.selected, 3u);
  EXPECT_EQ(fresh.minimap.shown + fresh.minimap.left, 2);
  EXPECT_TRUE(fresh.result_box);
  EXPECT_TRUE(old.chat.empty());
  EXPECT_FALSE(old.result_box);
}

TEST(SkillInHand, IndexCommandOrNone) {
  Interface ui;
  // A selection within the list gives the skill there, and an entry of 0 counts as no skill. Index
  // 2 is past the end and gives none, 121 is a command returned as itself, and 256 is out of
  // range.
  const std::vector<std::uint16_t> skills{5, 0};
  ui.skill_bar.selected = 0;
  EXPECT_EQ(ui.skill_in_hand(skills), 5);
  ui.skill_bar.selected = 1;
  EXPECT_FALSE(ui.skill_in_hand(skills));
  ui.skill_bar.selected = 2;
  EXPECT_FALSE(ui.skill_in_hand(skills));
  ui.skill_bar.selected = 121;
  EXPECT_EQ(ui.skill_in_hand(skills), 121);
  ui.skill_bar.selected = 256;
  EXPECT_FALSE(ui.skill_in_hand(skills));
}

TEST(ZeroScreen, NoHitNoInputNothingDrawn) {
  Frame f;
  f.ui.flags.inventory = 1;
  const std::array<float, 2> none{0, 0};
  EXPECT_FALSE(interface_mouse(press(1, 1), none));
  EXPECT_EQ(f.ui.click(press(470, 205), none, f.inventory, f.items, f.hud, f.t), no_action);
  // Even a key, which needs no mouse position, is ignored, so the inventory stays open.
  const auto r = f.ui.input(keys({escape_key}), none, {}, {}, f.t);
  EXPECT_EQ(r.report_window, window_kind::none);
  EXPECT_EQ(f.ui.flags.inventory, 1);
}

TEST(ItemsExceptSlot, LeavesTheCarriedRecordOut) {
  const std::vector<SlotItem> list{at(12, item(14, 0)), at(20, item(14, 4)), at(21, item(0, 1))};
  EXPECT_EQ(items_except_slot(list, 20), (std::vector<SlotItem>{list[0], list[2]}));
}

}  // namespace
}  // namespace zarn_3d::ui::interface
