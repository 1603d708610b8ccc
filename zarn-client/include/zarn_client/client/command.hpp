#pragma once

// One request from a Client to the session loop. Every kind but Quit carries
// the sending end of a one-shot channel on which the loop answers once; the
// kind's place in ClientCommand is its number.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_client/bytes.hpp>
#include <zarn_client/client/errors.hpp>
#include <zarn_client/client/values.hpp>
#include <zarn_client/proto/msg/build_answer.hpp>
#include <zarn_client/sync/oneshot.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::client {

namespace command {

// 0
struct EnterWorld {
  static constexpr std::string_view kind_name = "EnterWorld";
  using Error = EnterError;
  using Reply = std::expected<void, Error>;
  std::string name;
  sync::oneshot::Sender<Reply> reply;
};

// 1
struct DeleteCharacter {
  static constexpr std::string_view kind_name = "DeleteCharacter";
  using Error = DeleteError;
  using Reply = std::expected<void, Error>;
  std::string name;
  std::string code;  // the delete code; never logged
  sync::oneshot::Sender<Reply> reply;
};

// 2
struct LeaveWorld {
  static constexpr std::string_view kind_name = "LeaveWorld";
  using Error = LeaveError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 3
struct CreateCharacter {
  static constexpr std::string_view kind_name = "CreateCharacter";
  using Error = CreateError;
  using Reply = std::expected<CharacterSummary, Error>;
  std::string name;
  CharacterClass character_class = CharacterClass::Dw;
  sync::oneshot::Sender<Reply> reply;
};

// 4
struct Walk {
  static constexpr std::string_view kind_name = "Walk";
  using Error = WalkError;
  using Reply = std::expected<Pos, Error>;  // where the hero stands when the walk is over
  std::optional<Tile> from;
  std::optional<std::uint64_t> step_ms;
  std::vector<Direction> steps;
  sync::oneshot::Sender<Reply> reply;
};

// 5
struct Chat {
  static constexpr std::string_view kind_name = "Chat";
  using Error = ChatError;
  using Reply = std::expected<void, Error>;
  Bytes text;  // the line's GBK bytes, as typed
  sync::oneshot::Sender<Reply> reply;
};

// 6
struct Whisper {
  static constexpr std::string_view kind_name = "Whisper";
  using Error = ChatError;
  using Reply = std::expected<void, Error>;
  std::string to;  // trimmed
  Bytes text;  // GBK bytes
  sync::oneshot::Sender<Reply> reply;
};

// 7
struct Pose {
  static constexpr std::string_view kind_name = "Pose";
  using Error = StandError;
  using Reply = std::expected<void, Error>;
  Direction direction = 0;
  PoseAction action;
  sync::oneshot::Sender<Reply> reply;
};

// 8
struct Cast {
  static constexpr std::string_view kind_name = "Cast";
  using Error = AttackError;
  using Reply = std::expected<std::uint16_t, Error>;
  CastRequest cast;
  sync::oneshot::Sender<Reply> reply;
};

// 9
struct TalkTo {
  static constexpr std::string_view kind_name = "TalkTo";
  using Error = NpcError;
  using Reply = std::expected<std::vector<SlotItem>, Error>;
  std::uint16_t npc = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 10
struct SpeakTo {
  static constexpr std::string_view kind_name = "SpeakTo";
  using Error = NpcError;
  using Reply = std::expected<SpeakAnswer, Error>;
  std::uint16_t npc = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 11
struct EnterCastleRun {
  static constexpr std::string_view kind_name = "EnterCastleRun";
  using Error = CastleEntryError;
  using Reply = std::expected<void, Error>;
  std::uint8_t run = 0;
  std::uint8_t slot = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 12
struct EnterSquareRun {
  static constexpr std::string_view kind_name = "EnterSquareRun";
  using Error = SquareEntryError;
  using Reply = std::expected<void, Error>;
  std::uint8_t run = 0;
  std::uint8_t slot = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 13
struct AskEventTime {
  static constexpr std::string_view kind_name = "AskEventTime";
  using Error = FortressTimeError;
  using Reply = std::expected<std::optional<std::uint8_t>, Error>;
  std::uint8_t level = 0;
  std::uint8_t kind = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 14
struct AskFortressTime {
  static constexpr std::string_view kind_name = "AskFortressTime";
  using Error = FortressTimeError;
  using Reply = std::expected<FortressTime, Error>;
  std::uint8_t level = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 15
struct EnterFortressRun {
  static constexpr std::string_view kind_name = "EnterFortressRun";
  using Error = FortressEntryError;
  using Reply = std::expected<void, Error>;
  std::uint8_t slot = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 16
struct Buy {
  static constexpr std::string_view kind_name = "Buy";
  using Error = NpcError;
  using Reply = std::expected<void, Error>;
  std::uint8_t slot = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 17
struct CloseShop {
  static constexpr std::string_view kind_name = "CloseShop";
  using Error = NpcError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 18
struct Sell {
  static constexpr std::string_view kind_name = "Sell";
  using Error = NpcError;
  using Reply = std::expected<std::uint32_t, Error>;
  std::uint8_t slot = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 19
struct MoveItem {
  static constexpr std::string_view kind_name = "MoveItem";
  using Error = ItemRequestError;
  using Reply = std::expected<void, Error>;
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 20
struct OpenWarehouse {
  static constexpr std::string_view kind_name = "OpenWarehouse";
  using Error = NpcError;
  using Reply = std::expected<std::vector<SlotItem>, Error>;
  std::uint16_t npc = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 21
struct Store {
  static constexpr std::string_view kind_name = "Store";
  using Error = ItemRequestError;
  using Reply = std::expected<void, Error>;
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 22
struct CloseWarehouse {
  static constexpr std::string_view kind_name = "CloseWarehouse";
  using Error = NpcError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 23
struct WarehouseZen {
  static constexpr std::string_view kind_name = "WarehouseZen";
  using Error = NpcError;
  using Reply = std::expected<void, Error>;
  bool deposit = false;
  std::uint32_t amount = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 24
struct FromWarehouse {
  static constexpr std::string_view kind_name = "FromWarehouse";
  using Error = ItemRequestError;
  using Reply = std::expected<void, Error>;
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  bool to_inventory = false;
  sync::oneshot::Sender<Reply> reply;
};

// 25
struct OpenChaosMachine {
  static constexpr std::string_view kind_name = "OpenChaosMachine";
  using Error = NpcError;
  using Reply = std::expected<void, Error>;
  std::uint16_t npc = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 26
struct ChaosMove {
  static constexpr std::string_view kind_name = "ChaosMove";
  using Error = ItemRequestError;
  using Reply = std::expected<void, Error>;
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  BoxMove kind = BoxMove::Put;
  sync::oneshot::Sender<Reply> reply;
};

// 27
struct Mix {
  static constexpr std::string_view kind_name = "Mix";
  using Error = NpcError;
  using Reply = std::expected<MixOutcome, Error>;
  std::uint8_t code = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 28
struct CloseChaosMachine {
  static constexpr std::string_view kind_name = "CloseChaosMachine";
  using Error = NpcError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 29
struct OpenPetTrainer {
  static constexpr std::string_view kind_name = "OpenPetTrainer";
  using Error = NpcError;
  using Reply = std::expected<void, Error>;
  std::uint16_t npc = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 30
struct OpenHarmonyWindow {
  static constexpr std::string_view kind_name = "OpenHarmonyWindow";
  using Error = NpcError;
  using Reply = std::expected<HarmonyOpen, Error>;
  std::uint16_t npc = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 31
struct Repair {
  static constexpr std::string_view kind_name = "Repair";
  using Error = NpcError;
  using Reply = std::expected<std::uint32_t, Error>;
  std::optional<std::uint8_t> slot;  // absent: every item
  bool from_inventory = false;
  sync::oneshot::Sender<Reply> reply;
};

// 32
struct RestorePet {
  static constexpr std::string_view kind_name = "RestorePet";
  using Error = NpcError;
  using Reply = std::expected<void, Error>;
  bool horse = false;  // true: the dark horse, false: the raven
  sync::oneshot::Sender<Reply> reply;
};

// 33
struct PetMove {
  static constexpr std::string_view kind_name = "PetMove";
  using Error = ItemRequestError;
  using Reply = std::expected<void, Error>;
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  BoxMove kind = BoxMove::Put;
  sync::oneshot::Sender<Reply> reply;
};

// 34
struct Revive {
  static constexpr std::string_view kind_name = "Revive";
  using Error = NpcError;
  using Reply = std::expected<MixOutcome, Error>;
  std::uint8_t code = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 35
struct CloseTrainer {
  static constexpr std::string_view kind_name = "CloseTrainer";
  using Error = NpcError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 36
struct TradeRequest {
  static constexpr std::string_view kind_name = "TradeRequest";
  using Error = TradeError;
  using Reply = std::expected<void, Error>;
  std::uint16_t player = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 37
struct TradeAnswer {
  static constexpr std::string_view kind_name = "TradeAnswer";
  using Error = TradeError;
  using Reply = std::expected<void, Error>;
  bool accept = false;
  sync::oneshot::Sender<Reply> reply;
};

// 38
struct TradeMove {
  static constexpr std::string_view kind_name = "TradeMove";
  using Error = ItemRequestError;
  using Reply = std::expected<void, Error>;
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  bool into = false;
  sync::oneshot::Sender<Reply> reply;
};

// 39
struct TradeZen {
  static constexpr std::string_view kind_name = "TradeZen";
  using Error = TradeError;
  using Reply = std::expected<void, Error>;
  std::uint32_t zen = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 40
struct TradeConfirm {
  static constexpr std::string_view kind_name = "TradeConfirm";
  using Error = TradeError;
  using Reply = std::expected<void, Error>;
  bool confirm = false;
  sync::oneshot::Sender<Reply> reply;
};

// 41
struct TradeCancel {
  static constexpr std::string_view kind_name = "TradeCancel";
  using Error = TradeError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 42
struct GuildMasterAnswer {
  static constexpr std::string_view kind_name = "GuildMasterAnswer";
  using Error = GuildError;
  using Reply = std::expected<void, Error>;
  bool begin = false;
  sync::oneshot::Sender<Reply> reply;
};

// 43
struct CreateGuild {
  static constexpr std::string_view kind_name = "CreateGuild";
  using Error = GuildError;
  using Reply = std::expected<void, Error>;
  std::string name;
  std::array<std::uint8_t, 64> mark{};  // one colour index per cell of the 8 x 8 mark
  sync::oneshot::Sender<Reply> reply;
};

// 44
struct GuildJoinRequest {
  static constexpr std::string_view kind_name = "GuildJoinRequest";
  using Error = GuildError;
  using Reply = std::expected<void, Error>;
  std::uint16_t player = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 45
struct GuildRequestAnswer {
  static constexpr std::string_view kind_name = "GuildRequestAnswer";
  using Error = GuildError;
  using Reply = std::expected<void, Error>;
  bool accept = false;
  sync::oneshot::Sender<Reply> reply;
};

// 46
struct GuildList {
  static constexpr std::string_view kind_name = "GuildList";
  using Error = GuildError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 47
struct PartyRequest {
  static constexpr std::string_view kind_name = "PartyRequest";
  using Error = PartyError;
  using Reply = std::expected<void, Error>;
  std::uint16_t player = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 48
struct PartyAnswer {
  static constexpr std::string_view kind_name = "PartyAnswer";
  using Error = PartyError;
  using Reply = std::expected<void, Error>;
  bool accept = false;
  sync::oneshot::Sender<Reply> reply;
};

// 49
struct Teleport {
  static constexpr std::string_view kind_name = "Teleport";
  using Error = TeleportError;
  using Reply = std::expected<void, Error>;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 50
struct FriendList {
  static constexpr std::string_view kind_name = "FriendList";
  using Error = LetterError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 51
struct AddFriend {
  static constexpr std::string_view kind_name = "AddFriend";
  using Error = LetterError;
  using Reply = std::expected<void, Error>;
  std::string name;
  sync::oneshot::Sender<Reply> reply;
};

// 52
struct FriendAnswer {
  static constexpr std::string_view kind_name = "FriendAnswer";
  using Error = LetterError;
  using Reply = std::expected<void, Error>;
  bool accept = false;
  sync::oneshot::Sender<Reply> reply;
};

// 53
struct RemoveFriend {
  static constexpr std::string_view kind_name = "RemoveFriend";
  using Error = LetterError;
  using Reply = std::expected<void, Error>;
  std::string name;
  sync::oneshot::Sender<Reply> reply;
};

// 54
struct RequestC9 {
  static constexpr std::string_view kind_name = "RequestC9";
  using Error = LetterError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 55
struct LetterRequestC7 {
  static constexpr std::string_view kind_name = "LetterRequestC7";
  using Error = LetterError;
  using Reply = std::expected<LetterText, Error>;
  std::uint16_t letter_id = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 56
struct LetterRequestC8 {
  static constexpr std::string_view kind_name = "LetterRequestC8";
  using Error = LetterError;
  using Reply = std::expected<LetterDeleted, Error>;
  std::uint16_t letter_id = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 57
struct SendLetter {
  static constexpr std::string_view kind_name = "SendLetter";
  using Error = LetterError;
  using Reply = std::expected<void, Error>;
  std::string recipient;
  std::string subject;
  std::string body;
  sync::oneshot::Sender<Reply> reply;
};

// 58
struct UseItem {
  static constexpr std::string_view kind_name = "UseItem";
  using Error = UseItemError;
  using Reply = std::expected<void, Error>;
  std::uint8_t slot = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 59
struct JewelOnItem {
  static constexpr std::string_view kind_name = "JewelOnItem";
  using Error = UseItemError;
  using Reply = std::expected<ItemData, Error>;
  std::uint8_t source = 0;
  std::uint8_t target = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 60
struct PickUp {
  static constexpr std::string_view kind_name = "PickUp";
  using Error = PickUpError;
  using Reply = std::expected<PickUpReport, Error>;
  std::uint16_t ground_id = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 61
struct AddPoint {
  static constexpr std::string_view kind_name = "AddPoint";
  using Error = AddPointError;
  using Reply = std::expected<std::uint16_t, Error>;
  Stat stat = Stat::Strength;
  sync::oneshot::Sender<Reply> reply;
};

// 62
struct Gate {
  static constexpr std::string_view kind_name = "Gate";
  using Error = GateError;
  using Reply = std::expected<void, Error>;
  std::uint8_t gate = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 63
struct QueryBuild {
  static constexpr std::string_view kind_name = "QueryBuild";
  using Error = UpdateError;
  using Reply = std::expected<proto::msg::BuildAnswer, Error>;
  std::array<std::uint16_t, 3> version{};
  std::string text;  // at most 64 bytes on the wire
  sync::oneshot::Sender<Reply> reply;
};

// 64
struct RequestBuildPart {
  static constexpr std::string_view kind_name = "RequestBuildPart";
  using Error = UpdateError;
  using Reply = std::expected<Bytes, Error>;
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 65
struct Buff {
  static constexpr std::string_view kind_name = "Buff";
  using Error = AttackError;
  using Reply = std::expected<void, Error>;
  std::uint16_t target = 0;
  std::uint8_t skill = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 66
struct Charge {
  static constexpr std::string_view kind_name = "Charge";
  using Error = AttackError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 67
struct Summon {
  static constexpr std::string_view kind_name = "Summon";
  using Error = AttackError;
  using Reply = std::expected<void, Error>;
  std::uint8_t skill = 0;
  sync::oneshot::Sender<Reply> reply;
};

// 68
struct PartyList {
  static constexpr std::string_view kind_name = "PartyList";
  using Error = PartyError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 69
struct LeaveParty {
  static constexpr std::string_view kind_name = "LeaveParty";
  using Error = PartyError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 70
struct KickFromParty {
  static constexpr std::string_view kind_name = "KickFromParty";
  using Error = PartyError;
  using Reply = std::expected<void, Error>;
  std::string name;
  sync::oneshot::Sender<Reply> reply;
};

// 71
struct Raven {
  static constexpr std::string_view kind_name = "Raven";
  using Error = RavenError;
  using Reply = std::expected<void, Error>;
  std::optional<std::uint16_t> target;
  RavenStance stance = RavenStance::Rest;
  sync::oneshot::Sender<Reply> reply;
};

// 72
struct StopWalk {
  static constexpr std::string_view kind_name = "StopWalk";
  using Error = WalkError;
  using Reply = std::expected<void, Error>;
  sync::oneshot::Sender<Reply> reply;
};

// 73: leave the server; the only kind without a reply.
struct Quit {
  static constexpr std::string_view kind_name = "Quit";
};

}  // namespace command

using ClientCommand = std::variant<
    command::EnterWorld,
    command::DeleteCharacter,
    command::LeaveWorld,
    command::CreateCharacter,
    command::Walk,
    command::Chat,
    command::Whisper,
    command::Pose,
    command::Cast,
    command::TalkTo,
    command::SpeakTo,
    command::EnterCastleRun,
    command::EnterSquareRun,
    command::AskEventTime,
    command::AskFortressTime,
    command::EnterFortressRun,
    command::Buy,
    command::CloseShop,
    command::Sell,
    command::MoveItem,
    command::OpenWarehouse,
    command::Store,
    command::CloseWarehouse,
    command::WarehouseZen,
    command::FromWarehouse,
    command::OpenChaosMachine,
    command::ChaosMove,
    command::Mix,
    command::CloseChaosMachine,
    command::OpenPetTrainer,
    command::OpenHarmonyWindow,
    command::Repair,
    command::RestorePet,
    command::PetMove,
    command::Revive,
    command::CloseTrainer,
    command::TradeRequest,
    command::TradeAnswer,
    command::TradeMove,
    command::TradeZen,
    command::TradeConfirm,
    command::TradeCancel,
    command::GuildMasterAnswer,
    command::CreateGuild,
    command::GuildJoinRequest,
    command::GuildRequestAnswer,
    command::GuildList,
    command::PartyRequest,
    command::PartyAnswer,
    command::Teleport,
    command::FriendList,
    command::AddFriend,
    command::FriendAnswer,
    command::RemoveFriend,
    command::RequestC9,
    command::LetterRequestC7,
    command::LetterRequestC8,
    command::SendLetter,
    command::UseItem,
    command::JewelOnItem,
    command::PickUp,
    command::AddPoint,
    command::Gate,
    command::QueryBuild,
    command::RequestBuildPart,
    command::Buff,
    command::Charge,
    command::Summon,
    command::PartyList,
    command::LeaveParty,
    command::KickFromParty,
    command::Raven,
    command::StopWalk,
    command::Quit>;

inline constexpr std::size_t command_kinds = std::variant_size_v<ClientCommand>;
static_assert(command_kinds == 74);

// The kind's name, for log lines ("EnterWorld").
std::string_view command_name(const ClientCommand& c);

// Answers a command taken while no session is connected: the family's first
// variant (not in the world, not choosing, not connected); stopping a walk
// that cannot exist succeeds.
void answer_not_connected(ClientCommand& c);

}  // namespace zarn_client::client
