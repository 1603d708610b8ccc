#pragma once

// One connection to the game server: its phases with their deadlines, the
// session loop that serves commands, received frames and timers one at a
// time in a fixed order, keepalives, pings, the status line, the quit
// sequence, and the record every session of one client shares.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <asio/awaitable.hpp>

#include <zarn_client/values/clock.hpp>
#include <zarn_client/client/command.hpp>
#include <zarn_client/proto/config.hpp>
#include <zarn_client/client/events.hpp>
#include <zarn_client/client/handle_types.hpp>
#include <zarn_client/client/view.hpp>
#include <zarn_client/data/items.hpp>
#include <zarn_client/data/monsters.hpp>
#include <zarn_client/net/stream.hpp>
#include <zarn_client/net/frame.hpp>
#include <zarn_client/sync/broadcast.hpp>
#include <zarn_client/sync/channel.hpp>
#include <zarn_client/sync/latest.hpp>
#include <zarn_client/data/terrain.hpp>
#include <zarn_client/zarndec/keys.hpp>

#include "client/shared_terrain.hpp"
#include "client/world.hpp"

namespace zarn_client::client {

using std::chrono::seconds;

// Why a session ended.
struct SessionEnd {
  enum class Kind : std::uint8_t { GiveUp, Retry, Quit };
  Kind kind = Kind::Quit;
  std::string reason;
  EndReason end_kind = EndReason::Other;
  Duration after{};  // Retry: the least wait before the next connect

  static SessionEnd give_up(std::string reason, EndReason kind) { return {Kind::GiveUp, std::move(reason), kind, {}}; }
  static SessionEnd retry(std::string reason, EndReason kind, Duration after = {}) {
    return {Kind::Retry, std::move(reason), kind, after};
  }
  static SessionEnd quit() { return {}; }
  // Retry with kind Other and no least wait.
  static SessionEnd other(std::string reason) { return retry(std::move(reason), EndReason::Other); }
  friend bool operator==(const SessionEnd&, const SessionEnd&) = default;
};
std::string debug_form(const SessionEnd& e);

// What an awaited action gives the loop: nothing to go on, or the end.
using Step = std::optional<SessionEnd>;

// ---- phases ------------------------------------------------------------

namespace phase {
struct AwaitGreeting {};
struct AwaitAuth {};
struct AwaitCharList {
  std::optional<std::string> created;  // a character the automatic start just made
};
struct ChoosingCharacter {
  std::vector<CharacterEntry> characters;
};
// The create or delete command waiting for the server's verdict.
struct CharacterRequest {
  std::optional<std::string> deleting;  // none while a creation is pending
  CharacterClass create_class = CharacterClass::Dw;
  std::variant<sync::oneshot::Sender<command::CreateCharacter::Reply>,
               sync::oneshot::Sender<command::DeleteCharacter::Reply>>
      reply;
};
struct Editing {
  std::vector<CharacterEntry> characters;
  CharacterRequest request;
  std::optional<std::string> last_notice;
};
struct AwaitCreate {
  std::string name;
};
struct AwaitEnter {
  std::string name;
  std::uint16_t level = 0;
  std::uint8_t class_byte = 0;
};
struct InWorld {
  std::unique_ptr<WorldState> world;
};
struct Leaving {};
}  // namespace phase

using Phase = std::variant<phase::AwaitGreeting, phase::AwaitAuth, phase::AwaitCharList, phase::ChoosingCharacter,
                           phase::Editing, phase::AwaitCreate, phase::AwaitEnter, phase::InWorld, phase::Leaving>;

// "AwaitGreeting", "InWorld", ...
std::string phase_name(const Phase& p);
// How long the phase may last; nothing for ChoosingCharacter and InWorld.
std::optional<Duration> phase_deadline(const Phase& p);

// ---- what all sessions of one client share ------------------------------

struct LastSeen {
  std::string name;
  Pos pos;
};

using InCounts = std::map<std::pair<proto::frame::FrameKind, std::uint8_t>, std::uint64_t>;

struct ClientShared {
  ClientShared(ClientConfig config, std::shared_ptr<Clock> clock, std::shared_ptr<ViewCell> view,
               EventSender events);

