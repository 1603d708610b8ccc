// Operations of the character list, movement, chat, quitting and combat.

#include <algorithm>
#include <utility>

#include "tasks.hpp"

namespace zarn_3d::session {

namespace {

using client::AttackError;
using client::CreateError;
using client::WalkError;
namespace result = character_result;

// ---- characters

asio::awaitable<void> create_task(client::Client c, Ticket<CharacterResult> queue, std::string name,
                                  zarn_client::CharacterClass cls) {
  // A success and a refusal both end in one pushed record, so a scene waiting on the queue gets
  // its answer either way. The kind of the refusal decides which further fields are filled.
  auto reply = co_await c.create_character(name, cls);
  result::Created record;
  if (reply) {
    record.created = true;
  } else {
    const auto& e = reply.error();
    logger().warn("create {}: {}", name, debug_form(e));
    switch (e.kind) {
      case CreateError::Kind::Full:
        record.full = true;
        break;
      // rule tells the two class refusals apart: 0 comes with the level from the error, 1 without
      // it. A ClassLocked error with level 250, for instance, gives rule 0, level 250 and the
      // class as a byte.
      case CreateError::Kind::ClassLocked:
        record.rule = 0;
        record.class_code = static_cast<std::uint8_t>(e.character_class);
        record.level = e.level;
        break;
      case CreateError::Kind::ClassClosed:
        record.rule = 1;
        record.class_code = static_cast<std::uint8_t>(e.character_class);
        break;
      // Other kinds add nothing to the record; only the log line above tells their reason.
      default:
        break;
    }
  }
  // If the session has disconnected or connected anew since the ticket was taken, this result
  // belongs to an earlier connection and is dropped.
  queue.push(record);
}

asio::awaitable<void> delete_task(client::Client c, Ticket<CharacterResult> queue, std::string name,
                                  std::string code) {
  // code is moved because it is not needed again, while name stays for the failure line.
  auto reply = co_await c.delete_character(name, std::move(code));
  if (!reply) logger().warn("delete {}: {}", name, debug_form(reply.error()));
  queue.push(result::Deleted{reply.has_value()});
}

asio::awaitable<void> enter_task(client::Client c, Ticket<CharacterResult> queue, std::string name) {
  auto reply = co_await c.enter_world(name);
  // Success pushes nothing, so a reader of the queue must not wait there for a sign that the world
  // was entered.
  if (reply) co_return;
  logger().warn("enter {}: {}", name, debug_form(reply.error()));
  // Without this the character scene would wait for the world for ever.
  queue.push(result::EnterFailed{});
}

// ---- movement

asio::awaitable<void> walk_task(client::Client c, client::Tile from, std::vector<zarn_client::Direction> steps,
                                std::uint64_t step_ms) {
  // The answer of a walk comes when the walk has ended.
  auto reply = co_await c.walk(std::move(steps), from, std::max<std::uint64_t>(step_ms, 50));
  // A walk replaced by a newer one is the player clicking again.
  if (!reply && reply.error().kind != WalkError::Kind::Superseded)
    logger().warn("walk from {}: {}", tile_text(from.x, from.y), debug_form(reply.error()));
}

asio::awaitable<void> stand_task(client::Client c, std::optional<client::Tile> spot,
                                 std::optional<client::PoseKind> pose, zarn_client::Direction direction) {
  // The spot comes first, and the pose only once it was granted. With a pose alone the standing is
  // skipped, with a spot alone the task ends after it, and with neither it sends nothing.
  if (spot) {
    auto stood = co_await c.stand_at(spot->x, spot->y, direction);
    if (!stood) {
      // No pose on a seat we did not get.
      logger().warn("stand at ({},{}): {}", spot->x, spot->y, debug_form(stood.error()));
      co_return;
    }
  }
  if (pose) {
    auto posed = co_await c.take_pose(*pose, direction);
    if (!posed) logger().warn("pose {}: {}", debug_form(*pose), debug_form(posed.error()));
  }
}

// ---- chat (the error prints as its message text)

asio::awaitable<void> say_task(client::Client c, std::string line, bool command) {
  // Both requests answer with the same Reply type, so one variable and one failure line serve the
  // two.
  client::command::Chat::Reply reply;
  if (command) reply = co_await c.command(line);
  else reply = co_await c.say(line);
  if (!reply) logger().warn("{}: {}", command ? "command" : "say", to_string(reply.error()));
}

asio::awaitable<void> whisper_task(client::Client c, std::string name, std::string line) {
  // name and line are this task's own copies, and name is read again after the reply for the
  // failure line.
  auto reply = co_await c.whisper(name, line);
  if (!reply) logger().warn("whisper to {}: {}", name, to_string(reply.error()));
}

asio::awaitable<void> quit_task(client::Client c) {
  // Nothing to report: a closed channel or view means the client stops anyway.
  (void)co_await c.quit_and_wait();
}

// ---- combat

// Casts log every failure but a swing replaced by a newer one.
template <class Call, class Log>
asio::awaitable<void> cast_task(client::Client c, Call call, Log log) {
  // Works as call_task does, except that Superseded is dropped without a word; log gets every
  // other error.
  auto reply = co_await call(c);
  if (!reply && reply.error() != AttackError::Superseded) log(reply.error());
}

}  // namespace

// ---- characters

void Session::enter_world(std::string name) {
  if (!client_) return;
  // The ticket is taken here, before the task starts, so the result is bound to the connection
  // this call was made on.
  spawn(enter_task(*client_, ticket(character_results_), std::move(name)));
}

void Session::create_character(std::string name, zarn_client::CharacterClass cls) {
  if (!client_) return;
  spawn(create_task(*client_, ticket(character_results_), std::move(name), cls));
}

void Session::delete_character(std::string name, std::string code) {
  if (!client_) return;
  spawn(delete_task(*client_, ticket(character_results_), std::move(name), std::move(code)));
}

// Unlike with enter_world, a failure here is only logged; nothing reaches character_results_.
void Session::leave_world() {
  if (!client_) return;
  spawn(call_task(
      *client_, [](const client::Client& c) { return c.leave_world(); },
      [](client::LeaveError e) { logger().warn("leave the world: {}", debug_form(e)); }));
}

// ---- movement, poses and gates

void Session::walk(std::uint8_t x, std::uint8_t y, std::vector<zarn_client::Direction> steps,
                   std::uint64_t step_ms) {
  if (!client_) return;
  const client::Tile from{x, y};
  // walk_task raises step_ms to at least 50: 0 or 30 becomes 50, while 200 stays 200. The steps
  // are moved into the task, so its failure line names only the starting tile.
  spawn(walk_task(*client_, from, std::move(steps), step_ms));
}

void Session::turn_to(zarn_client::Direction direction) {
  if (!client_) return;
  spawn(call_task(
      *client_, [direction](const client::Client& c) { return c.turn_to(direction); },
      [direction](client::StandError e) { logger().warn("turn to {}: {}", direction, debug_form(e)); }));
}

void Session::stand_at(std::optional<client::Tile> spot, std::optional<client::PoseKind> pose,
                       zarn_client::Direction direction) {
  if (!client_) return;
  spawn(stand_task(*client_, spot, pose, direction));
}

void Session::teleport(std::uint8_t x, std::uint8_t y) {
  if (!client_) return;
  spawn(call_task(
      *client_, [x, y](const client::Client& c) { return c.teleport(x, y); },
      [x, y](client::TeleportError e) { logger().warn("teleport to {}: {}", tile_text(x, y), debug_form(e)); }));
}

void Session::gate(std::uint8_t gate) {
  if (!client_) return;
  spawn(call_task(
      *client_, [gate](const client::Client& c) { return c.gate(gate); },
      [gate](client::GateError e) { logger().warn("gate {}: {}", gate, debug_form(e)); }));
}

// ---- chat and quit

void Session::say(std::string line) {
  // The text is not searched for a leading slash: the caller chooses between say and command, and
  // the flag passed to say_task carries that choice.
  if (!client_) return;
  spawn(say_task(*client_, std::move(line), false));
}

void Session::command(std::string line) {
  if (!client_) return;
  spawn(say_task(*client_, std::move(line), true));
}

void Session::whisper(std::string name, std::string line) {
  if (!client_) return;
  spawn(whisper_task(*client_, std::move(name), std::move(line)));
}

// client_ stays set after this, so later operations still pass their test and go to the same
// client until disconnect drops the handle or connect replaces it.
void Session::quit() {
  if (!client_) return;
  spawn(quit_task(*client_));
}

// ---- combat and skills

void Session::attack(std::uint16_t target) {
  if (!client_) return;
  // cast_task rather than call_task: a newer swing can end this one as Superseded, which is no
  // failure worth a line.
  spawn(cast_task(
      *client_, [target](const client::Client& c) { return c.attack(target); },
      [target](AttackError e) { logger().warn("attack {}: {}", target, debug_form(e)); }));
}

void Session::cast_at_target(std::uint8_t skill, std::uint16_t target) {
  if (!client_) return;
  spawn(cast_task(
      *client_, [skill, target](const client::Client& c) { return c.cast_at_target(skill, target); },
      [skill, target](AttackError e) {
        // skill_text prints hex without padding, so skill 10 reads 0xa and skill 40 reads 0x28,
        // while the target stays decimal.
        logger().warn("cast {} at {}: {}", skill_text(skill), target, debug_form(e));
      }));
}

void Session::cast_around(std::uint8_t skill) {
  if (!client_) return;
  spawn(cast_task(
      *client_, [skill](const client::Client& c) { return c.cast_around(skill); },
      [skill](AttackError e) { logger().warn("cast {} around us: {}", skill_text(skill), debug_form(e)); }));
}

void Session::cast_at_cell(std::uint8_t skill, std::uint8_t x, std::uint8_t y) {
  if (!client_) return;
  spawn(cast_task(
      *client_, [skill, x, y](const client::Client& c) { return c.cast_at_cell(skill, x, y); },
      [skill, x, y](AttackError e) {
        logger().warn("cast {} at {}: {}", skill_text(skill), tile_text(x, y), debug_form(e));
      }));
}

void Session::buff(std::uint8_t skill, std::uint16_t target) {
  if (!client_) return;
  // Goes through call_task, so a Superseded error would be logged here, unlike for the casts
  // above.
  spawn(call_task(
      *client_, [skill, target](const client::Client& c) { return c.buff(skill, target); },
      [skill, target](AttackError e) {
        logger().warn("buff {} on {}: {}", skill_text(skill), target, debug_form(e));
      }));
}

void Session::charge() {
  if (!client_) return;
  // Takes neither target nor cell, but follows the casts in leaving Superseded out of the log.
  spawn(cast_task(
      *client_, [](const client::Client& c) { return c.charge(); },
      [](AttackError e) { logger().warn("charge 星辰一怒: {}", debug_form(e)); }));
}

void Session::summon(std::uint8_t skill) {
  if (!client_) return;
  // As with buff, Superseded is not filtered out.
  spawn(call_task(
      *client_, [skill](const client::Client& c) { return c.summon(skill); },
      [skill](AttackError e) { logger().warn("summon {}: {}", skill_text(skill), debug_form(e)); }));
}

void Session::raven_stance(client::RavenStance stance, std::optional<std::uint16_t> target) {
  if (!client_) return;
  // target may be empty and is passed on as it is; no check here ties a stance to having one.
  spawn(call_task(
      *client_, [stance, target](const client::Client& c) { return c.raven_stance(stance, target); },
      [stance, target](client::RavenError e) {
        logger().warn("raven stance {} at {}: {}", debug_form(stance), zarn_client::debug::value(target),
                      debug_form(e));
      }));
}

}  // namespace zarn_3d::session
