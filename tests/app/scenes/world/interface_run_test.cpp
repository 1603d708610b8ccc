// The interface in the running application against the loopback game
// server: the hero in the world, its bag opened with I, an item moved by two
// clicks and shown moved once the server answered, a drop on an occupied
// cell, outside and a refused move leaving it in place, a potion used by a
// right click and by Q, a trade request shown and answered "yes", a guild
// request refused by Escape, and a fortress ticket that asks nothing off a
// safe zone.

#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/app/scenes/world.hpp>

#include <kit/app.hpp>
#include <kit/server_bodies.hpp>
#include <kit/tables.hpp>

namespace zarn_3d::test {
namespace {

namespace la = ui::login_action;
namespace world = scenes::world;

// A bag cell's centre in logical pixels of the 1024 x 768 screen, the bag
// standing at x 450.
std::array<float, 2> bag_cell(std::uint8_t col, std::uint8_t row) {
  const float x = 450 + 15 + col * 20 + 10, y = 200 + row * 20 + 10;
  return {x * 1024 / 640, y * 768 / 480};
}
std::array<float, 2> unit_point(float x, float y) { return {(x + 0.5f) * 1024 / 640, (y + 0.5f) * 768 / 480}; }

zarn_client::WireItem wire(std::uint8_t group, std::uint8_t index, std::uint8_t durability) {
  return {index, 0, durability, 0, 0, static_cast<std::uint8_t>(group << 4), 0};
}

ItemRow one_cell() {
  return ItemRow{}.u8(items::row::width, 1).u8(items::row::height, 1).durability(30);
}

class InterfaceRun : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    data->add(items::item_file, write_item_file({{items::item_number(0, 1), one_cell()},
                                                 {items::item_number(13, 29), one_cell()},
                                                 {items::item_number(14, 0), one_cell()}}));
    use_game_server();
    real_scenes = [](app::SceneMakers& m) { m = world::with_world_scene(std::move(m)); };
  }

  // Logged in, in the world on map 0 (no ground: nowhere safe) with a sword
  // in slot 12, two potions in slot 13 and a fortress ticket in slot 14.
  void enter() {
    start(login_options());
    app->login_action(la::Login{"acc", "pw"});
    ASSERT_TRUE(serve_character_list(0, "alice"));
    scenes->next_requests = app::SceneRequests{.character = app::character_action::Enter{"alice"}};
    ASSERT_TRUE(serve_world(0, 0));
    // One list holds the whole inventory.
    using zarn_client::ItemData;
    body::msg::Inventory all{{{12, ItemData::from_wire(wire(0, 1, 20))},
                              {13, ItemData::from_wire(wire(14, 0, 2))},
                              {14, ItemData::from_wire(wire(13, 29, 1))}}};
    server->send(0, server->codec().c4(body::of(all)));
    ASSERT_TRUE(run_until([&] { return bag().size() == 3; }));
  }

  std::map<std::uint8_t, zarn_client::ItemData> bag() {
    const auto v = app->session().world_view();
    return v ? v->inventory : std::map<std::uint8_t, zarn_client::ItemData>{};
  }
  world::WorldScene& scene() { return dynamic_cast<world::WorldScene&>(app->scene()); }

  void left_click(std::array<float, 2> at) {
    FrameInput in;
    in.mouse = at;
    in.left_pressed = in.left_down = true;
    frame(20, in);
    FrameInput up;
    up.mouse = at;
    up.left_released = true;
    frame(20, up);
  }
  void right_click(std::array<float, 2> at) {
    FrameInput in;
    in.mouse = at;
    in.right_pressed = in.right_down = true;
    frame(20, in);
    FrameInput up;
    up.mouse = at;
    frame(20, up);
  }
  void key(char32_t letter) {
    auto in = keys_input({UiKey::letter(letter)});
    in.mouse = unit_point(100, 100);
    frame(20, in);
  }
  // Frames until the server has `n` frames of `opcode`; then a few more,
  // so a second one would have come too.
  bool received(std::uint8_t opcode, std::size_t n) {
    if (!run_until([&] { return frames_of(0, opcode) >= n; })) return false;
    for (int k = 0; k < 5; ++k) {
      io.poll();
      frame(20);
    }
    return frames_of(0, opcode) == n;
  }
};

