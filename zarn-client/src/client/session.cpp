/*
 * Drives one connection as a coroutine loop over commands, frames and deadlines. run polls them in
 * that order, passes commands through execute and frames through handle_message, and sleeps when
 * nothing is ready. The current phase is the central state: it holds the character list or the
 * world, sets a deadline and decides which commands are accepted. A Step that holds a SessionEnd
 * ends the session and an empty one lets it go on, which is how a failed write reaches run.
 * Counters, keys, the view and the event channel live in ClientShared, which the session holds by
 * reference, so it must outlive the session.
 */
#include "client/session.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include <asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>

#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/decode.hpp>
#include <zarn_client/data/rules.hpp>

#include "handlers/dispatch.hpp"
#include "handlers/world.hpp"
#include "wire.hpp"

namespace zarn_client::client {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }

// Joins several lambdas into one visitor. A lambda that names its type wins over a generic const
// auto& one, so the generic one acts as the default for the remaining alternatives.
template <class... F>
struct overloaded : F... {
  using F::operator()...;
};
}  // namespace

std::string debug_form(const SessionEnd& e) {
  switch (e.kind) {
    case SessionEnd::Kind::GiveUp:
      return debug::Struct("GiveUp").field("reason", e.reason).field("kind", e.end_kind).finish();
    case SessionEnd::Kind::Retry:
      return debug::Struct("Retry")
          .field("reason", e.reason)
          .field("kind", e.end_kind)
          .field("after_ms", static_cast<std::uint64_t>(
                                 std::chrono::duration_cast<std::chrono::milliseconds>(e.after).count()))
          .finish();
    case SessionEnd::Kind::Quit:
      break;
  }
  return "Quit";
}

// ---- phases ----------------------------------------------------------------

std::string phase_name(const Phase& p) {
  // Indexed by the variant's index, so the names must stand in the order of Phase's alternatives.
  // The array takes its size from Phase: too many names do not compile, but a missing one leaves
  // an empty string at the end.
  static constexpr std::array<std::string_view, std::variant_size_v<Phase>> names{
      "AwaitGreeting", "AwaitAuth", "AwaitCharList", "ChoosingCharacter", "Editing",
      "AwaitCreate",   "AwaitEnter", "InWorld",      "Leaving"};
  return std::string(names[p.index()]);
}

// The limit counts from entering the phase. A phase without a line of its own, such as Editing,
// falls to the last lambda and gets ten seconds, and so would a newly added one. An empty result
// means the phase may last without limit.
std::optional<Duration> phase_deadline(const Phase& p) {
  return std::visit(overloaded{
                        [](const phase::AwaitGreeting&) -> std::optional<Duration> { return seconds(5); },
                        [](const phase::AwaitEnter&) -> std::optional<Duration> { return seconds(15); },
                        [](const phase::ChoosingCharacter&) -> std::optional<Duration> { return std::nullopt; },
                        [](const phase::InWorld&) -> std::optional<Duration> { return std::nullopt; },
                        [](const auto&) -> std::optional<Duration> { return seconds(10); },
                    },
                    p);
}

// ---- shared record ---------------------------------------------------------

ClientShared::ClientShared(ClientConfig cfg, std::shared_ptr<Clock> clk, std::shared_ptr<ViewCell> cell,
                           EventSender ev)
    : config(std::move(cfg)),
      clock(std::move(clk)),
      client_started(clock->now()),
      keys(std::make_shared<const zarndec::CipherKeys>(zarndec::CipherKeys::builtin())),
      terrain(std::make_shared<SharedTerrain>(config.terrain_files ? TerrainSource::builtin(config.terrain_files)
                                                                   : TerrainSource::maps_folder(config.data_dir))),
      monsters(config.monsters ? config.monsters : std::make_shared<const monsters::MonsterTable>()),
      item_attrs(config.item_attrs ? config.item_attrs : std::make_shared<const items::ItemAttrTable>()),
      hold(std::make_shared<HoldLock>()),
      ping(std::make_shared<PingRecord>()),
      view(std::move(cell)),
      events(std::move(ev)) {}

