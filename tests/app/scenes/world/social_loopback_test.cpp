// The party, guild, guild master, shop, warehouse and trade windows end to
// end in the world scene: the interface's clicks and keys become requests
// in the scene's interface phase, the session sends them to the scripted
// game server on loopback, and the frames are checked there; the session's
// window answers come back through the same phase. Time runs on the manual
// clock; waits are bounded polls for a condition.

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/windows/party.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include <support/game_data_writers.hpp>
#include <support/game_server.hpp>
#include <support/manual_clock.hpp>
#include <support/server_messages.hpp>
#include <support/test_config.hpp>

#include <kit/mouse.hpp>
#include <kit/quads.hpp>
#include <kit/server_bodies.hpp>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

using namespace ui::interface;

using namespace std::chrono_literals;
namespace msg = zarn_client::proto::msg;
namespace body = session_test::body;
namespace client = zarn_client::client;

constexpr std::uint16_t hero_id = 0x0042;
constexpr std::array<float, 2> screen{640, 480};

// The party list as the server sends it, each member of 1000 life.
zarn_client::Bytes party_list(const std::vector<std::pair<std::string, std::uint32_t>>& members) {
  msg::PartyList list;
  for (const auto& [name, life] : members)
    list.members.push_back({name, {0, 130, 125}, life, 1000, static_cast<std::uint8_t>(std::min(life * 10 / 1000, 10u))});
  return body::of(list);
}

using zarn_3d::test::press;
using zarn_3d::test::release;
FrameInput typed(std::string text, std::vector<UiKey> keys = {}) {
  FrameInput in;
  in.text = std::move(text);
  in.keys = std::move(keys);
  return in;
}

