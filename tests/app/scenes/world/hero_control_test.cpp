/*
 * Drives the hero's controls in a headless world scene and checks what goes out to the server and
 * what changes in the scene at once. A test builds a scene with the hero on a chosen tile, sets up
 * what the mouse hovers, and then passes one frame of input or calls a scene method directly.
 * Requests land as text lines in a recorder, so expectations compare strings. Tests about
 * interface areas run a whole frame instead, because only there is the mouse matched against the
 * interface. Helper tests at the global level need no graphics context.
 */
#include <functional>

#include <gtest/gtest.h>

#include <zarn_client/log.hpp>

#include <zarn_3d/app/scenes/world/hero.hpp>

#include "fixture.hpp"
#include "requests.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;

// The mouse points, the edges of the interface areas and the draw lists below all use these 640 by
// 480 units, so changing the size would invalidate the numbers in the case tables.
constexpr std::array<float, 2> screen{640, 480};

// The scene is new for each call of with_hero, but the view and the recorder belong to the fixture
// and live through a whole test. Loops therefore clear the recorder themselves, and with_hero
// replaces only the hero part of the view.
class HeroControl : public WorldFixture {
 protected:
  // A scene of map 0 with the hero standing on (x, y) and a view that
  // says so; the town's safe square is 120..140.
  std::unique_ptr<WorldScene> with_hero(std::uint8_t x, std::uint8_t y, std::uint8_t class_byte = 0x20) {
    // The scene and the view must tell the same story: the hero's id is 1 in both, and the tile
    // and the class byte go to both. The focus is put on the hero so that mouse points near the
    // middle of the screen pick tiles around him.
    auto s = scene(0);
    s->hero = Character::create(class_byte, x, y, 0, 0, &*s->terrain);
    s->hero_id = 1;
    s->focus = {s->hero->x, s->hero->y, s->hero->z};
    s->repeat_ticks = 100;  // long past any wait
    view.status = client::ConnectionStatus::in_world();
    // emplace drops whatever an earlier call left in the hero's state, such as learnt skills, so a
    // test has to change view.hero after with_hero and not before.
    view.hero.emplace();
    view.hero->pos = {0, x, y};
    view.hero->object_id = 1;
    view.hero->level = 20;
    view.hero->class_byte = class_byte;
    view.hero->mana = 500;
    view.hero->energy = 1000;
    return s;
  }

  // One world input after a tick with the frame's input.
  void input(WorldScene& s, const FrameInput& in, bool over = false, bool focus = false) {
    // No frame runs here, so the tick is marked by hand. `over` and `focus` say whether the mouse
    // is on the interface and whether a text field has the keyboard; both are taken as given and
    // not worked out from the scene.
    s.ticked = true;
    s.world_input(WorldScene::WorldInput{in, screen, over, focus, &view, {}, &sent, 0});
  }

  // Down and pressed together make a fresh press. A button held since an earlier frame has only
  // left_down set, and several tests depend on that difference.
  static FrameInput click_at(std::array<float, 2> mouse) {
    FrameInput in;
    in.mouse = mouse;
    in.left_down = in.left_pressed = true;
    return in;
  }

  // The start tile counts as one of the n, so the path has n - 1 steps, all towards greater x:
  // from (100,100) with n = 3 it is 100, 101, 102. The start must leave room below 256, or the
  // cast to a byte wraps.
  static std::vector<Tile> straight(Tile from, std::size_t n) {
    std::vector<Tile> out;
    for (std::size_t k = 0; k < n; ++k) out.push_back({static_cast<std::uint8_t>(from.x + k), from.y});
    return out;
  }

  // Handed to the scene by pointer, so a test can alter it between two inputs and the next input
  // sees the change.
  client::WorldView view;
  RecordingRequests sent;
};

// Both rounds click the same point and differ only in shift. The hero starts moving along the path
// within the call itself, without an answer from a server; with shift there is neither a request
// nor a movement.
TEST_F(HeroControl, AGroundClickWalksAtOnceButNotWithShift) {
  for (const bool shift : {false, true}) {
    auto s = with_hero(100, 100);
    FrameInput in = click_at({320, 120});
    in.shift = shift;
    // Picked before the click, as the path must end on this very tile. It must not be the hero's
    // own, or there would be no walk to tell apart from the shift case.
    const auto tile = s->tile_under_mouse(screen, in.mouse);
    ASSERT_TRUE(tile);
    ASSERT_NE(*tile, s->hero->tile);
    sent.sent.clear();
    s->click_ground(screen, in, &*view.hero, &sent);
    if (shift) {
      EXPECT_TRUE(sent.sent.empty());
      EXPECT_FALSE(s->hero->moving);
    } else {
      ASSERT_EQ(sent.sent.size(), 1u);
      EXPECT_TRUE(sent.sent[0].starts_with("walk (100,100) [")) << sent.sent[0];
      EXPECT_TRUE(s->hero->moving);
      EXPECT_EQ(s->hero->path.back(), *tile);
    }
  }
}

// The path keeps its start tile while the request carries one code a step. Three tiles give the
// codes [3, 3], 3 being the step towards greater x, and a wait of 5; a single step gives no wait
// at all.
TEST_F(HeroControl, AWalkWaitsByItsLengthAndSendsOneCodeAStep) {
  struct Case {
    std::size_t tiles;
    std::uint32_t wait;
  };
  for (const Case c : {Case{2, 0}, Case{3, 5}, Case{15, 49}}) {
    auto s = with_hero(100, 100);
    sent.sent.clear();
    s->walk(straight({100, 100}, c.tiles), &sent);
    EXPECT_EQ(s->action_wait, c.wait) << c.tiles;
    ASSERT_EQ(sent.sent.size(), 1u);
    const std::string codes = fmt::format("{}", std::vector<int>(c.tiles - 1, 3));
    EXPECT_TRUE(sent.sent[0].starts_with("walk (100,100) " + codes + " ")) << sent.sent[0];
    EXPECT_EQ(s->hero->path.size(), c.tiles);
  }
}

// The expected times fit 40 ms a tick shared out over the weighted steps. 15 ticks are 600 ms:
// three straight steps give 600 / 3 = 200, and one diagonal among them gives 600 / 3.4 = 176, cut
// to a whole number. Without any steps the whole time comes back, 5 x 40 = 200.
TEST_F(HeroControl, TheStepTimeWeighsDiagonalsAtOnePointFour) {
  struct Case {
    std::vector<std::uint8_t> codes;
    std::uint32_t ticks;
    std::uint64_t ms;
  };
  for (const Case& c : {Case{{3, 3, 3}, 15, 200}, Case{{3, 2, 3}, 15, 176}, Case{{}, 5, 200}}) {
    EXPECT_EQ(hero::walk_time(c.codes, c.ticks), c.ms);
  }
}

