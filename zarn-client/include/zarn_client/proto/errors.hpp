/*
 * Defines the error values that commands answer with and the generic code that handles them alike.
 * An error is either a bare enum or a struct whose kind says which of its other fields count;
 * refusal structs nest inside some of these, carrying the server's reason. The templates near the
 * end see only positions: error_code turns a value into its variant number, and ErrorFamily turns
 * numbers back, taking variant 0 as the answer without a session and Stopped as the upper bound.
 * When a reply channel closes unanswered, dropped_reply_error picks between stopped() and
 * dropped(). Reordering or inserting variants therefore changes both codes and these shared
 * answers.
 */
#pragma once

// The error of every command family, the refusals some of them carry, and how
// a reply that never came becomes an error.
//
// The variant order is the declaration order and fixes the one-byte failure
// code (error_code); every family ends with Stopped. Fieldless families are
// plain enumerations; families with fields are tagged structs (Kind plus the
// fields) that convert from their Kind.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include <zarn_client/proto/checks.hpp>
#include <zarn_client/values/name_error.hpp>
#include <zarn_client/values/update.hpp>
#include <zarn_client/forms.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::client {

// ---- refusals: the server's reason, the last variant keeping its raw code ----

struct FortressRefusal {
  // Other stays last so that a reason without a variant of its own can still be kept, with its
  // number in code.
  enum class Kind : std::uint8_t { NoArmor, NotOpen, TooHigh, TooLow, Full, DailyLimit, NoZen, Other };
  Kind kind = Kind::NoArmor;
  // Stays 0 for the named reasons. The defaulted equality compares it whatever the kind, so
  // setting it beside a named kind would make two equal reasons differ.
  std::uint8_t code = 0;  // Other: the code the server sent
  // Left implicit on purpose of use: a bare Kind converts wherever a refusal is expected. Passing
  // Kind::Other this way leaves code at 0, so other() is the way to keep the number.
  constexpr FortressRefusal(Kind k = Kind::NoArmor) : kind(k) {}
  // Keeps the raw number next to the kind: other(9) has kind Other and code 9, and it is unequal
  // to other(8). error_code on either gives 7, the position of Other, not the server's number.
  static FortressRefusal other(std::uint8_t code) {
    FortressRefusal r(Kind::Other);
    r.code = code;
    return r;
  }
  friend bool operator==(const FortressRefusal&, const FortressRefusal&) = default;
};
std::string debug_form(const FortressRefusal& r);

// Same shape as FortressRefusal but a separate type, so one event's reason cannot be passed as
// another's. Outlaw stands where DailyLimit and NoZen are there, which puts Other at 6 instead of
// 7.
struct CastleRefusal {
  enum class Kind : std::uint8_t { NoCloak, NotOpen, TooHigh, TooLow, Full, Outlaw, Other };
  Kind kind = Kind::NoCloak;
  std::uint8_t code = 0;
  constexpr CastleRefusal(Kind k = Kind::NoCloak) : kind(k) {}
  static CastleRefusal other(std::uint8_t code) {
    CastleRefusal r(Kind::Other);
    r.code = code;
    return r;
  }
  friend bool operator==(const CastleRefusal&, const CastleRefusal&) = default;
};
std::string debug_form(const CastleRefusal& r);

// Differs from CastleRefusal in its first variant only; that variant is also what a
// default-constructed value holds.
struct SquareRefusal {
  enum class Kind : std::uint8_t { NoTicket, NotOpen, TooHigh, TooLow, Full, Outlaw, Other };
  Kind kind = Kind::NoTicket;
  std::uint8_t code = 0;
  constexpr SquareRefusal(Kind k = Kind::NoTicket) : kind(k) {}
  static SquareRefusal other(std::uint8_t code) {
    SquareRefusal r(Kind::Other);
    r.code = code;
    return r;
  }
  friend bool operator==(const SquareRefusal&, const SquareRefusal&) = default;
};
std::string debug_form(const SquareRefusal& r);

// No error struct here nests this one, and PartyError has no Refused variant, so a party refusal
// travels apart from the command's error.
struct PartyRefusal {
  enum class Kind : std::uint8_t { Failed, Declined, Full, Gone, InOtherParty, LevelGap, Other };
  Kind kind = Kind::Failed;
  std::uint8_t code = 0;
  constexpr PartyRefusal(Kind k = Kind::Failed) : kind(k) {}
  static PartyRefusal other(std::uint8_t code) {
    PartyRefusal r(Kind::Other);
    r.code = code;
    return r;
  }
  friend bool operator==(const PartyRefusal&, const PartyRefusal&) = default;
};
std::string debug_form(const PartyRefusal& r);

