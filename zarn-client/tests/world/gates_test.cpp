/*
 * Drives gate, teleport, buff, summon and raven commands through a test kit and checks both what
 * goes out to the server and what the caller is told. A gate or teleport that was sent stays open
 * until a move from the server answers it, and an unanswered gate runs out of time; the support
 * commands reply at once. A test issues a command, reads the sent bodies, then delivers a server
 * message or moves the clock by hand before it looks at the reply. Reading the bodies empties the
 * list, so a check sees only what was sent since the last reading.
 */
#include <gtest/gtest.h>

#include "world_kit.hpp"

namespace zarn_client::client {
namespace {

using namespace world_kit;

// A hero on map 0 at 100, 100 with mana and three skills. The support test counts on 26 and 30
// being in the list and on 16 and 31 being absent, so a change here can turn its refusals into
// sends.
support::WorldBuilder mage() {
  support::WorldBuilder b;
  b.at({0, 100, 100}, 3);
  b.state().skills = {6, 26, 30};
  b.state().mana = 100;
  b.state().class_byte = 0x40;
  return b;
}

TEST(Gates, AGateWaitsForTheServersMoveAndGuardsTheTeleport) {
  Kit k;
  k.start(mage());
  auto gate = k.h->command(command::Gate{.gate = 3, .reply = {}});
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{padded(proto::msg::gate_move(3))});
  // The open gate alone causes this refusal: the target is a mere three tiles off, on the same
  // map.
  auto teleport = k.h->command(command::Teleport{.x = 103, .y = 100, .reply = {}});
  EXPECT_EQ(teleport.try_receive(), command::Teleport::Reply(std::unexpected(TeleportError::Busy)));
  auto again = k.h->command(command::Gate{.gate = 3, .reply = {}});
  EXPECT_EQ(again.try_receive(), command::Gate::Reply(std::unexpected(GateError::Busy)));
  k.deliver(msg::Teleported{true, Pos{1, 20, 30}});
  // The two refusals must leave the first gate waiting, and its answer is the position in the
  // server's move.
  EXPECT_EQ(gate.try_receive(), command::Gate::Reply(Pos{1, 20, 30}));
}

TEST(Gates, NoMoveWithinThreeSecondsIsNoReply) {
  Kit k;
  k.start(mage());
  auto gate = k.h->command(command::Gate{.gate = 3, .reply = {}});
  // Stops one millisecond short, so that the next step lands on exactly 3000 ms and the limit is
  // pinned from both sides.
  k.h->advance(2999ms);
  EXPECT_FALSE(gate.try_receive());
  k.h->advance(1ms);
  EXPECT_EQ(gate.try_receive(), command::Gate::Reply(std::unexpected(GateError::NoReply)));
}

TEST(Gates, ATeleportIsCheckedSentAndAnsweredByTheMoveWithoutTheGateFlag) {
  Kit k;
  k.terrain.set(105, 100, 2);
  k.start(mage());
  // The terrain is checked before sending: the single body expected below shows that this refusal
  // put nothing on the wire, and the next teleport shows that it did not leave the session busy.
  auto blocked = k.h->command(command::Teleport{.x = 105, .y = 100, .reply = {}});
  EXPECT_EQ(blocked.try_receive(), command::Teleport::Reply(std::unexpected(TeleportError::Blocked)));
  auto ok = k.h->command(command::Teleport{.x = 104, .y = 100, .reply = {}});
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{padded(proto::msg::teleport(104, 100))});
  // The position is the very target, yet the flag marks a gate's move, so the teleport keeps
  // waiting until the same position comes without it.
  k.deliver(msg::Teleported{true, Pos{0, 104, 100}});
  EXPECT_FALSE(ok.try_receive());
  k.deliver(msg::Teleported{false, Pos{0, 104, 100}});
  EXPECT_EQ(ok.try_receive(), command::Teleport::Reply(Pos{0, 104, 100}));
}