// The monster stands one tile away in both rounds, so only the hero's place decides: (100,100) is
// outside the town square, (130,130) inside it. In town the same click falls back to a walk.
TEST_F(HeroControl, AMonsterClickAttacksOutsideTheTownAndWalksInside) {
  struct Case {
    Tile hero;
    bool attacks;
  };
  for (const Case c : {Case{{100, 100}, true}, Case{{130, 130}, false}}) {
    auto s = with_hero(c.hero.x, c.hero.y);
    s->add_monster(*ctx, 7, 19, c.hero.x + 1, c.hero.y, "");
    // The hover is set by hand because no frame picks it from the mouse. Kind 0 is a monster and
    // kind 1 another player, each with its id beside it.
    s->hover.target_kind = 0;
    s->hover.target_id = 7;
    sent.sent.clear();
    input(*s, click_at({320, 120}));
    // Counted and not compared as a whole list, so another request beside the attack does not
    // matter, but a second attack would fail.
    const bool attacked = std::ranges::count(sent.sent, std::string("attack 7")) == 1;
    EXPECT_EQ(attacked, c.attacks) << fmt::format("{}", sent.sent);
    if (!c.attacks) {
      ASSERT_EQ(sent.sent.size(), 1u);
      EXPECT_TRUE(sent.sent[0].starts_with("walk (130,130)"));
    } else {
      // The key carries a kind in its upper 16 bits and zero in the lower ones; the 7 in the
      // record is the id of the monster that was clicked.
      EXPECT_EQ(s->pending_attacks.at(2u << 16), (PendingAttack{0, 0, 7}));
    }
  }
}

