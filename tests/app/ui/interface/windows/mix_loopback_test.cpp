// The chaos machine, the pet trainer and the harmony window end to end: the
// interface over a Session against the scripted game server on loopback.
// Each frame runs as the world scene will: the boxes refreshed from the
// world view, one click, its action turned into the session's request, the
// item-move results and the window answers handed back. Time runs on the
// manual clock; waits are bounded polls for a condition.

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/app/ui/interface/windows/mix_answers.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include <support/game_data_writers.hpp>
#include <support/game_server.hpp>
#include <support/manual_clock.hpp>
#include <support/test_config.hpp>

#include <kit/mix_windows.hpp>
#include <kit/server_bodies.hpp>

namespace zarn_3d::ui::interface {
namespace {

using namespace std::chrono_literals;
namespace body = session_test::body;
namespace msg = zarn_client::proto::msg;
using zarn_client::SlotItem;
using zarn_client::client::ConnectionStatus;

constexpr std::uint16_t hero_id = 0x0042;
constexpr std::array<float, 2> screen{640, 480};

zarn_client::WireItem wire(std::uint8_t group, std::uint8_t index, std::uint8_t durability = 1) {
  return {index, 0, durability, 0, 0, static_cast<std::uint8_t>(group << 4), 0};
}
// C4: the whole inventory.
zarn_client::Bytes inventory_of(const std::vector<std::pair<std::uint8_t, zarn_client::WireItem>>& items) {
  msg::Inventory inventory;
  for (const auto& [slot, item] : items) inventory.items.push_back({slot, zarn_client::ItemData::from_wire(item)});
  return body::of(inventory);
}
// The chaos machine's answer with the item it made.
zarn_client::Bytes mixed(std::uint8_t result, const zarn_client::WireItem& item) {
  return body::of(msg::MixResult{result, zarn_client::ItemData::from_wire(item)});
}

class MixLoopback : public ::testing::Test {
 protected:
  MixLoopback() : server(io) {
    support::game_data::TerrainFile().write(data.path() / "maps", 1);
    server.on_accept([this](std::size_t conn) { server.send(conn, server.codec().c1(body::greeting(hero_id))); });
    session = std::make_unique<session::Session>(zarn_client::client::ClientServices{clock, nullptr});
    ui.textures.chaos.recipes = test::demo_mix_recipes();
    hud.level = 33;
  }
  ~MixLoopback() override {
    if (session->connected()) {
      session->quit();
      for (int k = 0; k < 300 && view().status.kind != ConnectionStatus::Kind::Stopped; ++k) {
        support::run_until(io, [&] { return view().status.kind == ConnectionStatus::Kind::Stopped; }, 20ms);
        clock->advance(100ms);
      }
    }
  }

  zarn_client::client::WorldView view() { return session->world_view().value_or(zarn_client::client::WorldView{}); }
  bool until(const std::function<bool()>& done) { return support::run_until(io, done, 60000ms); }  // a hang guard only
  void c1(const zarn_client::Bytes& b) { server.send(0, server.codec().c1(b)); }
  void c3(const zarn_client::Bytes& b) { server.send(0, server.codec().c3(b)); }
  void c4(const zarn_client::Bytes& b) { server.send(0, server.codec().c4(b)); }

  // The next client frame with this opcode after the last one taken.
  std::optional<support::ClientFrame> frame(std::uint8_t opcode) {
    std::optional<support::ClientFrame> found;
    until([&] { return (found = frames_taken.take(server, 0, opcode)).has_value(); });
    return found;
  }
  std::size_t frames_sent() { return server.connections() == 0 ? 0 : server.received(0).size(); }

  void log_in() {
    ASSERT_TRUE(session->connect(support::play_config(server.address(), data.path())));
    ASSERT_TRUE(frame(0xF1));
    c1(body::login_result(1));
    ASSERT_TRUE(frame(0xF3));
    c1(body::character_list("alice", 33, 0x20));
    ASSERT_TRUE(frame(0xF3));
    c3(body::world_entered(0, 130, 125, 3));
    ASSERT_TRUE(until([&] { return view().status.kind == ConnectionStatus::Kind::InWorld; }));
  }

