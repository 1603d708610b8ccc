#pragma once

// The narrow views of the session the handler families get instead of the
// whole ClientSession: references to what a family reads and what it may
// change, made by the dispatcher (Contexts, a friend of the session) for
// each command or message. No family sees the session itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <asio/awaitable.hpp>

#include <zarn_client/bytes.hpp>
#include <zarn_client/values/clock.hpp>
#include <zarn_client/proto/config.hpp>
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
  asio::awaitable<Step> c3(ByteView body, proto::frame::Secrecy secrecy = proto::frame::Secrecy::Open) const {
    return session_.send_c3(body, secrecy);
  }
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
  // The hero as the view would show it now; only in the world.
  HeroState hero_state() const;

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

// The hero's object id, which the greeting gives; a change makes the next
// publication whole, since the published hero carries the old id.
class HeroIdSetter {
 public:
  explicit HeroIdSetter(ClientSession& session) : session_(session) {}
  void set(std::uint16_t id) const { session_.set_oid(id); }

 private:
  ClientSession& session_;
};

// The way into the world and back to the character list (login.cpp): the
// phase it reads and replaces; the hero's id the greeting gives; the
// account, the cipher keys of the login body and the character picked or
// configured; the generator that names a created character; the entry's
// counters and the last place; the terrain grids of a relocation by a
// repeated entry; the view, the events, the clock, the writes.
struct LoginContext {
  Phase& phase;
  PhaseSetter phases;
  HeroIdSetter hero_id;
  const ClientConfig& config;
  const zarndec::CipherKeys& keys;
  std::optional<std::string>& picked_character;  // forgotten when gone from the list
  std::mt19937_64& rng;
  std::uint32_t& enter_timeouts;
  std::optional<Instant>& entered_at;
  std::optional<LastSeen>& last_seen;
  std::uint64_t& relocations;
  SharedTerrain& terrain;
  Publisher publish;
  EventSender& events;
  const Clock& clock;
  Outbox out;

  // The phase's world, read afresh: a phase change drops it.
  WorldState* world() const {
    auto* in = std::get_if<phase::InWorld>(&phase);
    return in ? in->world.get() : nullptr;
  }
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
// reply slots, the view they publish, the events, the client's item table
// (the one ClientShared holds), the clock, the writes.
struct ItemContext {
  WorldState* world;  // none outside the world
  Publisher publish;
  EventSender& events;
  const items::ItemAttrTable& item_attrs;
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

// Walking, the stop and the poses (walk.cpp): the world with its walk, the
// terrain grids of the path test, the hold that refuses a walk, the
// configuration's step times and pauses, the generator of the pauses, the
// last place and the walk count it keeps, the view, the clock, the writes.
struct WalkContext {
  WorldState* world;  // none outside the world
  SharedTerrain& terrain;
  HoldLock& hold;
  const ClientConfig& config;
  std::mt19937_64& rng;
  std::optional<LastSeen>& last_seen;
  std::uint64_t& walk_packets;
  Publisher publish;
  const Clock& clock;
  Outbox out;
};

// Casting, attacking, the charge and the server's area casts for the hero
// (combat.cpp): the phase's world, read afresh after each write; the hero's
// id; the configuration's swing time and item flags; the swing count it
// keeps; the view, the events, the clock, the writes.
struct CombatContext {
  const Phase& phase;
  std::uint16_t oid;
  const ClientConfig& config;
  std::uint64_t& swings;
  Publisher publish;
  EventSender& events;
  const Clock& clock;
  Outbox out;

  WorldState* world() const {
    const auto* in = std::get_if<phase::InWorld>(&phase);
    return in ? in->world.get() : nullptr;
  }
};

// The players, monsters, summons and ground drops in view (view_updates.cpp):
// the world they change, the hero's id, the client's monster and item
// tables (the ones ClientShared holds), the view, the events, the clock of
// the last attacker. They send nothing.
struct ViewContext {
  WorldState* world;  // none outside the world
  std::uint16_t oid;
  const monsters::MonsterTable* monsters;
  const items::ItemAttrTable* item_attrs;
  Publisher publish;
  EventSender& events;
  const Clock& clock;
};

// Makes each kind of context from the session's parts, chosen by the tag.
struct Contexts {
  static LoginContext make(ClientSession& s, std::type_identity<LoginContext>) {
    auto& sh = s.shared_;
    return {s.phase_,     PhaseSetter(s),  HeroIdSetter(s), sh.config,   *sh.keys,       sh.picked_character,
            s.rng_,       sh.enter_timeouts, sh.entered_at, sh.last_seen, sh.relocations, *sh.terrain,
            Publisher(s), sh.events,       *sh.clock,       Outbox(s)};
  }
  static WalkContext make(ClientSession& s, std::type_identity<WalkContext>) {
    auto& sh = s.shared_;
    return {s.world(), *sh.terrain, *sh.hold,   sh.config, s.rng_, sh.last_seen, sh.walk_packets, Publisher(s),
            *sh.clock, Outbox(s)};
  }
  static CombatContext make(ClientSession& s, std::type_identity<CombatContext>) {
    auto& sh = s.shared_;
    return {s.phase_, s.oid_, sh.config, sh.swings, Publisher(s), sh.events, *sh.clock, Outbox(s)};
  }
  static ViewContext make(ClientSession& s, std::type_identity<ViewContext>) {
    auto& sh = s.shared_;
    return {s.world(), s.oid_, sh.monsters.get(), sh.item_attrs.get(), Publisher(s), sh.events, *sh.clock};
  }
  static RelocateContext make(ClientSession& s, std::type_identity<RelocateContext>) {
    return {s.world(), s.shared_.last_seen, s.shared_.relocations, *s.shared_.terrain, Publisher(s), s.shared_.events};
  }
  static CharacterContext make(ClientSession& s, std::type_identity<CharacterContext>) {
    return {s.phase_, PhaseSetter(s), s.shared_.picked_character, s.shared_.chat_lines, s.shared_.config, Outbox(s)};
  }
  static BuildChannelContext make(ClientSession& s, std::type_identity<BuildChannelContext>) {
    return {s.phase_, s.build_waiters_, *s.shared_.clock, Outbox(s)};
  }
  static GateContext make(ClientSession& s, std::type_identity<GateContext>) { return {s.world(), *s.shared_.terrain, *s.shared_.clock, Outbox(s)}; }
  static LetterContext make(ClientSession& s, std::type_identity<LetterContext>) {
    return {s.world(), Publisher(s), s.shared_.events, *s.shared_.clock, Outbox(s)};
  }
  static ItemContext make(ClientSession& s, std::type_identity<ItemContext>) {
    return {s.world(), Publisher(s), s.shared_.events, *s.shared_.item_attrs, *s.shared_.clock, Outbox(s)};
  }
  static SocialContext make(ClientSession& s, std::type_identity<SocialContext>) {
    return {s.world(), s.oid(), Publisher(s), s.shared_.events, s.shared_.terrain, *s.shared_.clock, Outbox(s)};
  }
  static HeroContext make(ClientSession& s, std::type_identity<HeroContext>) {
    return {s.world(), s.oid(), Publisher(s), s.shared_.events, *s.shared_.clock, Outbox(s)};
  }
  static NoticeContext make(ClientSession& s, std::type_identity<NoticeContext>) {
    return {s.phase_, s.world(), s.shared_.config, s.shared_.events, *s.shared_.ping, *s.shared_.clock, s.ping_tick()};
  }
};

inline HeroState Publisher::hero_state() const {
  return build_hero(session_.shared_, session_.oid_, *session_.world(), session_.now());
}

}  // namespace zarn_client::client::handlers