// Every area of the interface owns its left and top edges and leaves its
// right and bottom ones to the world: a press on the last unit inside keeps
// the hero still, one unit further walks. The move list holds its three
// places, so on this screen it ends at x 191 and y 97.
TEST_F(HeroControl, APressJustPastAnInterfaceAreaWalksAndJustInsideDoesNot) {
  namespace ui_if = ui::interface;
  using Setup = std::function<void(WorldScene&, client::WorldView&)>;
  // Each setup opens one area on a new scene. It gets the view as well because the trade and
  // invitation areas come from view data, and the frame that follows is given that same view.
  const Setup move_list = [](WorldScene& s, client::WorldView&) { s.interface.flags.move_list = 1; };
  const Setup question = [](WorldScene& s, client::WorldView&) {
    // One line at size 12: x 214 to 427, y 92 to 169.
    ui_if::msg_box::MessageBox box;
    box.lines = {"a"};
    box.style = 0;
    s.interface.question = ui_if::Question{box, ui_if::question::Notice{}};
  };
  // The buttons are the exception to the edge rule. They start at y 159 and are 18 high with both
  // edges included, so y 159 + 18 = 177 is still theirs and 178 is the first row of the world.
  const Setup spaced_question = [](WorldScene& s, client::WorldView&) {
    // Three lines, one empty, at size 12: the box ends at y 176, its
    // buttons (y 159, 18 high, both edges theirs) at 177.
    ui_if::msg_box::MessageBox box;
    box.lines = {"a", "", "b"};
    box.style = 1;
    s.interface.question = ui_if::Question{box, ui_if::question::Notice{}};
  };
  const Setup chaos_menu = [](WorldScene& s, client::WorldView&) { s.interface.open_chaos(5, {}); };
  const Setup chaos_confirm = [](WorldScene& s, client::WorldView&) {
    s.interface.open_chaos(5, {});
    // std::get throws if the dialog is of another type, so a setup that failed to open its window
    // ends the test instead of measuring some other area.
    auto& c = std::get<ui_if::dialog::Chaos>(s.interface.dialog);
    // The menu reaches down to y 369. Left open, it could claim the point at y 230 that has to lie
    // just past the confirmation.
    c.menu_open = false;
    c.confirm_open = true;
  };
  const Setup shop_confirm = [](WorldScene& s, client::WorldView&) {
    s.interface.open_shop({}, 5, 0);
    std::get<ui_if::dialog::Shop>(s.interface.dialog).confirm_sell = true;
  };
  const Setup run_box = [](WorldScene& s, client::WorldView&) { s.interface.set_run_text(5); };
  const Setup fortress = [](WorldScene& s, client::WorldView&) {
    s.interface.fortress_answer = ui_if::FortressAnswer{{"a"}, 12};
  };
  const Setup chaos_result = [](WorldScene& s, client::WorldView&) {
    s.interface.set_result_box(ui_if::chaos_result_of({}));
  };
  const Setup castle_result = [](WorldScene& s, client::WorldView&) {
    s.interface.set_result_box(ui_if::castle_result_of({}));
  };
  // The page is captured by value because the setup runs from the case table, long after this call
  // has returned. Page 0 is the menu and page 2 the revive page, which is wider: its last column
  // is 449 and not 425.
  const auto trainer = [](std::uint8_t page) -> Setup {
    return [page](WorldScene& s, client::WorldView&) {
      s.interface.open_trainer(5);
      std::get<ui_if::dialog::Trainer>(s.interface.dialog).page = page;
    };
  };
  const auto trade = [](bool money, bool confirm) -> Setup {
    return [money, confirm](WorldScene& s, client::WorldView& v) {
      // The trade must exist in the view before its address is passed on, and it stays there so
      // that the frame run afterwards finds the same trade.
      v.trade.emplace();
      s.interface.sync_trade(&*v.trade, std::nullopt);
      auto& t = std::get<ui_if::dialog::Trade>(s.interface.dialog);
      if (money) t.money_entry = "";
      t.confirm_box = confirm;
    };
  };
  // There is no running trade yet, only somebody asking for one, hence the null pointer beside the
  // name.
  const Setup trade_request = [](WorldScene& s, client::WorldView& v) {
    v.trade_asker = "bob";
    s.interface.sync_trade(nullptr, v.trade_asker);
  };
  const Setup invitation = [](WorldScene& s, client::WorldView& v) {
    v.party_asker = "bob";
    s.interface.set_party_invitation(v.party_asker);
  };
  const Setup guild_master_error = [](WorldScene& s, client::WorldView&) {
    s.interface.open_guild_master();
    std::get<ui_if::dialog::GuildMaster>(s.interface.dialog).error = 2;
  };
  struct Case {
    const char* what;
    Setup setup;
    std::array<float, 2> mouse;
    bool on_interface;
  };
  // The points come in pairs around an edge, with the other coordinate well inside the area. The
  // question spans x 214 to 427, so 426 belongs to it and 427 to the world. When an area moves or
  // grows, both points of its pair must move with it.
  const Case cases[] = {
      {"move list, its last column", move_list, {190, 50}, true},
      {"move list, past its right edge", move_list, {191, 50}, false},
      {"move list, its last row", move_list, {100, 96}, true},
      {"move list, past its bottom", move_list, {100, 97}, false},
      {"question, its last column", question, {426, 120}, true},
      {"question, past its right edge", question, {427, 120}, false},
      {"question, its last row", question, {300, 168}, true},
      {"question, past its bottom", question, {300, 169}, false},
      {"spaced question, its button's last row", spaced_question, {270, 177}, true},
      {"spaced question, the box's bottom edge", spaced_question, {220, 176}, true},
      {"spaced question, past its buttons", spaced_question, {270, 178}, false},
      {"chaos menu, its last row", chaos_menu, {220, 369}, true},
      {"chaos menu, past its bottom", chaos_menu, {220, 370}, false},
      {"chaos confirmation, its last row", chaos_confirm, {220, 229}, true},
      {"chaos confirmation, past its bottom", chaos_confirm, {220, 230}, false},
      {"sale confirmation, its last row", shop_confirm, {220, 229}, true},
      {"sale confirmation, past its bottom", shop_confirm, {220, 230}, false},
      {"run box, its last column", run_box, {425, 200}, true},
      {"run box, past its right edge", run_box, {426, 200}, false},
      {"fortress answer, its last column", fortress, {425, 150}, true},
      {"fortress answer, past its right edge", fortress, {426, 150}, false},
      {"fortress answer, its last row", fortress, {300, 269}, true},
      {"fortress answer, past its bottom", fortress, {300, 270}, false},
      {"chaos result, its last column", chaos_result, {425, 100}, true},
      {"chaos result, past its right edge", chaos_result, {426, 100}, false},
      {"chaos result, its last row", chaos_result, {300, 229}, true},
      {"chaos result, past its bottom", chaos_result, {300, 230}, false},
      {"castle result, its last row", castle_result, {300, 349}, true},
      {"castle result, past its bottom", castle_result, {300, 350}, false},
      {"trainer's revive page, its last column", trainer(2), {449, 200}, true},
      {"trainer's revive page, past its right edge", trainer(2), {450, 200}, false},
      {"trainer's menu, its last column", trainer(0), {425, 150}, true},
      {"trainer's menu, past its right edge", trainer(0), {426, 150}, false},
      {"trainer's menu, its last row", trainer(0), {300, 289}, true},
      {"trainer's menu, past its bottom", trainer(0), {300, 290}, false},
      {"trade money field, its last row", trade(true, false), {220, 123}, true},
      {"trade money field, past its bottom", trade(true, false), {220, 124}, false},
      {"trade confirmation, its last row", trade(false, true), {220, 229}, true},
      {"trade confirmation, past its bottom", trade(false, true), {220, 230}, false},
      {"trade request, its last column", trade_request, {425, 100}, true},
      {"trade request, past its right edge", trade_request, {426, 100}, false},
      {"trade request, its last row", trade_request, {300, 123}, true},
      {"trade request, past its bottom", trade_request, {300, 124}, false},
      {"party invitation, its last column", invitation, {425, 100}, true},
      {"party invitation, past its right edge", invitation, {426, 100}, false},
      {"party invitation, its last row", invitation, {300, 123}, true},
      {"party invitation, past its bottom", invitation, {300, 124}, false},
      {"guild master's error, its last column", guild_master_error, {425, 100}, true},
      {"guild master's error, past its right edge", guild_master_error, {426, 100}, false},
      {"guild master's error, its last row", guild_master_error, {300, 123}, true},
      {"guild master's error, past its bottom", guild_master_error, {300, 124}, false},
  };
  for (const auto& c : cases) {
    // A new scene for each case, as an area left open by the case before would still catch the
    // press.
    auto s = with_hero(100, 100);
    // These three outlive the scene because the view belongs to the fixture. They are cleared
    // before the setup, which may fill them again.
    view.trade.reset();
    view.trade_asker.reset();
    view.party_asker.reset();
    c.setup(*s, view);
    // Without ground under the point the hero would stand still anyway, and a case expecting no
    // walk would pass without proving anything.
    ASSERT_TRUE(s->tile_under_mouse(screen, c.mouse)) << c.what << ": the world must lie beneath";
    gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
    s->ticked = true;
    // The whole frame is run because it works out by itself whether the mouse is over the
    // interface, where input() would have to be told. The recorder is not passed in, so the walk
    // is read off the hero's movement.
    s->run_frame(FrameArgs{*ctx, click_at(c.mouse), list, nullptr, nullptr, &view, {}, 0});
    EXPECT_EQ(s->mouse_over_interface, c.on_interface) << c.what;
    EXPECT_EQ(s->hero->moving, !c.on_interface) << c.what << ": a walk";
  }
}

// The walk gets no recorder, so the list stays empty unless the held button itself sends
// something. It must not: the hero is still on his way, and the press only brings the repeat
// counter level with the wait.
TEST_F(HeroControl, HoldingTheButtonOnAMonsterWhileWalkingArmsTheNextTick) {
  auto s = with_hero(100, 100);
  s->add_monster(*ctx, 7, 19, 104, 100, "");
  s->walk(straight({100, 100}, 3), nullptr);
  s->hover.target_kind = 0;
  s->hover.target_id = 7;
  s->repeat_ticks = 9;
  s->action_wait = 5;
  // Only left_down is set, so this is a button held from an earlier frame and not a new click.
  FrameInput held;
  held.left_down = true;
  held.mouse = {320, 120};
  input(*s, held);
  EXPECT_TRUE(sent.sent.empty());
  EXPECT_EQ(s->repeat_ticks, s->action_wait);
  EXPECT_EQ(s->auto_attack_mode, 0);
}