text_table::TextTable texts() {
  std::vector<std::string> t(1400);
  t[1363] = "你确定要";
  t[1364] = "解散战盟吗";
  t[1365] = "解散后";
  t[1366] = "无法恢复";
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

class SocialLoopback : public WorldFixture {
 protected:
  SocialLoopback() : server(io) {
    support::game_data::TerrainFile().write(data.path() / "maps", 1);
    server.on_accept([this](std::size_t conn) { server.send(conn, server.codec().c1(body::greeting(hero_id))); });
    session = std::make_unique<session::Session>(client::ClientServices{clock, nullptr});
  }
  ~SocialLoopback() override {
    if (session->connected()) {
      session->quit();
      advance_until([&] { return view().status.kind == client::ConnectionStatus::Kind::Stopped; });
    }
  }
  void SetUp() override {
    WorldFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    s = scene(0);
  }

  bool until(const std::function<bool()>& done) { return support::run_until(io, done, 60000ms); }  // a hang guard only
  bool advance_until(const std::function<bool()>& done) {
    for (auto passed = 0ms; passed <= 30s; passed += 100ms) {
      if (support::run_until(io, done, 20ms)) return true;
      clock->advance(100ms);
    }
    return done();
  }
  client::WorldView view() { return session->world_view().value_or(client::WorldView{}); }

  // The next frame with this opcode after the last one taken.
  std::optional<support::ClientFrame> frame(std::uint8_t opcode) {
    std::optional<support::ClientFrame> found;
    until([&] { return (found = frames_taken.take(server, 0, opcode)).has_value(); });
    return found;
  }
  void c1(const zarn_client::Bytes& b) { server.send(0, server.codec().c1(b)); }
  void send(const msg::ServerMessage& m) { server.send(0, support::message_frame(server.codec(), m)); }

  void log_in() {
    ASSERT_TRUE(session->connect(support::play_config(server.address(), data.path())));
    ASSERT_TRUE(frame(0xF1));
    c1(body::login_result(1));
    ASSERT_TRUE(frame(0xF3));
    c1(body::character_list("alice", 33, 0x20));
    ASSERT_TRUE(frame(0xF3));
    server.send(0, server.codec().c3(body::world_entered(0, 130, 125, 3)));
    ASSERT_TRUE(until([&] { return view().status.kind == client::ConnectionStatus::Kind::InWorld; }));
  }

  // One world frame over the session's latest view, as far as the
  // interface goes: the view and its events into the scene, then the
  // interface phase, which sends what the interface asked for over the
  // session and applies the session's window answers. The 3D and 2D
  // passes are left out, so the frame's sounds stay in the interface.
  void step(const FrameInput& in = {}) {
    const auto v = view();
    const auto events = session->drain_events();
    s->sync_view(*ctx, v, events, 0);
    s->event_passes(events, {v, &t, nullptr, screen[0]});
    gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
    s->interface_phase(FrameArgs{*ctx, in, list, nullptr, session.get(), &v, events, 0, &t});
  }
  void click(float x, float y) {
    step(press(x, y));
    step(release(x, y));
  }
  Interface& ui() { return s->interface; }
  // Frames until the session's answer has been applied.
  bool step_until(const std::function<bool()>& done) {
    return until([&] {
      step();
      return done();
    });
  }

  std::unique_ptr<session::Session> session;  // first, so it goes last
  asio::io_context io;
  support::GameServer server;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>();
  support::game_data::TempFolder data;
  support::FrameCursor frames_taken;
  std::unique_ptr<WorldScene> s;
  text_table::TextTable t = texts();
  zarn_client::log::Capture log;
};

TEST_F(SocialLoopback, FoundsAGuildWithATypedNameAndAPaintedMark) {
  log_in();
  ui().open_guild_master();
  click(500, 100);
  const auto begin = frame(0x54);
  ASSERT_TRUE(begin);
  EXPECT_EQ(begin->body, msg::guild_master_answer(true));
  // The server never answers the start here; the wait ends on its own.
  ASSERT_TRUE(advance_until([&] {
    for (const auto& m : log.messages("zarn_3d::session"))
      if (m.starts_with("begin a guild:")) return true;
    return false;
  }));

  step(typed("演示盟"));
  GuildMark mark{};
  for (const auto& [c, r, colour] : {std::tuple{0, 0, 4}, {7, 7, 12}, {3, 4, 15}}) {
    step(press(465 + 20 * static_cast<float>(colour % 8), colour < 8 ? 265 : 285));
    FrameInput paint;
    paint.mouse = {500 + 15.0f * static_cast<float>(c) + 7, 100 + 15.0f * static_cast<float>(r) + 7};
    paint.left_down = true;
    step(paint);
    mark[static_cast<std::size_t>(r * 8 + c)] = static_cast<std::uint8_t>(colour);
  }
  click(550, 365);  // the name and mark pass
  click(550, 365);  // confirmed
  const auto made = frame(0x55);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->body, msg::create_guild("演示盟", mark));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ui().dialog));
}

// The hero in guild 77, first as a member, then as its master.
TEST_F(SocialLoopback, GuildListLeaveAndDisbandThroughTheQuestion) {
  log_in();
  send(msg::GuildMarks{{{77, 0, false, hero_id}}});
  ASSERT_TRUE(until([&] { return view().guild_role == 0; }));
  step(typed("", {UiKey::letter(U'G')}));
  const auto asked = frame(0x52);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->body, msg::guild_list_request());
  send(msg::GuildList{1, 1200, std::nullopt, {{"alice", false, 0, 0x80, true}}});
  ASSERT_TRUE(until([&] { return view().guild.has_value(); }));
  step();
  ASSERT_TRUE(ui().guild);
  EXPECT_EQ(ui().guild->is_master, 0);

  ui().guild_view.tab = 0;
  click(530, 370);
  const auto leave = frame(0x00);
  ASSERT_TRUE(leave);
  EXPECT_EQ(leave->body, msg::chat("alice", *msg::encode_gbk("/退盟")));

  send(msg::GuildMarks{{{77, 0x80, true, hero_id}}});
  ASSERT_TRUE(until([&] { return view().guild_role == 1; }));
  step();
  ASSERT_TRUE(ui().guild);
  EXPECT_EQ(ui().guild->is_master, 1);
  click(530, 370);
  ASSERT_TRUE(ui().question);
  const auto yes = ui().question->box.button_layout(12)[0];
  click(yes.x + 2, yes.y + 2);
  const auto disband = frame(0x00);
  ASSERT_TRUE(disband);
  EXPECT_EQ(disband->body, msg::chat("alice", *msg::encode_gbk("/解散战盟")));
}

