/*
 * Turns error and refusal values into text: to_string gives a phrase for people and debug_form
 * gives the kind's name with any fields. Errors without data are looked up by error_code in a
 * table of name and text rows, so a row's position is its meaning. Kinds that carry data are
 * handled before the lookup, and their rows keep an empty text only to hold the place of the rows
 * after them. Refusals use plain name tables indexed by kind. Whoever adds or moves an enumerator
 * must change its table at the same position.
 */
#include <zarn_client/proto/errors.hpp>

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace zarn_client::client {

namespace {

// One table row, whose place in the array must equal the code it describes.
struct Variant {
  // Read by the debug_form functions; must be spelled as the enumerator is.
  std::string_view name;
  // Read by the to_string functions, and empty where the caller builds the text from the error's
  // fields.
  std::string_view text;
};

// Looks up a row by code and returns it by value, which copies just two views. A code past the end
// gives "?" for both parts instead of reading outside the array: with 9 rows, code 8 is the last
// real one and code 9 gives "?".
template <std::size_t N>
Variant at(const std::array<Variant, N>& table, std::uint8_t code) {
  return code < N ? table[code] : Variant{"?", "?"};
}

// Works for a refusal type R that has a Kind with an Other value and a code field. The table
// arrives as a bare pointer, so its length is lost and nothing checks the index here: it needs an
// entry for each value of R::Kind, in the order of the enum.
template <class R>
std::string refusal_debug(const std::string_view* names, const R& r) {
  // Other is taken first because it carries the raw code, which the bare name would lose. The
  // "Other" entries that end the tables are therefore never printed through this branch; they just
  // keep each table as long as its enum.
  if (r.kind == R::Kind::Other) return debug::Tuple("Other").field(r.code).finish();
  return std::string(names[static_cast<std::size_t>(r.kind)]);
}

// Indexed by FortressRefusal::Kind. This table has DailyLimit and NoZen after Full where the
// castle and square tables have Outlaw, so the same number means different things from one table
// to the next, and a table must not be used for another type.
constexpr std::string_view fortress_refusals[] = {"NoArmor", "NotOpen", "TooHigh", "TooLow",
                                                  "Full", "DailyLimit", "NoZen", "Other"};
constexpr std::string_view castle_refusals[] = {"NoCloak", "NotOpen", "TooHigh", "TooLow",
                                                "Full", "Outlaw", "Other"};
constexpr std::string_view square_refusals[] = {"NoTicket", "NotOpen", "TooHigh", "TooLow",
                                                "Full", "Outlaw", "Other"};
constexpr std::string_view party_refusals[] = {"Failed", "Declined", "Full", "Gone",
                                               "InOtherParty", "LevelGap", "Other"};
// Only the names are here; the phrases for letters are in the to_string for LetterRefusal below,
// so a new kind needs a change in both places.
constexpr std::string_view letter_refusals[] = {"Failed", "InboxFull", "NoSuchCharacter", "ToSelf",
                                                "TooLow", "Zen", "Other"};

}  // namespace

// These overloads differ only in the table they pick. For a kind with value 2 the first three give
// "TooHigh", while the party one gives "Full" and the letter one "NoSuchCharacter".
std::string debug_form(const FortressRefusal& r) { return refusal_debug(fortress_refusals, r); }
std::string debug_form(const CastleRefusal& r) { return refusal_debug(castle_refusals, r); }
std::string debug_form(const SquareRefusal& r) { return refusal_debug(square_refusals, r); }
std::string debug_form(const PartyRefusal& r) { return refusal_debug(party_refusals, r); }
std::string debug_form(const LetterRefusal& r) { return refusal_debug(letter_refusals, r); }

// Serves the text of LetterError too, which puts "not sent: " in front, so the phrases start in
// lower case and read as the end of a sentence.
std::string to_string(const LetterRefusal& r) {
  using K = LetterRefusal::Kind;
  switch (r.kind) {
    case K::Failed: return "failed";
    case K::InboxFull: return "their inbox is full";
    case K::NoSuchCharacter: return "no such character";
    case K::ToSelf: return "to ourselves";
    case K::TooLow: return "their level is too low";
    case K::Zen: return "not enough zen";
    // Keeps the number visible when no named kind fits, so code 9 reads "refused (9)".
    case K::Other: return fmt::format("refused ({})", r.code);
  }
  return "";
}

// A value other than Relocated reads as Disconnected, so a third kind of interruption would need
// its own branch here and in the walk text.
std::string debug_form(Interruption i) {
  return i == Interruption::Relocated ? "Relocated" : "Disconnected";
}

// ---- walking ----

namespace {
// Rows in the order of the codes from error_code. NoTerrain, Blocked and Interrupted have empty
// texts because the switches below build theirs from the error's fields, yet the rows must stay:
// without those three, code 5 would no longer find "superseded by a newer walk".
constexpr std::array<Variant, 9> walk_variants{{
    {"NotInWorld", "not in the world"},
    {"Empty", "no steps"},
    {"NoTerrain", ""},
    {"Blocked", ""},
    {"Interrupted", ""},
    {"Superseded", "superseded by a newer walk"},
    {"Dead", "dead"},
    {"Held", "held in place"},
    {"Stopped", "client stopped"},
}};
}  // namespace

// Three kinds need data from the error and are spelled out here; the others share the table. A
// walk stopped at step 2 on tile 130, 125 reads "step 2 hits blocked (130,125)".
std::string to_string(const WalkError& e) {
  using K = WalkError::Kind;
  switch (e.kind) {
    case K::NoTerrain: return fmt::format("no terrain for map {}", e.map);
    case K::Blocked: return fmt::format("step {} hits blocked ({},{})", e.step, e.x, e.y);
    case K::Interrupted:
      return e.interruption == Interruption::Relocated ? "interrupted: relocated"
                                                       : "interrupted: disconnected";
    // Kinds without data end up here. A new kind that carries data needs its own case above, or
    // its fields would be left out of the text.
    default: return std::string(at(walk_variants, error_code(e)).text);
  }
}

// Handles the same three kinds apart as to_string does, here to show their fields by name; the
// rest take the name column of the same table.
std::string debug_form(const WalkError& e) {
  using K = WalkError::Kind;
  switch (e.kind) {
    case K::NoTerrain: return debug::Struct("NoTerrain").field("map", e.map).finish();
    case K::Blocked:
      return debug::Struct("Blocked").field("step", e.step).field("x", e.x).field("y", e.y).finish();
    case K::Interrupted: return debug::Tuple("Interrupted").field(e.interruption).finish();
    default: return std::string(at(walk_variants, error_code(e)).name);
  }
}

// ---- fieldless families ----

#define ZARN_FIELDLESS_ERROR(E, ...)                                                       \
  namespace {                                                                              \
  constexpr std::array E##_variants = std::to_array<Variant>({__VA_ARGS__});              \
  static_assert(E##_variants.size() == ErrorFamily<E>::variants);                          \
  }                                                                                        \
  std::string to_string(E e) { return std::string(at(E##_variants, error_code(e)).text); } \
  std::string debug_form(E e) { return std::string(at(E##_variants, error_code(e)).name); }

// Each use defines a table and both functions for one enum. The static_assert stops the build when
// the number of rows differs from ErrorFamily<E>::variants, but it cannot see their order, so two
// swapped rows would compile and give wrong texts. Here code 0 is NotInWorld and code 5 is TooFar,
// "target out of reach". The macro opens and closes its own unnamed namespace, so it has to be
// used at the level of the client namespace.
ZARN_FIELDLESS_ERROR(AttackError,
                     {"NotInWorld", "not in the world"},
                     {"Dead", "dead"},
                     {"Walking", "walking"},
                     {"Gone", "target not in view"},
                     {"Npc", "target is an NPC"},
                     {"TooFar", "target out of reach"},
                     {"NoSkill", "no such skill to cast"},
                     {"NoMana", "not enough MP"},
                     {"NoReply", "no reply to the swing"},
                     {"Superseded", "superseded by a newer attack"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(StandError,
                     {"NotInWorld", "not in the world"},
                     {"Walking", "walking"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(TeleportError,
                     {"NotInWorld", "not in the world"},
                     {"Dead", "dead"},
                     {"NotHeld", "瞬间移动 not learned"},
                     {"Mana", "not enough MP"},
                     {"SafeZone", "in a safe zone"},
                     {"TooFar", "too far"},
                     {"Blocked", "not a tile to stand on"},
                     {"Busy", "another move is on its way"},
                     {"NoReply", "the server did not land us"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(GateError,
                     {"NotInWorld", "not in the world"},
                     {"Dead", "dead"},
                     {"Walking", "walking"},
                     {"Busy", "another gate move is on its way"},
                     {"NoReply", "the server did not move us"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(RavenError,
                     {"NotInWorld", "not in the world"},
                     {"NoRaven", "no raven in the left hand"},
                     {"NoTarget", "no target for the raven"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(ItemRequestError,
                     {"NotInWorld", "not in the world"},
                     {"Dead", "dead"},
                     {"Empty", "nothing in that slot"},
                     {"Occupied", "that slot is worn already"},
                     {"NotOpen", "no warehouse, chaos machine or trade open"},
                     {"Busy", "another move is on its way"},
                     {"Refused", "refused"},
                     {"NoReply", "no answer"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(NpcError,
                     {"NotInWorld", "not in the world"},
                     {"Dead", "dead"},
                     {"Gone", "no such NPC in view"},
                     {"NotNpc", "not an NPC"},
                     {"TooFar", "too far"},
                     {"Busy", "another request is on its way"},
                     {"NotOpen", "no shop open"},
                     {"NoSuchItem", "the shop has nothing there"},
                     {"Refused", "refused"},
                     {"NoReply", "no answer"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(UseItemError,
                     {"NotInWorld", "not in the world"},
                     {"Dead", "dead"},
                     {"Empty", "nothing in that slot"},
                     {"Busy", "another use is on its way"},
                     {"NoReply", "no answer"},
                     {"Refused", "refused"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(PickUpError,
                     {"NotInWorld", "not in the world"},
                     {"Dead", "dead"},
                     {"Walking", "walking"},
                     {"Gone", "nothing there"},
                     {"TooFar", "too far"},
                     {"Busy", "another pickup is on its way"},
                     {"Refused", "refused"},
                     {"NoReply", "no answer"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(AddPointError,
                     {"NotInWorld", "not in the world"},
                     {"NoPoints", "no points to spend"},
                     {"Busy", "another point is on its way"},
                     {"NoReply", "the server did not confirm the point"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(TradeError,
                     {"NotInWorld", "not in the world"},
                     {"Dead", "dead"},
                     {"Gone", "no such player in view"},
                     {"Busy", "a trade or an offer is on its way"},
                     {"NotOpen", "no trade open"},
                     {"Refused", "not enough zen"},
                     {"NoReply", "no answer"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(PartyError,
                     {"NotInWorld", "not in the world"},
                     {"NoParty", "not in a party"},
                     {"NotLeader", "not the party's leader"},
                     {"NoSuchMember", "no such party member"},
                     {"NotAsked", "no one asks us into a party"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(FortressTimeError,
                     {"NotInWorld", "not in the world"},
                     {"Busy", "another question is on its way"},
                     {"Unknown", "no such tier"},
                     {"NoReply", "no answer"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(EnterError,
                     {"NotChoosing", "not choosing a character"},
                     {"NoSuchCharacter", "no such character on the account"},
                     {"Stopped", "client stopped"})

ZARN_FIELDLESS_ERROR(LeaveError,
                     {"NotInWorld", "not in the world"},
                     {"Stopped", "client stopped"})

#undef ZARN_FIELDLESS_ERROR

// ---- families with fields ----

namespace {
// Follows the codes of GuildError. BadName, at code 5, has an empty text because the name error
// inside it supplies the words.
constexpr std::array<Variant, 10> guild_variants{{
    {"NotInWorld", "not in the world"},
    {"Gone", "no such player in view"},
    {"NotMaster", "not a guild's master"},
    {"InGuild", "in a guild already"},
    {"NotAsked", "no one asks to join"},
    {"BadName", ""},
    {"Busy", "another request is on its way"},
    {"Refused", "refused"},
    {"NoReply", "no answer"},
    {"Stopped", "client stopped"},
}};

// Follows the codes of LetterError. BadText at code 2 and Unsent at code 6 are both explained by
// an inner error and leave their text empty.
constexpr std::array<Variant, 10> letter_variants{{
    {"NotInWorld", "not in the world"},
    {"NotAsked", "no one asks to be our friend"},
    {"BadText", ""},
    {"Zen", "not enough zen"},
    {"NoLetter", "no such letter"},
    {"Busy", "another request is on its way"},
    {"Unsent", ""},
    {"Failed", "failed"},
    {"NoReply", "no answer"},
    {"Stopped", "client stopped"},
}};

// The entry errors differ only in the name and text of the missing item.
std::array<Variant, 7> entry_variants(std::string_view item_name, std::string_view item_text) {
  // The two views are stored as given and their characters are not copied, so they must outlive
  // the table. The item row sits at code 3 in all three entry families, and Refused follows it at
  // code 4.
  return {{
      {"NotInWorld", "not in the world"},
      {"Dead", "dead"},
      {"Busy", "another entry is on its way"},
      {item_name, item_text},
      {"Refused", ""},
      {"NoReply", "no answer"},
      {"Stopped", "client stopped"},
  }};
}

// Needs an error type with a Refused kind and a refusal field that debug_form accepts. The caller
// must pass the table that belongs to E, since the three tables have one type and the compiler
// would take the wrong one.
template <class E>
std::string entry_text(const E& e, const std::array<Variant, 7>& table) {
  // The refusal is shown by its debug name, so a fortress refusal of kind TooLow reads "refused:
  // TooLow".
  if (e.kind == E::Kind::Refused) return "refused: " + debug_form(e.refusal);
  return std::string(at(table, error_code(e)).text);
}

// Pairs with entry_text, but keeps the refusal nested as a field of Refused and takes the name
// column for the other kinds.
template <class E>
std::string entry_debug(const E& e, const std::array<Variant, 7>& table) {
  if (e.kind == E::Kind::Refused) return debug::Tuple("Refused").field(e.refusal).finish();
  return std::string(at(table, error_code(e)).name);
}

// Built once for the whole program, from literals, so the views inside them stay valid.
const auto fortress_entry = entry_variants("NoArmor", "no 卫兵铠甲 in that slot");
const auto castle_entry = entry_variants("NoCloak", "no cloak in that slot");
const auto square_entry = entry_variants("NoTicket", "no ticket in that slot");

// Shared by the create and delete errors. A reason that is present is appended even if it is an
// empty string; only a missing one gives the bare word.
std::string refused_text(const std::optional<std::string>& reason) {
  return reason ? "refused: " + *reason : std::string("refused");
}

// Follows the codes of CreateError. The four rows with empty texts, at codes 1, 4, 5 and 6, are
// those that its to_string builds from fields.
constexpr std::array<Variant, 9> create_variants{{
    {"NotChoosing", "not at the character list"},
    {"BadName", ""},
    {"Full", "all character slots are taken"},
    {"NameTaken", "name taken"},
    {"ClassLocked", ""},
    {"ClassClosed", ""},
    {"Refused", ""},
    {"NoReply", "no answer"},
    {"Stopped", "client stopped"},
}};

// Follows the codes of DeleteError, where only Refused at code 2 gets its text elsewhere.
constexpr std::array<Variant, 5> delete_variants{{
    {"NotChoosing", "not at the character list"},
    {"NoSuchCharacter", "no such character on the account"},
    {"Refused", ""},
    {"NoReply", "no answer"},
    {"Stopped", "client stopped"},
}};
}  // namespace

std::string to_string(const GuildError& e) {
  // Must come before the lookup, because the row for BadName has no text. For a name with a space
  // in it the result is "bad name: has whitespace".
  if (e.kind == GuildError::Kind::BadName) return "bad name: " + to_string(e.name);
  return std::string(at(guild_variants, error_code(e)).text);
}

std::string debug_form(const GuildError& e) {
  if (e.kind == GuildError::Kind::BadName) return debug::Tuple("BadName").field(e.name).finish();
  return std::string(at(guild_variants, error_code(e)).name);
}

// Two kinds wrap another error, and each hands the wording on to that error's own to_string:
// BadText to the error in e.text, Unsent to the refusal.
std::string to_string(const LetterError& e) {
  if (e.kind == LetterError::Kind::BadText) return "bad text: " + to_string(e.text);
  if (e.kind == LetterError::Kind::Unsent) return "not sent: " + to_string(e.refusal);
  return std::string(at(letter_variants, error_code(e)).text);
}

// Nests the inner error as a field where to_string joins the phrases, so both levels stay visible
// in the output.
std::string debug_form(const LetterError& e) {
  if (e.kind == LetterError::Kind::BadText) return debug::Tuple("BadText").field(e.text).finish();
  if (e.kind == LetterError::Kind::Unsent) return debug::Tuple("Unsent").field(e.refusal).finish();
  return std::string(at(letter_variants, error_code(e)).name);
}

// From here each entry error is tied to its own table; the text and debug versions for one type
// must name the same one.
std::string to_string(const FortressEntryError& e) { return entry_text(e, fortress_entry); }
std::string debug_form(const FortressEntryError& e) { return entry_debug(e, fortress_entry); }
std::string to_string(const CastleEntryError& e) { return entry_text(e, castle_entry); }
std::string debug_form(const CastleEntryError& e) { return entry_debug(e, castle_entry); }
std::string to_string(const SquareEntryError& e) { return entry_text(e, square_entry); }
std::string debug_form(const SquareEntryError& e) { return entry_debug(e, square_entry); }

// The fields of CreateError matter only for some kinds: name for BadName, the class for
// ClassLocked and ClassClosed, level for ClassLocked alone, and reason for Refused. Each case
// reads only its own.
std::string to_string(const CreateError& e) {
  using K = CreateError::Kind;
  switch (e.kind) {
    case K::BadName: return "bad name: " + to_string(e.name);
    case K::ClassLocked:
      return fmt::format("{} locked: needs the line before it at level {}", debug_form(e.character_class),
                         e.level);
    case K::ClassClosed: return fmt::format("{} closed on this server", debug_form(e.character_class));
    case K::Refused: return refused_text(e.reason);
    default: return std::string(at(create_variants, error_code(e)).text);
  }
}

// Shows the same fields as to_string, but by name, so that a locked class gives its class and
// level apart.
std::string debug_form(const CreateError& e) {
  using K = CreateError::Kind;
  switch (e.kind) {
    case K::BadName: return debug::Tuple("BadName").field(e.name).finish();
    case K::ClassLocked:
      return debug::Struct("ClassLocked").field("class", e.character_class).field("level", e.level).finish();
    case K::ClassClosed: return debug::Struct("ClassClosed").field("class", e.character_class).finish();
    // The optional goes in whole, so a refusal without a reason can be told from one whose reason
    // is empty.
    case K::Refused: return debug::Struct("Refused").field("reason", e.reason).finish();
    default: return std::string(at(create_variants, error_code(e)).name);
  }
}

// Only Refused carries data, so one test before the table is enough.
std::string to_string(const DeleteError& e) {
  if (e.kind == DeleteError::Kind::Refused) return refused_text(e.reason);
  return std::string(at(delete_variants, error_code(e)).text);
}

std::string debug_form(const DeleteError& e) {
  if (e.kind == DeleteError::Kind::Refused) return debug::Struct("Refused").field("reason", e.reason).finish();
  return std::string(at(delete_variants, error_code(e)).name);
}

}  // namespace zarn_client::client
