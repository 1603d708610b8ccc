#pragma once

// The decoded form of one received frame: one small record per kind of server
// message, gathered in the variant ServerMessage in a fixed order, so that
// index() is the message's number (BuildAnswer 0 .. NotUnderstood 113).
// Records own their texts, lists and data. Fields whose role the client does
// not know are passed on under neutral names.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_client/bytes.hpp>
#include <zarn_client/proto/frame.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/proto/msg/build_answer.hpp>
#include <zarn_client/proto/msg/player.hpp>
#include <zarn_client/types.hpp>
#include <zarn_client/variant_of.hpp>

namespace zarn_client::proto::msg {

using frame::FrameKind;

#define ZARN_MSG_EQ(T) friend bool operator==(const T&, const T&) = default

// ---- result kinds -------------------------------------------------------

enum class EnhanceKind : std::uint8_t { Refine, Evolve, Restore };
enum class EventPhase : std::uint8_t { EntryCloses, Starts, Ends, Closes, Other };
enum class SquarePhase : std::uint8_t { EntryCloses, Starts, Ends };
enum class GuildAnswer : std::uint8_t { Yes, No, Full, Level, NotMaster, InGuild, Other };
enum class PartyRefusal : std::uint8_t { Failed, Declined, Full, Gone, InOtherParty, LevelGap, Other };
enum class FriendAnswer : std::uint8_t {
  Yes, NoSuchCharacter, Silent, ListFull, Already, Myself, TooLow, Other
};

struct CreateRefusal {
  enum class Kind : std::uint8_t { ClassLocked, ClassClosed };
  Kind kind = Kind::ClassClosed;
  std::uint16_t level = 0;  // ClassLocked
  ZARN_MSG_EQ(CreateRefusal);
};

EventPhase event_phase_of(std::uint8_t code);    // 3 .. 6, else Other
GuildAnswer guild_answer_of(std::uint8_t code);
PartyRefusal party_refusal_of(std::uint8_t code);  // min(code, 6)
FriendAnswer friend_answer_of(std::uint8_t code);

// ---- entries of lists ---------------------------------------------------

// A character on the account; created characters come without appearance.
struct CharacterEntry {
  std::string name;
  std::uint16_t level = 0;
  std::optional<AppearanceCode> appearance;
  std::uint8_t slot = 0;
  std::uint8_t class_byte = 0;  // the class code in its top three bits
  std::optional<CharacterClass> character_class() const { return character_class_of(class_byte); }
  ZARN_MSG_EQ(CharacterEntry);
};

struct SeenMonster {
  std::uint16_t id = 0;
  std::uint16_t monster_class = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  ZARN_MSG_EQ(SeenMonster);
};

struct SeenSummon {
  std::uint16_t id = 0;
  bool is_new = false;
  std::uint16_t monster_class = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::string owner;
  ZARN_MSG_EQ(SeenSummon);
};

struct GroundEntry {
  std::uint16_t id = 0;
  bool is_new = false;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  ItemData item;
  std::optional<std::uint32_t> money;  // a zen pile
  ZARN_MSG_EQ(GroundEntry);
};

struct PartyMember {
  std::string name;
  std::array<std::uint8_t, 3> info{};  // [11], [12], [13]
  std::uint32_t life = 0;
  std::uint32_t max_life = 0;
  std::uint8_t bar = 0;  // life in tenths, 0 to 10
  ZARN_MSG_EQ(PartyMember);
};

struct PartyLifeEntry {
  std::uint8_t index = 0;
  std::uint8_t bar = 0;
  ZARN_MSG_EQ(PartyLifeEntry);
};

struct GuildMarkEntry {
  std::uint32_t guild = 0;
  std::uint8_t role = 0;
  bool master = false;  // role == 0x80
  std::uint16_t player = 0;
  ZARN_MSG_EQ(GuildMarkEntry);
};

struct GuildMember {
  std::string name;
  bool flag = false;          // [11] top bit
  std::uint8_t value = 0;     // [11] low 7 bits
  std::uint8_t standing = 0;  // [12]
  bool standing_flag = false; // standing == 0x80
  ZARN_MSG_EQ(GuildMember);
};

struct FriendEntry {
  std::string name;
  std::optional<std::uint8_t> server;  // none while offline
  ZARN_MSG_EQ(FriendEntry);
};

struct LetterEntry {
  std::uint16_t id = 0;
  std::string sender;
  std::string second;
  std::string third;
  std::string subject;
  bool read = false;
  ZARN_MSG_EQ(LetterEntry);
};

struct SquareScore {
  std::string name;
  std::uint64_t score = 0;
  std::uint32_t value = 0;
  ZARN_MSG_EQ(SquareScore);
};

struct TerrainRect {
  std::uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ZARN_MSG_EQ(TerrainRect);
};

// ---- the messages, in their order -----------------------------------------
// 0 BuildAnswer and 1 BuildPart are declared in build_answer.hpp.

struct Greeting { std::uint16_t id = 0; ZARN_MSG_EQ(Greeting); };
struct LoginResult { std::uint8_t result = 0; ZARN_MSG_EQ(LoginResult); };
struct CharacterList { std::vector<CharacterEntry> characters; ZARN_MSG_EQ(CharacterList); };
struct CreateCharacterResult {
  std::uint8_t result = 0;
  std::optional<CharacterEntry> created;
  std::optional<CreateRefusal> refusal;  // none for a plain failure
  ZARN_MSG_EQ(CreateCharacterResult);
};
struct DeleteCharacterResult { std::uint8_t result = 0; ZARN_MSG_EQ(DeleteCharacterResult); };
struct WorldEntryDetails {
  std::uint32_t word_a = 0;               // [7] u32 LE
  std::array<std::uint8_t, 16> block{};   // [15..31]
  std::uint16_t short_a = 0;              // [31] u16 LE
  std::uint32_t word_b = 0;               // [43] u32 LE
  std::uint16_t short_b = 0;              // [53] u16 LE, 0 when absent
  ZARN_MSG_EQ(WorldEntryDetails);
};
struct WorldEntered {
  Pos pos;
  Direction direction = 0;
  std::optional<WorldEntryDetails> details;
  ZARN_MSG_EQ(WorldEntered);
};
struct BackToCharacterList { ZARN_MSG_EQ(BackToCharacterList); };
struct Teleported { bool gate = false; Pos pos; ZARN_MSG_EQ(Teleported); };
struct RespawnNumbers {
  std::uint16_t life = 0;
  std::uint16_t mana = 0;
  std::uint32_t experience = 0;
  std::uint32_t zen = 0;
  ZARN_MSG_EQ(RespawnNumbers);
};
struct Respawned { Pos pos; std::optional<RespawnNumbers> numbers; ZARN_MSG_EQ(Respawned); };
struct Life { std::uint16_t value = 0; ZARN_MSG_EQ(Life); };
struct MaxLife { std::uint16_t value = 0; ZARN_MSG_EQ(MaxLife); };
struct Mana { std::uint16_t value = 0; ZARN_MSG_EQ(Mana); };
struct MaxMana { std::uint16_t value = 0; ZARN_MSG_EQ(MaxMana); };
struct Hit {
  std::uint16_t target = 0;
  std::uint16_t damage = 0;
  std::uint8_t kind = 0;      // capped at 6
  std::uint8_t kind_raw = 0;  // 0 to 15
  ZARN_MSG_EQ(Hit);
};
struct Experience { std::uint16_t id = 0; std::uint16_t amount = 0; ZARN_MSG_EQ(Experience); };
struct LevelUp {
  std::uint16_t level = 0;
  std::uint16_t points = 0;
  std::uint16_t max_life = 0;
  std::uint16_t max_mana = 0;
  ZARN_MSG_EQ(LevelUp);
};
struct StatAdded { Stat stat = Stat::Strength; std::uint16_t value = 0; ZARN_MSG_EQ(StatAdded); };
struct PetInfo {
  std::uint8_t pet_kind = 0;
  std::uint8_t place = 0;
  std::uint8_t slot = 0;
  std::uint8_t level = 0;
  std::optional<std::uint8_t> durability;
  ZARN_MSG_EQ(PetInfo);
};
struct RavenStance {
  enum class Stance : std::uint8_t { Rest, Random, WithOwner, Target };
  Stance stance = Stance::Rest;
  std::optional<std::uint16_t> target;  // stance Target only
  ZARN_MSG_EQ(RavenStance);
};
struct RavenAttack {
  bool flag = false;
  std::uint16_t id = 0;
  std::uint16_t target = 0;
  ZARN_MSG_EQ(RavenAttack);
};
struct SkillList { std::vector<std::uint8_t> skills; ZARN_MSG_EQ(SkillList); };
struct SkillAdded { std::uint8_t skill = 0; ZARN_MSG_EQ(SkillAdded); };
struct SkillRemoved { std::uint8_t skill = 0; ZARN_MSG_EQ(SkillRemoved); };
struct SkillKeys { std::array<std::uint8_t, 10> keys{}; ZARN_MSG_EQ(SkillKeys); };  // [2..12]
struct AreaCastForUs {
  std::uint8_t skill = 0;
  std::uint16_t caster = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  Direction direction = 0;
  ZARN_MSG_EQ(AreaCastForUs);
};
struct SkillUsed {
  std::uint8_t skill = 0;
  std::uint16_t caster = 0;
  std::uint16_t target = 0;
  bool flag = false;
  ZARN_MSG_EQ(SkillUsed);
};
struct ObjectEventBA { std::uint16_t id = 0; std::uint16_t value = 0; ZARN_MSG_EQ(ObjectEventBA); };
struct ObjectEffect { std::uint16_t id = 0; std::uint8_t effect = 0; ZARN_MSG_EQ(ObjectEffect); };
struct SkillEnded { std::uint8_t skill = 0; std::uint16_t id = 0; ZARN_MSG_EQ(SkillEnded); };
struct Action {
  std::uint16_t id = 0;
  Direction direction = 0;
  std::uint8_t action = 0;
  std::optional<std::uint16_t> target;
  ZARN_MSG_EQ(Action);
};
struct AppearanceChanged { std::uint16_t id = 0; GearChange piece; ZARN_MSG_EQ(AppearanceChanged); };
struct ServerNotice { std::uint8_t kind = 0; std::string text; ZARN_MSG_EQ(ServerNotice); };
struct BottomNotice {
  std::uint16_t value = 0;  // [6]
  std::uint8_t a = 0;       // [8]
  std::uint8_t b = 0;       // [10]
  std::string text;
  ZARN_MSG_EQ(BottomNotice);
};
struct PlayersInView { std::vector<SeenPlayer> players; ZARN_MSG_EQ(PlayersInView); };
struct MonstersInView { std::vector<SeenMonster> monsters; ZARN_MSG_EQ(MonstersInView); };
struct SummonsInView { std::vector<SeenSummon> summons; ZARN_MSG_EQ(SummonsInView); };
struct HeroF320 { std::uint8_t value = 0; ZARN_MSG_EQ(HeroF320); };
struct Died { std::uint16_t id = 0; ZARN_MSG_EQ(Died); };
struct GroundItemsInView { std::vector<GroundEntry> items; ZARN_MSG_EQ(GroundItemsInView); };
struct GroundItemsGone { std::vector<std::uint16_t> ids; ZARN_MSG_EQ(GroundItemsGone); };
struct PickUpResult {
  enum class Kind : std::uint8_t { Failed, Money, Item };
  Kind kind = Kind::Failed;
  std::uint32_t money = 0;  // Money
  SlotItem item;            // Item
  ZARN_MSG_EQ(PickUpResult);
};
struct Inventory { std::vector<SlotItem> items; ZARN_MSG_EQ(Inventory); };
struct ItemRemoved { std::uint8_t slot = 0; ZARN_MSG_EQ(ItemRemoved); };
struct ItemDurability {
  std::uint8_t slot = 0;
  std::uint8_t durability = 0;
  ZARN_MSG_EQ(ItemDurability);
};
struct ItemChanged { SlotItem item; ZARN_MSG_EQ(ItemChanged); };
struct PartyList { std::vector<PartyMember> members; ZARN_MSG_EQ(PartyList); };
struct PartyLeft { ZARN_MSG_EQ(PartyLeft); };
struct PartyLife { std::vector<PartyLifeEntry> members; ZARN_MSG_EQ(PartyLife); };
struct NpcItems { std::uint8_t kind = 0; std::vector<SlotItem> items; ZARN_MSG_EQ(NpcItems); };
struct MixFailedBox { std::vector<SlotItem> items; ZARN_MSG_EQ(MixFailedBox); };
struct ReviveFailedBox { std::vector<SlotItem> items; ZARN_MSG_EQ(ReviveFailedBox); };
struct NpcWindow { std::uint8_t kind = 0; ZARN_MSG_EQ(NpcWindow); };
struct EnhanceWindow {
  EnhanceKind kind = EnhanceKind::Refine;
  std::array<std::uint8_t, 6> bytes{};
  ZARN_MSG_EQ(EnhanceWindow);
};
struct MixResult { std::uint8_t result = 0; std::optional<ItemData> item; ZARN_MSG_EQ(MixResult); };
struct BuyResult { std::optional<SlotItem> bought; ZARN_MSG_EQ(BuyResult); };  // none: refused
struct SellResult {
  std::uint8_t result = 0;             // 0 when the body stops at the opcode
  std::optional<std::uint32_t> money;  // the hero's new money, when sold
  ZARN_MSG_EQ(SellResult);
};
struct RepairResult { std::uint32_t money = 0; ZARN_MSG_EQ(RepairResult); };
struct WarehouseZen {
  std::uint32_t warehouse = 0;  // [2]
  std::uint32_t hero = 0;       // [6]
  ZARN_MSG_EQ(WarehouseZen);
};
struct ItemMoveResult { std::uint8_t place = 0; std::uint8_t slot = 0; ZARN_MSG_EQ(ItemMoveResult); };
struct Walked {
  std::uint16_t id = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::optional<Direction> direction;
  ZARN_MSG_EQ(Walked);
};
struct ObjectsGone { std::vector<std::uint16_t> ids; ZARN_MSG_EQ(ObjectsGone); };
struct HeroF308 { std::uint16_t value = 0; std::uint8_t extra = 0; ZARN_MSG_EQ(HeroF308); };
struct Chat { std::string name; std::string text; ZARN_MSG_EQ(Chat); };
struct Whisper { std::string name; std::string text; ZARN_MSG_EQ(Whisper); };
struct PingEcho { std::uint32_t tick = 0; ZARN_MSG_EQ(PingEcho); };
struct DrinkBuff { std::uint8_t flag = 0; std::uint16_t ticks = 0; ZARN_MSG_EQ(DrinkBuff); };
struct PlayerFB01 { std::uint16_t id = 0; std::string name; ZARN_MSG_EQ(PlayerFB01); };
struct PlayerFB02 {
  std::uint16_t id = 0;
  std::uint16_t extra = 0;
  std::uint8_t percent = 0;
  std::optional<std::uint32_t> value;  // 24 bits
  ZARN_MSG_EQ(PlayerFB02);
};
struct ServerCommand { std::uint16_t value = 0; ZARN_MSG_EQ(ServerCommand); };
struct CastleEntryRefused { std::uint8_t code = 0; ZARN_MSG_EQ(CastleEntryRefused); };
struct CastleState {
  std::uint8_t state = 0;      // capped at 5
  std::uint8_t state_raw = 0;
  std::array<std::uint16_t, 3> values{};  // [2], [4], [6] u16 LE
  std::optional<std::uint16_t> target;    // top bit dropped; none for 0xFFFF
  std::uint8_t extra = 0;                  // [10]
  bool extra_flag = false;                 // [10] neither 0 nor 0xFF
  ZARN_MSG_EQ(CastleState);
};
struct Countdown { EventPhase phase = EventPhase::Other; std::uint8_t code = 0; ZARN_MSG_EQ(Countdown); };
struct CastleResult {
  bool won = false;
  std::string name;
  std::uint32_t score = 0;
  std::uint32_t experience = 0;
  std::uint32_t money = 0;
  ZARN_MSG_EQ(CastleResult);
};
struct SquareEntry { std::uint8_t code = 0; ZARN_MSG_EQ(SquareEntry); };
struct EventTime { std::uint8_t kind = 0; std::uint8_t value = 0; ZARN_MSG_EQ(EventTime); };
struct SquareCountdown { SquarePhase phase = SquarePhase::EntryCloses; ZARN_MSG_EQ(SquareCountdown); };
struct SquareResult {
  std::uint8_t rank = 0;  // [1]
  bool ranked = false;    // [1] != 0
  std::optional<SquareScore> own;
  std::vector<SquareScore> others;
  ZARN_MSG_EQ(SquareResult);
};
struct FortressTime { std::uint16_t value = 0; std::uint8_t extra = 0; ZARN_MSG_EQ(FortressTime); };
struct FortressEntryRefused { std::uint8_t code = 0; ZARN_MSG_EQ(FortressEntryRefused); };
struct FortressState {
  std::uint8_t kind = 0;  // sub-code 5..10 gives 3, 4, 5, 0, 1, 2
  std::array<std::uint16_t, 3> values{};
  ZARN_MSG_EQ(FortressState);
};
struct FortressResult {
  bool won = false;
  std::uint32_t score = 0;
  std::uint32_t experience = 0;
  std::uint32_t money = 0;
  ZARN_MSG_EQ(FortressResult);
};
struct TradeRequested { std::string name; ZARN_MSG_EQ(TradeRequested); };
struct TradeOpened { std::string name; std::uint16_t level = 0; ZARN_MSG_EQ(TradeOpened); };
struct TradeItemAdded { std::uint8_t slot = 0; ItemData item; ZARN_MSG_EQ(TradeItemAdded); };
struct TradeItemRemoved { std::uint8_t slot = 0; ZARN_MSG_EQ(TradeItemRemoved); };
struct TradeZenAccepted { ZARN_MSG_EQ(TradeZenAccepted); };
struct TradeZen { std::uint32_t money = 0; ZARN_MSG_EQ(TradeZen); };
struct TradeConfirmed { bool confirmed = false; ZARN_MSG_EQ(TradeConfirmed); };
struct TradeDeclined {
  std::uint8_t code = 0;  // [1]
  std::optional<std::string> name;
  ZARN_MSG_EQ(TradeDeclined);
};
struct TradeResult { bool done = false; ZARN_MSG_EQ(TradeResult); };
struct GuildMarks { std::vector<GuildMarkEntry> marks; ZARN_MSG_EQ(GuildMarks); };
struct GuildInfo {
  std::uint32_t guild = 0;
  std::string name;
  GuildMark mark{};
  ZARN_MSG_EQ(GuildInfo);
};
struct GuildGone { std::uint16_t id = 0; ZARN_MSG_EQ(GuildGone); };
struct GuildList {
  std::uint8_t count = 0;   // as announced
  std::uint32_t value = 0;  // [5] i32 LE, below 1 made 0
  std::optional<std::string> guild_name;
  std::vector<GuildMember> members;
  ZARN_MSG_EQ(GuildList);
};
struct GuildMasterAsks { ZARN_MSG_EQ(GuildMasterAsks); };
struct GuildCreateResult { ZARN_MSG_EQ(GuildCreateResult); };
struct GuildF56 { ZARN_MSG_EQ(GuildF56); };
struct GuildJoinAsked { std::uint16_t id = 0; ZARN_MSG_EQ(GuildJoinAsked); };
struct GuildJoinAnswer { GuildAnswer answer = GuildAnswer::Other; std::uint8_t code = 0; ZARN_MSG_EQ(GuildJoinAnswer); };
struct PartyAsked { std::uint16_t id = 0; ZARN_MSG_EQ(PartyAsked); };
struct PartyAnswer { PartyRefusal answer = PartyRefusal::Other; std::uint8_t code = 0; ZARN_MSG_EQ(PartyAnswer); };
struct FriendList {
  std::uint8_t a = 0;  // [1]
  std::uint8_t b = 0;  // [2]
  std::vector<FriendEntry> friends;
  ZARN_MSG_EQ(FriendList);
};
struct FriendAdded {
  FriendAnswer answer = FriendAnswer::Other;
  std::uint8_t code = 0;
  FriendEntry entry;
  ZARN_MSG_EQ(FriendAdded);
};
struct FriendAsked { std::string name; ZARN_MSG_EQ(FriendAsked); };
struct FriendRemoved { bool removed = false; std::string name; ZARN_MSG_EQ(FriendRemoved); };
struct FriendOnline { std::string name; std::uint8_t server = 0; ZARN_MSG_EQ(FriendOnline); };
struct LetterSent { std::uint8_t result = 0; std::uint32_t number = 0; ZARN_MSG_EQ(LetterSent); };
struct LetterReceived { LetterEntry letter; bool notice = false; ZARN_MSG_EQ(LetterReceived); };
struct LetterText { std::uint16_t id = 0; std::string text; ZARN_MSG_EQ(LetterText); };
struct LetterDeleted { bool deleted = false; std::uint16_t id = 0; ZARN_MSG_EQ(LetterDeleted); };
struct TerrainChange {
  bool tiles = false;  // the form flag: single tiles rather than rectangles
  std::uint8_t attribute = 0;
  bool clear = false;
  std::vector<TerrainRect> rects;
  ZARN_MSG_EQ(TerrainChange);
};
struct NotUnderstood {
  FrameKind kind = FrameKind::C1;
  std::uint8_t code = 0;
  ZARN_MSG_EQ(NotUnderstood);
};

#undef ZARN_MSG_EQ

// Every message in the order of its number: the one list the variant, the
// names, the debug forms, the dispatcher and the tests are made from.
#define ZARN_SERVER_MESSAGES(X)                                                              \
  X(BuildAnswer) X(BuildPart) X(Greeting) X(LoginResult) X(CharacterList)                    \
  X(CreateCharacterResult) X(DeleteCharacterResult) X(WorldEntered) X(BackToCharacterList)   \
  X(Teleported) X(Respawned) X(Life) X(MaxLife) X(Mana) X(MaxMana) X(Hit) X(Experience)     \
  X(LevelUp) X(StatAdded) X(PetInfo) X(RavenStance) X(RavenAttack) X(SkillList)              \
  X(SkillAdded) X(SkillRemoved) X(SkillKeys) X(AreaCastForUs) X(SkillUsed) X(ObjectEventBA)  \
  X(ObjectEffect) X(SkillEnded) X(Action) X(AppearanceChanged) X(ServerNotice)               \
  X(BottomNotice) X(PlayersInView) X(MonstersInView) X(SummonsInView) X(HeroF320) X(Died)    \
  X(GroundItemsInView) X(GroundItemsGone) X(PickUpResult) X(Inventory) X(ItemRemoved)        \
  X(ItemDurability) X(ItemChanged) X(PartyList) X(PartyLeft) X(PartyLife) X(NpcItems)        \
  X(MixFailedBox) X(ReviveFailedBox) X(NpcWindow) X(EnhanceWindow) X(MixResult) X(BuyResult) \
  X(SellResult) X(RepairResult) X(WarehouseZen) X(ItemMoveResult) X(Walked) X(ObjectsGone)   \
  X(HeroF308) X(Chat) X(Whisper) X(PingEcho) X(DrinkBuff) X(PlayerFB01) X(PlayerFB02)        \
  X(ServerCommand) X(CastleEntryRefused) X(CastleState) X(Countdown) X(CastleResult)         \
  X(SquareEntry) X(EventTime) X(SquareCountdown) X(SquareResult) X(FortressTime)             \
  X(FortressEntryRefused) X(FortressState) X(FortressResult) X(TradeRequested)               \
  X(TradeOpened) X(TradeItemAdded) X(TradeItemRemoved) X(TradeZenAccepted) X(TradeZen)       \
  X(TradeConfirmed) X(TradeDeclined) X(TradeResult) X(GuildMarks) X(GuildInfo) X(GuildGone)  \
  X(GuildList) X(GuildMasterAsks) X(GuildCreateResult) X(GuildF56) X(GuildJoinAsked)         \
  X(GuildJoinAnswer) X(PartyAsked) X(PartyAnswer) X(FriendList) X(FriendAdded)               \
  X(FriendAsked) X(FriendRemoved) X(FriendOnline) X(LetterSent) X(LetterReceived)            \
  X(LetterText) X(LetterDeleted) X(TerrainChange) X(NotUnderstood)

#define ZARN_MESSAGE_ALTERNATIVE(T) T,
using ServerMessage = VariantOf<ZARN_SERVER_MESSAGES(ZARN_MESSAGE_ALTERNATIVE) void>;
#undef ZARN_MESSAGE_ALTERNATIVE

inline constexpr std::size_t server_message_count = 114;
static_assert(std::variant_size_v<ServerMessage> == server_message_count);
static_assert(std::is_same_v<std::variant_alternative_t<113, ServerMessage>, NotUnderstood>);

// The records inside messages.
#define ZARN_MESSAGE_PARTS(X)                                                                \
  X(BuildDetails) X(CreateRefusal) X(CharacterEntry) X(SeenMonster) X(SeenSummon)            \
  X(GroundEntry) X(PartyMember) X(PartyLifeEntry) X(GuildMarkEntry) X(GuildMember)           \
  X(FriendEntry) X(LetterEntry) X(SquareScore) X(TerrainRect) X(WorldEntryDetails)           \
  X(RespawnNumbers)

template <class T>
struct MessageName;

#define ZARN_DECLARE_MESSAGE(T)                                 \
  template <>                                                   \
  struct MessageName<T> {                                       \
    static constexpr std::string_view value = #T;               \
  };                                                            \
  std::string debug_form(const T& v);
ZARN_SERVER_MESSAGES(ZARN_DECLARE_MESSAGE)
#undef ZARN_DECLARE_MESSAGE

#define ZARN_DECLARE_PART(T) std::string debug_form(const T& v);
ZARN_MESSAGE_PARTS(ZARN_DECLARE_PART)
#undef ZARN_DECLARE_PART

// The variant's name ("Chat", "NotUnderstood"), for log lines.
std::string_view name(const ServerMessage& message);
std::string_view message_name(std::size_t index);  // "" past the last

// Debug forms: "Hit { target: 5, damage: 120, kind: 1, kind_raw: 1 }".
std::string debug_form(const ServerMessage& message);

std::string debug_form(EnhanceKind v);
std::string debug_form(EventPhase v);
std::string debug_form(SquarePhase v);
std::string debug_form(GuildAnswer v);
std::string debug_form(PartyRefusal v);
std::string debug_form(FriendAnswer v);
std::string debug_form(RavenStance::Stance v);
std::string debug_form(PickUpResult::Kind v);

}  // namespace zarn_client::proto::msg