  ClientConfig config;
  std::shared_ptr<Clock> clock;
  std::optional<LastSeen> last_seen;
  std::optional<std::string> picked_character;
  InCounts in_counts;
  std::uint64_t sessions = 0;
  std::uint64_t walk_packets = 0;
  std::uint64_t chat_lines = 0;
  std::uint64_t swings = 0;
  std::uint64_t keepalives = 0;
  std::uint64_t relocations = 0;
  Instant client_started;
  std::optional<Instant> entered_at;
  std::shared_ptr<const zarndec::CipherKeys> keys;
  std::shared_ptr<SharedTerrain> terrain;
  std::shared_ptr<const monsters::MonsterTable> monsters;
  std::shared_ptr<const items::ItemAttrTable> item_attrs;
  std::shared_ptr<HoldLock> hold;
  std::shared_ptr<PingRecord> ping;
  std::shared_ptr<ViewCell> view;
  EventSender events;
  std::uint32_t enter_timeouts = 0;

};

namespace session {
// Publishes a view that carries only this status.
void publish_status(ClientShared& shared, ConnectionStatus status);
// Broadcasts the event; dropped when nobody listens.
void send_event(ClientShared& shared, ClientEvent event);
// The five largest receive counters: "C3:F1=9 C1:0D=4 C1:F3=4".
std::string format_in_counts(const InCounts& counts);
// Whole seconds as "{}h{:02}m{:02}s".
std::string format_uptime(Duration d);
// The skill list as "[05, 0C, 28]".
std::string format_skills(const std::vector<std::uint8_t>& skills);
}  // namespace session

// ---- the hero's own numbers ----------------------------------------------

// Each gives true when it changed something (and the view is to be published).
namespace hero {
bool set_life(WorldState& w, std::uint16_t v);
bool set_max_life(WorldState& w, std::uint16_t v);
bool set_mana(WorldState& w, std::uint16_t v);
bool set_max_mana(WorldState& w, std::uint16_t v);
bool set_gauge_percent(WorldState& w, std::uint8_t raw);  // 0: none; capped at 100
bool set_skills(WorldState& w, std::vector<std::uint8_t> skills);
bool add_skill(WorldState& w, std::uint8_t skill);
bool remove_skill(WorldState& w, std::uint8_t skill);
bool leave_party(WorldState& w);
}  // namespace hero

HeroState build_hero(const ClientShared& shared, std::uint16_t object_id, const WorldState& world, Instant now);
// The same into a HeroState already there, reusing what its texts and lists hold.
void fill_hero(HeroState& h, const ClientShared& shared, std::uint16_t object_id, const WorldState& world,
               Instant now);

// ---- the session ------------------------------------------------------------

inline constexpr Duration keepalive_after = seconds(20);
inline constexpr Duration quit_wait = seconds(5);
// After this many frames in a row, a due deadline goes before the next frame,
// so a peer that floods frames cannot hold the deadlines and keepalives back.
inline constexpr int frames_before_timers = 16;
// How long a build-channel request waits for the server before it is
// answered "no answer"; without it a lost answer would hold its task for the
// life of the session.
inline constexpr Duration build_answer_wait = seconds(10);

using FrameReceiver = sync::Receiver<proto::frame::FrameResult>;
using CommandReceiver = sync::Receiver<ClientCommand>;

struct BuildFetch {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  sync::oneshot::Sender<command::RequestBuildPart::Reply> reply;
  Instant deadline{};  // set when the session takes the request
};

struct BuildQuery {
  sync::oneshot::Sender<command::QueryBuild::Reply> reply;
  Instant deadline{};
};

// The build channel's waiters, which outlive the phases: each waits
// build_answer_wait from when it was taken. A new query drops the one
// waiting; a new fetch first sweeps out the fetches whose waiter went away.
class BuildWaiters {
 public:
  void set_query(sync::oneshot::Sender<command::QueryBuild::Reply> reply, Instant now);
  void add_fetch(BuildFetch fetch, Instant now);
  // False when nobody waits for it.
  bool answer_query(proto::msg::BuildAnswer answer);
  bool answer_part(std::uint32_t first, std::uint32_t second, command::RequestBuildPart::Reply reply);
  // The earliest deadline of the waiters.
  std::optional<Instant> next_deadline() const;
  // Answers every waiter whose deadline has passed with "no answer".
  void expire(Instant now);

  const std::vector<BuildFetch>& fetches() const { return fetches_; }
  bool has_query() const { return query_.has_value(); }

 private:
  std::optional<BuildQuery> query_;
  std::vector<BuildFetch> fetches_;
};

namespace handlers {
struct Contexts;
class Outbox;
class Publisher;
class PhaseSetter;
class HeroIdSetter;
}  // namespace handlers

class ClientSession {
 public:
  ClientSession(ClientShared& shared, std::unique_ptr<net::WriteStream> writer, std::uint64_t seed);

