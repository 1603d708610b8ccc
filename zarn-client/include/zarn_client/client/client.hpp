#pragma once

// The handle a program drives the client library through: start it, copy
// the latest WorldView, subscribe to events, send commands and await their
// typed answers. Copies share one client; when the last copy is gone the
// command channel closes and the client quits and stops.

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <zarn_client/client/clock.hpp>
#include <zarn_client/client/command.hpp>
#include <zarn_client/client/config.hpp>
#include <zarn_client/client/connector.hpp>
#include <zarn_client/client/errors.hpp>
#include <zarn_client/client/events.hpp>
#include <zarn_client/client/session.hpp>
#include <zarn_client/client/view.hpp>
#include <zarn_client/sync/channel.hpp>

namespace zarn_client::client {

inline constexpr std::size_t command_capacity = 32;

// What the client runs on besides the runtime; the defaults are the
// system's clock and TCP.
struct ClientServices {
  std::shared_ptr<Clock> clock;
  std::shared_ptr<Connector> connector;
};

class Client {
 public:
  // Checks the configuration and starts the runner on `executor` (a strand
  // of it); returns at once, before any connection attempt.
  static std::expected<Client, ClientError> start(asio::any_io_executor executor, ClientConfig config,
                                                  ClientServices services = {});

  // A copy of the latest view, taken under its read lock.
  WorldView world_view() const;
  std::optional<HeroState> hero() const;
  ConnectionStatus status() const;
  // Sees every event sent after it was made.
  EventReceiver subscribe() const;
  PingState last_ping() const;
  std::shared_ptr<HoldLock> hold() const;
  std::shared_ptr<SharedTerrain> terrain() const { return inner_->terrain; }
  std::shared_ptr<const monsters::MonsterTable> monsters() const { return inner_->monsters; }
  // The view cell itself; holding it does not keep the client running.
  std::shared_ptr<const ViewCell> view_cell() const { return inner_->view; }

  // Sends the command (waiting while the channel is full) and awaits its
  // answer. A closed channel gives the family's Stopped; a reply dropped
  // unanswered gives Stopped once the client has stopped, else the family's
  // dropped-reply error.
  template <class C>
  asio::awaitable<typename C::Reply> request(C command) const;

  // Asks the client to leave the server and stop; false when it has stopped.
  asio::awaitable<bool> quit() const;
  // Completes once the published status is Stopped.
  asio::awaitable<void> stopped() const;

  // The command methods, one block per family, each defined in the family's
  // own source file (src/client/api/<family>.cpp).

  // -- characters, world entry, chat, quit
  // (end of characters, world entry, chat, quit)

  // -- movement, poses, gates, combat and skills
  // (end of movement, poses, gates, combat and skills)

  // -- items, NPC windows, shop, warehouse, trade
  // (end of items, NPC windows, shop, warehouse, trade)

  // -- party, guild, friends, letters, event runs
  // Event runs: every check is the session's.
  asio::awaitable<command::EnterCastleRun::Reply> enter_castle_run(std::uint8_t run, std::uint8_t slot) const;
  asio::awaitable<command::EnterSquareRun::Reply> enter_square_run(std::uint8_t run, std::uint8_t slot) const;
  asio::awaitable<command::EnterFortressRun::Reply> enter_fortress_run(std::uint8_t slot) const;
  asio::awaitable<command::AskEventTime::Reply> ask_event_time(std::uint8_t kind, std::uint8_t level) const;
  asio::awaitable<command::AskFortressTime::Reply> ask_fortress_time(std::uint8_t level) const;

  // Party.
  asio::awaitable<command::PartyRequest::Reply> ask_into_party(std::uint16_t player) const;
  asio::awaitable<command::PartyAnswer::Reply> answer_party(bool accept) const;
  asio::awaitable<command::PartyList::Reply> ask_party() const;
  asio::awaitable<command::LeaveParty::Reply> leave_party() const;
  asio::awaitable<command::KickFromParty::Reply> kick_from_party(std::string name) const;

  // Guild. make_guild checks the name first and sends nothing for a bad one.
  asio::awaitable<command::GuildMasterAnswer::Reply> answer_guild_master(bool begin) const;
  asio::awaitable<command::CreateGuild::Reply> make_guild(std::string name, std::array<std::uint8_t, 64> mark) const;
  asio::awaitable<command::GuildJoinRequest::Reply> ask_to_join_guild(std::uint16_t player) const;
  asio::awaitable<command::GuildRequestAnswer::Reply> answer_guild_request(bool accept) const;
  asio::awaitable<command::GuildList::Reply> ask_guild_list() const;

  // Friends and letters.
  asio::awaitable<command::FriendList::Reply> ask_friend_list() const;
  asio::awaitable<command::AddFriend::Reply> add_friend(std::string name) const;
  asio::awaitable<command::FriendAnswer::Reply> answer_friend(bool accept) const;
  asio::awaitable<command::RemoveFriend::Reply> remove_friend(std::string name) const;
  asio::awaitable<command::RequestC9::Reply> open_letters() const;
  asio::awaitable<command::LetterRequestC7::Reply> read_letter(std::uint16_t id) const;
  asio::awaitable<command::LetterRequestC8::Reply> delete_letter(std::uint16_t id) const;
  asio::awaitable<command::SendLetter::Reply> send_letter(std::string to, std::string subject,
                                                          std::string text) const;
  // (end of party, guild, friends, letters, event runs)

 private:
  struct Inner {
    sync::Sender<ClientCommand> commands;
    std::shared_ptr<ViewCell> view;
    EventSender events;
    std::shared_ptr<HoldLock> hold;
    std::shared_ptr<PingRecord> ping;
    std::shared_ptr<SharedTerrain> terrain;
    std::shared_ptr<const monsters::MonsterTable> monsters;
  };
  explicit Client(std::shared_ptr<Inner> inner) : inner_(std::move(inner)) {}
  std::shared_ptr<Inner> inner_;
};

template <class C>
asio::awaitable<typename C::Reply> Client::request(C command) const {
  using Error = typename C::Error;
  auto inner = inner_;
  auto [tx, rx] = sync::oneshot::make<typename C::Reply>();
  command.reply = std::move(tx);
  if (!co_await inner->commands.send(ClientCommand(std::move(command))))
    co_return std::unexpected(ErrorFamily<Error>::stopped());
  auto answer = co_await rx.async_receive();
  if (answer) co_return std::move(*answer);
  const bool stopped =
      inner->view->read([](const WorldView& v) { return v.status.kind == ConnectionStatus::Kind::Stopped; });
  co_return std::unexpected(dropped_reply_error<Error>(stopped));
}

}  // namespace zarn_client::client
