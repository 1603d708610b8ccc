#pragma once

// Command and message handlers of the party, guild, friends, letters, event runs family.
// See dispatch.hpp for the shape of the overloads.

#include "dispatch.hpp"

namespace zarn_client::client::handlers {

namespace msg = proto::msg;

// ---- event runs (event_runs.cpp) ----
asio::awaitable<Step> execute(ClientSession&, command::EnterCastleRun&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::EnterSquareRun&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::EnterFortressRun&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::AskEventTime&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::AskFortressTime&, Handler);

asio::awaitable<Step> handle(ClientSession&, msg::CastleEntryRefused&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::SquareEntry&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::FortressEntryRefused&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::EventTime&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::FortressTime&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::CastleState&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::Countdown&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::SquareCountdown&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::CastleResult&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::SquareResult&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::FortressState&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::FortressResult&, Handler);

// ---- party and guild (party_guild.cpp) ----
asio::awaitable<Step> execute(ClientSession&, command::GuildMasterAnswer&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::CreateGuild&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::GuildJoinRequest&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::GuildRequestAnswer&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::GuildList&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::PartyRequest&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::PartyAnswer&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::PartyList&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::LeaveParty&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::KickFromParty&, Handler);

asio::awaitable<Step> handle(ClientSession&, msg::PartyList&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::PartyLife&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::PartyAsked&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::PartyAnswer&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::GuildMarks&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::GuildInfo&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::GuildGone&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::GuildList&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::GuildMasterAsks&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::GuildCreateResult&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::GuildF56&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::GuildJoinAsked&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::GuildJoinAnswer&, Handler);

// ---- friends and letters (letters.cpp) ----
asio::awaitable<Step> execute(ClientSession&, command::FriendList&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::AddFriend&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::FriendAnswer&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::RemoveFriend&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::RequestC9&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::LetterRequestC7&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::LetterRequestC8&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::SendLetter&, Handler);

asio::awaitable<Step> handle(ClientSession&, msg::FriendList&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::FriendAdded&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::FriendAsked&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::FriendRemoved&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::FriendOnline&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::LetterSent&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::LetterReceived&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::LetterText&, Handler);
asio::awaitable<Step> handle(ClientSession&, msg::LetterDeleted&, Handler);

}  // namespace zarn_client::client::handlers