// Neither the nearest item nor the lowest id overall wins. Id 4 is four tiles off and drops out,
// then 9 comes before 12 although 12 is closer. A tile is 100 units wide, so (2, 1) tiles away is
// about 224.
TEST_F(HeroControl, SpacePicksTheFirstItemInIdOrderWithinReach) {
  auto s = with_hero(100, 100);
  // An item number is its group times 512 plus its index, here 14 x 512 + 15 = 7183. The word
  // before it is the amount of money, which the offline pick up below adds to the hero's purse.
  const ground::ItemWords zen{100, 14 * 512 + 15};
  // Id 9 about 225 away, id 12 about 100 away, id 4 out of reach.
  for (const auto& [id, x, y] : {std::tuple{9, 102, 101}, std::tuple{12, 101, 100}, std::tuple{4, 104, 100}}) {
    s->ground_items.insert_loaded(static_cast<std::uint16_t>(id), zen, static_cast<std::uint8_t>(x),
                                  static_cast<std::uint8_t>(y), false, &*s->terrain, 0, s->random);
    s->ground_items.items().at(static_cast<std::uint16_t>(id)).in_view = true;
  }
  FrameInput in;
  // Two presses within one frame must still lead to a single request.
  in.keys = {UiKey::of(UiKeyKind::Space), UiKey::of(UiKeyKind::Space)};
  input(*s, in);
  EXPECT_EQ(sent.sent, std::vector<std::string>{"pick up 9"});
  sent.sent.clear();
  // Not while typing.
  input(*s, in, false, true);
  EXPECT_TRUE(sent.sent.empty());
}

// A null request pointer stands for playing offline. There is no server to answer, so the call
// itself books the 250, removes the item from the ground and sets the wait.
TEST_F(HeroControl, OfflineAPickUpTakesTheMoneyOffTheGround) {
  auto s = with_hero(100, 100);
  s->ground_items.insert_loaded(3, {250, 14 * 512 + 15}, 101, 100, false, &*s->terrain, 0, s->random);
  s->pick_up(3, false, nullptr, {});
  EXPECT_EQ(s->offline_money, 250u);
  EXPECT_FALSE(s->ground_items.items().contains(3));
  EXPECT_EQ(s->action_wait, 6u);
}

// Level 9 is the last one refused and 10 the first one let in. A refusal sends nothing, queues
// message 663 with the wanted level as its argument and leaves the click mode on; only the talk
// that goes through resets it.
TEST_F(HeroControl, TheChaosMachineWantsLevelTenAndOnlyATalkEndsTheClickMode) {
  for (const std::uint16_t level : {9, 10}) {
    auto s = with_hero(100, 100);
    s->add_monster(*ctx, 20, 238, 101, 100, "");
    s->interface.click_mode = 1;
    sent.sent.clear();
    s->talk_to_npc(20, level, &sent);
    EXPECT_EQ(s->interface.click_mode, level == 9 ? 1 : 0) << level;
    if (level == 9) {
      EXPECT_TRUE(sent.sent.empty());
      EXPECT_EQ(s->system_messages, (std::vector<WorldScene::SystemMessage>{{663, {10}}}));
    } else {
      EXPECT_EQ(sent.sent, std::vector<std::string>{fmt::format("npc {} 20", static_cast<int>(NpcRequest::ChaosMachine))});
      EXPECT_TRUE(s->system_messages.empty());
    }
  }
}

// Classes 226, 240 and 241 have requests of their own. Class 19, a monster elsewhere in these
// tests, shows that a class without a special case gets the plain talk.
TEST_F(HeroControl, NpcClassesPickTheirWindows) {
  auto s = with_hero(100, 100);
  struct Case {
    std::uint16_t cls;
    NpcRequest want;
  };
  std::uint16_t id = 30;
  for (const Case c : {Case{226, NpcRequest::PetTrainer}, Case{240, NpcRequest::Warehouse}, Case{241, NpcRequest::Speak},
                       Case{19, NpcRequest::Talk}}) {
    s->add_monster(*ctx, id, c.cls, 101, 100, "");
    sent.sent.clear();
    s->talk_to_npc(id, 50, &sent);
    EXPECT_EQ(sent.sent, std::vector<std::string>{fmt::format("npc {} {}", static_cast<int>(c.want), id)}) << c.cls;
    // All four stand on the same tile, so a separate id is what tells them apart, both in the
    // scene and in the text of the request.
    ++id;
  }
}

// A click on the NPC standing beside the hero talks at once (its tile is
// taken, so there is no path to walk): the three event NPCs open the
// harmony window, their neighbours in the class list get the plain talk.
// The class table draws none of these classes, so each stands in on the
// warehouse keeper's row under its own class.
TEST_F(HeroControl, AClickOnAnEventNpcOpensTheHarmonyWindow) {
  struct Case {
    std::uint16_t cls;
    NpcRequest want;
  };
  // The outer two, 367 and 371, fix both ends of the range, so a comparison that is off by one on
  // either side fails.
  for (const Case c : {Case{367, NpcRequest::Talk}, Case{368, NpcRequest::Harmony}, Case{369, NpcRequest::Harmony},
                       Case{370, NpcRequest::Harmony}, Case{371, NpcRequest::Talk}}) {
    auto s = with_hero(100, 100);
    auto row = monster::MonsterClass::find(240);
    ASSERT_TRUE(row);
    row->class_number = c.cls;
    // Put into the map directly, because the changed row has to be used and add_monster takes only
    // a class number.
    s->monsters.insert_or_assign(30, Monster::create(*row, 101, 100, &*s->terrain));
    // An NPC is hovered through a field of its own and not through target_kind and target_id,
    // which serve monsters and players.
    s->hover.npc = 30;
    sent.sent.clear();
    input(*s, click_at({320, 120}));
    EXPECT_EQ(sent.sent, std::vector<std::string>{fmt::format("npc {} 30", static_cast<int>(c.want))}) << c.cls;
  }
}

// From x 60, 14 tiles make a walk to 74 whose path holds 15 tiles, the start included. One tile
// more and the character is on its new tile at once, without moving.
TEST_F(HeroControl, AnotherPlayerJumpsFifteenTilesAndWalksFourteen) {
  struct Case {
    std::uint8_t dx;
    bool walks;
  };
  for (const Case c : {Case{15, false}, Case{14, true}}) {
    auto s = with_hero(100, 100);
    s->add_character(*ctx, 0x4001, 0x20, 60, 60, 0, {});
    s->set_character_path(0x4001, {static_cast<std::uint8_t>(60 + c.dx), 60});
    const Character& p = s->players.at(0x4001);
    EXPECT_EQ(p.moving, c.walks);
    if (c.walks) {
      EXPECT_EQ(p.path.size(), 15u);
      EXPECT_EQ(p.path.back(), (Tile{74, 60}));
    } else {
      EXPECT_EQ(p.tile, (Tile{75, 60}));
    }
  }
}

