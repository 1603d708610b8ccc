// The party, guild, friend, letter and event-run methods of the Client.
//
// Each command is built in a local before it is awaited: g++ 12 destroys a
// braced temporary with owning members in a co_await operand twice.

#include <utility>

#include <zarn_client/proto/checks.hpp>
#include <zarn_client/client/client.hpp>

namespace zarn_client::client {

// Sends the commands for event runs, party, guild, friends and letters, each built from the
// arguments and moved into request, whose reply becomes the method's result. Texts are taken by
// value and then moved into the command, so they belong to the coroutine from the call on, however
// long the wait lasts. Only make_guild can return before anything is sent, when the guild name
// fails its check.
asio::awaitable<command::EnterCastleRun::Reply> Client::enter_castle_run(std::uint8_t run, std::uint8_t slot) const {
  command::EnterCastleRun c{.run = run, .slot = slot, .reply = {}};
  co_return co_await request(std::move(c));
}

// Takes the same two bytes as enter_castle_run, in the same order: the run first, then the slot.
// Swapping them compiles.
asio::awaitable<command::EnterSquareRun::Reply> Client::enter_square_run(std::uint8_t run, std::uint8_t slot) const {
  command::EnterSquareRun c{.run = run, .slot = slot, .reply = {}};
  co_return co_await request(std::move(c));
}

// This command is given only a slot, with no run number to choose.
asio::awaitable<command::EnterFortressRun::Reply> Client::enter_fortress_run(std::uint8_t slot) const {
  command::EnterFortressRun c{.slot = slot, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::AskEventTime::Reply> Client::ask_event_time(std::uint8_t kind, std::uint8_t level) const {
  // level comes before kind because initializers follow the struct's field order; the parameters
  // are kind, then level. ask_event_time(1, 4) sends kind 1 and level 4.
  command::AskEventTime c{.level = level, .kind = kind, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::AskFortressTime::Reply> Client::ask_fortress_time(std::uint8_t level) const {
  command::AskFortressTime c{.level = level, .reply = {}};
  co_return co_await request(std::move(c));
}

// The player is named by a 16-bit number here, while kick_from_party names a member by text.
asio::awaitable<command::PartyRequest::Reply> Client::ask_into_party(std::uint16_t player) const {
  command::PartyRequest c{.player = player, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::PartyAnswer::Reply> Client::answer_party(bool accept) const {
  command::PartyAnswer c{.accept = accept, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::PartyList::Reply> Client::ask_party() const {
  command::PartyList c{};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::LeaveParty::Reply> Client::leave_party() const {
  command::LeaveParty c{};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::KickFromParty::Reply> Client::kick_from_party(std::string name) const {
  // The parameter is this coroutine's own copy, so moving from it leaves the caller's string
  // alone. After this line name must not be read again.
  command::KickFromParty c{.name = std::move(name), .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::GuildMasterAnswer::Reply> Client::answer_guild_master(bool begin) const {
  command::GuildMasterAnswer c{.begin = begin, .reply = {}};
  co_return co_await request(std::move(c));
}

// The mark is a fixed array of 64 bytes, so its length is settled at compile time and needs no
// check; the name is the one argument that can be refused here.
asio::awaitable<command::CreateGuild::Reply> Client::make_guild(std::string name,
                                                                std::array<std::uint8_t, 64> mark) const {
  // The check has to come before the move on the next line, or it would look at an emptied string.
  // A refused name ends the coroutine with the check's own error wrapped in GuildError, and no
  // command reaches the session.
  if (auto ok = check_guild_name(name); !ok) co_return std::unexpected(GuildError::bad_name(ok.error()));
  command::CreateGuild c{.name = std::move(name), .mark = mark, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::GuildJoinRequest::Reply> Client::ask_to_join_guild(std::uint16_t player) const {
  command::GuildJoinRequest c{.player = player, .reply = {}};
  co_return co_await request(std::move(c));
}

// Only the flag is set, so the command does not say whose request is being answered.
asio::awaitable<command::GuildRequestAnswer::Reply> Client::answer_guild_request(bool accept) const {
  command::GuildRequestAnswer c{.accept = accept, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::GuildList::Reply> Client::ask_guild_list() const {
  command::GuildList c{};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::FriendList::Reply> Client::ask_friend_list() const {
  command::FriendList c{};
  co_return co_await request(std::move(c));
}

// Unlike in make_guild, the name is not checked here; an empty or overlong one is passed on as it
// stands.
asio::awaitable<command::AddFriend::Reply> Client::add_friend(std::string name) const {
  command::AddFriend c{.name = std::move(name), .reply = {}};
  co_return co_await request(std::move(c));
}

// Carries only yes or no and no name, unlike add_friend and remove_friend.
asio::awaitable<command::FriendAnswer::Reply> Client::answer_friend(bool accept) const {
  command::FriendAnswer c{.accept = accept, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::RemoveFriend::Reply> Client::remove_friend(std::string name) const {
  command::RemoveFriend c{.name = std::move(name), .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::RequestC9::Reply> Client::open_letters() const {
  command::RequestC9 c{};
  co_return co_await request(std::move(c));
}

// The id goes into letter_id unchanged, and delete_letter uses the same field, so one id serves
// for reading and deleting.
asio::awaitable<command::LetterRequestC7::Reply> Client::read_letter(std::uint16_t id) const {
  command::LetterRequestC7 c{.letter_id = id, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::LetterRequestC8::Reply> Client::delete_letter(std::uint16_t id) const {
  command::LetterRequestC8 c{.letter_id = id, .reply = {}};
  co_return co_await request(std::move(c));
}

// All three texts are strings, so the compiler cannot catch a wrong order: recipient, subject,
// then body.
asio::awaitable<command::SendLetter::Reply> Client::send_letter(std::string to, std::string subject,
                                                                std::string text) const {
  // Each text is moved into its field, so a long body is not copied again on its way into the
  // command.
  command::SendLetter c{
      .recipient = std::move(to), .subject = std::move(subject), .body = std::move(text), .reply = {}};
  co_return co_await request(std::move(c));
}

}  // namespace zarn_client::client