// Nested in LetterError under Unsent. Its Failed and Zen are separate from the variants of the
// same names in LetterError::Kind, which report a failure without a refusal attached.
struct LetterRefusal {
  enum class Kind : std::uint8_t { Failed, InboxFull, NoSuchCharacter, ToSelf, TooLow, Zen, Other };
  Kind kind = Kind::Failed;
  std::uint8_t code = 0;
  constexpr LetterRefusal(Kind k = Kind::Failed) : kind(k) {}
  static LetterRefusal other(std::uint8_t code) {
    LetterRefusal r(Kind::Other);
    r.code = code;
    return r;
  }
  friend bool operator==(const LetterRefusal&, const LetterRefusal&) = default;
};
// The one refusal with a display text as well as a debug form, hence the one listed among the
// ZARN_DISPLAY lines at the end.
std::string to_string(const LetterRefusal& r);
std::string debug_form(const LetterRefusal& r);

// ---- walking ----

enum class Interruption : std::uint8_t { Relocated, Disconnected };
std::string debug_form(Interruption i);

// Each payload field belongs to the kind named beside it and keeps its default otherwise. Equality
// covers them all, so build values through the factories, which set just the fields of their kind.
struct WalkError {
  enum class Kind : std::uint8_t {
    NotInWorld, Empty, NoTerrain, Blocked, Interrupted, Superseded, Dead, Held, Stopped,
  };
  Kind kind = Kind::NotInWorld;
  std::uint8_t map = 0;      // NoTerrain
  std::size_t step = 0;      // Blocked: index of the step
  std::uint8_t x = 0;        // Blocked
  std::uint8_t y = 0;        // Blocked
  Interruption interruption = Interruption::Relocated;  // Interrupted

  // Enough for kinds without fields. A kind with fields made this way is valid but carries
  // defaults: WalkError(Kind::Blocked) says step 0 at (0, 0).
  constexpr WalkError(Kind k = Kind::NotInWorld) : kind(k) {}
  static WalkError no_terrain(std::uint8_t map) {
    WalkError e(Kind::NoTerrain);
    e.map = map;
    return e;
  }
  static WalkError blocked(std::size_t step, std::uint8_t x, std::uint8_t y) {
    WalkError e(Kind::Blocked);
    e.step = step;
    e.x = x;
    e.y = y;
    return e;
  }
  // Also used by the dropped() specialization below, which passes Disconnected when a walk's reply
  // channel closes while the client runs.
  static WalkError interrupted(Interruption why) {
    WalkError e(Kind::Interrupted);
    e.interruption = why;
    return e;
  }
  friend bool operator==(const WalkError&, const WalkError&) = default;
};
std::string to_string(const WalkError& e);
std::string debug_form(const WalkError& e);

// ---- fieldless families ----

enum class AttackError : std::uint8_t {
  NotInWorld, Dead, Walking, Gone, Npc, TooFar, NoSkill, NoMana, NoReply, Superseded, Stopped,
};
// Has no Busy or NoReply, so a lost reply can only be told as NotInWorld or Stopped.
enum class StandError : std::uint8_t { NotInWorld, Walking, Stopped };
enum class TeleportError : std::uint8_t {
  NotInWorld, Dead, NotHeld, Mana, SafeZone, TooFar, Blocked, Busy, NoReply, Stopped,
};
enum class GateError : std::uint8_t { NotInWorld, Dead, Walking, Busy, NoReply, Stopped };
enum class RavenError : std::uint8_t { NotInWorld, NoRaven, NoTarget, Stopped };
enum class ItemRequestError : std::uint8_t {
  NotInWorld, Dead, Empty, Occupied, NotOpen, Busy, Refused, NoReply, Stopped,
};
enum class NpcError : std::uint8_t {
  NotInWorld, Dead, Gone, NotNpc, TooFar, Busy, NotOpen, NoSuchItem, Refused, NoReply, Stopped,
};
// NoReply is 4 and Refused 5 here, while ItemRequestError has Refused at 6 and NoReply at 7. A
// code means nothing without the family it came from.
enum class UseItemError : std::uint8_t { NotInWorld, Dead, Empty, Busy, NoReply, Refused, Stopped };
enum class PickUpError : std::uint8_t {
  NotInWorld, Dead, Walking, Gone, TooFar, Busy, Refused, NoReply, Stopped,
};
enum class AddPointError : std::uint8_t { NotInWorld, NoPoints, Busy, NoReply, Stopped };
enum class TradeError : std::uint8_t { NotInWorld, Dead, Gone, Busy, NotOpen, Refused, NoReply, Stopped };
enum class PartyError : std::uint8_t { NotInWorld, NoParty, NotLeader, NoSuchMember, NotAsked, Stopped };
enum class FortressTimeError : std::uint8_t { NotInWorld, Busy, Unknown, NoReply, Stopped };
// Begins with NotChoosing rather than NotInWorld, so not_connected() answers NotChoosing for this
// family, as it does for CreateError and DeleteError.
enum class EnterError : std::uint8_t { NotChoosing, NoSuchCharacter, Stopped };
enum class LeaveError : std::uint8_t { NotInWorld, Stopped };

