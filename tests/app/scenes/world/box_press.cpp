// The box-press fixture's bodies (see box_press.hpp).

#include "box_press.hpp"

#include <asio/io_context.hpp>

#include <algorithm>
#include <optional>

#include <zarn_3d/app/application/scene.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/render/pick.hpp>
#include <zarn_3d/app/scenes/world.hpp>
#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include <support/game_data_writers.hpp>
#include <support/game_server.hpp>
#include <support/manual_clock.hpp>
#include <support/test_config.hpp>

#include <kit/gl.hpp>
#include <kit/mouse.hpp>
#include <kit/server_bodies.hpp>
#include <kit/world.hpp>

namespace zarn_3d::scenes::world::test {

namespace client = zarn_client::client;
namespace body = session_test::body;
using Kind = client::ConnectionStatus::Kind;

const char* press_name(Press press) {
  switch (press) {
    case Press::Click: return "one click";
    case Press::Held: return "held";
    case Press::UnderRightButton: return "under the right button";
    case Press::UnderRightClick: return "under a right click";
  }
  // Only a value outside the four enumerators gets here.
  return "";
}

const char* beneath_name(Beneath beneath) { return beneath == Beneath::Monster ? "over a monster" : "over money"; }

// The state behind the fixture: scripted server, session, scene and manual clock share one thread
// and one io_context, so network work runs only inside step, until or the destructor's wait.
struct BoxPress::Loop {
  static constexpr std::uint16_t hero_id = 0x0042;
  // Fixed ids: put_beneath sends them, waits for them in the scene, and clear_beneath removes by
  // them, so at most one monster and one pile exist at a time.
  static constexpr std::uint16_t monster_id = 0x3001, money_id = 0x0007;

  Loop() : server(io) {
    support::game_data::TerrainFile().write(data.path() / "maps", 1);
    server.on_accept([this](std::size_t conn) { server.send(conn, server.codec().c1(body::greeting(hero_id))); });
    session = std::make_unique<session::Session>(client::ClientServices{clock, nullptr});
  }
  // This body runs before any member is destroyed, so the server and io can still take part in the
  // goodbye. At most 300 rounds of 100 ms pass, 30 s on the manual clock, which is enough turns
  // for a timed wait to run out without sleeping that long.
  ~Loop() {
    if (!session->connected()) return;
    session->quit();
    // The server closes on the quit; without one the quit's wait runs out
    // on the clock.
    for (int k = 0; k < 300 && view().status.kind != Kind::Stopped; ++k) {
      support::run_until(io, [&] { return view().status.kind == Kind::Stopped; }, std::chrono::milliseconds(20));
      clock->advance(std::chrono::milliseconds(100));
    }
  }

  // With no world view yet this gives an empty one, so callers may test its fields without a null
  // check.
  client::WorldView view() { return session->world_view().value_or(client::WorldView{}); }
  // Everything the first connection has sent so far. The static empty vector lets this return a
  // reference even before the client has connected.
  const std::vector<support::ClientFrame>& received() const {
    static const std::vector<support::ClientFrame> none;
    return server.connections() == 0 ? none : server.received(0);
  }
  // Counts over the whole connection, not from `mark`; the login steps and the party request in
  // world_frames compare these totals.
  std::size_t frames_of(std::uint8_t opcode) const {
    return static_cast<std::size_t>(
        std::ranges::count_if(received(), [&](const support::ClientFrame& f) { return f.opcode() == opcode; }));
  }
  bool until(const std::function<bool()>& done) { return support::run_until(io, done); }  // a hang guard only

  // The order matters: polling first lets waiting server messages reach the session before its
  // view is taken, and both clocks move by the same 40 ms before the tick. The frame holds a
  // pointer into the local view, so it is good for this call alone. What the scene asks of the
  // application in `out` is dropped.
  void step(const FrameInput& in) {
    io.poll();
    now += 40;
    clock->advance(std::chrono::milliseconds(40));
    scene->tick(now);
    const auto v = session->world_view();
    const auto events = session->drain_events();
    gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
    app::SceneFrame f{*ctx, in, list, fonts, texts, *session, now, v ? &*v : nullptr, events, {}};
    app::SceneRequests out;
    scene->frame(f, out);
  }