namespace session {

void publish_status(ClientShared& shared, ConnectionStatus status) {
  auto old = shared.view->replace(WorldView::with_status(std::move(status)));
  (void)old;  // dropped here, after the lock
}

void send_event(ClientShared& shared, ClientEvent event) { shared.events.send(std::move(event)); }

std::string format_in_counts(const InCounts& counts) {
  std::vector<std::pair<std::pair<proto::frame::FrameKind, std::uint8_t>, std::uint64_t>> entries(counts.begin(),
                                                                                                  counts.end());
  // Highest count first, then the lower code. Entries equal in both, the same code under two frame
  // kinds, keep the order in which the container gave them. The loop below prints the first five
  // at most.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return a.first.second < b.first.second;
  });
  std::string out;
  for (std::size_t i = 0; i < entries.size() && i < 5; ++i) {
    if (i) out += ' ';
    out += fmt::format("{}:{:02X}={}", proto::frame::to_string(entries[i].first.first), entries[i].first.second,
                       entries[i].second);
  }
  return out;
}

std::string format_uptime(Duration d) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  // Fractions of a second are cut off and hours do not roll over into days: 3725 s gives 1h02m05s
  // and 90000 s gives 25h00m00s.
  return fmt::format("{}h{:02}m{:02}s", s / 3600, (s / 60) % 60, s % 60);
}

std::string format_skills(const std::vector<std::uint8_t>& skills) {
  std::string out = "[";
  for (std::size_t i = 0; i < skills.size(); ++i) {
    if (i) out += ", ";
    out += fmt::format("{:02X}", skills[i]);
  }
  return out + "]";
}

}  // namespace session

// ---- commands -----------------------------------------------------------------

bool command_phase_ok(const ClientCommand& command, const Phase& phase) {
  // Decides by type at compile time. A command named in neither list falls to the last branch and
  // needs InWorld, so a new command that must work elsewhere has to be added to one of the lists.
  return std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, command::EnterWorld> || std::is_same_v<C, command::DeleteCharacter> ||
                      std::is_same_v<C, command::CreateCharacter>) {
          return std::holds_alternative<phase::ChoosingCharacter>(phase);
        } else if constexpr (std::is_same_v<C, command::CloseShop> || std::is_same_v<C, command::CloseWarehouse> ||
                             std::is_same_v<C, command::CloseChaosMachine> ||
                             std::is_same_v<C, command::CloseTrainer> || std::is_same_v<C, command::Quit> ||
                             std::is_same_v<C, command::StopWalk> || std::is_same_v<C, command::QueryBuild> ||
                             std::is_same_v<C, command::RequestBuildPart>) {
          // Their handlers decide by the phase themselves.
          return true;
        } else {
          return std::holds_alternative<phase::InWorld>(phase);
        }
      },
      command);
}

// ---- the session -----------------------------------------------------------

ClientSession::ClientSession(ClientShared& shared, std::unique_ptr<net::WriteStream> writer, std::uint64_t seed)
    : shared_(shared),
      phase_(phase::AwaitGreeting{}),
      last_sent_(shared.clock->now()),
      started_at_(last_sent_),
      writer_(std::move(writer)),
      rng_(seed) {}

// Null outside InWorld. The pointer belongs to the current phase, so fetch it again after anything
// that may have changed the phase, including a co_await on a handler.
WorldState* ClientSession::world() {
  auto* p = std::get_if<phase::InWorld>(&phase_);
  return p ? p->world.get() : nullptr;
}
const WorldState* ClientSession::world() const {
  auto* p = std::get_if<phase::InWorld>(&phase_);
  return p ? p->world.get() : nullptr;
}