  std::vector<SlotItem> bag() {
    std::vector<SlotItem> out;
    for (const auto& [slot, item] : view().inventory) out.push_back({slot, item});
    return out;
  }

  // One frame of the world scene's calls into the interface with a press
  // at an interface point; the action it gave.
  InterfaceAction press(float x, float y) {
    const auto v = view();
    refresh_mix_windows(ui, v, table);
    FrameInput in;
    in.mouse = {x, y};
    in.left_pressed = in.left_down = true;
    const auto inventory = bag();
    const auto a = ui.click(in, screen, inventory, table, hud, texts);
    send(a);
    for (const auto outcome : session->take_item_moves()) {
      (void)outcome;
      if (ui.carry_check == carry_check::pending) ui.carry_check = carry_check::drop;
    }
    answers();
    return a;
  }
  void answers() {
    for (const auto& w : session->take_npc_windows()) apply_mix_answer(ui, w, table, texts);
  }
  // Waits for a window answer and hands it over.
  bool answered(const std::function<bool()>& done) {
    return until([&] {
      answers();
      return done();
    });
  }
  // The world scene's turn of the mix windows' actions into requests.
  void send(InterfaceAction a) {
    switch (a.kind()) {
      case action::chaos_put: session->chaos_put(a.byte1(), a.byte2()); break;
      case action::chaos_take: session->chaos_take(a.byte1(), a.byte2()); break;
      case action::chaos_shift: session->chaos_shift(a.byte1(), a.byte2()); break;
      case action::mix: session->mix(a.byte1()); break;
      case action::pet_put: session->pet_put(a.byte1(), a.byte2()); break;
      case action::revive_pet: session->revive(a.byte1()); break;
      default: break;
    }
  }
  // A bag slot's centre on the interface screen (the inventory at x 450).
  static std::array<float, 2> bag_point(std::uint8_t slot) {
    const auto b = static_cast<float>(slot - 12);
    return {450 + 15 + 20 * std::fmod(b, 8.0f) + 10, 200 + 20 * std::floor(b / 8) + 10};
  }

  // A bag item carried into a box cell: the put frame, the server's result
  // for that place, and the frames until the hand is empty again.
  void move_in(std::uint8_t from, std::uint8_t to, float box_y, std::uint8_t kind, std::uint8_t place,
               const std::function<std::size_t()>& box_size) {
    const auto at = bag_point(from);
    EXPECT_EQ(press(at[0], at[1]), no_action) << int{from};
    ASSERT_TRUE(ui.carry.carrying()) << int{from};
    const auto before = box_size();
    EXPECT_EQ(press(280 + 20.0f * static_cast<float>(to % 8), box_y + 20.0f * static_cast<float>(to / 8)),
              InterfaceAction::make(kind, from, to))
        << int{from};
    const auto sent = frame(0x24);
    ASSERT_TRUE(sent);
    // The sealed body may carry padding after the move's 13 bytes.
    const auto expected = msg::move_item(0, from, view().inventory.at(from).wire, place, to);
    ASSERT_GE(sent->body.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sent->body.begin())) << int{from};
    c3(body::item_move_result(place, to));
    ASSERT_TRUE(until([&] { return box_size() == before + 1; }));
    ASSERT_TRUE(until([&] {
      press(-1, -1);
      return !ui.carry.carrying();
    }));
  }
  std::size_t mix_box_size() { return view().mix_box ? view().mix_box->size() : 0; }
  std::size_t pet_box_size() { return view().pet_box ? view().pet_box->size() : 0; }
  // An NPC in view, talked to; the window's opening message answers.
  void open_at(std::uint16_t npc, const std::function<void()>& open, const zarn_client::Bytes& window) {
    server.send(0, server.codec().c2(body::monsters({{npc, 238, 131, 126}})));
    ASSERT_TRUE(until([&] { return view().monsters.size() == 1; }));
    open();
    ASSERT_TRUE(frame(0x30));
    c3(window);
  }

