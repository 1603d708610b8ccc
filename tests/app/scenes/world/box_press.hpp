#pragma once

// The fixture of the tests of presses on the interface's boxes: the whole
// world frame against the scripted game server on loopback, the hero logged
// in on map 0 at (100, 100), off the town, with skill 48 (a buff of its
// class) in hand, the mana to cast it and a fortress armour in slot 14, the
// camera as far out as the options take it, auto attack off, the free
// camera on or off. Each step is one 40 ms tick and one world frame over the
// session's latest view, as the application runs them, with the clock of both
// 40 ms on. Its bodies are in box_press.cpp, compiled once: the world scene's
// headers are too heavy to parse again in every file of rows.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

namespace zarn_3d::scenes::world::test {

// How the answering press is made.
enum class Press : std::uint8_t {
  Click,             // down in one frame, up in the next
  Held,              // down for 0.6 s
  UnderRightButton,  // a click while the right button, pressed on the box first, stays down for 0.6 s more
  UnderRightClick,   // the same, the right button let go in the frame after the click, 0.12 s after its press
};
const char* press_name(Press press);

// What lies on the ground beneath a press: a press reaching the world there
// attacks the monster or picks the money up.
enum class Beneath : std::uint8_t { Monster, Money };
const char* beneath_name(Beneath beneath);

class BoxPress : public testing::Test {
 public:
  BoxPress();
  ~BoxPress() override;
  void SetUp() override;

  // The free camera (`free_view`) is the option the scene takes on its
  // first frame, as the application hands it over.
  void log_in(bool free_view);
  ui::interface::Interface& ui();
  // A message from the server. box_press.cpp, the one file that builds the
  // message variant from them, holds the kinds the rows send: party and
  // guild asks, a trade request, a server command, a fortress refusal.
  template <class Message>
  void send(const Message& message);
  // Idle frames until `done` holds (a hang guard only bounds them).
  bool step_until(const std::function<bool()>& done);
  // The hero stands still, ready to walk or cast, and the session has no
  // walk of it under way.
  bool standing() const;
  // A press at this point over the world would walk the hero: a tile lies
  // beneath and it is not the hero's own.
  bool walk_beneath(std::array<float, 2> at) const;
  bool hero_moving() const;
  float camera_yaw() const;

  // A monster of class 0, or a pile of money, on a tile (not the hero's)
  // that the mouse at `at` points at, as the hover would pick it; false
  // when no tile there would do.
  bool put_beneath(std::array<float, 2> at, Beneath what);
  // Both gone again.
  bool clear_beneath();

  // The press on `at`, then ten frames with the mouse resting there.
  void answer(std::array<float, 2> at, Press press);
  // The right button pressed on `at`, held for `held` frames while the
  // mouse goes on to `to`, and let go there; then ten frames at rest.
  void right_press(std::array<float, 2> at, std::array<float, 2> to, int held);
  // A frame since the last answer with this opcode whose body begins so.
  bool answer_frame(std::uint8_t opcode, const zarn_client::Bytes& begins);
  // The walks, attacks, casts, teleports and pick-ups the server had since
  // the last press ("walk", "attack", "cast", "teleport", "pick-up"); read
  // once the hero stands (a walk toward a monster or an item ends in its
  // attack or pick-up) and a request asked after them has come.
  std::vector<std::string> world_frames();

 private:
  struct Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace zarn_3d::scenes::world::test