TEST_F(HeroControl, TheIdleHeroTurnsToTheMouseAfterFortyTicksOnlyAcrossASector) {
  auto s = with_hero(100, 100);
  s->auto_attack_mode = 2;
  FrameInput in;
  in.mouse = {600, 240};
  // The counter is set by hand to either side of the limit, so no forty ticks have to pass. A turn
  // puts it back to 0, and it has to be raised again for the last check.
  s->idle_ticks = 39;
  input(*s, in);
  EXPECT_TRUE(sent.sent.empty());
  s->idle_ticks = 40;
  input(*s, in);
  ASSERT_EQ(sent.sent.size(), 1u);
  EXPECT_TRUE(sent.sent[0].starts_with("turn "));
  EXPECT_EQ(s->idle_ticks, 0u);
  // Facing that way already: nothing more.
  s->idle_ticks = 40;
  input(*s, in);
  EXPECT_EQ(sent.sent.size(), 1u);
}

// Directions run from 0 to 7, so 1 and 5 are opposite. With nothing hovered the player turned to 5
// is chosen over the one turned to 1, the hero's own direction.
TEST_F(HeroControl, ThePartnerIsTheHoveredPlayerOrTheOneFacingTheHero) {
  auto s = with_hero(100, 100);
  s->hero->heading = 0;  // direction 1
  s->add_character(*ctx, 0x4001, 0x20, 101, 100, 1, {});
  s->add_character(*ctx, 0x4002, 0x20, 100, 101, 5, {});
  EXPECT_EQ(s->find_partner(), (std::pair<bool, std::uint16_t>{true, 0x4002}));
  s->hover.target_kind = 1;
  s->hover.target_id = 0x4001;
  EXPECT_EQ(s->find_partner(), (std::pair<bool, std::uint16_t>{true, 0x4001}));
  // A hovered monster gives no partner at all. The search does not fall back to the player facing
  // the hero, who is still there.
  s->hover.target_kind = 0;
  EXPECT_EQ(s->find_partner(), (std::pair<bool, std::uint16_t>{false, 0}));
}

// One case meets every condition and each of the others breaks exactly one. The old name 乙 is
// there to show that a refused click leaves the whisper field as it was, with an empty slot and no
// sound.
TEST_F(HeroControl, ARightClickOnAPlayerNamesTheWhisperOnlyInTownWithTheBarOpenOffTheChaosRun) {
  const struct {
    const char* what;
    std::uint8_t x;
    std::uint8_t map;
    bool bar_open;
    bool named;
  } cases[] = {
      {"in town with the bar open", 130, 0, true, true},
      {"in the field", 100, 0, true, false},
      {"with the bar shut", 130, 0, false, false},
      {"in a chaos run", 130, 20, true, false},
  };
  for (const auto& c : cases) {
    auto s = with_hero(c.x, 130);
    // Only the map's number changes; the terrain stays that of map 0, so the hero's tile remains
    // valid.
    s->map = c.map;
    s->add_character(*ctx, 0x4001, 0x20, static_cast<std::uint8_t>(c.x + 2), 130, 1, {});
    s->players.at(0x4001).name = "甲";
    s->hover.target_kind = 1;
    s->hover.target_id = 0x4001;
    s->interface.chat_bar.open = c.bar_open;
    s->interface.chat_bar.whisper_name = "乙";
    s->interface.sounds.clear();
    FrameInput in;
    in.mouse = {320, 200};
    in.right_down = in.right_pressed = true;
    // An open bar also has the keyboard, so the click must work although the input counts as
    // typing.
    input(*s, in, false, c.bar_open);
    EXPECT_EQ(s->interface.chat_bar.whisper_name, c.named ? "甲" : "乙") << c.what;
    EXPECT_EQ(s->interface.chat_bar.slots[s->interface.chat_bar.slot], c.named ? "甲" : "") << c.what;
    EXPECT_EQ(std::ranges::count(s->interface.sounds, 25u), c.named ? 1 : 0) << c.what;
  }
}

TEST_F(HeroControl, TheLevelUpFlourishIsFifteenJointsAModelEffectAndTheFanfare) {
  auto s = with_hero(100, 100);
  s->level_up_flourish({entity_kind::hero, 0});
  std::size_t joints = 0;
  // Entries that are no longer alive may remain in the list, so both the flag and the kind are
  // checked; each match adds one.
  for (const auto& j : s->effects.joints()) joints += j.alive && j.kind == 2056;
  EXPECT_EQ(joints, 15u);
  std::size_t models = 0;
  for (const auto& m : s->model_effects.effects()) models += m.alive && m.kind == 2071;
  EXPECT_EQ(models, 1u);
  EXPECT_EQ(s->sounds, std::vector<std::uint16_t>{152});
  // A player the scene does not hold makes nothing.
  s->level_up_flourish({entity_kind::player, 0x4444});
  EXPECT_EQ(s->sounds.size(), 1u);
}

// ---- sets

items::sets::ItemSets two_sets() {
  // The table is indexed by item number, and 8192 is 16 groups of 512. The first number of an
  // entry is the set. There are only 10 piece counts, which is why set 60 lies past their end.
  items::sets::ItemSets sets;
  sets.types.assign(8192, {0, 0, 0});
  // Items 7 x 512 + 1 .. + 5 belong to set 3 (type 1); item 8 x 512 + 1 to
  // set 60, which the option records below do not reach.
  for (std::uint16_t k = 1; k <= 5; ++k) sets.types[7 * 512 + k] = {3, 0, 0};
  for (std::uint16_t k = 1; k <= 5; ++k) sets.types[8 * 512 + k] = {60, 0, 0};
  sets.piece_counts.assign(10, 0);
  // Four pieces are recorded for set 3, yet the cases below take three of them as complete and two
  // as not.
  sets.piece_counts[3] = 4;
  return sets;
}

TEST(HeroHelpers, StepCodesAndWalkTime) {
  // The path holds a gap on purpose. (5,5) to (6,5) is code 3 and (6,5) to (7,6) code 4, the jump
  // to (9,6) is no single step and is left out, and (9,6) to (8,5) is code 0.
  const std::vector<Tile> path{{5, 5}, {6, 5}, {7, 6}, {9, 6}, {8, 5}};
  EXPECT_EQ(hero::path_steps(path), (std::vector<std::uint8_t>{3, 4, 0}));
  EXPECT_EQ(hero::step_direction({5, 5}, {5, 4}), std::optional<std::uint8_t>{1});
  EXPECT_EQ(hero::step_direction({5, 5}, {5, 5}), std::nullopt);
  EXPECT_EQ(hero::walk_time({}, 10), 400u);
  const std::vector<std::uint8_t> codes{3, 4};
  // Code 4 is a diagonal: 12 ticks are 480 ms, and 480 / (1 + 1.4) = 200.
  EXPECT_EQ(hero::walk_time(codes, 12), 200u);
}