void ClientSession::set_phase(Phase next) {
  // The deadline and the log line are taken from next before it is moved into phase_. Entering a
  // phase again starts its time afresh, and a phase without a limit clears the old deadline. The
  // view is published last, when it can show the new phase.
  auto limit = phase_deadline(next);
  phase_deadline_ = limit ? std::optional<Instant>(now() + *limit) : std::nullopt;
  logger().debug("phase -> {}", phase_name(next));
  {
    // The old phase goes first: waiters it held see their channels close.
    Phase old = std::exchange(phase_, std::move(next));
  }
  publish_view();
}

void ClientSession::choose_then_edit(phase::CharacterRequest request) {
  std::vector<CharacterEntry> list;
  // The list is moved out before set_phase destroys the phase that holds it. Called from another
  // phase, this gives Editing an empty list.
  if (auto* c = std::get_if<phase::ChoosingCharacter>(&phase_)) list = std::move(c->characters);
  set_phase(phase::Editing{std::move(list), std::move(request), std::nullopt});
}

// Called by run when the phase deadline has passed; each path returns an end, so the session does
// not go on after it.
SessionEnd ClientSession::phase_timed_out() {
  if (auto* enter = std::get_if<phase::AwaitEnter>(&phase_)) {
    // The count lives in the shared record and so outlasts this session. With it starting at 0,
    // the first and second time-out give an ordinary end and the third gives up.
    shared_.enter_timeouts += 1;
    if (shared_.enter_timeouts > 2)
      return SessionEnd::give_up(
          fmt::format("entering {} timed out {} times in a row", enter->name, shared_.enter_timeouts),
          EndReason::EnterTimedOut);
    return SessionEnd::other("timed out in AwaitEnter");
  }
  if (auto* editing = std::get_if<phase::Editing>(&phase_)) {
    // The request must be moved out first: the assignment below destroys the Editing phase that
    // the pointer refers to. Writing phase_ directly, not through set_phase, publishes no view and
    // leaves the deadline alone, which is enough as the session ends here.
    auto request = std::move(editing->request);
    phase_ = phase::Leaving{};
    // The reply is one of two sender types, and the waiter behind either gets a NoReply error of
    // its own kind.
    std::visit(overloaded{
                   [](sync::oneshot::Sender<command::CreateCharacter::Reply>& r) {
                     r.send(std::unexpected(CreateError(CreateError::Kind::NoReply)));
                   },
                   [](sync::oneshot::Sender<command::DeleteCharacter::Reply>& r) {
                     r.send(std::unexpected(DeleteError(DeleteError::Kind::NoReply)));
                   },
               },
               request.reply);
    return SessionEnd::other("timed out in Editing");
  }
  return SessionEnd::other("timed out in " + phase_name(phase_));
}

// The command is taken by value so that it lives in this coroutine's frame while dispatch, which
// has just a reference to it, is suspended.
asio::awaitable<Step> ClientSession::execute(ClientCommand command) { co_return co_await dispatch(command); }

asio::awaitable<Step> ClientSession::dispatch(ClientCommand& command) {
  if (!command_phase_ok(command, phase_)) {
    // A command refused for its phase is answered and the session goes on; the empty Step is not
    // an error.
    answer_not_connected(command);
    co_return std::nullopt;
  }
  co_return co_await handlers::run_command(*this, command);
}

asio::awaitable<Step> ClientSession::handle_message(const proto::frame::Frame& frame) {
  const bool short_header = frame.kind == proto::frame::FrameKind::C1 || frame.kind == proto::frame::FrameKind::C2;
  // The code counted is the first body byte for C1 and C2 and the second for the other kinds: a
  // body of 05 26 counts as 05 under C1 and as 26 under C3. A body too short for that counts as
  // code 0. Counting comes before decoding, so it does not depend on what decode makes of the
  // frame.
  const std::size_t at = short_header ? 0 : 1;
  const std::uint8_t code = frame.body.size() > at ? frame.body[at] : 0;
  shared_.in_counts[{frame.kind, code}] += 1;
  // The hex form is built only when the line goes out.
  if (shared_.config.trace_frames && logger().should_log(spdlog::level::trace))
    logger().trace("<- {} {}", proto::frame::to_string(frame.kind), proto::frame::hex(frame.body));
  co_return co_await apply_message(proto::msg::decode(frame));
}

