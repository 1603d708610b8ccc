/*
 * Declares the coroutine overloads through which commands go out and server messages come in,
 * chosen by the type of the second argument. In the party and guild group, execute checks the
 * world state and then either fails the command's reply, sends and confirms at once, or parks the
 * reply until a message settles it. The matching handle overloads update that same world, publish
 * the view and send events. Request and answer therefore meet through fields of the world rather
 * than by calling each other, and an empty Step lets the session go on.
 */
#pragma once

// Command and message handlers of the party, guild, friends, letters, event runs family.
// See dispatch.hpp for the shape of the overloads.

#include "dispatch.hpp"

namespace zarn_client::client::handlers {

namespace msg = proto::msg;

// ---- event runs (event_runs.cpp) ----
asio::awaitable<Step> execute(SocialContext&, command::EnterCastleRun&, Handler);
asio::awaitable<Step> execute(SocialContext&, command::EnterSquareRun&, Handler);
asio::awaitable<Step> execute(SocialContext&, command::EnterFortressRun&, Handler);
asio::awaitable<Step> execute(SocialContext&, command::AskEventTime&, Handler);
asio::awaitable<Step> execute(SocialContext&, command::AskFortressTime&, Handler);

asio::awaitable<Step> handle(SocialContext&, msg::CastleEntryRefused&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::SquareEntry&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::FortressEntryRefused&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::EventTime&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::FortressTime&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::CastleState&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::Countdown&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::SquareCountdown&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::CastleResult&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::SquareResult&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::FortressState&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::FortressResult&, Handler);

// ---- party and guild (party_guild.cpp) ----
asio::awaitable<Step> execute(SocialContext&, command::GuildMasterAnswer&, Handler);
// Confirmed or refused later by GuildF56 or GuildCreateResult, not by this coroutine returning.
asio::awaitable<Step> execute(SocialContext&, command::CreateGuild&, Handler);
// The caller hears that the request was sent; the other master's decision comes through
// GuildJoinAnswer as an event.
asio::awaitable<Step> execute(SocialContext&, command::GuildJoinRequest&, Handler);
// Works on the request stored by GuildJoinAsked, so it fails unless that message came first.
asio::awaitable<Step> execute(SocialContext&, command::GuildRequestAnswer&, Handler);
asio::awaitable<Step> execute(SocialContext&, command::GuildList&, Handler);
asio::awaitable<Step> execute(SocialContext&, command::PartyRequest&, Handler);
// Depends on PartyAsked in the same way, through the stored asker.
asio::awaitable<Step> execute(SocialContext&, command::PartyAnswer&, Handler);
asio::awaitable<Step> execute(SocialContext&, command::PartyList&, Handler);
asio::awaitable<Step> execute(SocialContext&, command::LeaveParty&, Handler);
// Shares its index rules with LeaveParty, but needs the hero to lead the party.
asio::awaitable<Step> execute(SocialContext&, command::KickFromParty&, Handler);

asio::awaitable<Step> handle(SocialContext&, msg::PartyList&, Handler);
// Refers to members by their place in the last PartyList, so the two messages have to be handled
// in the order they arrive.
asio::awaitable<Step> handle(SocialContext&, msg::PartyLife&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::PartyAsked&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::PartyAnswer&, Handler);
// Starts a short exchange: unknown guild numbers found here are asked about, and the answers
// return as GuildInfo.
asio::awaitable<Step> handle(SocialContext&, msg::GuildMarks&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::GuildInfo&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::GuildGone&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::GuildList&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::GuildMasterAsks&, Handler);
// Reads the pending waits left by GuildMasterAnswer and CreateGuild to tell which of them it
// answers.
asio::awaitable<Step> handle(SocialContext&, msg::GuildCreateResult&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::GuildF56&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::GuildJoinAsked&, Handler);
asio::awaitable<Step> handle(SocialContext&, msg::GuildJoinAnswer&, Handler);

// ---- friends and letters (letters.cpp) ----
asio::awaitable<Step> execute(LetterContext&, command::FriendList&, Handler);
// The overloads of this group take a LetterContext instead of a SocialContext, so a call with the
// other context finds no match unless one converts to the other.
asio::awaitable<Step> execute(LetterContext&, command::AddFriend&, Handler);
asio::awaitable<Step> execute(LetterContext&, command::FriendAnswer&, Handler);
asio::awaitable<Step> execute(LetterContext&, command::RemoveFriend&, Handler);
asio::awaitable<Step> execute(LetterContext&, command::RequestC9&, Handler);
asio::awaitable<Step> execute(LetterContext&, command::LetterRequestC7&, Handler);
asio::awaitable<Step> execute(LetterContext&, command::LetterRequestC8&, Handler);
asio::awaitable<Step> execute(LetterContext&, command::SendLetter&, Handler);

asio::awaitable<Step> handle(LetterContext&, msg::FriendList&, Handler);
asio::awaitable<Step> handle(LetterContext&, msg::FriendAdded&, Handler);
asio::awaitable<Step> handle(LetterContext&, msg::FriendAsked&, Handler);
asio::awaitable<Step> handle(LetterContext&, msg::FriendRemoved&, Handler);
asio::awaitable<Step> handle(LetterContext&, msg::FriendOnline&, Handler);
asio::awaitable<Step> handle(LetterContext&, msg::LetterSent&, Handler);
asio::awaitable<Step> handle(LetterContext&, msg::LetterReceived&, Handler);
asio::awaitable<Step> handle(LetterContext&, msg::LetterText&, Handler);
asio::awaitable<Step> handle(LetterContext&, msg::LetterDeleted&, Handler);

}  // namespace zarn_client::client::handlers