  // The session loop, until the session ends.
  asio::awaitable<SessionEnd> run(FrameReceiver& frames, CommandReceiver& commands);

  // The one way the phase changes: restarts its deadline, logs it, drops the
  // old phase with all it carries and publishes the view.
  void set_phase(Phase next);
  // Moves the character list into Editing with the pending request.
  void choose_then_edit(phase::CharacterRequest request);
  SessionEnd phase_timed_out();

  // One command, run to the end of its last write.
  asio::awaitable<Step> execute(ClientCommand command);
  // One received frame: counted, decoded and applied.
  asio::awaitable<Step> handle_message(const proto::frame::Frame& frame);
  // One decoded message; publishes the view once when it changed something.
  asio::awaitable<Step> apply_message(proto::msg::ServerMessage message);

  asio::awaitable<Step> keepalive();
  asio::awaitable<Step> ping();
  void log_status();
  std::uint32_t ping_tick() const;

  asio::awaitable<SessionEnd> quit(FrameReceiver& frames);
  // Forwards the notices still arriving until the server closes the
  // connection (true) or the deadline passes first (false).
  asio::awaitable<bool> closed_by_server(FrameReceiver& frames, Instant deadline);

  // Asks the server for the levels of pet and raven items that came into the
  // inventory or the warehouse list; forgets those that went.
  asio::awaitable<Step> request_pet_info();

  // Answers every expired reply slot with its family's NoReply; only in the world.
  void expire_replies(Instant now);
  // Builds the whole view afresh from the session and publishes it.
  void publish_view();
  WorldView build_view() const;
  // The build channel's waiters; in every phase.
  const BuildWaiters& build_waiters() const { return build_waiters_; }

  const Phase& phase() const { return phase_; }
  WorldState* world();
  const WorldState* world() const;
  std::optional<Instant> deadline() const { return phase_deadline_; }
  Instant last_sent() const { return last_sent_; }
  std::uint16_t oid() const { return oid_; }
  void set_oid(std::uint16_t oid) {
    oid_ = oid;
    view_version_.reset();  // the published hero carries the old id
  }

 private:
  // The handlers reach the session only through their contexts
  // (handlers/contexts.hpp), which are made from its parts.
  friend struct handlers::Contexts;
  friend class handlers::Outbox;
  friend class handlers::Publisher;
  friend class handlers::PhaseSetter;
  friend class handlers::HeroIdSetter;

  // Publishes a change confined to the hero, or to the entries of these
  // object ids among the players and monsters (changed, added or gone), by
  // editing the published view in place: one new version, equal to what
  // publish_view would build, without copying the rest of the view. When
  // the published view is not this session's latest in the world, they
  // publish the whole view instead.
  void publish_hero();
  void publish_objects(std::span<const std::uint16_t> ids);
  void publish_object(std::uint16_t id) { publish_objects(std::span(&id, 1)); }

  // Frame writes; a failure is the session's end.
  asio::awaitable<Step> send_c1(ByteView body, proto::frame::Secrecy secrecy = proto::frame::Secrecy::Open);
  asio::awaitable<Step> send_c3(ByteView body, proto::frame::Secrecy secrecy = proto::frame::Secrecy::Open);
  asio::awaitable<Step> send_c4(ByteView body);

  asio::awaitable<Step> write(Bytes frame, proto::frame::Secrecy secrecy);
  asio::awaitable<Step> dispatch(ClientCommand& command);
  Instant now() const { return shared_.clock->now(); }
  // Runs `edit(world, view)` on the published view if it is still the one
  // this session last published in the world; else publishes it whole.
  template <class Edit>
  void edit_view(Edit edit);

  ClientShared& shared_;
  Phase phase_;
  std::optional<Instant> phase_deadline_;
  Instant last_sent_;
  Instant started_at_;
  std::unique_ptr<net::WriteStream> writer_;
  std::mt19937_64 rng_;
  BuildWaiters build_waiters_;
  std::uint16_t oid_ = 0;
  // The version of the view this session last published while in the world.
  std::optional<std::uint64_t> view_version_;
};

// The phase check every command runs first: the character commands need the
// character list; the window closers, the stop and the build channel run
// anywhere (their handlers look at the phase); the rest need the world.
bool command_phase_ok(const ClientCommand& command, const Phase& phase);

}  // namespace zarn_client::client