namespace {

// The hero's own numbers; true when the message changed something.
// What a message of the hero's own numbers changed in the view.
enum class HeroChange : std::uint8_t { None, Hero, View };

HeroChange apply_hero_message(WorldState* w, proto::msg::ServerMessage& message) {
  namespace msg = proto::msg;
  // Without a world there is nothing to update, and the message goes on to the handlers as it
  // came. The setters report whether a value changed, and the two small lambdas turn that into the
  // part of the view to publish.
  if (!w) return HeroChange::None;
  const auto hero = [](bool changed) { return changed ? HeroChange::Hero : HeroChange::None; };
  const auto view = [](bool changed) { return changed ? HeroChange::View : HeroChange::None; };
  return std::visit(overloaded{
                        [&](const msg::Life& m) { return hero(hero::set_life(*w, m.value)); },
                        [&](const msg::MaxLife& m) { return hero(hero::set_max_life(*w, m.value)); },
                        [&](const msg::Mana& m) { return hero(hero::set_mana(*w, m.value)); },
                        [&](const msg::MaxMana& m) { return hero(hero::set_max_mana(*w, m.value)); },
                        [&](const msg::HeroF320& m) { return view(hero::set_gauge_percent(*w, m.value)); },
                        [&](msg::SkillList& m) { return hero(hero::set_skills(*w, std::move(m.skills))); },
                        [&](const msg::SkillAdded& m) { return hero(hero::add_skill(*w, m.skill)); },
                        [&](const msg::SkillRemoved& m) { return hero(hero::remove_skill(*w, m.skill)); },
                        [&](const msg::PartyLeft&) { return view(hero::leave_party(*w)); },
                        [](const auto&) { return HeroChange::None; },
                    },
                    message);
}

}  // namespace

// The message goes on to run_message even when it was applied here. After a SkillList its skills
// have been moved into the world, so a later handler must not read them from the message.
asio::awaitable<Step> ClientSession::apply_message(proto::msg::ServerMessage message) {
  // The hero's own numbers first; then the handlers of the message's family
  // (a message no family takes is dropped there).
  switch (apply_hero_message(world(), message)) {
    // A message that changed nothing publishes nothing, so a repeated value causes no update here.
    case HeroChange::None: break;
    case HeroChange::Hero: publish_hero(); break;
    case HeroChange::View: publish_view(); break;
  }
  co_return co_await handlers::run_message(*this, message);
}

// ---- writes --------------------------------------------------------------

asio::awaitable<Step> ClientSession::write(Bytes frame, proto::frame::Secrecy secrecy) {
  auto r = co_await proto::frame::write_frame(*writer_, frame, shared_.config.trace_frames, secrecy);
  if (!r) co_return SessionEnd::other("write: " + r.error().message());
  // Set after a successful write of any kind, so ordinary traffic pushes the keepalive back. A
  // failed write leaves it as it was and ends the session.
  last_sent_ = now();
  co_return std::nullopt;
}

// The body is a view, so its bytes must last until this coroutine has been awaited. Encoding makes
// a frame of its own before the first suspension, and write then owns that frame. An encoding
// error ends the session just as a write error does.
asio::awaitable<Step> ClientSession::send_c1(ByteView body, proto::frame::Secrecy secrecy) {
  auto f = proto::frame::encode_c1(*shared_.keys, body);
  if (!f) co_return SessionEnd::other("encoding C1: " + proto::frame::to_string(f.error()));
  co_return co_await write(std::move(*f), secrecy);
}