TEST_F(SocialLoopback, PartyAskedAMemberPutOutAndTheLeaderLeaving) {
  log_in();
  step(typed("", {UiKey::letter(U'P')}));
  const auto asked = frame(0x42);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->body, msg::party_list_request());
  c1(party_list({{"alice", 800}, {"bob", 300}, {"carol", 900}}));
  ASSERT_TRUE(until([&] { return view().party.size() == 3; }));
  step();
  ASSERT_EQ(ui().party.size(), 3u);
  EXPECT_EQ(ui().party[1].life_tenths, 3);

  click(600, 60 + 35);  // bob's button
  const auto out = frame(0x43);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->body, msg::party_leave(1));
  click(600, 60);  // the leader's own button: leave
  const auto left = frame(0x43);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->body, msg::party_leave(0));
}

// A C3 body comes padded to its cipher's block.
bool begins_with(const zarn_client::Bytes& body, const zarn_client::Bytes& expected) {
  return body.size() >= expected.size() && std::equal(expected.begin(), expected.end(), body.begin());
}

// We ask the partner in; the server's acceptance is the party list with
// both, which the window then draws: a row, a button and a life fill each.
TEST_F(SocialLoopback, AnInvitationAcceptedShowsBothInThePartyWindow) {
  log_in();
  constexpr std::uint16_t partner = 0x2001;
  session->ask_into_party(partner);
  const auto asked = frame(0x40);
  ASSERT_TRUE(asked);
  EXPECT_TRUE(begins_with(asked->body, msg::party_request(partner)));
  c1(party_list({{"alice", 800}, {"bob", 300}}));
  ASSERT_TRUE(until([&] { return view().party.size() == 2; }));
  step();
  ASSERT_EQ(ui().party.size(), 2u);
  EXPECT_EQ(ui().party[0].name, "alice");
  EXPECT_EQ(ui().party[1].name, "bob");

  text::Fonts fonts(text::Faces{}, {1, 2}, 1);
  const ExitBoxTextures box{texture::TextureInfo{5, 32, 32, 32, 32}, texture::TextureInfo{6, 32, 32, 32, 32},
                            std::nullopt};
  gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
  party::PartyWindow::draw(box, list, fonts, t, {}, ui().party, "alice", 0, 0, false);
  const auto quads = zarn_3d::test::list_quads(list);
  std::vector<float> fills;
  for (const auto& q : quads)
    if (std::abs(q.color[0] - 0.882f) < 0.01f && std::abs(q.color[1] - 0.059f) < 0.01f) fills.push_back(q.rect.width);
  EXPECT_EQ(fills, (std::vector<float>{72, 27}));
  // The leader's two row buttons and the close button.
  EXPECT_EQ(std::ranges::count_if(quads, [](const zarn_3d::test::Quad& q) { return q.texture == 5; }), 3);
}

// group = b5 >> 4, index = b0, level in bits 3 to 6 of b1.
zarn_client::WireItem wire(std::uint8_t group, std::uint8_t index, std::uint8_t level = 0) {
  return {index, static_cast<std::uint8_t>(level << 3), 20, 0, 0, static_cast<std::uint8_t>(group << 4), 0};
}

// The frames of one opcode the server has had so far.
std::size_t count_of(const support::GameServer& server, std::uint8_t opcode) {
  if (server.connections() == 0) return 0;
  const auto& all = server.received(0);
  return static_cast<std::size_t>(std::ranges::count_if(all, [&](const auto& f) { return f.opcode() == opcode; }));
}

