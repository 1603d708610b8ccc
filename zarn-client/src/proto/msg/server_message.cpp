/*
 * Maps answer codes to enums and gives server messages their names and debug text. Message names
 * sit in a compile-time table in variant order, so the index of the held alternative picks the
 * name directly. The enum overloads of debug_form index a string table by the enum's value, so
 * each table must keep the declared order of its enum.
 */
#include <zarn_client/proto/msg/server_message.hpp>

#include <algorithm>
#include <ostream>
#include <utility>

namespace zarn_client::proto::msg {

// Codes without a case, 0 to 2 included, become Other, so an unknown code is not an error.
EventPhase event_phase_of(std::uint8_t code) {
  switch (code) {
    case 3: return EventPhase::EntryCloses;
    case 4: return EventPhase::Starts;
    case 5: return EventPhase::Ends;
    case 6: return EventPhase::Closes;
    default: return EventPhase::Other;
  }
}

// Codes 3 and 6 have no case and become Other. The codes differ from the enum's order, so a plain
// cast would not do: code 0 is No, yet Yes comes first in the name table below.
GuildAnswer guild_answer_of(std::uint8_t code) {
  switch (code) {
    case 0: return GuildAnswer::No;
    case 1: return GuildAnswer::Yes;
    case 2: return GuildAnswer::Full;
    case 4: return GuildAnswer::NotMaster;
    case 5: return GuildAnswer::InGuild;
    case 7: return GuildAnswer::Level;
    default: return GuildAnswer::Other;
  }
}

// Codes 0 to 5 are cast as they stand and larger ones are clamped, so 9 becomes 6, which prints as
// Other. This works only while the enumerators keep the order of the codes.
PartyRefusal party_refusal_of(std::uint8_t code) {
  return static_cast<PartyRefusal>(std::min<std::uint8_t>(code, 6));
}

// Code 0 is NoSuchCharacter and code 1 is Yes, the reverse of their places in the name table,
// hence a switch and not a cast.
FriendAnswer friend_answer_of(std::uint8_t code) {
  switch (code) {
    case 0: return FriendAnswer::NoSuchCharacter;
    case 1: return FriendAnswer::Yes;
    case 2: return FriendAnswer::Silent;
    case 3: return FriendAnswer::ListFull;
    case 4: return FriendAnswer::Already;
    case 5: return FriendAnswer::Myself;
    case 6: return FriendAnswer::TooLow;
    default: return FriendAnswer::Other;
  }
}

// ---- names --------------------------------------------------------------

namespace {

// Expands to one MessageName value per alternative, so a type without that specialization fails to
// compile.
template <std::size_t... I>
constexpr auto names_of(std::index_sequence<I...>) {
  return std::array<std::string_view, sizeof...(I)>{
      MessageName<std::variant_alternative_t<I, ServerMessage>>::value...};
}
constexpr auto message_names = names_of(std::make_index_sequence<server_message_count>{});

#define ZARN_NAME_ITEM(T) #T,
constexpr std::string_view listed_names[] = {ZARN_SERVER_MESSAGES(ZARN_NAME_ITEM)};
#undef ZARN_NAME_ITEM

// The sizes are compared first so that the loop stays inside both arrays. Two swapped entries in
// the list are enough to fail the assertion.
constexpr bool list_matches_variant() {
  if (std::size(listed_names) != message_names.size()) return false;
  for (std::size_t i = 0; i < message_names.size(); ++i)
    if (listed_names[i] != message_names[i]) return false;
  return true;
}
static_assert(list_matches_variant(), "the message list and the variant disagree");

}  // namespace

// The view refers to a compile-time table, so it outlives the message.
std::string_view name(const ServerMessage& message) { return message_names[message.index()]; }

// ---- debug forms ----------------------------------------------------------

std::string debug_form(EnhanceKind v) {
  static constexpr std::string_view n[] = {"Refine", "Evolve", "Restore"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(EventPhase v) {
  static constexpr std::string_view n[] = {"EntryCloses", "Starts", "Ends", "Closes", "Other"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(SquarePhase v) {
  static constexpr std::string_view n[] = {"EntryCloses", "Starts", "Ends"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(GuildAnswer v) {
  static constexpr std::string_view n[] = {"Yes", "No", "Full", "Level", "NotMaster", "InGuild", "Other"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
// The seventh name, at index 6, is where party_refusal_of puts the codes it clamps.
std::string debug_form(PartyRefusal v) {
  static constexpr std::string_view n[] = {"Failed", "Declined", "Full", "Gone",
                                           "InOtherParty", "LevelGap", "Other"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(FriendAnswer v) {
  static constexpr std::string_view n[] = {"Yes", "NoSuchCharacter", "Silent", "ListFull",
                                           "Already", "Myself", "TooLow", "Other"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(RavenStance::Stance v) {
  static constexpr std::string_view n[] = {"Rest", "Random", "WithOwner", "Target"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(PickUpResult::Kind v) {
  static constexpr std::string_view n[] = {"Failed", "Money", "Item"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}

// The level is printed only for the locked case; ClassClosed drops it.
std::string debug_form(const CreateRefusal& v) {
  if (v.kind == CreateRefusal::Kind::ClassClosed) return "ClassClosed";
  return debug::Struct("ClassLocked").field("level", v.level).finish();
}



// The overload is chosen by the static type of the held alternative, so a new message type needs
// its own debug_form.
std::string debug_form(const ServerMessage& message) {
  return std::visit([](const auto& m) { return debug_form(m); }, message);
}

// GoogleTest finds this function by argument-dependent lookup and uses it to print messages in
// failed assertions.
void PrintTo(const ServerMessage& message, std::ostream* os) { *os << debug_form(message); }

}  // namespace zarn_client::proto::msg