asio::awaitable<Step> ClientSession::send_c3(ByteView body, proto::frame::Secrecy secrecy) {
  auto f = proto::frame::encode_c3(*shared_.keys, body);
  if (!f) co_return SessionEnd::other("encoding C3: " + proto::frame::to_string(f.error()));
  co_return co_await write(std::move(*f), secrecy);
}

asio::awaitable<Step> ClientSession::send_c4(ByteView body) {
  auto f = proto::frame::encode_c4(*shared_.keys, body);
  if (!f) co_return SessionEnd::other("encoding C4: " + proto::frame::to_string(f.error()));
  co_return co_await write(std::move(*f), proto::frame::Secrecy::Open);
}

// ---- housekeeping ------------------------------------------------------------

std::uint32_t ClientSession::ping_tick() const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now() - started_at_).count();
  // Milliseconds since the session began, so 1.5 s gives 1500. The value is cut to 32 bits and
  // starts again from 0 after about 49.7 days.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

// The phases handled here must match those for which run arms the keepalive. Sending moves
// last_sent_ and with it the next deadline; a phase armed there but sent nothing here would stay
// due and fire on pass after pass.
asio::awaitable<Step> ClientSession::keepalive() {
  if (std::holds_alternative<phase::ChoosingCharacter>(phase_) || std::holds_alternative<phase::Editing>(phase_)) {
    shared_.keepalives += 1;
    logger().debug("keepalive (ping)");
    co_return co_await send_c3(wire::ping_body(ping_tick()));
  }
  if (auto* w = world()) {
    shared_.keepalives += 1;
    logger().debug("keepalive");
    // In the world the packet is a turn to the direction the hero already has.
    co_return co_await send_c1(wire::turn_body(w->dir));
  }
  co_return std::nullopt;
}

asio::awaitable<Step> ClientSession::ping() {
  logger().trace("ping");
  {
    std::lock_guard lock(shared_.ping->mutex);
    // A time already set is kept, so the measurement runs from the earliest ping still open and
    // not from the latest. The lock's scope closes before the co_await, as a mutex must not stay
    // held while the coroutine is suspended.
    if (!shared_.ping->state.sent_at) shared_.ping->state.sent_at = now();
  }
  co_return co_await send_c3(wire::ping_body(ping_tick()));
}

void ClientSession::log_status() {
  // Stays empty outside the world. When filled it begins with its own space, so the line below
  // needs none between the two parts.
  std::string world_part;
  if (const auto* w = world()) {
    world_part = fmt::format(
        " char={} lv={} hp={}/{} exp={} zen={} map={} pos=({},{}) walking={} players={} monsters={}", w->name,
        w->level, w->life, w->max_life, w->exp, w->zen, w->pos.map, w->pos.x, w->pos.y, w->walk.has_value(),
        w->players.size(), w->monsters.size());
  }
  const auto& s = shared_;
  logger().info("status state={}{} walk_packets={} swings={} chat_lines={} keepalives={} sessions={} uptime={} in=[{}]",
                phase_name(phase_), world_part, s.walk_packets, s.swings, s.chat_lines, s.keepalives, s.sessions,
                session::format_uptime(now() - s.client_started), session::format_in_counts(s.in_counts));
}

void ClientSession::expire_replies(Instant at) {
  auto* w = world();
  // Replies are pending in the world state, so outside the world there is nothing to expire.
  // Otherwise each slot gets the instant and the error that belongs to its own kind of reply.
  if (!w) return;
  w->pending.for_each([&](auto& slot, auto error) { slot.expire(at, std::move(error)); });
}

// ---- quitting --------------------------------------------------------------------