// The shop's NPC is a smith (class 251) of the view, which the scene
// places, so the shop repairs.
TEST_F(SocialLoopback, ABuyASaleAfterTheQuestionAndARepairOfEverything) {
  log_in();
  server.send(0, server.codec().c4(body::inventory(12, wire(0, 0, 7))));
  server.send(0, server.codec().c2(body::monsters({{600, 251, 131, 125}})));
  ASSERT_TRUE(until([&] { return view().inventory.size() == 1 && view().monsters.size() == 1; }));
  step();
  ASSERT_TRUE(s->monsters.contains(600));
  session->talk_to(600);
  ASSERT_TRUE(frame(0x30));
  server.send(0, server.codec().c2(body::npc_items(0, wire(14, 1))));
  ASSERT_TRUE(step_until([&] { return std::holds_alternative<dialog::Shop>(ui().dialog); }));
  const auto shop = [&]() -> dialog::Shop& { return std::get<dialog::Shop>(ui().dialog); };
  EXPECT_TRUE(shop().repair_allowed);

  step(press(280, 55));
  const auto bought = frame(0x32);
  ASSERT_TRUE(bought);
  EXPECT_TRUE(begins_with(bought->body, msg::buy_item(0)));
  step(press(280, 55));  // no second buy before the answer
  EXPECT_TRUE(shop().buy_pending);
  // The server never answers: the buy fails on the way and the next may go.
  ASSERT_TRUE(advance_until([&] {
    step();
    return !shop().buy_pending;
  }));

  // A +7 sword asks first; the sale goes out on OK.
  const auto inventory = view().inventory;
  const auto& [slot, sword] = *inventory.begin();
  ui().carry.take(carry::source::inventory, {slot, sword});
  step(press(300, 100));
  EXPECT_TRUE(shop().confirm_sell);
  step(press(240, 200));
  const auto sold = frame(0x33);
  ASSERT_TRUE(sold);
  EXPECT_TRUE(begins_with(sold->body, msg::sell_item(12)));

  step(press(380, 370));
  const auto repaired = frame(0x34);
  ASSERT_TRUE(repaired);
  EXPECT_TRUE(begins_with(repaired->body, msg::repair_item(0xFF, 0)));
  EXPECT_EQ(count_of(server, 0x32), 1u) << "one buy in all";
}

TEST_F(SocialLoopback, AWarehouseStoreAndTake) {
  log_in();
  server.send(0, server.codec().c4(body::inventory(12, wire(0, 0, 3))));
  server.send(0, server.codec().c2(body::monsters({{601, 240, 131, 125}})));
  ASSERT_TRUE(until([&] { return view().inventory.size() == 1 && view().monsters.size() == 1; }));
  session->open_warehouse(601);
  ASSERT_TRUE(frame(0x30));
  server.send(0, server.codec().c2(body::npc_items(5, wire(14, 1))));
  ASSERT_TRUE(step_until([&] { return std::holds_alternative<dialog::Warehouse>(ui().dialog); }));
  EXPECT_EQ(ui().flags.inventory, 1) << "the bag opens beside the warehouse";
  // The phase keeps the dialog's goods in step with the view.
  step();
  ASSERT_EQ(std::get<dialog::Warehouse>(ui().dialog).items.size(), 1u);

  // The bag's sword into the warehouse's first cell.
  step(press(470, 205));
  ASSERT_EQ(ui().carry.source, carry::source::inventory);
  step(press(280, 55));
  const auto stored = frame(0x24);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(begins_with(stored->body, msg::move_inventory_to_warehouse(12, wire(0, 0, 3), 0)));
  server.send(0, server.codec().c3(body::item_move_result(2, 0)));
  ASSERT_TRUE(until([&] { return view().inventory.empty() && view().warehouse && view().warehouse->items.size() == 2; }));
  step();

  // The warehouse's other item into the bag.
  step(press(380, 55));
  ASSERT_EQ(ui().carry.source, carry::source::warehouse);
  step(press(470, 205));
  const auto taken = frame(0x24);
  ASSERT_TRUE(taken);
  EXPECT_TRUE(begins_with(taken->body, msg::move_from_warehouse(5, wire(14, 1), 0, 12)));
  server.send(0, server.codec().c3(body::item_move_result(0, 12)));
  ASSERT_TRUE(until([&] { return view().inventory.size() == 1 && view().warehouse->items.size() == 1; }));
  EXPECT_EQ(view().inventory.begin()->second.group, 14);
}

