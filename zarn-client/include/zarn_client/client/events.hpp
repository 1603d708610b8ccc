/*
 * Defines the events as plain value types, then folds them into one variant-based class that can
 * be copied, moved, compared and printed. A single macro list fixes the order of the kinds, and
 * both the variant and each kind's index follow from it. An event is made either from a kind's own
 * value or from its index plus that kind's fields; readers then tell kinds apart by index or type.
 * The two std specializations must come before the count check, which asks for the size through
 * the wrapper class.
 */
#pragma once

// What happened between two views: the events the runner and the session
// broadcast to every subscription, in sending order.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <zarn_client/client/view.hpp>
#include <zarn_client/proto/msg/server_message.hpp>
#include <zarn_client/types.hpp>
#include <zarn_client/variant_of.hpp>

namespace zarn_client::client {

namespace event {

// The defaulted comparison here, as in the structs below, compares the fields one by one in
// declaration order, so a field added later joins equality by itself.
struct Relocated { std::uint64_t relocations = 0; Pos pos; std::uint8_t kind = 0; friend bool operator==(const Relocated&, const Relocated&) = default; };
// An event built from the reason alone is classed as EndReason::Other, so set kind wherever the
// cause is known.
struct SessionEnded { std::string reason; EndReason kind = EndReason::Other; friend bool operator==(const SessionEnded&, const SessionEnded&) = default; };
struct ServerNotice { std::string text; friend bool operator==(const ServerNotice&, const ServerNotice&) = default; };
// Same shape as ServerNotice but a type of its own; the type is what keeps the two apart in the
// variant.
struct ServerLine { std::string text; friend bool operator==(const ServerLine&, const ServerLine&) = default; };
struct BottomNotice { std::string text; std::uint16_t value = 0; std::uint8_t a = 0; std::uint8_t b = 0; friend bool operator==(const BottomNotice&, const BottomNotice&) = default; };
struct Chat { std::string name; std::string text; friend bool operator==(const Chat&, const Chat&) = default; };
struct Whisper { std::string name; std::string text; friend bool operator==(const Whisper&, const Whisper&) = default; };
// Positional initialization follows field order: HitDealt{1, 2, 300, 40} gives id 300 and damage
// 40. The fields are all integers, so swapping two of them can still compile.
struct HitDealt { std::uint8_t a = 0; std::uint8_t b = 0; std::uint16_t id = 0; std::uint16_t damage = 0; friend bool operator==(const HitDealt&, const HitDealt&) = default; };
// The order differs from HitDealt: the attacker's two fields come before a and b. attacker_known
// is a 16-bit number, not a bool, so 1 and 2 compare unequal, and attacker takes part in equality
// whatever attacker_known holds.
struct HitTaken { std::uint16_t attacker_known = 0; std::uint16_t attacker = 0; std::uint8_t a = 0; std::uint8_t b = 0; std::uint16_t damage = 0; friend bool operator==(const HitTaken&, const HitTaken&) = default; };
// amount holds at most 65535; assigning 70000 to it would wrap to 4464.
struct ExpGained { std::uint16_t id = 0; std::uint16_t amount = 0; friend bool operator==(const ExpGained&, const ExpGained&) = default; };
// Carries no id, unlike PlayerLevelUp, which carries nothing else.
struct LevelUp { std::uint16_t level = 0; std::uint16_t points = 0; friend bool operator==(const LevelUp&, const LevelUp&) = default; };
struct PlayerLevelUp { std::uint16_t id = 0; friend bool operator==(const PlayerLevelUp&, const PlayerLevelUp&) = default; };
// With no fields, the kind itself is the whole message, and two of these always compare equal.
struct HeroDied { friend bool operator==(const HeroDied&, const HeroDied&) = default; };
// target is declared before monster, so a positional initializer names the one attacked first.
struct MonsterAttacked { std::uint16_t how = 0; std::uint16_t target = 0; std::uint8_t detail = 0; std::uint16_t monster = 0; std::uint16_t monster_class = 0; friend bool operator==(const MonsterAttacked&, const MonsterAttacked&) = default; };
struct AttackSent { std::uint16_t target = 0; friend bool operator==(const AttackSent&, const AttackSent&) = default; };
struct PlayerAttacked { std::uint16_t id = 0; std::uint8_t direction = 0; friend bool operator==(const PlayerAttacked&, const PlayerAttacked&) = default; };
struct PlayerAction { std::uint16_t id = 0; std::uint8_t direction = 0; std::uint8_t action = 0; friend bool operator==(const PlayerAction&, const PlayerAction&) = default; };
// kind 0: at `target`; kind 1: at the cell (x, y) with the aim byte.
struct SkillCast {
  // Tells a reader which of the fields below apply: target for 0; x, y and aim for 1.
  std::uint8_t at_kind = 0;
  std::uint16_t target = 0;
  // Leave these at zero for kind 0, and target at zero for kind 1: equality ignores at_kind's
  // meaning, so two casts at target 5 differ if one has x = 3 left over.
  std::uint8_t x = 0, y = 0, aim = 0;
  std::uint16_t caster = 0;
  std::uint8_t skill = 0;
  friend bool operator==(const SkillCast&, const SkillCast&) = default;
};
struct ObjectEvent40 { std::uint16_t id = 0; std::uint8_t value = 0; friend bool operator==(const ObjectEvent40&, const ObjectEvent40&) = default; };
// Both ids have the same type, caster first; reversing them compiles and turns the event around.
struct SkillFlagged { std::uint16_t caster = 0; std::uint16_t target = 0; std::uint8_t skill = 0; friend bool operator==(const SkillFlagged&, const SkillFlagged&) = default; };
struct RavenAttack { std::uint16_t first = 0; std::uint16_t second = 0; std::uint8_t flag = 0; friend bool operator==(const RavenAttack&, const RavenAttack&) = default; };
struct SkillOnHero { std::uint16_t caster = 0; std::uint8_t skill = 0; friend bool operator==(const SkillOnHero&, const SkillOnHero&) = default; };
struct HeroSkillEnded { std::uint8_t skill = 0; friend bool operator==(const HeroSkillEnded&, const HeroSkillEnded&) = default; };
// Names whose skill ended through id, which HeroSkillEnded does without.
struct SkillEnded { std::uint16_t id = 0; std::uint8_t skill = 0; friend bool operator==(const SkillEnded&, const SkillEnded&) = default; };
struct MonsterDied { std::uint16_t id = 0; std::uint16_t monster_class = 0; friend bool operator==(const MonsterDied&, const MonsterDied&) = default; };
struct SummonAppeared { std::uint16_t id = 0; friend bool operator==(const SummonAppeared&, const SummonAppeared&) = default; };
// One event can carry several ids. Equality follows vector order, so {1, 2} and {2, 1} differ.
struct PlayersAppeared { std::vector<std::uint16_t> ids; friend bool operator==(const PlayersAppeared&, const PlayersAppeared&) = default; };
struct PlayerDied { std::string name; std::uint16_t id = 0; friend bool operator==(const PlayerDied&, const PlayerDied&) = default; };
// The payload type needs its own operator==; without one the defaulted comparison here becomes
// deleted, and comparing events stops compiling.
struct GroundDropAppeared { GroundDrop drop; friend bool operator==(const GroundDropAppeared&, const GroundDropAppeared&) = default; };
struct PickedUp { PickUpReport report; friend bool operator==(const PickedUp&, const PickedUp&) = default; };
struct ServerCommand { std::uint16_t value = 0; friend bool operator==(const ServerCommand&, const ServerCommand&) = default; };
struct CastleRunBegins { friend bool operator==(const CastleRunBegins&, const CastleRunBegins&) = default; };
struct CastleBridgeLowers { friend bool operator==(const CastleBridgeLowers&, const CastleBridgeLowers&) = default; };
struct CastleRunOver { friend bool operator==(const CastleRunOver&, const CastleRunOver&) = default; };
using CastleResult = proto::msg::CastleResult;
struct FortressRunBegins { friend bool operator==(const FortressRunBegins&, const FortressRunBegins&) = default; };
struct FortressRingFalls { std::uint8_t ring = 0; friend bool operator==(const FortressRingFalls&, const FortressRingFalls&) = default; };
struct FortressRunOver { friend bool operator==(const FortressRunOver&, const FortressRunOver&) = default; };
using FortressResult = proto::msg::FortressResult;
using TerrainRect = proto::msg::TerrainRect;
// All the rectangles share the one set of clear, extra, map and attribute bytes. The order of
// rects counts in equality.
struct TerrainChanged { std::vector<TerrainRect> rects; std::uint8_t clear = 0; std::uint8_t extra = 0; std::uint8_t map = 0; std::uint8_t attribute = 0; friend bool operator==(const TerrainChanged&, const TerrainChanged&) = default; };
struct Countdown { std::uint8_t phase = 0; std::uint8_t code = 0; friend bool operator==(const Countdown&, const Countdown&) = default; };
struct SquareCountdown { std::uint8_t phase = 0; friend bool operator==(const SquareCountdown&, const SquareCountdown&) = default; };
using SquareResult = proto::msg::SquareResult;
struct TradeRequested { std::string name; friend bool operator==(const TradeRequested&, const TradeRequested&) = default; };
struct TradeOpened { std::string name; friend bool operator==(const TradeOpened&, const TradeOpened&) = default; };
// The outcome stays a raw byte, so a reader must cope with values it does not know.
struct TradeEnded { std::string name; std::uint8_t outcome = 0; friend bool operator==(const TradeEnded&, const TradeEnded&) = default; };
struct GuildJoinAsked { std::string name; friend bool operator==(const GuildJoinAsked&, const GuildJoinAsked&) = default; };
struct GuildJoinAnswered { std::string name; std::uint8_t answer = 0; std::uint8_t code = 0; friend bool operator==(const GuildJoinAnswered&, const GuildJoinAnswered&) = default; };
struct PartyAsked { std::string name; friend bool operator==(const PartyAsked&, const PartyAsked&) = default; };
struct PartyAnswered { std::string name; std::uint8_t answer = 0; std::uint8_t code = 0; friend bool operator==(const PartyAnswered&, const PartyAnswered&) = default; };
struct FriendAsked { std::string name; friend bool operator==(const FriendAsked&, const FriendAsked&) = default; };
struct FriendAdded { std::string name; std::uint8_t answer = 0; std::uint8_t code = 0; friend bool operator==(const FriendAdded&, const FriendAdded&) = default; };
struct FriendRemoved { std::string name; std::uint8_t flag = 0; friend bool operator==(const FriendRemoved&, const FriendRemoved&) = default; };
// A byte rather than a bool: values above 1 are kept as they are, and 1 and 2 compare unequal.
struct FriendOnline { std::string name; std::uint8_t online = 0; friend bool operator==(const FriendOnline&, const FriendOnline&) = default; };
// Holds only the sender and title, with no letter id to request the text by.
struct LetterReceived { std::string sender; std::string title; friend bool operator==(const LetterReceived&, const LetterReceived&) = default; };
// An empty end equals another empty end and differs from one that holds an EndInfo.
struct Stopped { std::optional<EndInfo> end; friend bool operator==(const Stopped&, const Stopped&) = default; };
// Sits at index 56, behind Stopped at 55, so its place shifts none of the tags 0 to 55.
struct EnteredWorld { HeroState hero; friend bool operator==(const EnteredWorld&, const EnteredWorld&) = default; };

}  // namespace event

// Every event in the order of its tag (its index in the variant, 0 to 55),
// EnteredWorld last: the one list the variant and its kinds are made from.
#define ZARN_CLIENT_EVENTS(X)                                                                  \
  X(Relocated) X(SessionEnded) X(ServerNotice) X(ServerLine) X(BottomNotice) X(Chat)          \
  X(Whisper) X(HitDealt) X(HitTaken) X(ExpGained) /* 0..9 */                                  \
  X(LevelUp) X(PlayerLevelUp) X(HeroDied) X(MonsterAttacked) X(AttackSent) X(PlayerAttacked)  \
  X(PlayerAction) X(SkillCast) X(ObjectEvent40) X(SkillFlagged) /* 10..19 */                  \
  X(RavenAttack) X(SkillOnHero) X(HeroSkillEnded) X(SkillEnded) X(MonsterDied)                \
  X(SummonAppeared) X(PlayersAppeared) X(PlayerDied) X(GroundDropAppeared)                    \
  X(PickedUp) /* 20..29 */                                                                    \
  X(ServerCommand) X(CastleRunBegins) X(CastleBridgeLowers) X(CastleRunOver) X(CastleResult)  \
  X(FortressRunBegins) X(FortressRingFalls) X(FortressRunOver) X(FortressResult)              \
  X(TerrainChanged) /* 30..39 */                                                              \
  X(Countdown) X(SquareCountdown) X(SquareResult) X(TradeRequested) X(TradeOpened)            \
  X(TradeEnded) X(GuildJoinAsked) X(GuildJoinAnswered) X(PartyAsked)                          \
  X(PartyAnswered) /* 40..49 */                                                               \
  X(FriendAsked) X(FriendAdded) X(FriendRemoved) X(FriendOnline) X(LetterReceived)            \
  X(Stopped) /* 50..55 */                                                                     \
  X(EnteredWorld)

// Each use leaves a trailing comma, as in event::Relocated, event::SessionEnded, and so on; the
// void after the list fills the last place and is not counted as a kind.
#define ZARN_EVENT_ALTERNATIVE(T) event::T,
using ClientEventVariant = VariantOf<ZARN_CLIENT_EVENTS(ZARN_EVENT_ALTERNATIVE) void>;
#undef ZARN_EVENT_ALTERNATIVE

// The variant with its copies, moves, comparison and the making of each
// kind compiled once, in events.cpp, not in every file that touches an event
// (see put_alternative in <zarn_client/variant_of.hpp>).
class ClientEvent : public ClientEventVariant {
 public:
  // The kind by its number, for code that walks every kind.
  template <std::size_t I, class... Args>
  explicit ClientEvent(std::in_place_index_t<I>, Args&&... args) {
    emplace<I>(std::forward<Args>(args)...);
  }
  // Has to be declared, because the other constructors suppress the implicit one.
  ClientEvent();
  // Each kind, made in the library (one instance per kind there).
  template <AlternativeOf<ClientEventVariant> T>
  ClientEvent(T e);
  // Unlike a command, which owns a sender, an event can be copied, as suits one event going to
  // every subscription. Each kind must therefore stay copyable.
  ClientEvent(const ClientEvent&);
  // The noexcept lets std::vector move events when it grows instead of copying their strings and
  // vectors.
  ClientEvent(ClientEvent&&) noexcept;
  ClientEvent& operator=(const ClientEvent&);
  ClientEvent& operator=(ClientEvent&&) noexcept;
  // Declaring a destructor stops the compiler from supplying moves, so without the two declared
  // above, moving an event would fall back to a copy.
  ~ClientEvent();
  // By std::variant's rule the kinds must match before the fields are compared: a Chat and a
  // Whisper with the same name and text differ, being index 5 and 6.
  friend bool operator==(const ClientEvent& a, const ClientEvent& b);
};

}  // namespace zarn_client::client

// The event counts and names its kinds as its variant does.
template <>
struct std::variant_size<zarn_client::client::ClientEvent>
    : std::variant_size<zarn_client::client::ClientEventVariant> {};
// The standard traits match std::variant itself, not a class derived from it, so the wrapper
// forwards them; index 5 yields event::Chat.
template <std::size_t I>
struct std::variant_alternative<I, zarn_client::client::ClientEvent>
    : std::variant_alternative<I, zarn_client::client::ClientEventVariant> {};

namespace zarn_client::client {

// Indices 0 to 56 make 57. Adding or dropping a kind stops the build here, but reordering the list
// does not, though it changes the tags.
static_assert(std::variant_size_v<ClientEvent> == 57);
// How a failed test shows an event (GoogleTest finds it by its name): the
// debug form of a kind that has one, else the kind's name and its bytes, as
// GoogleTest shows a value it cannot print. With the type, so that every
// test file prints events alike and any program that links the library may
// call it.
void PrintTo(const ClientEvent& event, std::ostream* os);
// Being inline, it is one constant shared by all files that include this header.
inline constexpr std::size_t event_capacity = 256;

}  // namespace zarn_client::client