// Declares the two text forms for one enum. The macro is undefined after its last use so that it
// does not leak into files including this header.
#define ZARN_FIELDLESS_ERROR(E)      \
  std::string to_string(E e);        \
  std::string debug_form(E e);
ZARN_FIELDLESS_ERROR(AttackError)
ZARN_FIELDLESS_ERROR(StandError)
ZARN_FIELDLESS_ERROR(TeleportError)
ZARN_FIELDLESS_ERROR(GateError)
ZARN_FIELDLESS_ERROR(RavenError)
ZARN_FIELDLESS_ERROR(ItemRequestError)
ZARN_FIELDLESS_ERROR(NpcError)
ZARN_FIELDLESS_ERROR(UseItemError)
ZARN_FIELDLESS_ERROR(PickUpError)
ZARN_FIELDLESS_ERROR(AddPointError)
ZARN_FIELDLESS_ERROR(TradeError)
ZARN_FIELDLESS_ERROR(PartyError)
ZARN_FIELDLESS_ERROR(FortressTimeError)
ZARN_FIELDLESS_ERROR(EnterError)
ZARN_FIELDLESS_ERROR(LeaveError)
#undef ZARN_FIELDLESS_ERROR

// ---- families with fields ----

struct GuildError {
  enum class Kind : std::uint8_t {
    NotInWorld, Gone, NotMaster, InGuild, NotAsked, BadName, Busy, Refused, NoReply, Stopped,
  };
  Kind kind = Kind::NotInWorld;
  // Meaningful with BadName only; from_code(5) yields BadName with this field at its default,
  // because the one-byte code cannot carry the cause.
  GuildNameError name;  // BadName

  constexpr GuildError(Kind k = Kind::NotInWorld) : kind(k) {}
  static GuildError bad_name(GuildNameError why) {
    GuildError e(Kind::BadName);
    e.name = why;
    return e;
  }
  friend bool operator==(const GuildError&, const GuildError&) = default;
};
std::string to_string(const GuildError& e);
std::string debug_form(const GuildError& e);

// Two kinds carry detail: BadText explains the text through text, and Unsent explains the server's
// answer through refusal. Reading either field under another kind gives just its default.
struct LetterError {
  enum class Kind : std::uint8_t {
    NotInWorld, NotAsked, BadText, Zen, NoLetter, Busy, Unsent, Failed, NoReply, Stopped,
  };
  Kind kind = Kind::NotInWorld;
  NameError text;         // BadText
  LetterRefusal refusal;  // Unsent

  constexpr LetterError(Kind k = Kind::NotInWorld) : kind(k) {}
  static LetterError bad_text(NameError why) {
    LetterError e(Kind::BadText);
    e.text = why;
    return e;
  }
  // Takes a bare LetterRefusal::Kind too, through that type's implicit constructor:
  // unsent(LetterRefusal::Kind::ToSelf) gives kind Unsent with refusal ToSelf.
  static LetterError unsent(LetterRefusal why) {
    LetterError e(Kind::Unsent);
    e.refusal = why;
    return e;
  }
  friend bool operator==(const LetterError&, const LetterError&) = default;
};
std::string to_string(const LetterError& e);
std::string debug_form(const LetterError& e);

// The three event-run entries share one shape; only the missing item and the
// refusal differ.
struct FortressEntryError {
  // NoArmor exists here and in FortressRefusal. The kind itself is code 3, whereas a server
  // refusal for that reason is Refused, code 4, with the reason in refusal; the two compare
  // unequal.
  enum class Kind : std::uint8_t { NotInWorld, Dead, Busy, NoArmor, Refused, NoReply, Stopped };
  Kind kind = Kind::NotInWorld;
  FortressRefusal refusal;  // Refused

  constexpr FortressEntryError(Kind k = Kind::NotInWorld) : kind(k) {}
  static FortressEntryError refused(FortressRefusal why) {
    FortressEntryError e(Kind::Refused);
    e.refusal = why;
    return e;
  }
  friend bool operator==(const FortressEntryError&, const FortressEntryError&) = default;
};
std::string to_string(const FortressEntryError& e);
std::string debug_form(const FortressEntryError& e);