TEST(HeroHelpers, TheHeadTurnsWithinSixtyDegreesOfTheBody) {
  // The mouse lies at heading 225, as the last check shows. Against a body at 0 that is 135
  // degrees the short way round, so the yaw stops at 60; against a body at 225 nothing is left to
  // turn.
  const auto ahead = hero::head_angles(320, 100, 640, 0);
  EXPECT_FLOAT_EQ(ahead.yaw, 60);
  EXPECT_FLOAT_EQ(ahead.pitch, 4.0f);
  EXPECT_FLOAT_EQ(hero::head_angles(320, 100, 640, 225).yaw, 0);
  EXPECT_FLOAT_EQ(hero::head_angles(320, 600, 640, 0).pitch, -15);
  EXPECT_FLOAT_EQ(hero::mouse_heading(320, 100, 640), 225);
}

TEST(GearSets, PiecesCountPerSetAndAnUnknownSetCountsNothing) {
  const auto sets = two_sets();
  // The set byte is 1 unless a case asks otherwise. Records left at their defaults are empty
  // slots.
  const auto piece = [](std::uint16_t group, std::uint16_t index, std::uint8_t set = 1) {
    return WornRecord{true, static_cast<std::uint16_t>(group * 512 + index), set};
  };
  struct Case {
    std::string name;
    std::array<WornRecord, 12> worn;
    bool complete;
  };
  std::vector<Case> cases;
  std::array<WornRecord, 12> three{};
  three[2] = piece(7, 1);
  three[3] = piece(7, 2);
  three[4] = piece(7, 3);
  cases.push_back({"three of four", three, true});
  std::array<WornRecord, 12> two = {};
  two[2] = piece(7, 1);
  two[3] = piece(7, 2);
  cases.push_back({"two of four", two, false});
  std::array<WornRecord, 12> no_type = three;
  // The number still belongs to set 3, but without its set byte the piece is not counted, which
  // leaves two.
  no_type[4].set_byte = 0;
  cases.push_back({"a piece without set type", no_type, false});
  std::array<WornRecord, 12> wings = two;
  // Slot 7 holds the wings. The same item in slot 4 made the first case complete, so only the slot
  // makes the difference.
  wings[7] = piece(7, 3);
  cases.push_back({"wings do not count", wings, false});
  std::array<WornRecord, 12> pair = two;
  // Slots 0 and 1 hold the same item. The pair adds one to the two pieces already worn, which
  // makes three.
  pair[0] = piece(7, 4);
  pair[1] = piece(7, 4);
  cases.push_back({"a matched pair counts once", pair, true});
  std::array<WornRecord, 12> unknown{};
  // Slots 2 to 6 get the indexes 1 to 5, all of set 60. Five pieces would be plenty, but with no
  // record for the set the answer is no.
  for (std::size_t k = 2; k <= 6; ++k) unknown[k] = piece(8, static_cast<std::uint16_t>(k - 1));
  cases.push_back({"a set past the option records", unknown, false});
  for (const auto& c : cases) EXPECT_EQ(gear_completes_set(sets, c.worn), c.complete) << c.name;
}

// ---- seats

TEST_F(HeroControl, SeatsByMapAndType) {
  struct Case {
    std::uint64_t type;
    std::uint8_t class_byte;
    // The value 1 is a marker meaning that the hero's action stays what it was before.
    std::uint64_t action;
    std::string sent;
    bool faces;
  };
  // The type chooses the pose and whether the hero turns to the seat's angle of 90, and the class
  // byte can change the action: for type 145 it is 199 with 0x20 and 201 with 0x40. Type 77 gives
  // no pose, so the request says -1, though the tile and the sound are the same.
  for (const Case& c : {Case{6, 0x20, 199, "stand 1 pose 0 tile (101,100)", false},
                        Case{145, 0x20, 199, "stand 3 pose 0 tile (101,100)", true},
                        Case{145, 0x40, 201, "stand 3 pose 0 tile (101,100)", true},
                        Case{133, 0x40, 206, "stand 3 pose 1 tile (101,100)", true},
                        Case{77, 0x20, 1, "stand 1 pose -1 tile (101,100)", false}}) {
    auto s = with_hero(100, 100, c.class_byte);
    s->hero->heading = 0;
    const std::uint64_t before = s->hero->action.action;
    sent.sent.clear();
    zarn_client::log::Capture logs;
    s->take_seat({c.type, 90, {101, 100}}, &sent);
    EXPECT_EQ(sent.sent, std::vector<std::string>{c.sent}) << c.type;
    EXPECT_EQ(s->hero->action.action, c.action == 1 ? before : c.action) << c.type;
    EXPECT_EQ(s->hero->heading, c.faces ? 90.0f : 0.0f) << c.type;
    EXPECT_EQ(s->sounds, std::vector<std::uint16_t>{30}) << c.type;
    // These two actions are the sitting ones, and the log line checked here names that pose.
    if (c.action == 199 || c.action == 201) {
      EXPECT_EQ(logs.messages("zarn_3d::scenes::world::seat"), std::vector<std::string>{"hero takes pose Sit at (101,100)"});
    }
  }
}

// The seat is of type 6 in both rounds, so the town alone decides. Outside it the hero still goes
// to the tile, but with pose -1 and, unlike type 77 above, without a sound.
TEST_F(HeroControl, ARiderOutsideTheTownOnlyStandsAndInsideSits) {
  // 13-3 is item number 6659 in the pet slot.
  for (const bool in_town : {false, true}) {
    const Tile at = in_town ? Tile{130, 130} : Tile{100, 100};
    auto s = with_hero(at.x, at.y);
    Gear gear;
    // The numbers 13 and 3 are group and index: 13 x 512 + 3 = 6659.
    gear.slots[character::slot::pet] = {1, 13, 3, 0, 0, 0};
    s->hero->set_gear(gear, s->player_models.items);
    s->hero->heading = 0;
    sent.sent.clear();
    const Tile seat{static_cast<std::uint8_t>(at.x + 1), at.y};
    s->take_seat({6, 0, seat}, &sent);
    const std::string tile = fmt::format("({},{})", seat.x, seat.y);
    if (in_town) {
      EXPECT_EQ(sent.sent, std::vector<std::string>{"stand 1 pose 0 tile " + tile});
      EXPECT_EQ(s->sounds, std::vector<std::uint16_t>{30});
    } else {
      EXPECT_EQ(sent.sent, std::vector<std::string>{"stand 1 pose -1 tile " + tile});
      EXPECT_TRUE(s->sounds.empty());
      EXPECT_NE(s->hero->action.action, 199u);
    }
  }
}

