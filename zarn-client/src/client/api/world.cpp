// The movement, pose, gate, combat and skill methods of Client: each sends
// its command and awaits the session's answer; every check is the session's.
// Each command is built in a local before it is awaited: g++ 12 destroys a
// braced temporary with owning members in a co_await operand twice.

#include <algorithm>
#include <utility>

#include <zarn_client/client/client.hpp>

namespace zarn_client::client {

namespace {
// Covers walking, posing, teleports, gates, attacks and skills, with each call ending in one
// command given to request. Two general methods carry most variants: pose takes a PoseAction and
// cast takes a CastRequest, and the named wrappers only build that value and pass it on. The one
// argument altered on the way is the walking pace, which is held to the lower limit below.
constexpr std::uint64_t least_step_ms = 50;
}

asio::awaitable<command::Walk::Reply> Client::walk(std::vector<Direction> steps, std::optional<Tile> from,
                                                   std::optional<std::uint64_t> step_ms) const {
  // Raises a pace that is too quick and leaves the rest alone: 20 becomes 50, 120 stays 120. With
  // no pace given the optional stays empty, so that case must not be replaced by the limit.
  if (step_ms) step_ms = std::max(*step_ms, least_step_ms);
  // An empty from is passed on as empty, not as tile 0, 0. The steps are moved, so the vector must
  // not be used after this line.
  command::Walk c{.from = from, .step_ms = step_ms, .steps = std::move(steps), .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::StopWalk::Reply> Client::stop_walking() const {
  command::StopWalk c{};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::Pose::Reply> Client::pose(Direction direction, PoseAction action) const {
  command::Pose c{.direction = direction, .action = action, .reply = {}};
  co_return co_await request(std::move(c));
}

// The direction is an argument of pose itself, so the action built here carries nothing more.
asio::awaitable<command::Pose::Reply> Client::turn_to(Direction direction) const {
  co_return co_await pose(direction, PoseAction::turn());
}

// The cell goes inside the action while the direction travels beside it: stand_at(10, 20, d)
// becomes pose(d, stand_at(10, 20)).
asio::awaitable<command::Pose::Reply> Client::stand_at(std::uint8_t x, std::uint8_t y, Direction direction) const {
  co_return co_await pose(direction, PoseAction::stand_at(x, y));
}

asio::awaitable<command::Pose::Reply> Client::take_pose(PoseKind kind, Direction direction) const {
  co_return co_await pose(direction, PoseAction::take(kind));
}

asio::awaitable<command::Teleport::Reply> Client::teleport(std::uint8_t x, std::uint8_t y) const {
  command::Teleport c{.x = x, .y = y, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::Gate::Reply> Client::gate(std::uint8_t gate) const {
  command::Gate c{.gate = gate, .reply = {}};
  co_return co_await request(std::move(c));
}

// Every attack and skill wrapper below ends here, so a change to how a Cast is built reaches them
// all.
asio::awaitable<command::Cast::Reply> Client::cast(CastRequest cast) const {
  command::Cast c{.cast = cast, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::Cast::Reply> Client::attack(std::uint16_t target) const {
  co_return co_await cast(CastRequest::attack(target));
}

asio::awaitable<command::Cast::Reply> Client::cast_at_target(std::uint8_t skill, std::uint16_t target) const {
  // The factory wants the target first and the skill second, the reverse of this method's
  // parameters. A 16-bit target put in the skill's place would be cut to 8 bits.
  co_return co_await cast(CastRequest::at_target(target, skill));
}

// Here the skill stays in front, unlike in cast_at_target; x and y follow in that order.
asio::awaitable<command::Cast::Reply> Client::cast_at_cell(std::uint8_t skill, std::uint8_t x, std::uint8_t y) const {
  co_return co_await cast(CastRequest::at_cell(skill, x, y));
}

asio::awaitable<command::Cast::Reply> Client::cast_around(std::uint8_t skill) const {
  co_return co_await cast(CastRequest::around(skill));
}

asio::awaitable<command::Charge::Reply> Client::charge() const {
  command::Charge c{};
  co_return co_await request(std::move(c));
}

// The parameters are skill, then target, but the struct declares target first, so the initializers
// are turned round.
asio::awaitable<command::Buff::Reply> Client::buff(std::uint8_t skill, std::uint16_t target) const {
  command::Buff c{.target = target, .skill = skill, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::Summon::Reply> Client::summon(std::uint8_t skill) const {
  command::Summon c{.skill = skill, .reply = {}};
  co_return co_await request(std::move(c));
}

// The target is optional and an empty one is passed on as such, so a stance that needs no target
// does not have to invent an id.
asio::awaitable<command::Raven::Reply> Client::raven_stance(RavenStance stance,
                                                            std::optional<std::uint16_t> target) const {
  command::Raven c{.target = target, .stance = stance, .reply = {}};
  co_return co_await request(std::move(c));
}

}  // namespace zarn_client::client
