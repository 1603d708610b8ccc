#include "client/runner.hpp"

#include <algorithm>
#include <array>
#include <chrono>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/this_coro.hpp>
#include <fmt/format.h>

#include <zarn_client/log.hpp>
#include <zarn_client/net/frame.hpp>

namespace zarn_client::client::runner {

namespace {
constexpr std::string_view runner_target = "zarn_client::client::runner";
constexpr std::string_view session_target = "zarn_client::client::session";
}  // namespace

Duration reconnect_delay(std::uint64_t& attempt, std::mt19937_64& rng) {
  static constexpr std::array<int, 7> base_secs{1, 2, 4, 8, 16, 32, 60};
  const std::uint64_t n = attempt++;
  const int base = base_secs[std::min<std::uint64_t>(n, base_secs.size() - 1)];
  std::uniform_real_distribution<double> factor(0.8, 1.2);
  const double secs = base * factor(rng);
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(secs));
}

Duration retry_delay(const SessionEnd& end, std::uint64_t& attempt, std::mt19937_64& rng) {
  return std::max(end.after, reconnect_delay(attempt, rng));
}

bool backoff_resets(std::optional<Instant> entered_at, Instant now) {
  return entered_at && now - *entered_at >= backoff_reset_after;
}

std::mt19937_64 seeded_generator() {
  std::random_device device;
  std::array<std::uint32_t, 8> words{};
  for (auto& w : words) w = device();
  std::seed_seq seq(words.begin(), words.end());
  return std::mt19937_64(seq);
}

namespace {

std::uint64_t fresh_seed() {
  auto g = seeded_generator();
  return g();
}

// Waits until `wake`, answering every command at once. False when the client
// is to stop (every handle gone, or a quit asked).
asio::awaitable<bool> wait_answering(ClientShared& shared, CommandReceiver& commands, Instant wake) {
  using namespace asio::experimental::awaitable_operators;
  for (;;) {
    while (auto command = commands.try_receive()) {
      if (std::holds_alternative<command::Quit>(*command)) co_return false;
      answer_not_connected(*command);
    }
    if (commands.ended()) co_return false;
    if (shared.clock->now() >= wake) co_return true;
    co_await (commands.ready() || shared.clock->sleep_until(wake));
  }
}

using ConnectResult = std::expected<Connection, std::string>;

// The connect runs as a task of its own: on the time-out it is told to stop
// and left behind, so a name lookup that ignores cancellation cannot hold
// the runner past its ten seconds.
asio::awaitable<std::optional<ConnectResult>> connect_within(ClientShared& shared,
                                                             std::shared_ptr<Connector> connector,
                                                             Duration limit) {
  using namespace asio::experimental::awaitable_operators;
  auto executor = co_await asio::this_coro::executor;
  auto [tx, rx] = sync::channel<ConnectResult>(executor, 1);
  auto stop = std::make_shared<asio::cancellation_signal>();
  asio::co_spawn(
      executor,
      [](std::shared_ptr<Connector> c, std::string server, sync::Sender<ConnectResult> out) -> asio::awaitable<void> {
        auto result = co_await c->connect(server);
        out.try_send(std::move(result));
      }(std::move(connector), shared.config.server, std::move(tx)),
      asio::bind_cancellation_slot(stop->slot(), [stop](std::exception_ptr) {}));
  const Instant deadline = shared.clock->now() + limit;
  for (;;) {
    if (auto r = rx.try_receive()) co_return std::move(*r);
    if (rx.ended() || shared.clock->now() >= deadline) break;
    co_await (rx.ready() || shared.clock->sleep_until(deadline));
  }
  stop->emit(asio::cancellation_type::terminal);
  co_return std::nullopt;
}

// One connection attempt and, when it connects, its session.
asio::awaitable<SessionEnd> attempt(ClientShared& shared, std::shared_ptr<Connector> connector,
                                    CommandReceiver& commands) {
  const auto& server = shared.config.server;
  auto result = co_await connect_within(shared, std::move(connector), connect_timeout);
  if (!result) co_return SessionEnd::retry(fmt::format("connect {}: timed out", server), EndReason::ConnectFailed);
  auto& connected = *result;
  if (!connected)
    co_return SessionEnd::retry(fmt::format("connect {}: {}", server, connected.error()), EndReason::ConnectFailed);

  session::publish_status(shared, ConnectionStatus::connected());
  auto executor = co_await asio::this_coro::executor;
  auto [frames_tx, frames_rx] = sync::channel<proto::frame::FrameResult>(executor, proto::frame::frame_channel_capacity);
  auto stop_reader = std::make_shared<asio::cancellation_signal>();
  asio::co_spawn(executor, proto::frame::read_frames(std::move(connected->read), shared.keys, std::move(frames_tx)),
                 asio::bind_cancellation_slot(stop_reader->slot(), [stop_reader](std::exception_ptr) {}));

  SessionEnd end;
  {
    ClientSession session(shared, std::move(connected->write), fresh_seed());
    session.set_phase(phase::AwaitGreeting{});
    end = co_await session.run(frames_rx, commands);
  }
  // The session is gone with its write half and world state; the reader
  // goes too, and what it left in the channel is dropped.
  stop_reader->emit(asio::cancellation_type::terminal);
  frames_rx.close();
  co_return end;
}

}  // namespace

