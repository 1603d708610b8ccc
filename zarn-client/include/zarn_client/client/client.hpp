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
#include <string_view>
#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <zarn_client/values/clock.hpp>
#include <zarn_client/client/command.hpp>
#include <zarn_client/proto/config.hpp>
#include <zarn_client/client/connector.hpp>
#include <zarn_client/proto/errors.hpp>
#include <zarn_client/client/events.hpp>
#include <zarn_client/client/handle_types.hpp>
#include <zarn_client/client/view.hpp>
#include <zarn_client/data/terrain.hpp>
#include <zarn_client/sync/channel.hpp>

namespace zarn_client::client {

inline constexpr std::size_t command_capacity = 32;

struct SharedTerrain;  // the grids and their lock, private to the library

// What the client runs on besides the runtime; the defaults are the
// system's clock and TCP.
struct ClientServices {
  std::shared_ptr<Clock> clock;
  std::shared_ptr<Connector> connector;
};

// A view with the version the view cell gave it.
struct VersionedView {
  std::uint64_t version = 0;
  WorldView view;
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
  // Sees every event sent after it was made; `co_await receiver.receive()`
  // waits for the next one, `try_receive()` polls. Nothing comes after the
  // Stopped event.
  EventReceiver subscribe() const;
  // The view once its version differs from `seen` (at once when it already
  // does, and once the client has stopped, when no other view can come), with
  // that version; start from 0 or a version this gave.
  asio::awaitable<VersionedView> next_view(std::uint64_t seen) const;
  // The status once it differs from `seen`, at once when it already does;
  // `seen` itself once the client has stopped without another.
  asio::awaitable<ConnectionStatus> next_status(ConnectionStatus seen) const;
  PingState last_ping() const;
  std::shared_ptr<HoldLock> hold() const;
  // The map's terrain grid, from the cache every session of this client
  // reads, or loaded into it: the lock is taken for the one load. A map
  // without a grid is tried once (one WARN) and answers none after that.
  // Safe from any thread.
  std::optional<TerrainGrid> terrain(std::uint8_t map) const;
  // The tables the client reads: the configuration's, else the ones read
  // from its data folder at the start.
  std::shared_ptr<const monsters::MonsterTable> monsters() const { return inner_->monsters; }
  std::shared_ptr<const items::ItemAttrTable> item_attrs() const { return inner_->item_attrs; }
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
  // Enters the world with a character of the list; done once the request is written.
  asio::awaitable<command::EnterWorld::Reply> enter_world(std::string name) const;
  // Back to the character list.
  asio::awaitable<command::LeaveWorld::Reply> leave_world() const;
  // The name is checked first; a bad one is BadName and nothing is sent.
  asio::awaitable<command::CreateCharacter::Reply> create_character(std::string name, CharacterClass cls) const;
  asio::awaitable<command::DeleteCharacter::Reply> delete_character(std::string name, std::string code) const;
  // A line said aloud; one starting with "/" is refused.
  asio::awaitable<command::Chat::Reply> say(std::string_view line) const;
  // A server command: the line must start with "/", which is sent with it.
  asio::awaitable<command::Chat::Reply> command(std::string_view line) const;
  // The line's GBK bytes, sent as they are.
  asio::awaitable<command::Chat::Reply> chat(Bytes text) const;
  // The name is checked (and trimmed) before the line.
  asio::awaitable<command::Whisper::Reply> whisper(std::string_view name, std::string_view line) const;
  // Asks the client to quit and waits until it has stopped; the first view
  // with the stopped status.
  asio::awaitable<std::optional<WorldView>> quit_and_wait() const;
  // (end of characters, world entry, chat, quit)