struct CastleEntryError {
  enum class Kind : std::uint8_t { NotInWorld, Dead, Busy, NoCloak, Refused, NoReply, Stopped };
  Kind kind = Kind::NotInWorld;
  // Counts under Refused only; under other kinds it holds the default NoCloak, which must not be
  // read as a reason.
  CastleRefusal refusal;

  constexpr CastleEntryError(Kind k = Kind::NotInWorld) : kind(k) {}
  static CastleEntryError refused(CastleRefusal why) {
    CastleEntryError e(Kind::Refused);
    e.refusal = why;
    return e;
  }
  friend bool operator==(const CastleEntryError&, const CastleEntryError&) = default;
};
std::string to_string(const CastleEntryError& e);
std::string debug_form(const CastleEntryError& e);

struct SquareEntryError {
  enum class Kind : std::uint8_t { NotInWorld, Dead, Busy, NoTicket, Refused, NoReply, Stopped };
  Kind kind = Kind::NotInWorld;
  SquareRefusal refusal;

  constexpr SquareEntryError(Kind k = Kind::NotInWorld) : kind(k) {}
  // error_code keeps Refused (4) and drops the nested reason, so a caller who needs the reason
  // must keep the whole value.
  static SquareEntryError refused(SquareRefusal why) {
    SquareEntryError e(Kind::Refused);
    e.refusal = why;
    return e;
  }
  friend bool operator==(const SquareEntryError&, const SquareEntryError&) = default;
};
std::string to_string(const SquareEntryError& e);
std::string debug_form(const SquareEntryError& e);

// Owns a text (the server's reason): moved rather than copied where it can be.
struct CreateError {
  enum class Kind : std::uint8_t {
    NotChoosing, BadName, Full, NameTaken, ClassLocked, ClassClosed, Refused, NoReply, Stopped,
  };
  Kind kind = Kind::NotChoosing;
  CharacterNameError name;                     // BadName
  CharacterClass character_class = CharacterClass::Dw;  // ClassLocked, ClassClosed
  // Set by class_locked() only; class_closed() leaves it 0, so 0 there is no level requirement.
  std::uint16_t level = 0;                     // ClassLocked: the level the line before needs
  std::optional<std::string> reason;           // Refused

  CreateError(Kind k = Kind::NotChoosing) : kind(k) {}
  static CreateError bad_name(CharacterNameError why) {
    CreateError e(Kind::BadName);
    e.name = why;
    return e;
  }
  static CreateError class_locked(CharacterClass c, std::uint16_t level) {
    CreateError e(Kind::ClassLocked);
    e.character_class = c;
    e.level = level;
    return e;
  }
  static CreateError class_closed(CharacterClass c) {
    CreateError e(Kind::ClassClosed);
    e.character_class = c;
    return e;
  }
  // An absent reason is allowed and still gives Refused. Equality tells an absent text from an
  // empty one.
  static CreateError refused(std::optional<std::string> reason) {
    CreateError e(Kind::Refused);
    e.reason = std::move(reason);
    return e;
  }
  friend bool operator==(const CreateError&, const CreateError&) = default;
};
std::string to_string(const CreateError& e);
std::string debug_form(const CreateError& e);

// The text may be absent, as in CreateError, but NoReply is code 3 here and 7 there.
struct DeleteError {
  enum class Kind : std::uint8_t { NotChoosing, NoSuchCharacter, Refused, NoReply, Stopped };
  Kind kind = Kind::NotChoosing;
  std::optional<std::string> reason;  // Refused

  DeleteError(Kind k = Kind::NotChoosing) : kind(k) {}
  static DeleteError refused(std::optional<std::string> reason) {
    DeleteError e(Kind::Refused);
    e.reason = std::move(reason);
    return e;
  }
  friend bool operator==(const DeleteError&, const DeleteError&) = default;
};
std::string to_string(const DeleteError& e);
std::string debug_form(const DeleteError& e);

// ---- codes and missing answers ----

template <class E>
constexpr std::uint8_t error_code(const E& e) {
  // The branch must be if constexpr: an enum has no kind member, so the other branch would not
  // compile for it. Struct fields are lost in the result.
  if constexpr (std::is_enum_v<E>) {
    return static_cast<std::uint8_t>(e);
  } else {
    return static_cast<std::uint8_t>(e.kind);
  }
}