  std::unique_ptr<session::Session> session;
  asio::io_context io;
  support::GameServer server;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>();
  support::game_data::TempFolder data;
  support::FrameCursor frames_taken;
  items::ItemTable table = test::item_table_of(test::mix_item_rows());
  text_table::TextTable texts = test::mix_window_text_table();
  Interface ui;
  HudStatus hud;
};

TEST_F(MixLoopback, AChaosMixFromTheMenuToTheAnswersLine) {
  log_in();
  c4(inventory_of({{12, wire(12, 15)}, {13, wire(14, 13)}, {14, wire(14, 13)}}));
  ASSERT_TRUE(until([&] { return view().inventory.size() == 3; }));

  server.send(0, server.codec().c2(body::monsters({{700, 238, 131, 126}})));
  ASSERT_TRUE(until([&] { return view().monsters.size() == 1; }));
  session->open_chaos_machine(700);
  ASSERT_TRUE(frame(0x30));
  c3(body::of(msg::NpcWindow{3}));
  ASSERT_TRUE(answered([&] { return kind_value(ui.dialog) == 4; }));
  ASSERT_TRUE(view().mix_box);
  auto& w = std::get<chaos::ChaosWindow>(ui.dialog);
  EXPECT_TRUE(w.menu_open);
  press(300, 125);  // the first kind
  EXPECT_FALSE(std::get<chaos::ChaosWindow>(ui.dialog).menu_open);

  // The 12-15 and a 14-13 into the box, each a chaos-put frame and the
  // server's result.
  move_in(12, 0, 120, action::chaos_put, 3, [&] { return mix_box_size(); });
  move_in(13, 1, 120, action::chaos_put, 3, [&] { return mix_box_size(); });
  press(-1, -1);
  EXPECT_TRUE(std::get<chaos::ChaosWindow>(ui.dialog).check.matched);

  // A drop outside the box leaves the item in the bag and sends nothing.
  const auto at = bag_point(14);
  press(at[0], at[1]);
  ASSERT_TRUE(ui.carry.carrying());
  const auto before = frames_sent();
  EXPECT_EQ(press(100, 300), no_action);
  EXPECT_FALSE(ui.carry.carrying());
  EXPECT_EQ(frames_sent(), before);
  EXPECT_TRUE(view().inventory.contains(14));

  // Mix and confirm: one mix frame; the server's answer gives the line.
  EXPECT_EQ(press(350, 390), no_action);
  ASSERT_TRUE(std::get<chaos::ChaosWindow>(ui.dialog).confirm_open);
  EXPECT_EQ(press(250, 200), InterfaceAction::make(action::mix, 1));
  const auto mix = frame(0x86);
  ASSERT_TRUE(mix);
  const auto mix_body = msg::mix(1);
  ASSERT_GE(mix->body.size(), mix_body.size());
  EXPECT_TRUE(std::equal(mix_body.begin(), mix_body.end(), mix->body.begin()));
  auto made = wire(14, 22);
  c1(mixed(1, made));
  ASSERT_TRUE(answered([&] { return std::get<chaos::ChaosWindow>(ui.dialog).running == 2; }));
  EXPECT_EQ(ui.message_queue.back(), (QueuedMessage{"合成成功了", 1}));
}

TEST_F(MixLoopback, AReviveFromTheTrainersBox) {
  log_in();
  c4(inventory_of({{12, wire(12, 15)}, {13, wire(14, 22)}, {14, {31, 1 << 3, 1, 0, 0, 13 << 4, 0}},
                   {15, wire(14, 13)}, {16, wire(14, 13)}, {17, wire(14, 14)}, {18, wire(14, 14)},
                   {19, wire(0, 1, 30)}}));
  ASSERT_TRUE(until([&] { return view().inventory.size() == 8; }));
  open_at(701, [&] { session->open_pet_trainer(701); }, {0x00, 0x30, 7});
  ASSERT_TRUE(answered([&] { return kind_value(ui.dialog) == 5; }));
  press(300, 215);  // the revive page, the inventory beside it
  ASSERT_EQ(std::get<trainer::TrainerWindow>(ui.dialog).page, 2);
  ASSERT_EQ(ui.flags.inventory, 1);

  // A sword is no jewel: it stays in the hand and nothing goes out.
  const auto sword = bag_point(19);
  press(sword[0], sword[1]);
  const auto before = frames_sent();
  EXPECT_EQ(press(300, 120), no_action);
  EXPECT_TRUE(ui.carry.carrying());
  EXPECT_EQ(frames_sent(), before);
  press(100, 300);  // put back
  ASSERT_FALSE(ui.carry.carrying());

  for (std::uint8_t k = 0; k < 7; ++k)
    move_in(static_cast<std::uint8_t>(12 + k), k, 120, action::pet_put, 5, [&] { return pet_box_size(); });
  press(-1, -1);
  EXPECT_EQ(trainer::revive_kind(std::get<trainer::TrainerWindow>(ui.dialog).box), 1);

  EXPECT_EQ(press(350, 310), InterfaceAction::make(action::revive_pet, 14));
  const auto revive = frame(0x86);
  ASSERT_TRUE(revive);
  EXPECT_EQ(revive->body.at(1), 14);
  const zarn_client::WireItem raven = wire(13, 5, 255);
  c1(mixed(100, raven));
  // The box now holds the revived pet.
  ASSERT_TRUE(until([&] {
    press(-1, -1);
    const auto& box = std::get<trainer::TrainerWindow>(ui.dialog).box;
    return box.size() == 1 && box[0].item.group == 13 && box[0].item.index == 5;
  }));
}

TEST_F(MixLoopback, AHarmonyStepFromTheBoxToTheAnswer) {
  log_in();
  c4(inventory_of({{12, wire(14, 41)}, {13, wire(0, 1, 30)}}));
  ASSERT_TRUE(until([&] { return view().inventory.size() == 2; }));
  open_at(702, [&] { session->open_harmony_window(702); }, {0x00, 0x30, 0x11, 40, 70, 0, 0, 0, 0});
  ASSERT_TRUE(answered([&] { return kind_value(ui.dialog) == 6; }));
  // The library makes the box on the opening message but publishes it only
  // with its next change of the view; the inventory sent again is one.
  c4(inventory_of({{12, wire(14, 41)}, {13, wire(0, 1, 30)}}));
  ASSERT_TRUE(until([&] { return view().mix_box.has_value(); }));
  const auto& w = std::get<harmony::HarmonyWindow>(ui.dialog);
  EXPECT_EQ(w.step, 0);
  EXPECT_EQ(w.request_bytes[0], 40);

  // The sword is refused over the box before anything is sent.
  const auto sword = bag_point(13);
  press(sword[0], sword[1]);
  ASSERT_TRUE(ui.carry.carrying()) << "picked up";
  const auto before = frames_sent();
  EXPECT_EQ(press(300, 140), no_action);
  EXPECT_TRUE(ui.carry.carrying());
  EXPECT_EQ(w.message_kind, harmony::message::wrong_stone);
  EXPECT_EQ(frames_sent(), before);
  press(100, 300);
  ASSERT_FALSE(ui.carry.carrying());

  move_in(12, 0, 122, action::chaos_put, 6, [&] { return mix_box_size(); });
  EXPECT_EQ(press(340, 325), InterfaceAction::make(action::mix, 33));
  const auto mix = frame(0x86);
  ASSERT_TRUE(mix);
  EXPECT_EQ(mix->body.at(1), 33);
  c1(mixed(1, wire(14, 42)));
  ASSERT_TRUE(answered([&] { return w.answered; }));
  EXPECT_EQ(ui.message_queue, (std::vector<QueuedMessage>{{"精炼完成了", 1}, {"请取出物品", 1}}));
}

}  // namespace
}  // namespace zarn_3d::ui::interface