  std::unique_ptr<session::Session> session;  // first, so it goes last
  asio::io_context io;
  support::GameServer server;
  // Set up by its initializer before the constructor's body runs, which hands it to the session
  // there.
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>();
  support::game_data::TempFolder data;
  std::optional<Ctx> ctx;
  // Declared after `ctx`, from which it is created, so it is destroyed before it.
  std::unique_ptr<WorldScene> scene;
  text::Fonts fonts{text::Faces{}, {1, 2}, 1};
  text_table::TextTable texts;
  float now = 0;
  // Length of received() just before the last press. answer and right_press set it; answer_frame
  // and world_frames look only at frames from this index on.
  std::size_t mark = 0;
};

BoxPress::BoxPress() : loop_(std::make_unique<Loop>()) {}
// Defined here because the unique_ptr needs the complete Loop to delete it, and the header only
// declares that type.
BoxPress::~BoxPress() = default;

// Makes the context and the scene only; a test still has to call log_in before it uses the hero.
void BoxPress::SetUp() {
  auto made = Ctx::new_headless(std::make_shared<data::MemorySource>(zarn_3d::test::world_files()));
  if (!made) {
    const std::string why = gfx::debug_form(made.error());
    // With this variable on, a missing context fails the test, so a run that is meant to cover
    // these rows can't pass by skipping them all.
    if (zarn_3d::test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << why;
    GTEST_SKIP() << "no headless OpenGL context on this machine (" << why << "); world tests skipped";
  }
  // The context goes to its final place first, since the scene is created from that object and not
  // from the temporary.
  loop_->ctx.emplace(std::move(*made));
  loop_->scene = WorldScene::create(*loop_->ctx, 0);
  // One clock for the scene and the session, as in the application.
  loop_->scene->clock = [clock = loop_->clock] { return clock->now(); };
}

// Plays the server's half of the login by hand, each reply waiting for the request before it. The
// asserts return from this function only, so a caller that goes on after a failure may find no
// hero.
void BoxPress::log_in(bool free_view) {
  auto& l = *loop_;
  l.scene->link.options.view.camera_drag = free_view;
  // A press that reached a monster attacks it once, not on and on.
  l.scene->link.options.auto_attack = false;
  ASSERT_TRUE(l.session->connect(support::play_config(l.server.address(), l.data.path())));
  ASSERT_TRUE(l.until([&] { return l.frames_of(0xF1) == 1; }));
  l.server.send(0, l.server.codec().c1(body::login_result(1)));
  // Both the list request and the choice of a character come under 0xF3, so the total tells them
  // apart: 1 means the list is asked for, 2 that a character is chosen.
  ASSERT_TRUE(l.until([&] { return l.frames_of(0xF3) == 1; }));
  l.server.send(0, l.server.codec().c1(body::character_list("alice", 33, 0x20)));
  ASSERT_TRUE(l.until([&] { return l.frames_of(0xF3) == 2; }));
  l.server.send(0, l.server.codec().c3(body::world_entered(0, 100, 100, 3)));
  // The armour the fortress answer's yes hands in, 13-29 in slot 14.
  l.server.send(0, l.server.codec().c4(body::inventory(14, {29, 0, 1, 0, 0, 13 << 4, 0})));
  l.server.send_message(0, zarn_client::proto::msg::SkillList{{48}});
  l.server.send_message(0, zarn_client::proto::msg::Mana{60});
  // All the setup messages must have reached the session before the scene runs, so that its first
  // frame already sees the skill, the mana and the item.
  ASSERT_TRUE(l.until([&] {
    const auto v = l.view();
    return v.hero && v.hero->skills.size() == 1 && v.hero->mana == 60 && v.inventory.contains(14);
  }));
  // No scene frame has run until here; these first ones build the hero and take over the options
  // set above.
  ASSERT_TRUE(step_until([&] { return l.scene->hero.has_value(); }));
  ASSERT_EQ(l.scene->camera_drag, free_view);
  // Index 0 is the one skill sent above, 48.
  ui().skill_bar.selected = 0;
  // The boxes' buttons then lie over tiles near the hero's: those near the
  // middle of the screen beside it, the others a few steps off.
  l.scene->camera_distance = l.scene->camera_target_distance = 1400;
}

ui::interface::Interface& BoxPress::ui() { return loop_->scene->interface; }

template <class Message>
void BoxPress::send(const Message& message) {
  loop_->server.send_message(0, message);
}
// The template's body is visible in this file alone, so a kind sent from another file needs a line
// here or that file won't link. Kinds sent only from here are instantiated by their use.
template void BoxPress::send(const zarn_client::proto::msg::PartyAsked&);
template void BoxPress::send(const zarn_client::proto::msg::GuildJoinAsked&);
template void BoxPress::send(const zarn_client::proto::msg::TradeRequested&);
template void BoxPress::send(const zarn_client::proto::msg::ServerCommand&);
template void BoxPress::send(const zarn_client::proto::msg::FortressEntryRefused&);

// Each check runs a whole frame first, so at least one passes even if `done` already holds. The
// mouse goes to (320, 400) for these frames, away from wherever a press left it.
bool BoxPress::step_until(const std::function<bool()>& done) {
  return loop_->until([&] {
    FrameInput idle;
    idle.mouse = {320, 400};
    loop_->step(idle);
    return done();
  });
}

// Needs a hero, so log_in comes first. The scene and the session are both asked, because either
// may still have the walk under way when the other has finished it.
bool BoxPress::standing() const {
  const auto& h = *loop_->scene->hero;
  const auto v = loop_->session->world_view();
  return !h.moving && h.skill_counter == 0 && h.action.action >= 1 && h.action.action <= 12 && v && v->hero &&
         !v->hero->walking;
}

bool BoxPress::walk_beneath(std::array<float, 2> at) const {
  const auto& s = *loop_->scene;
  const auto tile = s.tile_under_mouse({640, 480}, at);
  return tile && *tile != s.hero->tile;
}

bool BoxPress::hero_moving() const { return loop_->scene->hero->moving; }

float BoxPress::camera_yaw() const { return loop_->scene->camera_yaw; }

bool BoxPress::put_beneath(std::array<float, 2> at, Beneath what) {
  auto& l = *loop_;
  const auto& s = *l.scene;
  const auto mouse_tile = s.tile_under_mouse({640, 480}, at);
  // The ray goes through the world's part of the screen, 432 high out of 480 and as wide as the
  // interface leaves it. It is computed once, so the camera has to stay put during the frames
  // below.
  const auto ray = pick::mouse_ray(s.update_camera(), {0, 0, static_cast<float>(world_width(s.interface)), 432},
                                   {640, 480}, at);
  if (!mouse_tile || !ray) return false;
  const auto hit = [&](const Vec3& lo, const Vec3& hi) { return ray_hits_box(ray->start, ray->end, lo, hi); };
  if (what == Beneath::Monster) {
    // Its pick box stands on the whole tile under the mouse.
    send(zarn_client::proto::msg::MonstersInView{{{Loop::monster_id, 0, mouse_tile->x, mouse_tile->y}}});
    // Looked up anew at each call, since the frames in between may change the drawn list and leave
    // an old iterator dangling.
    const auto drawn = [&] {
      return std::ranges::find_if(s.drawn, [](const DrawnCharacter& d) {
        return d.kind == entity_kind::monster && d.id == Loop::monster_id;
      });
    };
    if (!step_until([&] { return drawn() != s.drawn.end(); })) return false;
    return hit(drawn()->box_min, drawn()->box_max);
  }
  // A pile's pick box is smaller than its tile: the first tile about the
  // mouse's whose pile the mouse points at.
  for (int dy = -1; dy <= 1; ++dy) {
    // Up to nine tiles are tried row by row. With the mouse on (103, 100) they go (102, 99), (103,
    // 99), (104, 99), then (102, 100) and on to (104, 101).
    for (int dx = -1; dx <= 1; ++dx) {
      const Tile t{static_cast<std::uint8_t>(mouse_tile->x + dx), static_cast<std::uint8_t>(mouse_tile->y + dy)};
      if (t == s.hero->tile) continue;
      zarn_client::proto::msg::GroundEntry pile;
      pile.id = Loop::money_id;
      pile.x = t.x;
      pile.y = t.y;
      // Index 15 is the first byte and group 14 the upper half of the sixth, 14 << 4 = 224.
      pile.item = zarn_client::ItemData::from_wire({15, 0, 0, 0, 100, 14 << 4, 0});
      send(zarn_client::proto::msg::GroundItemsInView{{pile}});
      const auto& items = s.ground_items.items();
      // Every try uses the same id, so finding the pile is not enough: its tile must match too, or
      // the box of the previous try would be tested.
      const auto lies = [&] {
        const auto it = items.find(Loop::money_id);
        return it != items.end() && it->second.tile_x == t.x && it->second.tile_y == t.y && it->second.in_view;
      };
      if (!step_until(lies)) return false;
      const auto& pile_there = items.at(Loop::money_id);
      if (hit(pile_there.box_min, pile_there.box_max)) return true;
    }
  }
  // The last pile tried still lies on the ground here; clear_beneath takes it away.
  return false;
}

// Sends both removals whichever of the two was put down; the wait holds at once for the one that
// never was.
bool BoxPress::clear_beneath() {
  const auto& s = *loop_->scene;
  send(zarn_client::proto::msg::ObjectsGone{{Loop::monster_id}});
  send(zarn_client::proto::msg::GroundItemsGone{{Loop::money_id}});
  return step_until(
      [&] { return !s.monsters.contains(Loop::monster_id) && !s.ground_items.items().contains(Loop::money_id); });
}

void BoxPress::answer(std::array<float, 2> at, Press press) {
  auto& l = *loop_;
  // Taken before the first frame of the press, so that whatever the press itself sends is counted.
  l.mark = l.received().size();
  FrameInput rest;
  rest.mouse = at;
  FrameInput right = rest;
  right.right_down = true;
  switch (press) {
    case Press::Click:
      l.step(zarn_3d::test::press(at[0], at[1]));
      l.step(zarn_3d::test::release(at[0], at[1]));
      break;
    case Press::Held: {
      l.step(zarn_3d::test::press(at[0], at[1]));
      FrameInput held = rest;
      held.left_down = true;
      // 15 frames of 40 ms make the 0.6 s.
      for (int k = 0; k < 15; ++k) l.step(held);
      l.step(zarn_3d::test::release(at[0], at[1]));
      break;
    }
    case Press::UnderRightButton:
    case Press::UnderRightClick: {
      FrameInput right_press = right;
      // `right_pressed` marks the one frame in which the button goes down; `right_down` stays set
      // in each frame until it is let go.
      right_press.right_pressed = true;
      l.step(right_press);
      FrameInput down = zarn_3d::test::press(at[0], at[1]);
      down.right_down = true;
      l.step(down);
      FrameInput up = zarn_3d::test::release(at[0], at[1]);
      up.right_down = true;
      l.step(up);
      // UnderRightClick skips this, so the first rest frame lets the right button go: three frames
      // of 40 ms after its press, 0.12 s.
      if (press == Press::UnderRightButton) {
        for (int k = 0; k < 15; ++k) l.step(right);
      }
      break;
    }
  }
  for (int k = 0; k < 10; ++k) l.step(rest);
}

void BoxPress::right_press(std::array<float, 2> at, std::array<float, 2> to, int held) {
  auto& l = *loop_;
  l.mark = l.received().size();
  FrameInput in;
  in.mouse = at;
  in.right_down = in.right_pressed = true;
  l.step(in);
  in.right_pressed = false;
  // The mouse moves in equal steps and ends exactly on `to`: from x 100 to 200 with `held` 4 it
  // goes 125, 150, 175, 200. With `held` 0 the loop and its division never run, and the release
  // follows the press directly.
  for (int k = 1; k <= held; ++k) {
    in.mouse = {at[0] + (to[0] - at[0]) * static_cast<float>(k) / static_cast<float>(held),
                at[1] + (to[1] - at[1]) * static_cast<float>(k) / static_cast<float>(held)};
    l.step(in);
  }
  // The release, then ten frames at rest.
  FrameInput rest;
  rest.mouse = to;
  for (int k = 0; k < 11; ++k) l.step(rest);
}

// Waits on the network only and runs no scene frame, so the press must already have made the scene
// ask. A frame that never comes costs the whole hang guard before this returns false.
bool BoxPress::answer_frame(std::uint8_t opcode, const zarn_client::Bytes& begins) {
  auto& l = *loop_;
  return l.until([&] {
    const auto& all = l.received();
    // The smaller of the two keeps the start within the vector, even when it is the empty one.
    return std::any_of(all.begin() + static_cast<std::ptrdiff_t>(std::min(l.mark, all.size())), all.end(),
                       [&](const support::ClientFrame& f) {
                         return f.opcode() == opcode && f.body.size() >= begins.size() &&
                                std::equal(begins.begin(), begins.end(), f.body.begin());
                       });
  });
}

std::vector<std::string> BoxPress::world_frames() {
  auto& l = *loop_;
  // A walk a press began ends first: what it was for goes out on arrival.
  EXPECT_TRUE(step_until([&] { return standing(); }));
  // A party list request goes out behind everything the frames asked for.
  const auto asked = l.frames_of(0x42);
  // Frames of one connection arrive in the order sent, so once this request is in, everything sent
  // before it is in as well. The count is compared with the earlier one because 0x42 may have been
  // sent before.
  l.session->ask_party();
  EXPECT_TRUE(l.until([&] { return l.frames_of(0x42) > asked; }));
  std::vector<std::string> out;
  const auto& all = l.received();
  // Names come in order of arrival and repeats are kept: a walk up to a monster and one blow give
  // "walk", "attack". Other opcodes, the party request among them, are left out, so an empty
  // result means that none of these actions was sent.
  for (std::size_t k = l.mark; k < all.size(); ++k) {
    switch (all[k].opcode()) {
      case 0xD7: out.emplace_back("walk"); break;
      case 0xD9: out.emplace_back("attack"); break;
      case 0x19: case 0x1D: case 0x1E: out.emplace_back("cast"); break;
      case 0x1C: out.emplace_back("teleport"); break;
      case 0x22: out.emplace_back("pick-up"); break;
      default: break;
    }
  }
  return out;
}

}  // namespace zarn_3d::scenes::world::test