// Only the byte 1 under the hero is a safe zone; a tile that merely has bit
// 0x01 among others lets the teleport go on to its target.
TEST(Gates, ATeleportIsRefusedOnlyFromATileThatHoldsExactlyOne) {
  struct Case {
    const char* name;
    std::uint8_t under_hero;
    bool sent;
  };
  const std::vector<Case> cases{
      {"a safe-zone tile", 1, false},
      {"a plain tile", 0, true},
      {"0x05", 0x05, true},
      {"0x09, a safe tile under a wall", 0x09, true},
      {"0x21", 0x21, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kit k;
    k.terrain.set(100, 100, c.under_hero);
    k.start(mage());
    auto rx = k.h->command(command::Teleport{.x = 104, .y = 100, .reply = {}});
    if (c.sent) {
      // No reply yet means that the teleport was accepted and now waits for a move, which this
      // test never delivers.
      EXPECT_FALSE(rx.try_receive());
      EXPECT_EQ(k.bodies(), std::vector<Bytes>{padded(proto::msg::teleport(104, 100))});
    } else {
      EXPECT_EQ(rx.try_receive(), command::Teleport::Reply(std::unexpected(TeleportError::SafeZone)));
      EXPECT_TRUE(k.bodies().empty());
    }
  }
}

TEST(Gates, TheMoveAnswersTheGateOrTheTeleportWithWhereTheHeroNowStands) {
  struct Case {
    const char* name;
    bool gate_flag;
    Pos to;
  };
  const std::vector<Case> cases{
      {"a gate to another map", true, Pos{1, 20, 30}},
      {"a gate within the map", true, Pos{0, 120, 90}},
      {"a teleport", false, Pos{0, 104, 100}},
      {"a teleport the server moved elsewhere", false, Pos{0, 103, 99}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kit k;
    k.start(mage());
    // Exactly one of the two receivers is filled, chosen by the same flag that the server's move
    // will carry.
    auto rx_gate = c.gate_flag ? std::optional(k.h->command(command::Gate{.gate = 3, .reply = {}})) : std::nullopt;
    auto rx_teleport =
        c.gate_flag ? std::nullopt : std::optional(k.h->command(command::Teleport{.x = 104, .y = 100, .reply = {}}));
    k.deliver(msg::Teleported{c.gate_flag, c.to});
    if (rx_gate) {
      EXPECT_EQ(rx_gate->try_receive(), command::Gate::Reply(c.to));
    }
    if (rx_teleport) {
      EXPECT_EQ(rx_teleport->try_receive(), command::Teleport::Reply(c.to));
    }
    // The server has the last word: when the teleport to 104, 100 ends at 103, 99, both the reply
    // and the published hero show 103, 99.
    EXPECT_EQ(k.h->view->get().hero->pos, c.to);
  }
}

TEST(Support, BuffsSummonsAndTheRavenCheckBeforeSending) {
  Kit k;
  auto b = mage();
  zc::ViewPlayer far;
  far.id = 50;
  far.pos = {0, 112, 100};  // 144: within twelve tiles
  b.state().players.emplace(50, far);
  zc::ViewPlayer farther = far;
  farther.id = 51;
  farther.pos = {0, 112, 101};  // 145
  b.state().players.emplace(51, farther);
  k.start(std::move(b));

  auto near = k.h->command(command::Buff{.target = 50, .skill = 26, .reply = {}});
  EXPECT_EQ(near.try_receive(), command::Buff::Reply{});
  // One tile sideways is enough to be refused: 12 * 12 + 1 * 1 = 145 is past the limit, while 144
  // was still in range, so the bound is inclusive.
  auto too_far = k.h->command(command::Buff{.target = 51, .skill = 26, .reply = {}});
  EXPECT_EQ(too_far.try_receive(), command::Buff::Reply(std::unexpected(AttackError::TooFar)));
  auto not_ours = k.h->command(command::Buff{.target = 50, .skill = 16, .reply = {}});
  EXPECT_EQ(not_ours.try_receive(), command::Buff::Reply(std::unexpected(AttackError::NoSkill)));
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{padded(proto::msg::cast_at_target(26, 50))});

  auto summon = k.h->command(command::Summon{.skill = 30, .reply = {}});
  EXPECT_EQ(summon.try_receive(), command::Summon::Reply{});
  auto unknown = k.h->command(command::Summon{.skill = 31, .reply = {}});
  EXPECT_EQ(unknown.try_receive(), command::Summon::Reply(std::unexpected(AttackError::NoSkill)));

  auto no_raven = k.h->command(command::Raven{.target = std::nullopt, .stance = RavenStance::Rest, .reply = {}});
  EXPECT_EQ(no_raven.try_receive(), command::Raven::Reply(std::unexpected(RavenError::NoRaven)));
  // Put straight into the running world, so the command has to look at the inventory as it is when
  // issued. Group 13 with index 5 is what counts as a raven.
  k.world().inventory[1] = ItemData{13, 5, 0, 0, {}};
  auto no_target = k.h->command(command::Raven{.target = std::nullopt, .stance = RavenStance::Target, .reply = {}});
  EXPECT_EQ(no_target.try_receive(), command::Raven::Reply(std::unexpected(RavenError::NoTarget)));
  // Drops whatever the summon has sent, so that the last check sees the stance message alone.
  k.bodies();
  // The target 9 is not passed on, because the stance is not Target: the message carries 1 for the
  // stance and no target.
  auto stance = k.h->command(command::Raven{.target = 9, .stance = RavenStance::Random, .reply = {}});
  EXPECT_EQ(stance.try_receive(), command::Raven::Reply{});
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{proto::msg::raven_command(1, std::nullopt)});
}

}  // namespace
}  // namespace zarn_client::client
