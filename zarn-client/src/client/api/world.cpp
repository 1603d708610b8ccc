// The movement, pose, gate, combat and skill methods of Client: each sends
// its command and awaits the session's answer; every check is the session's.

#include <algorithm>

#include <zarn_client/client/client.hpp>

namespace zarn_client::client {

namespace {
constexpr std::uint64_t least_step_ms = 50;
}

asio::awaitable<command::Walk::Reply> Client::walk(Tile from, std::vector<Direction> steps,
                                                   std::uint64_t step_ms) const {
  // A named local: g++ 12 destroys a braced temporary with owning members
  // twice when it is the argument of an awaited coroutine call.
  command::Walk command{.from = from, .step_ms = std::max(step_ms, least_step_ms), .steps = std::move(steps), .reply = {}};
  co_return co_await request(std::move(command));
}

asio::awaitable<command::StopWalk::Reply> Client::stop_walking() const {
  co_return co_await request(command::StopWalk{});
}

asio::awaitable<command::Pose::Reply> Client::pose(Direction direction, PoseAction action) const {
  co_return co_await request(command::Pose{.direction = direction, .action = action, .reply = {}});
}

asio::awaitable<command::Pose::Reply> Client::turn_to(Direction direction) const {
  co_return co_await pose(direction, PoseAction::turn());
}

asio::awaitable<command::Pose::Reply> Client::stand_at(std::uint8_t x, std::uint8_t y, Direction direction) const {
  co_return co_await pose(direction, PoseAction::stand_at(x, y));
}

asio::awaitable<command::Pose::Reply> Client::take_pose(PoseKind kind, Direction direction) const {
  co_return co_await pose(direction, PoseAction::take(kind));
}

asio::awaitable<command::Teleport::Reply> Client::teleport(std::uint8_t x, std::uint8_t y) const {
  co_return co_await request(command::Teleport{.x = x, .y = y, .reply = {}});
}

asio::awaitable<command::Gate::Reply> Client::gate(std::uint8_t gate) const {
  co_return co_await request(command::Gate{.gate = gate, .reply = {}});
}

asio::awaitable<command::Cast::Reply> Client::cast(CastRequest cast) const {
  co_return co_await request(command::Cast{.cast = cast, .reply = {}});
}

asio::awaitable<command::Cast::Reply> Client::attack(std::uint16_t target) const {
  co_return co_await cast(CastRequest::attack(target));
}

asio::awaitable<command::Cast::Reply> Client::cast_at_target(std::uint8_t skill, std::uint16_t target) const {
  co_return co_await cast(CastRequest::at_target(target, skill));
}

asio::awaitable<command::Cast::Reply> Client::cast_at_cell(std::uint8_t skill, std::uint8_t x, std::uint8_t y) const {
  co_return co_await cast(CastRequest::at_cell(skill, x, y));
}

asio::awaitable<command::Cast::Reply> Client::cast_around(std::uint8_t skill) const {
  co_return co_await cast(CastRequest::around(skill));
}

asio::awaitable<command::Charge::Reply> Client::charge() const { co_return co_await request(command::Charge{}); }

asio::awaitable<command::Buff::Reply> Client::buff(std::uint8_t skill, std::uint16_t target) const {
  co_return co_await request(command::Buff{.target = target, .skill = skill, .reply = {}});
}

asio::awaitable<command::Summon::Reply> Client::summon(std::uint8_t skill) const {
  co_return co_await request(command::Summon{.skill = skill, .reply = {}});
}

asio::awaitable<command::Raven::Reply> Client::raven_stance(RavenStance stance,
                                                            std::optional<std::uint16_t> target) const {
  co_return co_await request(command::Raven{.target = target, .stance = stance, .reply = {}});
}

}  // namespace zarn_client::client