// The partner's moves come from the server: the request, the opened trade,
// an item, the accept and the end.
TEST_F(SocialLoopback, AWholeTradeWithTheItemsMoneyAndBothAccepts) {
  log_in();
  server.send(0, server.codec().c4(body::inventory(12, wire(0, 0, 3))));
  ASSERT_TRUE(until([&] { return view().inventory.size() == 1 && view().hero; }));
  server.send(0, server.codec().c3(body::trade_requested("bob")));
  ASSERT_TRUE(until([&] { return view().trade_asker.has_value(); }));

  step();
  ASSERT_TRUE(ui().trade_request);
  step(press(240, 100));
  const auto answered = frame(0x37);
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->body, msg::trade_answer(true));
  c1(body::trade_opened("bob", 50));
  ASSERT_TRUE(until([&] { return view().trade.has_value(); }));
  step();
  ASSERT_TRUE(ui().trade_open());
  ASSERT_EQ(ui().flags.inventory, 1) << "the bag opens beside the trade";
  const auto trade = [&]() -> dialog::Trade& { return std::get<dialog::Trade>(ui().dialog); };

  // Our sword into the offer.
  step(press(470, 205));
  step(press(280, 275));
  const auto put = frame(0x24);
  ASSERT_TRUE(put);
  EXPECT_TRUE(begins_with(put->body, msg::move_inventory_to_trade(12, wire(0, 0, 3), 0)));
  server.send(0, server.codec().c3(body::item_move_result(1, 0)));
  ASSERT_TRUE(until([&] { return view().trade && view().trade->ours.size() == 1; }));

  // The partner's offer: a sound and the item in the upper grid.
  zarn_client::Bytes theirs{0x39, 3};
  const auto w = wire(14, 1);
  theirs.insert(theirs.end(), w.begin(), w.end());
  c1(theirs);
  ASSERT_TRUE(until([&] { return view().trade && view().trade->theirs.size() == 1; }));
  ui().sounds.clear();
  step();
  EXPECT_EQ(ui().sounds, (std::vector<std::uint32_t>{29}));
  EXPECT_EQ(trade().partner.size(), 1u);

  // Money: the field, five thousand and Enter.
  step(press(290, 395));
  ASSERT_TRUE(trade().money_entry);
  step(typed("5000", {UiKey::of(UiKeyKind::Enter)}));
  const auto money = frame(0x3A);
  ASSERT_TRUE(money);
  EXPECT_EQ(money->body, msg::trade_zen(5000));
  c1(body::of(msg::TradeZenAccepted{}));
  ASSERT_TRUE(until([&] { return view().trade && view().trade->our_zen == 5000; }));
  step();
  EXPECT_EQ(trade().own_money, 5000u);

  // The accept box stays shut while the changed offer settles.
  step(press(360, 395));
  EXPECT_FALSE(trade().accept_sent);
  for (std::uint32_t i = 0; i < trade::offer_cooldown; ++i) ui().tick();
  step(press(360, 395));
  const auto accepted = frame(0x3C);
  ASSERT_TRUE(accepted);
  EXPECT_TRUE(begins_with(accepted->body, msg::trade_confirm(true)));
  c1(body::of(msg::TradeConfirmed{true}));
  ASSERT_TRUE(until([&] { return view().trade && view().trade->their_confirm == 1; }));
  ui().sounds.clear();
  step();
  EXPECT_EQ(ui().sounds, (std::vector<std::uint32_t>{25})) << "the partner's accept clicks";
  EXPECT_TRUE(trade().partner_accept);
  EXPECT_EQ(count_of(server, 0x3C), 1u) << "one accept in all";

  // Done: the trade goes from the view and the window with it.
  c1(body::trade_result(true));
  ASSERT_TRUE(until([&] { return !view().trade.has_value(); }));
  step();
  EXPECT_FALSE(ui().trade_open());
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