namespace detail {
template <class E>
constexpr E make_variant(std::uint8_t code) {
  // Does no range check; a code past the last variant would yield a value with no name. Callers
  // pass 0, the Stopped code, or a code from_code has checked.
  if constexpr (std::is_enum_v<E>) {
    return static_cast<E>(code);
  } else {
    return E(static_cast<typename E::Kind>(code));
  }
}
template <class E>
constexpr std::uint8_t stopped_code() {
  // Needs a variant named Stopped, so ErrorFamily cannot be used with the refusal structs, which
  // have none.
  if constexpr (std::is_enum_v<E>) {
    return static_cast<std::uint8_t>(E::Stopped);
  } else {
    return static_cast<std::uint8_t>(E::Kind::Stopped);
  }
}
}  // namespace detail

// What every family answers in common: the first variant (not in the world,
// or not choosing a character), Stopped (the last), and the error of a reply
// that closed without an answer while the client still runs.
template <class E>
struct ErrorFamily {
  // Right only while Stopped is the last variant: for WalkError it is 8 + 1 = 9. Anything declared
  // after Stopped would be turned away by from_code.
  static constexpr std::uint8_t variants = detail::stopped_code<E>() + 1;

  // The answer to a command while no session is connected.
  static E not_connected() { return detail::make_variant<E>(0); }
  static E stopped() { return detail::make_variant<E>(detail::stopped_code<E>()); }
  // The general case ignores any NoReply variant: AttackError has one at 8, yet dropped() gives
  // NotInWorld. A family wanting another answer needs a specialization like those below.
  static E dropped() { return detail::make_variant<E>(0); }

  // The variant for a one-byte failure code; nothing for a code outside the
  // family (variants with fields get their fields' defaults).
  static std::optional<E> from_code(std::uint8_t code) {
    // For WalkError, code 8 gives Stopped and code 9 gives nothing.
    if (code >= variants) return std::nullopt;
    return detail::make_variant<E>(code);
  }
};

// A create or delete that lost its answer did reach the server, so the waiter
// learns that no answer came; a walk learns it was cut off.
template <>
inline CreateError ErrorFamily<CreateError>::dropped() { return CreateError(CreateError::Kind::NoReply); }
template <>
inline DeleteError ErrorFamily<DeleteError>::dropped() { return DeleteError(DeleteError::Kind::NoReply); }
template <>
inline WalkError ErrorFamily<WalkError>::dropped() { return WalkError::interrupted(Interruption::Disconnected); }

// A reply channel closed without an answer: Stopped when the published
// connection status says the client has stopped, else the family's
// dropped-reply error.
template <class E>
E dropped_reply_error(bool client_stopped) {
  // Stopping wins over the family's own answer. For CreateError, true gives Stopped and false
  // gives NoReply. E appears only in the return type, so callers must name it explicitly.
  return client_stopped ? ErrorFamily<E>::stopped() : ErrorFamily<E>::dropped();
}

}  // namespace zarn_client::client

// Listed outside the namespace with full names. Each type here has a to_string above; Interruption
// and the other refusals have only debug_form and are left out.
ZARN_DISPLAY(zarn_client::client::LetterRefusal);
ZARN_DISPLAY(zarn_client::client::WalkError);
ZARN_DISPLAY(zarn_client::client::AttackError);
ZARN_DISPLAY(zarn_client::client::StandError);
ZARN_DISPLAY(zarn_client::client::TeleportError);
ZARN_DISPLAY(zarn_client::client::GateError);
ZARN_DISPLAY(zarn_client::client::RavenError);
ZARN_DISPLAY(zarn_client::client::ItemRequestError);
ZARN_DISPLAY(zarn_client::client::NpcError);
ZARN_DISPLAY(zarn_client::client::UseItemError);
ZARN_DISPLAY(zarn_client::client::PickUpError);
ZARN_DISPLAY(zarn_client::client::AddPointError);
ZARN_DISPLAY(zarn_client::client::TradeError);
ZARN_DISPLAY(zarn_client::client::PartyError);
ZARN_DISPLAY(zarn_client::client::FortressTimeError);
ZARN_DISPLAY(zarn_client::client::EnterError);
ZARN_DISPLAY(zarn_client::client::LeaveError);
ZARN_DISPLAY(zarn_client::client::GuildError);
ZARN_DISPLAY(zarn_client::client::LetterError);
ZARN_DISPLAY(zarn_client::client::FortressEntryError);
ZARN_DISPLAY(zarn_client::client::CastleEntryError);
ZARN_DISPLAY(zarn_client::client::SquareEntryError);
ZARN_DISPLAY(zarn_client::client::CreateError);
ZARN_DISPLAY(zarn_client::client::DeleteError);