namespace {
void forward_notice(ClientShared& shared, const proto::frame::Frame& frame) {
  auto message = proto::msg::decode(frame);
  auto* notice = std::get_if<proto::msg::ServerNotice>(&message);
  // Other messages and empty texts are dropped. Kind 0 becomes a ServerLine event and any other
  // kind a ServerNotice.
  if (!notice || notice->text.empty()) return;
  if (notice->kind == 0) session::send_event(shared, event::ServerLine{std::move(notice->text)});
  else session::send_event(shared, event::ServerNotice{std::move(notice->text)});
}
}  // namespace

// Each path returns Quit, even when the packet cannot be sent or the server keeps the connection
// open. Outside the world it returns at once without sending; in the world it gives the server
// until quit_wait to close.
asio::awaitable<SessionEnd> ClientSession::quit(FrameReceiver& frames) {
  if (!world()) co_return SessionEnd::quit();
  if (auto failed = co_await send_c3(wire::quit_body())) co_return SessionEnd::quit();
  logger().info("quitting");
  if (!co_await closed_by_server(frames, now() + quit_wait))
    logger().debug("the server did not close the connection; leaving anyway");
  co_return SessionEnd::quit();
}

asio::awaitable<bool> ClientSession::closed_by_server(FrameReceiver& frames, Instant deadline) {
  using namespace asio::experimental::awaitable_operators;
  for (;;) {
    // Queued items are taken before the deadline is looked at, so notices that have already
    // arrived are still forwarded. An item that holds an error counts as closed, whatever the
    // error.
    if (auto item = frames.try_receive()) {
      if (!*item) co_return true;
      // Only notices still reach the application while quitting.
      forward_notice(shared_, **item);
      continue;
    }
    if (frames.ended()) co_return true;
    if (now() >= deadline) co_return false;
    // Ends when either side is done; the next pass finds out which by polling again.
    co_await (frames.ready() || shared_.clock->sleep_until(deadline));
  }
}

// ---- the loop ------------------------------------------------------------------

