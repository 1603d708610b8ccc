#pragma once

// The narrow views of the session the handler families get instead of the
// whole ClientSession: references to what a family reads and what it may
// change, made by the dispatcher (Contexts, a friend of the session) for
// each command or message. A family whose overloads still take the session
// gets the session; the rest see only their context.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include <asio/awaitable.hpp>

#include <zarn_client/bytes.hpp>
#include <zarn_client/client/clock.hpp>
#include <zarn_client/client/config.hpp>
#include <zarn_client/client/handle_types.hpp>

#include "client/session.hpp"

namespace zarn_client::client::handlers {

// The session's frame writes, and nothing else of it; a failed write is the
// session's end.
class Outbox {
 public:
  explicit Outbox(ClientSession& session) : session_(session) {}
  asio::awaitable<Step> c1(ByteView body, proto::frame::Secrecy secrecy = proto::frame::Secrecy::Open) const {
    return session_.send_c1(body, secrecy);
  }
  asio::awaitable<Step> c3(ByteView body) const { return session_.send_c3(body); }
  asio::awaitable<Step> c4(ByteView body) const { return session_.send_c4(body); }
  // A ping, recorded so its echo can be timed.
  asio::awaitable<Step> ping() const { return session_.ping(); }

 private:
  ClientSession& session_;
};

// The session's view publications, and nothing else of it.
class Publisher {
 public:
  explicit Publisher(ClientSession& session) : session_(session) {}
  void view() const { session_.publish_view(); }
  void hero() const { session_.publish_hero(); }
  void objects(std::span<const std::uint16_t> ids) const { session_.publish_objects(ids); }
  void object(std::uint16_t id) const { session_.publish_object(id); }

 private:
  ClientSession& session_;
};

// The session's phase changes, and nothing else of it: each restarts the
// phase's deadline and publishes the view.
class PhaseSetter {
 public:
  explicit PhaseSetter(ClientSession& session) : session_(session) {}
  void set(Phase next) const { session_.set_phase(std::move(next)); }
  void choose_then_edit(phase::CharacterRequest request) const { session_.choose_then_edit(std::move(request)); }

 private:
  ClientSession& session_;
};

// The character commands, leaving the world, chat lines and whispers
// (characters.cpp) and the entry request: the phase they check and change,
// the picked character and the chat count they keep, the configuration's
// ping setting, the writes.
struct CharacterContext {
  const Phase& phase;
  PhaseSetter phases;
  std::optional<std::string>& picked_character;
  std::uint64_t& chat_lines;
  const ClientConfig& config;
  Outbox out;

  // The phase's world, read afresh: a phase change drops it.
  const WorldState* world() const {
    const auto* in = std::get_if<phase::InWorld>(&phase);
    return in ? in->world.get() : nullptr;
  }
};

// The build channel (build_channel.cpp): the phase, since nobody is there
// to ask before the login; the waiters it adds and answers; the clock that
// starts their waits; the writes.
struct BuildChannelContext {
  const Phase& phase;
  BuildWaiters& waiters;
  const Clock& clock;
  Outbox out;
};

// Gates and the teleport skill (gates.cpp): the world with its reply
// slots, the terrain grids that judge the teleport's tile, the clock, the
// writes.
struct GateContext {
  WorldState* world;  // none outside the world
  SharedTerrain& terrain;
  const Clock& clock;
  Outbox out;
};

// Notices, chat, whispers, the ping echo and the server's commands
// (notices.cpp): they read the configuration's kick pause, keep the last
// notice of the character editing phase, answer the speak slot of the
// world, record the ping and send events. The ping tick is the session's
// when the message came.
struct NoticeContext {
  Phase& phase;
  WorldState* world;  // none outside the world
  const ClientConfig& config;
  EventSender& events;
  PingRecord& ping;
  const Clock& clock;
  std::uint32_t ping_tick;
};

// Friends and letters (letters.cpp): the world with its lists and reply
// slots, the view they publish, the events, the clock, the writes.
struct LetterContext {
  WorldState* world;  // none outside the world
  Publisher publish;
  EventSender& events;
  const Clock& clock;
  Outbox out;
};

// Items, NPC windows, the shop, the warehouse and trade (item_moves.cpp,
// item_use.cpp, npc.cpp, trade.cpp): the world with its lists, boxes and
// reply slots, the view they publish, the events, the item table of the
// configuration, the clock, the writes.
struct ItemContext {
  WorldState* world;  // none outside the world
  Publisher publish;
  EventSender& events;
  const ClientConfig& config;
  const Clock& clock;
  Outbox out;
};

// Party, guild and the event runs (party_guild.cpp, event_runs.cpp): the
// world with its party, guild and run records, the hero's object id, the
// view they publish, the events, the terrain grids whose tile attributes a
// fortress state changes, the clock, the writes.
struct SocialContext {
  WorldState* world;  // none outside the world
  std::uint16_t oid;
  Publisher publish;
  EventSender& events;
  const std::shared_ptr<SharedTerrain>& terrain;
  const Clock& clock;
  Outbox out;
};

// The hero's numbers and the support skills (numbers.cpp, support.cpp):
// the world, the hero's object id, the view they publish, the events, the
// clock, the writes.
struct HeroContext {
  WorldState* world;  // none outside the world
  std::uint16_t oid;
  Publisher publish;
  EventSender& events;
  const Clock& clock;
  Outbox out;
};

// The server's moves of the hero, terrain changes and gauges
// (relocate.cpp): the world they reset, the last place and the relocation
// count they keep, the terrain grids, the view they publish, the events.
struct RelocateContext {
  WorldState* world;  // none outside the world
  std::optional<LastSeen>& last_seen;
  std::uint64_t& relocations;
  SharedTerrain& terrain;
  Publisher publish;
  EventSender& events;
};

struct Contexts {
  static RelocateContext relocations(ClientSession& s) {
    return {s.world(), s.shared_.last_seen, s.shared_.relocations, *s.shared_.terrain, Publisher(s), s.shared_.events};
  }
  static CharacterContext characters(ClientSession& s) {
    return {s.phase_, PhaseSetter(s), s.shared_.picked_character, s.shared_.chat_lines, s.shared_.config, Outbox(s)};
  }
  static BuildChannelContext build_channel(ClientSession& s) {
    return {s.phase_, s.build_waiters_, *s.shared_.clock, Outbox(s)};
  }
  static GateContext gates(ClientSession& s) { return {s.world(), *s.shared_.terrain, *s.shared_.clock, Outbox(s)}; }
  static LetterContext letters(ClientSession& s) {
    return {s.world(), Publisher(s), s.shared_.events, *s.shared_.clock, Outbox(s)};
  }
  static ItemContext items(ClientSession& s) {
    return {s.world(), Publisher(s), s.shared_.events, s.shared_.config, *s.shared_.clock, Outbox(s)};
  }
  static SocialContext social(ClientSession& s) {
    return {s.world(), s.oid(), Publisher(s), s.shared_.events, s.shared_.terrain, *s.shared_.clock, Outbox(s)};
  }
  static HeroContext hero(ClientSession& s) {
    return {s.world(), s.oid(), Publisher(s), s.shared_.events, *s.shared_.clock, Outbox(s)};
  }
  static NoticeContext notices(ClientSession& s) {
    return {s.phase_, s.world(), s.shared_.config, s.shared_.events, *s.shared_.ping, *s.shared_.clock, s.ping_tick()};
  }
};

}  // namespace zarn_client::client::handlers
