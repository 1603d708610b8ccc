// Notices, kicks, chat and whispers, the echo of our ping and the server's
// commands. Peer text is escaped before it goes into a log line.

#include "client/selection.hpp"
#include "login.hpp"

#include <chrono>
#include <mutex>

#include <zarn_client/log.hpp>

namespace zarn_client::client::handlers {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }

namespace msg = proto::msg;
using session::printable;

// An echo older than this (or from the future) measures nothing.
constexpr std::uint32_t ping_echo_limit_ms = 60000;
}  // namespace

asio::awaitable<Step> handle(NoticeContext& c, msg::ServerNotice& m, Handler) {
  // An empty notice is dropped whole: no event, no kick check, and last_notice keeps its earlier
  // text.
  if (m.text.empty()) co_return std::nullopt;
  logger().info("server message: {}", printable(m.text));
  // Kept for on_roster_result in login.cpp, which gives it as the reason when a create or delete
  // is refused. It is a copy, as the text is moved into the event below.
  if (auto* editing = std::get_if<phase::Editing>(&c.phase)) editing->last_notice = m.text;
  // Has to read the text before the move below; an empty kick lets the session go on.
  auto kick = session::kick_notice(m.text, std::chrono::seconds(c.config.kick_pause_secs));
  // The application sees the notice before the end it causes.
  if (m.kind == 0) c.events.send(event::ServerLine{std::move(m.text)});
  else c.events.send(event::ServerNotice{std::move(m.text)});
  co_return kick;
}

asio::awaitable<Step> handle(NoticeContext& c, msg::BottomNotice& m, Handler) {
  if (m.text.empty()) co_return std::nullopt;
  logger().info("bottom message: {}", printable(m.text));
  c.events.send(event::BottomNotice{std::move(m.text), m.value, m.a, m.b});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(NoticeContext& c, msg::Chat& m, Handler) {
  // Without a world the line is dropped, with neither a log entry nor an event.
  if (!c.world) co_return std::nullopt;
  logger().info("chat {}: {}", printable(m.name), printable(m.text));
  c.events.send(event::Chat{std::move(m.name), std::move(m.text)});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(NoticeContext& c, msg::Whisper& m, Handler) {
  if (!c.world) co_return std::nullopt;
  logger().info("whisper {}: {}", printable(m.name), printable(m.text));
  c.events.send(event::Whisper{std::move(m.name), std::move(m.text)});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(NoticeContext& c, msg::PingEcho& m, Handler) {
  // Unsigned subtraction survives the wrap of the tick: now 10, sent at 4294967291, age 15. An
  // echo 5 ms ahead of us gives 4294967291, far over the limit, and is dropped.
  const std::uint32_t age = c.ping_tick - m.tick;
  if (age > ping_echo_limit_ms) {
    logger().debug("ping echo {} is {} ms old; dropped", m.tick, age);
    co_return std::nullopt;
  }
  logger().trace("ping {} ms", age);
  auto& record = c.ping;
  const auto now = c.clock.now();
  // Both fields change under one lock, so a reader holding the mutex sees an age and a time that
  // belong together.
  std::lock_guard lock(record.mutex);
  record.state.last_ms = age;
  record.state.sent_at = now;
  co_return std::nullopt;
}

asio::awaitable<Step> handle(NoticeContext& c, msg::ServerCommand& m, Handler) {
  auto* w = c.world;
  if (!w) co_return std::nullopt;
  // Logs the low byte first, then the rest: 0x0305 shows as 5/3.
  logger().debug("server command {}/{}", m.value & 0xFF, m.value >> 8);
  SpeakAnswer answer;
  answer.kind = SpeakAnswer::Kind::ServerCommand;
  answer.command = m.value;
  // Talking to an NPC may end in a command instead of a window, so a waiting SpeakTo is answered
  // here; the event goes out either way.
  w->pending.speak.answer(answer);
  c.events.send(event::ServerCommand{m.value});
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