// Type 38 on map 3 differs from the seats above in two ways: the request carries no tile, and the
// hero has to be near already. One tile away works, two do not.
TEST_F(HeroControl, TheHealingAltarSendsNoTileAndNoSound) {
  auto s = with_hero(100, 100);
  s->map = 3;
  zarn_client::log::Capture logs;
  s->take_seat({38, 180, {100, 101}}, &sent);
  EXPECT_EQ(sent.sent, std::vector<std::string>{"stand 5 pose 2 tile none"});
  EXPECT_EQ(s->hero->action.action, 203u);
  EXPECT_TRUE(s->sounds.empty());
  EXPECT_EQ(logs.messages("zarn_3d::scenes::world::seat"), std::vector<std::string>{"hero takes the healing pose at (100,101)"});
  // Two tiles away nothing happens.
  sent.sent.clear();
  s->take_seat({38, 180, {102, 100}}, &sent);
  EXPECT_TRUE(sent.sent.empty());
}

// ---- casting

// A skill table whose every row up to 64 costs no mana and reaches
// `range` tiles.
skills::SkillTable skill_rows(std::uint8_t range) {
  // 65 rows of 60 bytes cover the skills 0 to 64. The reach sits at byte 38 of a row, so that of
  // skill 9 is at 9 x 60 + 38 = 578. All other bytes stay zero and ask for nothing.
  zarn_client::Bytes rows(65 * 60, 0);
  for (std::size_t k = 0; k < 65; ++k) rows[k * 60 + 38] = range;
  return skills::SkillTable(std::move(rows));
}

class Casting : public HeroControl {
 protected:
  // The hero knows a single skill and it is the selected one, so a right press can cast nothing
  // else. The selection is an index into the view's skill list, not a skill number.
  std::unique_ptr<WorldScene> caster(Tile at, std::uint8_t skill, std::uint8_t range = 10) {
    auto s = with_hero(at.x, at.y, 0x00);
    s->skill_table = skill_rows(range);
    // Must come after with_hero, which starts the hero's state afresh.
    view.hero->skills = {skill};
    s->interface.skill_bar.selected = 0;
    return s;
  }
  static FrameInput right_press(std::array<float, 2> mouse = {320, 120}) {
    FrameInput in;
    in.mouse = mouse;
    in.right_down = in.right_pressed = true;
    return in;
  }
};

TEST_F(Casting, TheTownRefusesStrikesCellsAroundAndChargeButNotBuffsSummonsOrTeleports) {
  struct Case {
    std::uint8_t skill;
    bool monster;      // a monster hovered
    bool over_ground;  // the mouse over a tile
    std::string outside;
    bool in_town;      // still cast in the town
  };
  // Skill 9 appears twice: over a tile the cast names that place, and without one it goes out
  // around the hero. The request text is a prefix, as the tile under the mouse is not fixed here.
  const std::vector<Case> cases{
      {1, true, true, "cast 1 at 7", false},      {9, false, true, "cast 9 at (", false},
      {9, false, false, "cast 9 around", false},  {40, false, true, "charge", false},
      {16, false, true, "buff 16 on 1", true},    {30, false, true, "summon 30", true},
      {6, false, true, "teleport (", true},
  };
  for (const auto& c : cases) {
    for (const bool town : {false, true}) {
      const Tile at = town ? Tile{130, 130} : Tile{100, 100};
      auto s = caster(at, c.skill);
      if (c.monster) {
        s->add_monster(*ctx, 7, 19, static_cast<std::uint8_t>(at.x + 1), at.y, "");
        s->hover.target_kind = 0;
        s->hover.target_id = 7;
      }
      sent.sent.clear();
      input(*s, right_press(c.over_ground ? std::array<float, 2>{320, 120} : std::array<float, 2>{320, 470}));
      // Outside the town every case casts; inside only the marked ones do, and the rest must send
      // nothing, not even a walk.
      const bool expect = !town || c.in_town;
      if (expect) {
        ASSERT_EQ(sent.sent.size(), 1u) << int{c.skill} << (town ? " in town" : "");
        EXPECT_TRUE(sent.sent[0].starts_with(c.outside)) << sent.sent[0];
      } else {
        EXPECT_TRUE(sent.sent.empty()) << int{c.skill} << " " << fmt::format("{}", sent.sent);
      }
      if (c.skill == 6 && expect) {
        EXPECT_TRUE(s->teleport_sent);
      }
    }
  }
}

// A monster under the mouse does not turn the buff away: it goes to the hero, as it does with
// nothing hovered (0xffff). The number 16385 is 0x4001, the player's id.
TEST_F(Casting, ABuffGoesToTheHoveredPlayerElseTheHero) {
  auto s = caster({100, 100}, 16);
  s->add_character(*ctx, 0x4001, 0x20, 101, 100, 0, {});
  s->add_monster(*ctx, 7, 19, 102, 100, "");
  struct Case {
    std::uint16_t kind, id;
    std::string want;
  };
  for (const Case& c : {Case{1, 0x4001, "buff 16 on 16385"}, Case{0, 7, "buff 16 on 1"}, Case{0xffff, 0, "buff 16 on 1"}}) {
    s->hover.target_kind = c.kind;
    s->hover.target_id = c.id;
    // The three casts share one scene, so what the last one left in the counter is cleared to keep
    // it from holding up the next.
    s->hero->skill_counter = 0;
    sent.sent.clear();
    input(*s, right_press());
    EXPECT_EQ(sent.sent, std::vector<std::string>{c.want});
  }
}

TEST_F(Casting, ASkillWaitsForTheHerosLevel) {
  // Skill 9 asks level 50 of the hero; its stat rule (energy 20) holds.
  for (const std::uint16_t level : {49, 50, 51}) {
    auto s = caster({100, 100}, 9);
    // Built here and not by skill_rows because the row also needs its level, at byte 46. Level 50
    // itself is enough to cast.
    zarn_client::Bytes rows(65 * 60, 0);
    rows[9 * 60 + 38] = 10;
    rows[9 * 60 + 46] = 50;
    s->skill_table = skills::SkillTable(std::move(rows));
    // The level is read from the view, which with_hero has just set to 20.
    view.hero->level = level;
    sent.sent.clear();
    input(*s, right_press());
    if (level < 50) {
      EXPECT_TRUE(sent.sent.empty()) << level;
    } else {
      ASSERT_EQ(sent.sent.size(), 1u) << level;
      EXPECT_TRUE(sent.sent[0].starts_with("cast 9 at (")) << sent.sent[0];
    }
  }
}