asio::awaitable<SessionEnd> ClientSession::run(FrameReceiver& frames, CommandReceiver& commands) {
  using namespace asio::experimental::awaitable_operators;
  const auto& cfg = shared_.config;
  // A setting of 0 turns the timer off through the flag below; the lower bound of 1 keeps the
  // period positive all the same.
  const Duration status_every = seconds(std::max<std::uint64_t>(cfg.status_secs, 1));
  const bool status_on = cfg.status_secs != 0;
  const Duration ping_every = seconds(std::max<std::uint64_t>(cfg.ping_secs, 1));
  const bool ping_on = cfg.ping_secs != 0;
  const Instant start = now();
  Instant status_due = start + status_every;
  // The first ping is due as soon as a housekeeping phase is reached, while the first status line
  // waits a full period.
  Instant ping_due = start;
  int frame_streak = 0;

  // The order is the priority. When several deadlines have passed, the one listed first is served,
  // not the oldest: a phase deadline 1 ms past goes before a walk step 5 ms past.
  enum Timer : std::size_t { PhaseT, WalkT, SwingT, ReplyT, BuildT, DrinkT, KeepaliveT, PingT, StatusT, TimerCount };

  for (;;) {
    const Instant t = now();
    // Built anew on each pass from the current state, so a handler moves or cancels a timer just
    // by changing the field behind it. A handler that leaves a passed deadline in place will see
    // it fire again.
    std::array<std::optional<Instant>, TimerCount> due{};
    due[PhaseT] = phase_deadline_;
    if (auto* w = world()) {
      if (w->walk && w->walk->next_at) due[WalkT] = w->walk->next_at;
      if (w->queued_swing && w->queued_swing->due) due[SwingT] = w->queued_swing->due;
      due[ReplyT] = w->next_reply_deadline();
      due[DrinkT] = w->drink_until;
    }
    due[BuildT] = build_waiters_.next_deadline();
    const bool housekeeping = std::holds_alternative<phase::ChoosingCharacter>(phase_) ||
                              std::holds_alternative<phase::Editing>(phase_) ||
                              std::holds_alternative<phase::InWorld>(phase_);
    if (housekeeping) due[KeepaliveT] = last_sent_ + keepalive_after;
    if (housekeeping && ping_on) due[PingT] = ping_due;
    if (status_on) due[StatusT] = status_due;

    std::optional<std::size_t> fired;
    for (std::size_t i = 0; i < TimerCount; ++i) {
      if (due[i] && *due[i] <= t) {
        fired = i;
        break;
      }
    }

    // 1. Commands.
    if (auto command = commands.try_receive()) {
      frame_streak = 0;
      // Quit is taken here, before execute, because it needs the frame queue to wait for the
      // server to close.
      if (std::holds_alternative<command::Quit>(*command)) co_return co_await quit(frames);
      if (auto end = co_await execute(std::move(*command))) co_return std::move(*end);
      // Starting over after each command means that queued commands run before further frames and
      // timers.
      continue;
    }
    // Reached when no command is queued. A command channel that has ended is treated as a quit.
    if (commands.ended()) co_return co_await quit(frames);

    // 2. Frames, unless a long run of them keeps a due deadline waiting.
    if (!(fired && frame_streak >= frames_before_timers)) {
      if (auto item = frames.try_receive()) {
        ++frame_streak;
        if (!*item) {
          const auto& error = item->error();
          // An end of file is reported as a closed connection; other errors keep their own text.
          if (error.kind == proto::frame::FrameError::Kind::Io && error.io == asio::error::eof)
            co_return SessionEnd::other("connection closed");
          co_return SessionEnd::other("read: " + proto::frame::to_string(error));
        }
        if (auto end = co_await handle_message(**item)) co_return std::move(*end);
        // Runs after each handled frame, since that frame may have changed what is to be asked
        // for; its end counts like a handler's.
        if (auto end = co_await request_pet_info()) co_return std::move(*end);
        continue;
      }
      if (frames.ended()) co_return SessionEnd::other("connection closed");
    }
    // Reached when the frame queue is empty or a due timer has its turn, so the next run of frames
    // counts from 0.
    frame_streak = 0;

    // 3 to 10. The deadlines, in their order.
    if (fired) {
      // One timer is served per pass. The loop then looks at commands and frames again before the
      // next timer, even if several are due.
      switch (*fired) {
        case PhaseT:
          co_return phase_timed_out();
        case WalkT:
          if (auto end = co_await handlers::run_world_timer(*this, handlers::WorldTimer::Walk))
            co_return std::move(*end);
          break;
        case SwingT:
          if (auto end = co_await handlers::run_world_timer(*this, handlers::WorldTimer::Swing))
            co_return std::move(*end);
          break;
        case ReplyT:
          expire_replies(t);
          break;
        case BuildT:
          build_waiters_.expire(t);
          break;
        case DrinkT:
          // Without the reset the passed deadline would be picked again on the next pass.
          if (auto* w = world()) w->drink_until.reset();
          publish_view();
          break;
        case KeepaliveT:
          if (auto end = co_await keepalive()) co_return std::move(*end);
          break;
        case PingT:
          if (auto end = co_await ping()) co_return std::move(*end);
          // Counted from the time of sending, so a late ping shifts the later ones and missed ones
          // are not made up.
          ping_due = now() + ping_every;
          break;
        case StatusT:
          log_status();
          // Counted from the planned time, so the lines keep their rhythm: with a period of 60 s,
          // a line due at 60 and written at 61 is followed by one due at 120.
          status_due += status_every;
          break;
        default:
          break;
      }
      continue;
    }

    // Nothing ready: wait for the first source.
    Instant wake = t + seconds(3600);
    for (const auto& d : due)
      if (d && *d < wake) wake = *d;
    // The result of the wait is not used: whichever source woke the loop, the next pass polls them
    // in the fixed order.
    co_await (commands.ready() || frames.ready() || shared_.clock->sleep_until(wake));
  }
}

}  // namespace zarn_client::client