  // -- movement, poses, gates, combat and skills
  // The answer of a walk comes when the walk has ended: where the hero then
  // stands. Without `from` the walk starts on the hero's tile; without
  // `step_ms` it takes the configuration's; a given step_ms is raised to at
  // least 50.
  asio::awaitable<command::Walk::Reply> walk(std::vector<Direction> steps, std::optional<Tile> from = std::nullopt,
                                             std::optional<std::uint64_t> step_ms = std::nullopt) const;
  asio::awaitable<command::StopWalk::Reply> stop_walking() const;
  asio::awaitable<command::Pose::Reply> pose(Direction direction, PoseAction action) const;
  asio::awaitable<command::Pose::Reply> turn_to(Direction direction) const;
  asio::awaitable<command::Pose::Reply> stand_at(std::uint8_t x, std::uint8_t y, Direction direction) const;
  asio::awaitable<command::Pose::Reply> take_pose(PoseKind pose, Direction direction) const;
  asio::awaitable<command::Teleport::Reply> teleport(std::uint8_t x, std::uint8_t y) const;
  asio::awaitable<command::Gate::Reply> gate(std::uint8_t gate) const;
  asio::awaitable<command::Cast::Reply> cast(CastRequest cast) const;
  asio::awaitable<command::Cast::Reply> attack(std::uint16_t target) const;
  asio::awaitable<command::Cast::Reply> cast_at_target(std::uint8_t skill, std::uint16_t target) const;
  asio::awaitable<command::Cast::Reply> cast_at_cell(std::uint8_t skill, std::uint8_t x, std::uint8_t y) const;
  asio::awaitable<command::Cast::Reply> cast_around(std::uint8_t skill) const;
  asio::awaitable<command::Charge::Reply> charge() const;
  asio::awaitable<command::Buff::Reply> buff(std::uint8_t skill, std::uint16_t target) const;
  asio::awaitable<command::Summon::Reply> summon(std::uint8_t skill) const;
  asio::awaitable<command::Raven::Reply> raven_stance(RavenStance stance, std::optional<std::uint16_t> target) const;
  // (end of movement, poses, gates, combat and skills)