TEST_F(InterfaceRun, TheBagOpensMovesUsesAndATradeRequestIsAnswered) {
  enter();
  if (HasFatalFailure()) return;
  key(U'i');
  ASSERT_EQ(scene().interface.flags.inventory, 1);

  // The sword picked up, then put on a free cell: one move, shown moved once
  // the server answered.
  left_click(bag_cell(0, 0));
  left_click(bag_cell(2, 2));
  ASSERT_TRUE(received(0x24, 1));
  server->send(0, server->codec().c3(body::item_move_result(0, 12 + 2 * 8 + 2)));
  ASSERT_TRUE(run_until([&] { return bag().contains(30) && !bag().contains(12); }));
  ASSERT_TRUE(run_until([&] { return !scene().interface.carry.carrying(); }));

  // Dropped on the potions nothing is sent; a click outside the bag puts
  // the sword back.
  left_click(bag_cell(2, 2));
  ASSERT_TRUE(scene().interface.carry.carrying());
  left_click(bag_cell(1, 0));
  left_click(unit_point(100, 100));
  EXPECT_FALSE(scene().interface.carry.carrying());
  ASSERT_TRUE(received(0x24, 1));
  EXPECT_TRUE(bag().contains(30));

  // A move the server refuses leaves the sword where it was.
  left_click(bag_cell(2, 2));
  left_click(bag_cell(4, 4));
  ASSERT_TRUE(received(0x24, 2));
  server->send(0, server->codec().c3(body::item_move_result(0xFF, 0xFF)));
  ASSERT_TRUE(run_until([&] { return !scene().interface.carry.carrying(); }));
  EXPECT_TRUE(bag().contains(30));
  EXPECT_FALSE(bag().contains(48));

  // A right click on the potions and Q: a use each.
  right_click(bag_cell(1, 0));
  ASSERT_TRUE(received(0x26, 1));
  // The server's answer: one potion left; the next use may go.
  server->send(0, server->codec().c1(body::of(body::msg::ItemDurability{13, 1})));
  ASSERT_TRUE(run_until([&] { return bag().contains(13) && bag().at(13).durability == 1; }));
  key(U'q');
  ASSERT_TRUE(received(0x26, 2));

  // A trade request under a Chinese name, shown, and "yes" answers it.
  server->send(0, server->codec().c3(body::trade_requested("张三")));
  ASSERT_TRUE(run_until([&] { return scene().interface.trade_request == std::optional<std::string>{"张三"}; }));
  left_click(unit_point(260, 108));
  ASSERT_TRUE(received(0x37, 1));
  EXPECT_FALSE(scene().interface.trade_request);

  // A guild request dismissed by Escape is refused.
  server->send(0, server->codec().c1(body::of(body::msg::GuildJoinAsked{0x21})));
  ASSERT_TRUE(run_until([&] { return scene().interface.question.has_value(); }));
  frame(20, keys_input({UiKey::of(UiKeyKind::Escape)}));
  ASSERT_TRUE(received(0x51, 1));
  // The hero's own frames (turns toward the mouse) may come after it.
  const auto& frames = server->received(0);
  const auto answer = std::find_if(frames.rbegin(), frames.rend(), [](const auto& f) { return f.opcode() == 0x51; });
  ASSERT_NE(answer, frames.rend());
  EXPECT_EQ(answer->body.at(1), 0) << "no";

  // The fortress ticket away from a safe zone shows text 2330 and asks
  // nothing.
  // The hero's turns toward the mouse (0x18) do not count.
  const auto asked = [&] {
    const auto& frames = server->received(0);
    return std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.opcode() != 0x18; });
  };
  const auto before = asked();
  right_click(bag_cell(2, 0));
  ASSERT_TRUE(scene().interface.question);
  EXPECT_TRUE(std::holds_alternative<ui::interface::question::Notice>(scene().interface.question->purpose));
  for (int k = 0; k < 5; ++k) frame(20);
  io.poll();
  EXPECT_EQ(asked(), before);

  // Another player's chat line comes into the chat history.
  server->send(0, server->codec().c1(body::chat("bob", "你好")));
  ASSERT_TRUE(run_until([&] {
    const auto& chat = scene().interface.chat;
    return std::ranges::any_of(chat, [](const auto& line) { return line.text == "你好"; });
  }));
}

}  // namespace
}  // namespace zarn_3d::test