TEST_F(Casting, ARightPressWithTheLeftButtonCastsNothing) {
  auto s = caster({100, 100}, 16);
  FrameInput in = right_press();
  in.left_pressed = in.left_down = true;
  s->repeat_ticks = 0;  // no click action either
  input(*s, in);
  EXPECT_TRUE(sent.sent.empty());
}

// The monster is six tiles away and the skill reaches two. The first press therefore sends only a
// walk and remembers both the target and the skill.
TEST_F(Casting, OutOfRangeTheHeroWalksAndCastsOnArrival) {
  auto s = caster({100, 100}, 1, 2);
  s->add_monster(*ctx, 7, 19, 106, 100, "");
  s->hover.target_kind = 0;
  s->hover.target_id = 7;
  input(*s, right_press());
  ASSERT_EQ(sent.sent.size(), 1u);
  EXPECT_TRUE(sent.sent[0].starts_with("walk (100,100)")) << sent.sent[0];
  EXPECT_EQ(s->attack_on_arrival, std::optional<std::uint16_t>{7});
  EXPECT_EQ(s->cast_on_arrival, std::optional<std::uint8_t>{1});
  // Standing beside it now.
  s->hero->place_at_tile(105, 100, &*s->terrain, s->player_models.items);
  s->hero->moving = false;
  sent.sent.clear();
  // This input is empty, so the cast can come only from what was remembered. Both notes are
  // cleared with it, or the skill would go out again on a later tick.
  input(*s, FrameInput{});
  EXPECT_EQ(sent.sent, std::vector<std::string>{"cast 1 at 7"});
  EXPECT_FALSE(s->attack_on_arrival);
  EXPECT_FALSE(s->cast_on_arrival);
}

// Three frames in a row: the press sends the charge, the held button adds nothing, and the first
// frame without the button sends the cast. The list is not cleared in between, so it also shows
// the order.
TEST_F(Casting, AChargeGoesOutOnceAndItsReleaseCastsAround) {
  auto s = caster({100, 100}, 40);
  input(*s, right_press());
  EXPECT_EQ(sent.sent, std::vector<std::string>{"charge"});
  EXPECT_TRUE(s->charging);
  FrameInput held;
  held.right_down = true;
  held.mouse = {320, 120};
  input(*s, held);
  EXPECT_EQ(sent.sent.size(), 1u);
  input(*s, FrameInput{});
  EXPECT_EQ(sent.sent, (std::vector<std::string>{"charge", "cast 40 around"}));
  EXPECT_FALSE(s->charging);
}

// The open skill list stands over the world: the raven commands in y
// 330..366 from x 256, the one listed skill's icon at x 304..336 from y
// 370. A press there is the list's, whatever lies beneath; just beside the
// icon the world has it again. Every cast and walk the hero sends, it also
// shows at once (the skill's aim, the path), which is what is read here
// through the whole frame.
TEST_F(Casting, ThePressesOverTheOpenSkillListNeitherCastNorWalk) {
  struct Case {
    const char* what;
    std::array<float, 2> mouse;
    bool right;  // a right press, else a left button held since a press elsewhere
    bool reaches_world;
  };
  const Case cases[] = {
      {"right press on the skill's icon", {320, 390}, true, false},
      {"right press on a raven command", {270, 340}, true, false},
      {"left held over the skill's icon", {320, 390}, false, false},
      {"left held over a raven command", {270, 340}, false, false},
      {"right press beside the icon", {340, 390}, true, true},
      {"left held beside the icon", {340, 390}, false, true},
  };
  // The same form of key as in the attack test above: the kind in the upper 16 bits, zero below.
  // An entry under it shows that the hero has cast.
  constexpr std::uint32_t hero_key = std::uint32_t{entity_kind::hero} << 16;
  for (const auto& c : cases) {
    auto s = caster({100, 100}, 9);
    ASSERT_TRUE(s->tile_under_mouse(screen, c.mouse)) << c.what << ": the world must lie beneath";
    s->ravens.ravens.push_back(raven::Raven{});  // the hero's own
    s->interface.skill_bar.popup_open = 1;
    FrameInput in;
    in.mouse = c.mouse;
    if (c.right) {
      in.right_down = in.right_pressed = true;
    } else {
      // Only held and not pressed, so this tests the repeated walk of a held button and not a
      // click on the list.
      in.left_down = true;
    }
    gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
    s->ticked = true;
    s->run_frame(FrameArgs{*ctx, in, list, nullptr, nullptr, &view, {}, 0});
    EXPECT_EQ(s->mouse_over_interface, !c.reaches_world) << c.what;
    // A right button that reaches the world casts and does not walk, a left one walks and does not
    // cast; over the list neither happens. The list must also still be open afterwards.
    EXPECT_EQ(s->pending_attacks.contains(hero_key), c.right && c.reaches_world) << c.what << ": a cast";
    EXPECT_EQ(s->hero->moving, !c.right && c.reaches_world) << c.what << ": a walk";
    EXPECT_EQ(s->interface.skill_bar.popup_open, 1) << c.what;
  }
}

TEST_F(Casting, TheAutoAttackModeFollowsTheClassAndSkill) {
  struct Case {
    std::uint8_t map, class_byte, skill, mode;
  };
  for (const Case c : {Case{0, 0x00, 40, 2}, Case{0, 0x00, 1, 1}, Case{0, 0x40, 24, 1}, Case{0, 0x40, 26, 2},
                       Case{0, 0x20, 70, 2}, Case{20, 0x00, 1, 7}}) {
    auto s = caster({100, 100}, c.skill);
    s->map = c.map;
    // The 7 is a marker that differs from the modes 1 and 2. On map 20 it has to survive, which
    // shows that no mode is chosen there.
    s->auto_attack_mode = 7;
    // The class byte is passed in, while the hero in the scene keeps class 0x00, so the result has
    // to follow the arguments. Skill 70 lies past the 65 rows of the skill table and still gets a
    // mode.
    s->choose_auto_attack_mode(c.class_byte, c.skill);
    EXPECT_EQ(s->auto_attack_mode, c.mode) << int{c.skill};
  }
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