  // -- items, NPC windows, shop, warehouse, trade
  // NPC windows: the npc is the object id of an NPC in view.
  asio::awaitable<command::TalkTo::Reply> talk_to(std::uint16_t npc) const;
  asio::awaitable<command::SpeakTo::Reply> speak_to(std::uint16_t npc) const;
  asio::awaitable<command::OpenWarehouse::Reply> open_warehouse(std::uint16_t npc) const;
  asio::awaitable<command::OpenChaosMachine::Reply> open_chaos_machine(std::uint16_t npc) const;
  asio::awaitable<command::OpenPetTrainer::Reply> open_pet_trainer(std::uint16_t npc) const;
  asio::awaitable<command::OpenHarmonyWindow::Reply> open_harmony_window(std::uint16_t npc) const;
  asio::awaitable<command::CloseShop::Reply> close_shop() const;
  asio::awaitable<command::CloseWarehouse::Reply> close_warehouse() const;
  asio::awaitable<command::CloseChaosMachine::Reply> close_chaos_machine() const;
  asio::awaitable<command::CloseTrainer::Reply> close_trainer() const;
  // The shop, the warehouse's money and the mixing NPCs.
  asio::awaitable<command::Buy::Reply> buy(std::uint8_t slot) const;
  asio::awaitable<command::Sell::Reply> sell(std::uint8_t slot) const;
  asio::awaitable<command::Repair::Reply> repair(std::optional<std::uint8_t> slot, bool from_inventory) const;
  asio::awaitable<command::WarehouseZen::Reply> warehouse_zen(std::uint32_t amount, bool deposit) const;
  asio::awaitable<command::Mix::Reply> mix(std::uint8_t code) const;
  asio::awaitable<command::Revive::Reply> revive(std::uint8_t code) const;
  asio::awaitable<command::RestorePet::Reply> restore_pet(bool horse) const;
  // Item moves; slots in the numbering of their place.
  asio::awaitable<command::MoveItem::Reply> move_item(std::uint8_t from, std::uint8_t to) const;
  asio::awaitable<command::Store::Reply> store(std::uint8_t from, std::uint8_t to) const;
  asio::awaitable<command::FromWarehouse::Reply> move_from_warehouse(std::uint8_t from, std::uint8_t to,
                                                                     bool to_inventory) const;
  asio::awaitable<command::FromWarehouse::Reply> take(std::uint8_t from, std::uint8_t to) const;
  asio::awaitable<command::FromWarehouse::Reply> shift(std::uint8_t from, std::uint8_t to) const;
  asio::awaitable<command::ChaosMove::Reply> move_in_chaos_box(std::uint8_t from, std::uint8_t to, BoxMove kind) const;
  asio::awaitable<command::ChaosMove::Reply> chaos_put(std::uint8_t from, std::uint8_t to) const;
  asio::awaitable<command::ChaosMove::Reply> chaos_take(std::uint8_t from, std::uint8_t to) const;
  asio::awaitable<command::ChaosMove::Reply> chaos_shift(std::uint8_t from, std::uint8_t to) const;
  asio::awaitable<command::PetMove::Reply> move_in_pet_box(std::uint8_t from, std::uint8_t to, BoxMove kind) const;
  asio::awaitable<command::PetMove::Reply> pet_put(std::uint8_t from, std::uint8_t to) const;
  asio::awaitable<command::PetMove::Reply> pet_take(std::uint8_t from, std::uint8_t to) const;
  asio::awaitable<command::PetMove::Reply> pet_shift(std::uint8_t from, std::uint8_t to) const;
  asio::awaitable<command::TradeMove::Reply> move_in_trade(std::uint8_t from, std::uint8_t to, bool into) const;
  asio::awaitable<command::TradeMove::Reply> trade_put(std::uint8_t from, std::uint8_t to) const;
  asio::awaitable<command::TradeMove::Reply> trade_take(std::uint8_t from, std::uint8_t to) const;
  // Item use, pick-up and stat points.
  asio::awaitable<command::UseItem::Reply> use_item(std::uint8_t slot) const;
  asio::awaitable<command::JewelOnItem::Reply> jewel_on_item(std::uint8_t source, std::uint8_t target) const;
  asio::awaitable<command::PickUp::Reply> pick_up(std::uint16_t ground_id) const;
  asio::awaitable<command::AddPoint::Reply> add_point(Stat stat) const;
  // Trade; the player is the object id of a player in view.
  asio::awaitable<command::TradeRequest::Reply> ask_to_trade(std::uint16_t player) const;
  asio::awaitable<command::TradeAnswer::Reply> answer_trade(bool accept) const;
  asio::awaitable<command::TradeZen::Reply> offer_zen(std::uint32_t zen) const;
  asio::awaitable<command::TradeConfirm::Reply> confirm_trade(bool confirm) const;
  asio::awaitable<command::TradeCancel::Reply> cancel_trade() const;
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

  // -- the build channel
  // Both work in every phase after the login and give up with NoReply
  // ("no answer") when the server stays silent for build_answer_wait.
  // The text is sent as its bytes are, at most 64 of them.
  asio::awaitable<command::QueryBuild::Reply> query_build(std::array<std::uint16_t, 3> version,
                                                          std::string text) const;
  asio::awaitable<command::RequestBuildPart::Reply> request_build_part(std::uint32_t first,
                                                                       std::uint32_t second) const;
  // (end of the build channel)

 private:
  struct Inner {
    sync::Sender<ClientCommand> commands;
    std::shared_ptr<ViewCell> view;
    EventSender events;
    std::shared_ptr<HoldLock> hold;
    std::shared_ptr<PingRecord> ping;
    std::shared_ptr<SharedTerrain> terrain;
    std::shared_ptr<const monsters::MonsterTable> monsters;
    std::shared_ptr<const items::ItemAttrTable> item_attrs;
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
