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
#include <zarn_client/proto/errors.hpp>
#include <zarn_client/values/values.hpp>
#include <zarn_client/proto/msg/build_answer.hpp>
#include <zarn_client/sync/oneshot.hpp>
#include <zarn_client/types.hpp>
#include <zarn_client/variant_of.hpp>

namespace zarn_client::client {

// The members every command with a reply repeats: its name for log lines,
// its error family, its reply and the sending end the loop answers on (last,
// so a command is written as its fields and then the sender).
#define ZARN_COMMAND(Name, ErrorType, ...)                \
  static constexpr std::string_view kind_name = #Name;    \
  using Error = ErrorType;                                \
  using Reply = std::expected<__VA_ARGS__, Error>;        \
  sync::oneshot::Sender<Reply> reply

namespace command {

// 0
struct EnterWorld {
  std::string name;
  ZARN_COMMAND(EnterWorld, EnterError, void);
};

// 1
struct DeleteCharacter {
  std::string name;
  std::string code;  // the delete code; never logged
  ZARN_COMMAND(DeleteCharacter, DeleteError, void);
};

// 2
struct LeaveWorld {
  ZARN_COMMAND(LeaveWorld, LeaveError, void);
};

// 3
struct CreateCharacter {
  std::string name;
  CharacterClass character_class = CharacterClass::Dw;
  ZARN_COMMAND(CreateCharacter, CreateError, CharacterSummary);
};

// 4
struct Walk {
  std::optional<Tile> from;
  std::optional<std::uint64_t> step_ms;
  std::vector<Direction> steps;
  ZARN_COMMAND(Walk, WalkError, Pos);  // where the hero stands when the walk is over
};

// 5
struct Chat {
  Bytes text;  // the line's GBK bytes, as typed
  ZARN_COMMAND(Chat, ChatError, void);
};

// 6
struct Whisper {
  std::string to;  // trimmed
  Bytes text;  // GBK bytes
  ZARN_COMMAND(Whisper, ChatError, void);
};

// 7
struct Pose {
  Direction direction = 0;
  PoseAction action;
  ZARN_COMMAND(Pose, StandError, void);
};

// 8
struct Cast {
  CastRequest cast;
  ZARN_COMMAND(Cast, AttackError, std::uint16_t);
};

// 9
struct TalkTo {
  std::uint16_t npc = 0;
  ZARN_COMMAND(TalkTo, NpcError, std::vector<SlotItem>);
};

// 10
struct SpeakTo {
  std::uint16_t npc = 0;
  ZARN_COMMAND(SpeakTo, NpcError, SpeakAnswer);
};

// 11
struct EnterCastleRun {
  std::uint8_t run = 0;
  std::uint8_t slot = 0;
  ZARN_COMMAND(EnterCastleRun, CastleEntryError, void);
};

// 12
struct EnterSquareRun {
  std::uint8_t run = 0;
  std::uint8_t slot = 0;
  ZARN_COMMAND(EnterSquareRun, SquareEntryError, void);
};

// 13
struct AskEventTime {
  std::uint8_t level = 0;
  std::uint8_t kind = 0;
  ZARN_COMMAND(AskEventTime, FortressTimeError, std::optional<std::uint8_t>);
};

// 14
struct AskFortressTime {
  std::uint8_t level = 0;
  ZARN_COMMAND(AskFortressTime, FortressTimeError, FortressTime);
};

// 15
struct EnterFortressRun {
  std::uint8_t slot = 0;
  ZARN_COMMAND(EnterFortressRun, FortressEntryError, void);
};

// 16
struct Buy {
  std::uint8_t slot = 0;
  ZARN_COMMAND(Buy, NpcError, SlotItem);  // the inventory slot and the bought item
};

// 17
struct CloseShop {
  ZARN_COMMAND(CloseShop, NpcError, void);
};

// 18
struct Sell {
  std::uint8_t slot = 0;
  ZARN_COMMAND(Sell, NpcError, std::uint32_t);
};

// 19
struct MoveItem {
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  ZARN_COMMAND(MoveItem, ItemRequestError, void);
};

// 20
struct OpenWarehouse {
  std::uint16_t npc = 0;
  ZARN_COMMAND(OpenWarehouse, NpcError, std::vector<SlotItem>);
};

// 21
struct Store {
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  ZARN_COMMAND(Store, ItemRequestError, void);
};

// 22
struct CloseWarehouse {
  ZARN_COMMAND(CloseWarehouse, NpcError, void);
};

// 23
struct WarehouseZen {
  bool deposit = false;
  std::uint32_t amount = 0;
  ZARN_COMMAND(WarehouseZen, NpcError, void);
};

// 24
struct FromWarehouse {
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  bool to_inventory = false;
  ZARN_COMMAND(FromWarehouse, ItemRequestError, void);
};

// 25
struct OpenChaosMachine {
  std::uint16_t npc = 0;
  ZARN_COMMAND(OpenChaosMachine, NpcError, void);
};

// 26
struct ChaosMove {
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  BoxMove kind = BoxMove::Put;
  ZARN_COMMAND(ChaosMove, ItemRequestError, void);
};

// 27
struct Mix {
  std::uint8_t code = 0;
  ZARN_COMMAND(Mix, NpcError, MixOutcome);
};

// 28
struct CloseChaosMachine {
  ZARN_COMMAND(CloseChaosMachine, NpcError, void);
};

// 29
struct OpenPetTrainer {
  std::uint16_t npc = 0;
  ZARN_COMMAND(OpenPetTrainer, NpcError, void);
};

// 30
struct OpenHarmonyWindow {
  std::uint16_t npc = 0;
  ZARN_COMMAND(OpenHarmonyWindow, NpcError, HarmonyOpen);
};

// 31
struct Repair {
  std::optional<std::uint8_t> slot;  // absent: every item
  bool from_inventory = false;
  ZARN_COMMAND(Repair, NpcError, std::uint32_t);
};

// 32
struct RestorePet {
  bool horse = false;  // true: the dark horse, false: the raven
  ZARN_COMMAND(RestorePet, NpcError, void);
};

// 33
struct PetMove {
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  BoxMove kind = BoxMove::Put;
  ZARN_COMMAND(PetMove, ItemRequestError, void);
};

// 34
struct Revive {
  std::uint8_t code = 0;
  ZARN_COMMAND(Revive, NpcError, MixOutcome);
};

// 35
struct CloseTrainer {
  ZARN_COMMAND(CloseTrainer, NpcError, void);
};

// 36
struct TradeRequest {
  std::uint16_t player = 0;
  ZARN_COMMAND(TradeRequest, TradeError, void);
};

// 37
struct TradeAnswer {
  bool accept = false;
  ZARN_COMMAND(TradeAnswer, TradeError, void);
};

// 38
struct TradeMove {
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  bool into = false;
  ZARN_COMMAND(TradeMove, ItemRequestError, void);
};

// 39
struct TradeZen {
  std::uint32_t zen = 0;
  ZARN_COMMAND(TradeZen, TradeError, void);
};

// 40
struct TradeConfirm {
  bool confirm = false;
  ZARN_COMMAND(TradeConfirm, TradeError, void);
};

// 41
struct TradeCancel {
  ZARN_COMMAND(TradeCancel, TradeError, void);
};

// 42
struct GuildMasterAnswer {
  bool begin = false;
  ZARN_COMMAND(GuildMasterAnswer, GuildError, void);
};

// 43
struct CreateGuild {
  std::string name;
  std::array<std::uint8_t, 64> mark{};  // one colour index per cell of the 8 x 8 mark
  ZARN_COMMAND(CreateGuild, GuildError, void);
};

// 44
struct GuildJoinRequest {
  std::uint16_t player = 0;
  ZARN_COMMAND(GuildJoinRequest, GuildError, void);
};

// 45
struct GuildRequestAnswer {
  bool accept = false;
  ZARN_COMMAND(GuildRequestAnswer, GuildError, void);
};

// 46
struct GuildList {
  ZARN_COMMAND(GuildList, GuildError, void);
};

// 47
struct PartyRequest {
  std::uint16_t player = 0;
  ZARN_COMMAND(PartyRequest, PartyError, void);
};

// 48
struct PartyAnswer {
  bool accept = false;
  ZARN_COMMAND(PartyAnswer, PartyError, void);
};

// 49
struct Teleport {
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  ZARN_COMMAND(Teleport, TeleportError, Pos);  // where the server put the hero
};

// 50
struct FriendList {
  ZARN_COMMAND(FriendList, LetterError, void);
};

// 51
struct AddFriend {
  std::string name;
  ZARN_COMMAND(AddFriend, LetterError, void);
};

// 52
struct FriendAnswer {
  bool accept = false;
  ZARN_COMMAND(FriendAnswer, LetterError, void);
};

// 53
struct RemoveFriend {
  std::string name;
  ZARN_COMMAND(RemoveFriend, LetterError, void);
};

// 54
struct RequestC9 {
  ZARN_COMMAND(RequestC9, LetterError, void);
};

// 55
struct LetterRequestC7 {
  std::uint16_t letter_id = 0;
  ZARN_COMMAND(LetterRequestC7, LetterError, LetterText);
};

// 56
struct LetterRequestC8 {
  std::uint16_t letter_id = 0;
  ZARN_COMMAND(LetterRequestC8, LetterError, LetterDeleted);
};

// 57
struct SendLetter {
  std::string recipient;
  std::string subject;
  std::string body;
  ZARN_COMMAND(SendLetter, LetterError, void);
};

// 58
struct UseItem {
  std::uint8_t slot = 0;
  ZARN_COMMAND(UseItem, UseItemError, std::uint8_t);  // durability afterwards, 0 when used up
};

// 59
struct JewelOnItem {
  std::uint8_t source = 0;
  std::uint8_t target = 0;
  ZARN_COMMAND(JewelOnItem, UseItemError, ItemData);
};

// 60
struct PickUp {
  std::uint16_t ground_id = 0;
  ZARN_COMMAND(PickUp, PickUpError, PickUpReport);
};

// 61
struct AddPoint {
  Stat stat = Stat::Strength;
  ZARN_COMMAND(AddPoint, AddPointError, std::uint16_t);
};

// 62
struct Gate {
  std::uint8_t gate = 0;
  ZARN_COMMAND(Gate, GateError, Pos);  // where the server put the hero
};

// 63
struct QueryBuild {
  std::array<std::uint16_t, 3> version{};
  std::string text;  // at most 64 bytes on the wire
  ZARN_COMMAND(QueryBuild, UpdateError, proto::msg::BuildAnswer);
};

// 64
struct RequestBuildPart {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  ZARN_COMMAND(RequestBuildPart, UpdateError, Bytes);
};

// 65
struct Buff {
  std::uint16_t target = 0;
  std::uint8_t skill = 0;
  ZARN_COMMAND(Buff, AttackError, void);
};

// 66
struct Charge {
  ZARN_COMMAND(Charge, AttackError, void);
};

// 67
struct Summon {
  std::uint8_t skill = 0;
  ZARN_COMMAND(Summon, AttackError, void);
};

// 68
struct PartyList {
  ZARN_COMMAND(PartyList, PartyError, void);
};

// 69
struct LeaveParty {
  ZARN_COMMAND(LeaveParty, PartyError, void);
};

// 70
struct KickFromParty {
  std::string name;
  ZARN_COMMAND(KickFromParty, PartyError, void);
};

// 71
struct Raven {
  std::optional<std::uint16_t> target;
  RavenStance stance = RavenStance::Rest;
  ZARN_COMMAND(Raven, RavenError, void);
};

// 72
struct StopWalk {
  ZARN_COMMAND(StopWalk, WalkError, void);
};

// 73: leave the server; the only kind without a reply.
struct Quit {
  static constexpr std::string_view kind_name = "Quit";
};

}  // namespace command

// Every command in the order of its number: the one list the variant, the
// dispatcher and the tests are made from.
#define ZARN_CLIENT_COMMANDS(X)                                                                 \
  X(EnterWorld) X(DeleteCharacter) X(LeaveWorld) X(CreateCharacter) X(Walk) X(Chat) X(Whisper)  \
  X(Pose) X(Cast) X(TalkTo) X(SpeakTo) X(EnterCastleRun) X(EnterSquareRun) X(AskEventTime)      \
  X(AskFortressTime) X(EnterFortressRun) X(Buy) X(CloseShop) X(Sell) X(MoveItem)                \
  X(OpenWarehouse) X(Store) X(CloseWarehouse) X(WarehouseZen) X(FromWarehouse)                  \
  X(OpenChaosMachine) X(ChaosMove) X(Mix) X(CloseChaosMachine) X(OpenPetTrainer)                \
  X(OpenHarmonyWindow) X(Repair) X(RestorePet) X(PetMove) X(Revive) X(CloseTrainer)             \
  X(TradeRequest) X(TradeAnswer) X(TradeMove) X(TradeZen) X(TradeConfirm) X(TradeCancel)        \
  X(GuildMasterAnswer) X(CreateGuild) X(GuildJoinRequest) X(GuildRequestAnswer) X(GuildList)    \
  X(PartyRequest) X(PartyAnswer) X(Teleport) X(FriendList) X(AddFriend) X(FriendAnswer)         \
  X(RemoveFriend) X(RequestC9) X(LetterRequestC7) X(LetterRequestC8) X(SendLetter) X(UseItem)   \
  X(JewelOnItem) X(PickUp) X(AddPoint) X(Gate) X(QueryBuild) X(RequestBuildPart) X(Buff)        \
  X(Charge) X(Summon) X(PartyList) X(LeaveParty) X(KickFromParty) X(Raven) X(StopWalk) X(Quit)

#define ZARN_COMMAND_ALTERNATIVE(T) command::T,
using ClientCommandVariant = VariantOf<ZARN_CLIENT_COMMANDS(ZARN_COMMAND_ALTERNATIVE) void>;
#undef ZARN_COMMAND_ALTERNATIVE

// The variant with its moves and the making of each kind compiled once, in
// command.cpp, not in every file that sends a command (see put_alternative
// in <zarn_client/variant_of.hpp>). A command owns its reply's sending end,
// so it moves and is never copied.
class ClientCommand : public ClientCommandVariant {
 public:
  // The kind by its number, for code that walks every kind.
  template <std::size_t I, class... Args>
  explicit ClientCommand(std::in_place_index_t<I>, Args&&... args) {
    emplace<I>(std::forward<Args>(args)...);
  }
  // Each kind, made in the library (one instance per kind there).
  template <AlternativeOf<ClientCommandVariant> T>
  ClientCommand(T c);
  ClientCommand(ClientCommand&&) noexcept;
  ClientCommand& operator=(ClientCommand&&) noexcept;
  ~ClientCommand();
};

}  // namespace zarn_client::client

// The command counts and names its kinds as its variant does.
template <>
struct std::variant_size<zarn_client::client::ClientCommand>
    : std::variant_size<zarn_client::client::ClientCommandVariant> {};
template <std::size_t I>
struct std::variant_alternative<I, zarn_client::client::ClientCommand>
    : std::variant_alternative<I, zarn_client::client::ClientCommandVariant> {};

namespace zarn_client::client {

inline constexpr std::size_t command_kinds = std::variant_size_v<ClientCommand>;
static_assert(command_kinds == 74);

// The kind's name, for log lines ("EnterWorld").
std::string_view command_name(const ClientCommand& c);

// Answers a command taken while no session is connected: the family's first
// variant (not in the world, not choosing, not connected); stopping a walk
// that cannot exist succeeds.
void answer_not_connected(ClientCommand& c);

}  // namespace zarn_client::client
