/*
 * Pins the two texts of the client's errors, the display form for people and the debug form for
 * logs, and the numeric code behind each error. One table checks chosen errors word for word. A
 * template then walks each error family by code and checks that its variants can be rebuilt,
 * printed and told apart. The last tests fix the order of the codes and the error a caller gets
 * when its reply is dropped, so reordering or inserting a variant shows up here.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include <zarn_client/proto/errors.hpp>
#include <zarn_client/values/values.hpp>

namespace zarn_client::client {
namespace {

// Holds finished strings rather than errors, which lets errors of unrelated types share one table.
struct Form {
  std::string display;
  std::string debug;
  std::string want_display;
  std::string want_debug;
};

// Renders the error at once, so nothing of it has to outlive the call. The two wanted texts have
// the same type and follow the order display, debug; swapping them compiles and fails in the
// comparison.
template <class E>
Form form(const E& e, std::string display, std::string debug) {
  return {fmt::format("{}", e), debug_form(e), std::move(display), std::move(debug)};
}

// The debug form follows the shape of the error: a bare name, named fields in braces, or a wrapped
// value in parentheses, which nest as in BadName(TooLong { bytes: 9 }). An optional reason prints
// as None or Some, while the display form without a reason drops the colon too. Letter refusals
// are shown with their own display text, as in "refused (7)", but fortress and castle refusals
// with their debug form, as in "refused: Other(9)".
TEST(ErrorForms, DisplayAndDebugFormsOfEveryShape) {
  const std::vector<Form> forms = {
      form(WalkError::blocked(3, 120, 87), "step 3 hits blocked (120,87)", "Blocked { step: 3, x: 120, y: 87 }"),
      form(WalkError::no_terrain(7), "no terrain for map 7", "NoTerrain { map: 7 }"),
      form(WalkError::interrupted(Interruption::Relocated), "interrupted: relocated", "Interrupted(Relocated)"),
      form(WalkError::interrupted(Interruption::Disconnected), "interrupted: disconnected",
           "Interrupted(Disconnected)"),
      form(WalkError(WalkError::Kind::Superseded), "superseded by a newer walk", "Superseded"),
      form(WalkError(WalkError::Kind::Held), "held in place", "Held"),
      form(AttackError::NoReply, "no reply to the swing", "NoReply"),
      form(AttackError::Superseded, "superseded by a newer attack", "Superseded"),
      form(StandError::Walking, "walking", "Walking"),
      form(TeleportError::NotHeld, "瞬间移动 not learned", "NotHeld"),
      form(TeleportError::NoReply, "the server did not land us", "NoReply"),
      form(GateError::Busy, "another gate move is on its way", "Busy"),
      form(RavenError::NoRaven, "no raven in the left hand", "NoRaven"),
      form(ItemRequestError::NotOpen, "no warehouse, chaos machine or trade open", "NotOpen"),
      form(NpcError::NoSuchItem, "the shop has nothing there", "NoSuchItem"),
      form(UseItemError::Refused, "refused", "Refused"),
      form(PickUpError::Busy, "another pickup is on its way", "Busy"),
      form(AddPointError::NoReply, "the server did not confirm the point", "NoReply"),
      form(TradeError::Refused, "not enough zen", "Refused"),
      form(PartyError::NotAsked, "no one asks us into a party", "NotAsked"),
      form(FortressTimeError::Unknown, "no such tier", "Unknown"),
      form(EnterError::NotChoosing, "not choosing a character", "NotChoosing"),
      form(LeaveError::Stopped, "client stopped", "Stopped"),
      form(GuildError::bad_name(GuildNameError::too_long(9)), "bad name: 9 GBK bytes, at most 8",
           "BadName(TooLong { bytes: 9 })"),
      form(GuildError(GuildError::Kind::NotMaster), "not a guild's master", "NotMaster"),
      form(LetterError::bad_text(NameError::too_long(40, 31)), "bad text: 40 GBK bytes, at most 31",
           "BadText(TooLong { bytes: 40, max: 31 })"),
      form(LetterError::unsent(LetterRefusal::Kind::InboxFull), "not sent: their inbox is full",
           "Unsent(InboxFull)"),
      form(LetterError::unsent(LetterRefusal::other(7)), "not sent: refused (7)", "Unsent(Other(7))"),
      form(LetterError(LetterError::Kind::NotAsked), "no one asks to be our friend", "NotAsked"),
      form(FortressEntryError::refused(FortressRefusal::other(9)), "refused: Other(9)", "Refused(Other(9))"),
      form(FortressEntryError(FortressEntryError::Kind::NoArmor), "no 卫兵铠甲 in that slot", "NoArmor"),
      form(CastleEntryError::refused(CastleRefusal::Kind::Outlaw), "refused: Outlaw", "Refused(Outlaw)"),
      form(CastleEntryError(CastleEntryError::Kind::NoCloak), "no cloak in that slot", "NoCloak"),
      form(SquareEntryError(SquareEntryError::Kind::NoTicket), "no ticket in that slot", "NoTicket"),
      form(SquareEntryError(SquareEntryError::Kind::Busy), "another entry is on its way", "Busy"),
      form(CreateError::bad_name(CharacterNameError::Kind::AllDigits), "bad name: is all digits",
           "BadName(AllDigits)"),
      form(CreateError::class_locked(CharacterClass::Mg, 220), "Mg locked: needs the line before it at level 220",
           "ClassLocked { class: Mg, level: 220 }"),
      form(CreateError::class_closed(CharacterClass::Dl), "Dl closed on this server", "ClassClosed { class: Dl }"),
      form(CreateError::refused(std::nullopt), "refused", "Refused { reason: None }"),
      form(CreateError::refused("server is full"), "refused: server is full",
           "Refused { reason: Some(\"server is full\") }"),
      form(CreateError(CreateError::Kind::Full), "all character slots are taken", "Full"),
      form(DeleteError::refused("wrong code"), "refused: wrong code", "Refused { reason: Some(\"wrong code\") }"),
      form(DeleteError(DeleteError::Kind::NoSuchCharacter), "no such character on the account", "NoSuchCharacter"),
      form(ChatError::too_long(60), "line is 60 bytes, at most 59", "TooLong { bytes: 60 }"),
      form(ChatError(ChatError::Kind::ServerCommand), "line starts with '/', a server command", "ServerCommand"),
      form(CharacterNameError::too_long(12), "12 GBK bytes, at most 10", "TooLong { bytes: 12 }"),
      form(UpdateError::busy(std::chrono::milliseconds(500)), "busy, retry in 500 ms", "Busy(500ms)"),
      form(UpdateError(UpdateError::Kind::Gone), "the build is gone", "Gone"),
  };
  // Goes on after a mismatch, so one run reports each wrong text and not just the first.
  for (const auto& f : forms) {
    EXPECT_EQ(f.display, f.want_display);
    EXPECT_EQ(f.debug, f.want_debug);
  }
}

// A refusal with an unlisted number keeps it, as in Other(200), so the number the server gave is
// not lost in the log.
TEST(ErrorForms, RefusalsAndArgumentEnumerations) {
  EXPECT_EQ(debug_form(FortressRefusal(FortressRefusal::Kind::DailyLimit)), "DailyLimit");
  EXPECT_EQ(debug_form(PartyRefusal(PartyRefusal::Kind::InOtherParty)), "InOtherParty");
  EXPECT_EQ(debug_form(PartyRefusal::other(200)), "Other(200)");
  EXPECT_EQ(to_string(LetterRefusal(LetterRefusal::Kind::ToSelf)), "to ourselves");
  EXPECT_EQ(to_string(LetterRefusal(LetterRefusal::Kind::TooLow)), "their level is too low");
  EXPECT_EQ(debug_form(WindowKind::GuildMaster), "GuildMaster");
  EXPECT_EQ(debug_form(PoseKind::Heal), "Heal");
  EXPECT_EQ(debug_form(RavenStance::WithOwner), "WithOwner");
  // The second part is padded to two digits but never cut: 5 prints as 05 and 123 stays 123.
  EXPECT_EQ(to_string(ItemCode{12, 5}), "12-05");
  EXPECT_EQ(to_string(ItemCode{0, 123}), "0-123");
}

// Checks one family by its codes from 0 up to, but not including, F::variants. A new variant is
// covered as soon as the count and from_code know it; the list of families in the test below has
// to be extended by hand.
template <class E>
void expect_complete_family() {
  using F = ErrorFamily<E>;
  std::vector<std::string> names;
  // The counter has eight bits, so a family must stay at 255 variants or fewer for the loop to
  // end.
  for (std::uint8_t code = 0; code < F::variants; ++code) {
    // from_code must give a value for each code below the count; dereferencing an empty optional
    // is undefined. A code holds no payload, so for a variant with fields this tests the kind and
    // not particular field values.
    auto e = *F::from_code(code);
    // Both directions must agree: the error made from a code reports that same code.
    EXPECT_EQ(error_code(e), code);
    EXPECT_FALSE(to_string(e).empty()) << debug_form(e);
    // Compares with the names seen so far, so two variants with one debug form fail. Display texts
    // need not differ, they just must not be empty.
    for (const auto& n : names) EXPECT_NE(n, debug_form(e));
    names.push_back(debug_form(e));
  }
  // Each family has to offer a stopped error, and it reads the same in all of them, so callers can
  // treat a stopped client alike.
  EXPECT_EQ(debug_form(F::stopped()), "Stopped");
  EXPECT_EQ(to_string(F::stopped()), "client stopped");
}

// Instantiating the template also makes the compiler check that each family listed provides the
// whole ErrorFamily interface.
TEST(ErrorForms, EveryVariantOfEveryFamilyHasItsForms) {
  expect_complete_family<WalkError>();
  expect_complete_family<AttackError>();
  expect_complete_family<StandError>();
  expect_complete_family<TeleportError>();
  expect_complete_family<GateError>();
  expect_complete_family<RavenError>();
  expect_complete_family<ItemRequestError>();
  expect_complete_family<NpcError>();
  expect_complete_family<UseItemError>();
  expect_complete_family<PickUpError>();
  expect_complete_family<AddPointError>();
  expect_complete_family<TradeError>();
  expect_complete_family<PartyError>();
  expect_complete_family<FortressTimeError>();
  expect_complete_family<EnterError>();
  expect_complete_family<LeaveError>();
  expect_complete_family<GuildError>();
  expect_complete_family<LetterError>();
  expect_complete_family<FortressEntryError>();
  expect_complete_family<CastleEntryError>();
  expect_complete_family<SquareEntryError>();
  expect_complete_family<CreateError>();
  expect_complete_family<DeleteError>();
  expect_complete_family<ChatError>();
  expect_complete_family<UpdateError>();
}

// Codes count from 0 in declaration order. AttackError has 11 variants, so its codes run from 0 to
// 10, and 11 gives nothing.
TEST(ErrorCodes, FollowDeclarationOrder) {
  // The fields play no part in the code: a blocked walk is 3 whatever its step and position.
  EXPECT_EQ(error_code(WalkError::blocked(1, 2, 3)), 3);
  EXPECT_EQ(error_code(NpcError::Stopped), 10);
  EXPECT_EQ(error_code(GuildError::bad_name(GuildNameError::Kind::Empty)), 5);
  EXPECT_EQ(ErrorFamily<AttackError>::variants, 11);
  // Compares with the optional itself, so a missing variant fails the test instead of being
  // dereferenced.
  EXPECT_EQ(ErrorFamily<AttackError>::from_code(9), AttackError::Superseded);
  EXPECT_EQ(ErrorFamily<AttackError>::from_code(11), std::nullopt);
  EXPECT_EQ(ErrorFamily<PickUpError>::from_code(7), PickUpError::NoReply);
  EXPECT_EQ(ErrorFamily<LetterError>::from_code(8), LetterError(LetterError::Kind::NoReply));
}

// The flag says whether the client has stopped. If it has, the families tried here answer Stopped.
// If not, the answer is normally the one for a request made without a session, such as NotInWorld
// or NotConnected.
TEST(DroppedReply, StoppedOrTheFamilysFirstVariantWithThreeExceptions) {
  EXPECT_EQ(dropped_reply_error<NpcError>(true), NpcError::Stopped);
  EXPECT_EQ(dropped_reply_error<NpcError>(false), NpcError::NotInWorld);
  EXPECT_EQ(dropped_reply_error<EnterError>(false), EnterError::NotChoosing);
  EXPECT_EQ(dropped_reply_error<LeaveError>(false), LeaveError::NotInWorld);
  EXPECT_EQ(dropped_reply_error<ChatError>(false), ChatError(ChatError::Kind::NotInWorld));
  EXPECT_EQ(dropped_reply_error<UpdateError>(false), UpdateError(UpdateError::Kind::NotConnected));
  // For create and delete a lost reply leaves the outcome open, so the answer is NoReply and not
  // NotChoosing, which would claim that nothing was tried.
  EXPECT_EQ(dropped_reply_error<CreateError>(false), CreateError(CreateError::Kind::NoReply));
  EXPECT_EQ(dropped_reply_error<DeleteError>(false), DeleteError(DeleteError::Kind::NoReply));
  // A walk without a reply counts as cut off by the lost connection, and the error carries that as
  // its interruption.
  EXPECT_EQ(dropped_reply_error<WalkError>(false), WalkError::interrupted(Interruption::Disconnected));
  EXPECT_EQ(dropped_reply_error<CreateError>(true), CreateError(CreateError::Kind::Stopped));
  EXPECT_EQ(dropped_reply_error<WalkError>(true), WalkError(WalkError::Kind::Stopped));
  EXPECT_EQ(dropped_reply_error<GuildError>(true), GuildError(GuildError::Kind::Stopped));
}

}  // namespace
}  // namespace zarn_client::client
