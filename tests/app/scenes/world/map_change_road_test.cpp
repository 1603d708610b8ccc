// A trip through a gate, headless: a game server on loopback plays the
// login and the entry into the square (map 9), says a line, sends a notice
// and the square's result, and the player puts a skill in hand; then the
// server moves the hero through a gate onto map 0. The application builds
// the new map's world, and its interface still holds the chat, the notice,
// the result box and the skill in hand, while the bag the player opened
// stays behind.

#include <gtest/gtest.h>

#include <zarn_3d/app/scenes/world.hpp>

#include <kit/app.hpp>
#include <kit/headless_road.hpp>
#include <kit/server_bodies.hpp>

#include <support/server_messages.hpp>

namespace zarn_3d::test {
namespace {

using namespace std::chrono_literals;
namespace msg = zarn_client::proto::msg;
using ui::interface::chat::ChatLine;

class MapChangeRoad : public HeadlessRoad {
 protected:
  void entered(std::size_t conn) override {
    this->conn = conn;
    send(msg::SkillList{{1, 9}});
    msg::SkillKeys keys;
    keys.keys[2] = 9;  // digit 2 holds skill 9, the second in the list
    send(keys);
    send(msg::Chat{"Ash", "城门见"});
    send(msg::ServerNotice{0, "广场即将关闭"});
    msg::SquareResult result;
    result.rank = 2;
    result.ranked = true;
    result.own = msg::SquareScore{hero_name, 1200, 300};
    send(result);
  }

  void send(const msg::ServerMessage& message) { server->send(conn, support::message_frame(server->codec(), message)); }

  std::vector<ChatLine> history() const {
    if (!scene) return {};
    return {scene->interface.chat.begin(), scene->interface.chat.end()};
  }
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    if (!scene) return out;
    for (const auto& n : scene->interface.notices.lines)
      if (!n.empty()) out.push_back(n);
    return out;
  }

  std::size_t conn = 0;
};

TEST_F(MapChangeRoad, TheChatTheNoticeTheResultBoxAndTheSkillInHandCrossTheGate) {
  start_map = 9;
  start_x = start_y = 100;

  start::HeadlessOptions headless;
  headless.path = dir.path() / "gate.png";
  headless.screen_size = {640, 480};
  headless.after = 1.0f;
  headless.presses.push_back({UiKey::digit(2), 0.1f});
  headless.presses.push_back({UiKey::letter(U'I'), 0.2f});

  GateClock clock(io, [this] { return in_world(); });
  bool moved = false;
  std::vector<ChatLine> before;
  std::vector<std::string> notices_before;
  // The digit waits for the skills it picks from.
  clock.gates.push_back({80ms, [&] { return view() && view()->hero && view()->hero->skills.size() == 2 &&
                                            view()->hero->skill_keys[2] == 9; }});
  // Once the square's world shows it all, the server moves the hero on.
  clock.gates.push_back({400ms, [&] {
                           // Asked again on every later frame: once sent, it holds.
                           if (moved) return true;
                           if (!scene || history().empty() || notices().empty() || !scene->interface.result_box ||
                               scene->interface.skill_bar.selected != 1 || !scene->interface.flags.inventory)
                             return false;
                           moved = true;
                           before = history();
                           notices_before = notices();
                           send(msg::Teleported{true, zarn_client::Pos{0, 130, 130}});
                           return true;
                         }});
  bool second = false;
  std::vector<ChatLine> after;
  std::vector<std::string> notices_after;
  bool result_box = false, inventory = true;
  std::uint64_t in_hand = 0;
  clock.gates.push_back({800ms, [&] {
                           if (second) return true;
                           // The new world (the old one's memory may well hold it).
                           if (!scene || scene->map != 0 || !scene->hero) return false;
                           second = true;
                           after = history();
                           notices_after = notices();
                           result_box = scene->interface.result_box.has_value();
                           in_hand = scene->interface.skill_bar.selected;
                           inventory = scene->interface.flags.inventory != 0;
                           return true;
                         }});

  ASSERT_TRUE(run(logged_in(), headless, clock));
  ASSERT_FALSE(clock.timed_out) << "the square's world never showed it all, or the gate made no new world";
  ASSERT_TRUE(second);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(after, before) << "the chat's history crosses";
  EXPECT_EQ(notices_after, (std::vector<std::string>{"广场即将关闭"})) << "and the notice";
  EXPECT_EQ(notices_after, notices_before);
  EXPECT_TRUE(result_box) << "and the result box";
  EXPECT_EQ(in_hand, 1u) << "and the skill in hand";
  EXPECT_FALSE(inventory) << "the bag stays behind";
}

}  // namespace
}  // namespace zarn_3d::test
