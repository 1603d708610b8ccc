// The party, guild, friend, letter and event-run methods of the Client.

#include <utility>

#include <zarn_client/client/checks.hpp>
#include <zarn_client/client/client.hpp>

namespace zarn_client::client {

asio::awaitable<command::EnterCastleRun::Reply> Client::enter_castle_run(std::uint8_t run, std::uint8_t slot) const {
  co_return co_await request(command::EnterCastleRun{.run = run, .slot = slot, .reply = {}});
}

asio::awaitable<command::EnterSquareRun::Reply> Client::enter_square_run(std::uint8_t run, std::uint8_t slot) const {
  co_return co_await request(command::EnterSquareRun{.run = run, .slot = slot, .reply = {}});
}

asio::awaitable<command::EnterFortressRun::Reply> Client::enter_fortress_run(std::uint8_t slot) const {
  co_return co_await request(command::EnterFortressRun{.slot = slot, .reply = {}});
}

asio::awaitable<command::AskEventTime::Reply> Client::ask_event_time(std::uint8_t kind, std::uint8_t level) const {
  co_return co_await request(command::AskEventTime{.level = level, .kind = kind, .reply = {}});
}

asio::awaitable<command::AskFortressTime::Reply> Client::ask_fortress_time(std::uint8_t level) const {
  co_return co_await request(command::AskFortressTime{.level = level, .reply = {}});
}

asio::awaitable<command::PartyRequest::Reply> Client::ask_into_party(std::uint16_t player) const {
  co_return co_await request(command::PartyRequest{.player = player, .reply = {}});
}

asio::awaitable<command::PartyAnswer::Reply> Client::answer_party(bool accept) const {
  co_return co_await request(command::PartyAnswer{.accept = accept, .reply = {}});
}

asio::awaitable<command::PartyList::Reply> Client::ask_party() const {
  co_return co_await request(command::PartyList{});
}

asio::awaitable<command::LeaveParty::Reply> Client::leave_party() const {
  co_return co_await request(command::LeaveParty{});
}

asio::awaitable<command::KickFromParty::Reply> Client::kick_from_party(std::string name) const {
  co_return co_await request(command::KickFromParty{.name = std::move(name), .reply = {}});
}

asio::awaitable<command::GuildMasterAnswer::Reply> Client::answer_guild_master(bool begin) const {
  co_return co_await request(command::GuildMasterAnswer{.begin = begin, .reply = {}});
}

asio::awaitable<command::CreateGuild::Reply> Client::make_guild(std::string name,
                                                                std::array<std::uint8_t, 64> mark) const {
  if (auto ok = check_guild_name(name); !ok) co_return std::unexpected(GuildError::bad_name(ok.error()));
  co_return co_await request(command::CreateGuild{.name = std::move(name), .mark = mark, .reply = {}});
}

asio::awaitable<command::GuildJoinRequest::Reply> Client::ask_to_join_guild(std::uint16_t player) const {
  co_return co_await request(command::GuildJoinRequest{.player = player, .reply = {}});
}

asio::awaitable<command::GuildRequestAnswer::Reply> Client::answer_guild_request(bool accept) const {
  co_return co_await request(command::GuildRequestAnswer{.accept = accept, .reply = {}});
}

asio::awaitable<command::GuildList::Reply> Client::ask_guild_list() const {
  co_return co_await request(command::GuildList{});
}

asio::awaitable<command::FriendList::Reply> Client::ask_friend_list() const {
  co_return co_await request(command::FriendList{});
}

asio::awaitable<command::AddFriend::Reply> Client::add_friend(std::string name) const {
  co_return co_await request(command::AddFriend{.name = std::move(name), .reply = {}});
}

asio::awaitable<command::FriendAnswer::Reply> Client::answer_friend(bool accept) const {
  co_return co_await request(command::FriendAnswer{.accept = accept, .reply = {}});
}

asio::awaitable<command::RemoveFriend::Reply> Client::remove_friend(std::string name) const {
  co_return co_await request(command::RemoveFriend{.name = std::move(name), .reply = {}});
}

asio::awaitable<command::RequestC9::Reply> Client::open_letters() const {
  co_return co_await request(command::RequestC9{});
}

asio::awaitable<command::LetterRequestC7::Reply> Client::read_letter(std::uint16_t id) const {
  co_return co_await request(command::LetterRequestC7{.letter_id = id, .reply = {}});
}

asio::awaitable<command::LetterRequestC8::Reply> Client::delete_letter(std::uint16_t id) const {
  co_return co_await request(command::LetterRequestC8{.letter_id = id, .reply = {}});
}

asio::awaitable<command::SendLetter::Reply> Client::send_letter(std::string to, std::string subject,
                                                                std::string text) const {
  co_return co_await request(command::SendLetter{
      .recipient = std::move(to), .subject = std::move(subject), .body = std::move(text), .reply = {}});
}

}  // namespace zarn_client::client