asio::awaitable<void> run(RunnerParts parts, CommandReceiver commands) {
  auto& runner_log = log::get(runner_target);
  runner_log.info("client starting: server {} user {} step {}ms", parts.config.server, parts.config.username,
                  parts.config.step_ms);
  ClientShared shared(std::move(parts.config), parts.clock, parts.view, parts.events);
  // A runner torn down with its runtime before it has stopped still lets go
  // of every task waiting on the view or for an event. Such a task keeps the
  // view and the events alive through its copy of the Client, and they keep
  // the task's wait, so without this neither would ever be freed.
  struct ReleaseWaiters {
    ViewCell& view;
    const EventSender& events;
    ~ReleaseWaiters() {
      view.drop_waiters();
      events.drop_waiters();
    }
  } release_waiters{*shared.view, shared.events};
  if (parts.item_attrs) shared.item_attrs = parts.item_attrs;
  if (parts.hold) shared.hold = parts.hold;
  if (parts.ping) shared.ping = parts.ping;
  if (parts.terrain) shared.terrain = parts.terrain;
  if (parts.monsters) shared.monsters = parts.monsters;
  std::uint64_t attempts = 0;
  auto jitter = seeded_generator();
  std::optional<EndInfo> stop_reason;

  for (;;) {
    session::publish_status(shared, ConnectionStatus::starting());
    shared.sessions += 1;
    {
      std::lock_guard lock(shared.ping->mutex);
      shared.ping->state = {};
    }
    log::get(session_target).info("connecting to {}", shared.config.server);
    SessionEnd end = co_await attempt(shared, parts.connector, commands);

    if (backoff_resets(std::exchange(shared.entered_at, std::nullopt), shared.clock->now())) attempts = 0;

    if (end.kind == SessionEnd::Kind::Quit) break;
    if (end.kind == SessionEnd::Kind::GiveUp) {
      runner_log.error("giving up: {}", end.reason);
      stop_reason = EndInfo{end.reason, end.end_kind};
      break;
    }
    const Duration delay = retry_delay(end, attempts, jitter);
    runner_log.warn("session ended: {}; reconnecting in {:.1f}s", end.reason,
                    std::chrono::duration<double>(delay).count());
    session::send_event(shared, event::SessionEnded{end.reason, end.end_kind});
    session::publish_status(shared, ConnectionStatus::session_ended(EndInfo{end.reason, end.end_kind}));
    if (!co_await wait_answering(shared, commands, shared.clock->now() + delay)) break;
  }

  const auto uptime = session::format_uptime(shared.clock->now() - shared.client_started);
  if (shared.last_seen)
    runner_log.info("client stopped after {}; {} last at map {} ({},{})", uptime, shared.last_seen->name,
                    shared.last_seen->pos.map, shared.last_seen->pos.x, shared.last_seen->pos.y);
  else
    runner_log.info("client stopped after {}", uptime);
  session::publish_status(shared, ConnectionStatus::stopped(stop_reason));
  session::send_event(shared, event::Stopped{stop_reason});
}

}  // namespace zarn_client::client::runner
