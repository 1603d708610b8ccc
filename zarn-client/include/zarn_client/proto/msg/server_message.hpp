#pragma once

// The decoded form of one received frame: one small record per kind of server
// message, gathered in the variant ServerMessage in a fixed order, so that
// index() is the message's number (BuildAnswer 0 .. NotUnderstood 113).
// Records own their texts, lists and data. Fields whose role the client does
// not know are passed on under neutral names.
// Each record declares its fields once (ZARN_FIELDS in <zarn_client/forms.hpp>),
// which gives its debug form and its equality.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_client/bytes.hpp>
#include <zarn_client/net/frame.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/proto/msg/build_answer.hpp>
#include <zarn_client/proto/msg/player.hpp>
#include <zarn_client/types.hpp>
#include <zarn_client/variant_of.hpp>

namespace zarn_client::proto::msg {

using frame::FrameKind;

// ---- result kinds -------------------------------------------------------

enum class EnhanceKind : std::uint8_t { Refine, Evolve, Restore };
enum class EventPhase : std::uint8_t { EntryCloses, Starts, Ends, Closes, Other };
enum class SquarePhase : std::uint8_t { EntryCloses, Starts, Ends };
enum class GuildAnswer : std::uint8_t { Yes, No, Full, Level, NotMaster, InGuild, Other };
enum class PartyRefusal : std::uint8_t { Failed, Declined, Full, Gone, InOtherParty, LevelGap, Other };
enum class FriendAnswer : std::uint8_t {
  Yes, NoSuchCharacter, Silent, ListFull, Already, Myself, TooLow, Other
};

// Declared before the records, whose debug forms show them.
std::string debug_form(EnhanceKind v);
std::string debug_form(EventPhase v);
std::string debug_form(SquarePhase v);
std::string debug_form(GuildAnswer v);
std::string debug_form(PartyRefusal v);
std::string debug_form(FriendAnswer v);

// Its debug form names the kind alone: "ClassClosed", "ClassLocked { level: 40 }".
struct CreateRefusal {
  enum class Kind : std::uint8_t { ClassLocked, ClassClosed };
  Kind kind = Kind::ClassClosed;
  std::uint16_t level = 0;  // ClassLocked
  friend bool operator==(const CreateRefusal&, const CreateRefusal&) = default;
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
  ZARN_FIELDS(CharacterEntry, name, level, appearance, slot, class_byte);
};

struct SeenMonster {
  std::uint16_t id = 0;
  std::uint16_t monster_class = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  ZARN_FIELDS(SeenMonster, id, monster_class, x, y);
};

struct SeenSummon {
  std::uint16_t id = 0;
  bool is_new = false;
  std::uint16_t monster_class = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::string owner;
  ZARN_FIELDS(SeenSummon, id, is_new, monster_class, x, y, owner);
};

struct GroundEntry {
  std::uint16_t id = 0;
  bool is_new = false;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  ItemData item;
  std::optional<std::uint32_t> money;  // a zen pile
  ZARN_FIELDS(GroundEntry, id, is_new, x, y, item, money);
};

struct PartyMember {
  std::string name;
  std::array<std::uint8_t, 3> info{};  // [11], [12], [13]
  std::uint32_t life = 0;
  std::uint32_t max_life = 0;
  std::uint8_t bar = 0;  // life in tenths, 0 to 10
  ZARN_FIELDS(PartyMember, name, info, life, max_life, bar);
};

struct PartyLifeEntry {
  std::uint8_t index = 0;
  std::uint8_t bar = 0;
  ZARN_FIELDS(PartyLifeEntry, index, bar);
};

struct GuildMarkEntry {
  std::uint32_t guild = 0;
  std::uint8_t role = 0;
  bool master = false;  // role == 0x80
  std::uint16_t player = 0;
  ZARN_FIELDS(GuildMarkEntry, guild, role, master, player);
};

struct GuildMember {
  std::string name;
  bool flag = false;          // [11] top bit
  std::uint8_t value = 0;     // [11] low 7 bits
  std::uint8_t standing = 0;  // [12]
  bool standing_flag = false; // standing == 0x80
  ZARN_FIELDS(GuildMember, name, flag, value, standing, standing_flag);
};

struct FriendEntry {
  std::string name;
  std::optional<std::uint8_t> server;  // none while offline
  ZARN_FIELDS(FriendEntry, name, server);
};

struct LetterEntry {
  std::uint16_t id = 0;
  std::string sender;
  std::string second;
  std::string third;
  std::string subject;
  bool read = false;
  ZARN_FIELDS(LetterEntry, id, sender, second, third, subject, read);
};

struct SquareScore {
  std::string name;
  std::uint64_t score = 0;
  std::uint32_t value = 0;
  ZARN_FIELDS(SquareScore, name, score, value);
};

struct TerrainRect {
  std::uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ZARN_FIELDS(TerrainRect, x1, y1, x2, y2);
};

// ---- the messages, in their order -----------------------------------------
// 0 BuildAnswer and 1 BuildPart are declared in build_answer.hpp.

struct Greeting { std::uint16_t id = 0; ZARN_FIELDS(Greeting, id); };
struct LoginResult { std::uint8_t result = 0; ZARN_FIELDS(LoginResult, result); };
struct CharacterList { std::vector<CharacterEntry> characters; ZARN_FIELDS(CharacterList, characters); };
struct CreateCharacterResult {
  std::uint8_t result = 0;
  std::optional<CharacterEntry> created;
  std::optional<CreateRefusal> refusal;  // none for a plain failure
  ZARN_FIELDS(CreateCharacterResult, result, created, refusal);
};
struct DeleteCharacterResult { std::uint8_t result = 0; ZARN_FIELDS(DeleteCharacterResult, result); };
struct WorldEntryDetails {
  std::uint32_t word_a = 0;               // [7] u32 LE
  std::array<std::uint8_t, 16> block{};   // [15..31]
  std::uint16_t short_a = 0;              // [31] u16 LE
  std::uint32_t word_b = 0;               // [43] u32 LE
  std::uint16_t short_b = 0;              // [53] u16 LE, 0 when absent
  ZARN_FIELDS(WorldEntryDetails, word_a, block, short_a, word_b, short_b);
};
struct WorldEntered {
  Pos pos;
  Direction direction = 0;
  std::optional<WorldEntryDetails> details;
  ZARN_FIELDS(WorldEntered, pos, direction, details);
};
struct BackToCharacterList { ZARN_FIELDS(BackToCharacterList); };
struct Teleported { bool gate = false; Pos pos; ZARN_FIELDS(Teleported, gate, pos); };
struct RespawnNumbers {
  std::uint16_t life = 0;
  std::uint16_t mana = 0;
  std::uint32_t experience = 0;
  std::uint32_t zen = 0;
  ZARN_FIELDS(RespawnNumbers, life, mana, experience, zen);
};
struct Respawned { Pos pos; std::optional<RespawnNumbers> numbers; ZARN_FIELDS(Respawned, pos, numbers); };
struct Life { std::uint16_t value = 0; ZARN_FIELDS(Life, value); };
struct MaxLife { std::uint16_t value = 0; ZARN_FIELDS(MaxLife, value); };
struct Mana { std::uint16_t value = 0; ZARN_FIELDS(Mana, value); };
struct MaxMana { std::uint16_t value = 0; ZARN_FIELDS(MaxMana, value); };
struct Hit {
  std::uint16_t target = 0;
  std::uint16_t damage = 0;
  std::uint8_t kind = 0;      // capped at 6
  std::uint8_t kind_raw = 0;  // 0 to 15
  ZARN_FIELDS(Hit, target, damage, kind, kind_raw);
};
struct Experience { std::uint16_t id = 0; std::uint16_t amount = 0; ZARN_FIELDS(Experience, id, amount); };
struct LevelUp {
  std::uint16_t level = 0;
  std::uint16_t points = 0;
  std::uint16_t max_life = 0;
  std::uint16_t max_mana = 0;
  ZARN_FIELDS(LevelUp, level, points, max_life, max_mana);
};
struct StatAdded { Stat stat = Stat::Strength; std::uint16_t value = 0; ZARN_FIELDS(StatAdded, stat, value); };
struct PetInfo {
  std::uint8_t pet_kind = 0;
  std::uint8_t place = 0;
  std::uint8_t slot = 0;
  std::uint8_t level = 0;
  std::optional<std::uint8_t> durability;
  ZARN_FIELDS(PetInfo, pet_kind, place, slot, level, durability);
};
struct RavenStance {
  enum class Stance : std::uint8_t { Rest, Random, WithOwner, Target };
  friend std::string debug_form(Stance v);
  Stance stance = Stance::Rest;
  std::optional<std::uint16_t> target;  // stance Target only
  ZARN_FIELDS(RavenStance, stance, target);
};
struct RavenAttack {
  bool flag = false;
  std::uint16_t id = 0;
  std::uint16_t target = 0;
  ZARN_FIELDS(RavenAttack, flag, id, target);
};
struct SkillList { std::vector<std::uint8_t> skills; ZARN_FIELDS(SkillList, skills); };
struct SkillAdded { std::uint8_t skill = 0; ZARN_FIELDS(SkillAdded, skill); };
struct SkillRemoved { std::uint8_t skill = 0; ZARN_FIELDS(SkillRemoved, skill); };
struct SkillKeys { std::array<std::uint8_t, 10> keys{}; ZARN_FIELDS(SkillKeys, keys); };  // [2..12]
struct AreaCastForUs {
  std::uint8_t skill = 0;
  std::uint16_t caster = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::uint8_t aim = 0;  // the cast's angle byte, a full turn is 256
  ZARN_FIELDS(AreaCastForUs, skill, caster, x, y, aim);
};
struct SkillUsed {
  std::uint8_t skill = 0;
  std::uint16_t caster = 0;
  std::uint16_t target = 0;
  bool flag = false;
  ZARN_FIELDS(SkillUsed, skill, caster, target, flag);
};
struct ObjectEventBA { std::uint16_t id = 0; std::uint16_t value = 0; ZARN_FIELDS(ObjectEventBA, id, value); };
struct ObjectEffect { std::uint16_t id = 0; std::uint8_t effect = 0; ZARN_FIELDS(ObjectEffect, id, effect); };
struct SkillEnded { std::uint8_t skill = 0; std::uint16_t id = 0; ZARN_FIELDS(SkillEnded, skill, id); };
struct Action {
  std::uint16_t id = 0;
  Direction direction = 0;
  std::uint8_t action = 0;
  std::optional<std::uint16_t> target;
  ZARN_FIELDS(Action, id, direction, action, target);
};
struct AppearanceChanged { std::uint16_t id = 0; GearChange piece; ZARN_FIELDS(AppearanceChanged, id, piece); };
struct ServerNotice { std::uint8_t kind = 0; std::string text; ZARN_FIELDS(ServerNotice, kind, text); };
struct BottomNotice {
  std::uint16_t value = 0;  // [6]
  std::uint8_t a = 0;       // [8]
  std::uint8_t b = 0;       // [10]
  std::string text;
  ZARN_FIELDS(BottomNotice, value, a, b, text);
};
struct PlayersInView { std::vector<SeenPlayer> players; ZARN_FIELDS(PlayersInView, players); };
struct MonstersInView { std::vector<SeenMonster> monsters; ZARN_FIELDS(MonstersInView, monsters); };
struct SummonsInView { std::vector<SeenSummon> summons; ZARN_FIELDS(SummonsInView, summons); };
struct HeroF320 { std::uint8_t value = 0; ZARN_FIELDS(HeroF320, value); };
struct Died { std::uint16_t id = 0; ZARN_FIELDS(Died, id); };
struct GroundItemsInView { std::vector<GroundEntry> items; ZARN_FIELDS(GroundItemsInView, items); };
struct GroundItemsGone { std::vector<std::uint16_t> ids; ZARN_FIELDS(GroundItemsGone, ids); };
struct PickUpResult {
  enum class Kind : std::uint8_t { Failed, Money, Item };
  friend std::string debug_form(Kind v);
  Kind kind = Kind::Failed;
  std::uint32_t money = 0;  // Money
  SlotItem item;            // Item
  ZARN_FIELDS(PickUpResult, kind, money, item);
};
struct Inventory { std::vector<SlotItem> items; ZARN_FIELDS(Inventory, items); };
struct ItemRemoved { std::uint8_t slot = 0; ZARN_FIELDS(ItemRemoved, slot); };
struct ItemDurability {
  std::uint8_t slot = 0;
  std::uint8_t durability = 0;
  ZARN_FIELDS(ItemDurability, slot, durability);
};
struct ItemChanged { SlotItem item; ZARN_FIELDS(ItemChanged, item); };
struct PartyList { std::vector<PartyMember> members; ZARN_FIELDS(PartyList, members); };
struct PartyLeft { ZARN_FIELDS(PartyLeft); };
struct PartyLife { std::vector<PartyLifeEntry> members; ZARN_FIELDS(PartyLife, members); };
struct NpcItems { std::uint8_t kind = 0; std::vector<SlotItem> items; ZARN_FIELDS(NpcItems, kind, items); };
struct MixFailedBox { std::vector<SlotItem> items; ZARN_FIELDS(MixFailedBox, items); };
struct ReviveFailedBox { std::vector<SlotItem> items; ZARN_FIELDS(ReviveFailedBox, items); };
struct NpcWindow { std::uint8_t kind = 0; ZARN_FIELDS(NpcWindow, kind); };
struct EnhanceWindow {
  EnhanceKind kind = EnhanceKind::Refine;
  std::array<std::uint8_t, 6> bytes{};
  ZARN_FIELDS(EnhanceWindow, kind, bytes);
};
struct MixResult { std::uint8_t result = 0; std::optional<ItemData> item; ZARN_FIELDS(MixResult, result, item); };
struct BuyResult { std::optional<SlotItem> bought; ZARN_FIELDS(BuyResult, bought); };  // none: refused
struct SellResult {
  std::uint8_t result = 0;             // 0 when the body stops at the opcode
  std::optional<std::uint32_t> money;  // the hero's new money, when sold
  ZARN_FIELDS(SellResult, result, money);
};
struct RepairResult { std::uint32_t money = 0; ZARN_FIELDS(RepairResult, money); };
struct WarehouseZen {
  std::uint32_t warehouse = 0;  // [2]
  std::uint32_t hero = 0;       // [6]
  ZARN_FIELDS(WarehouseZen, warehouse, hero);
};
struct ItemMoveResult { std::uint8_t place = 0; std::uint8_t slot = 0; ZARN_FIELDS(ItemMoveResult, place, slot); };
struct Walked {
  std::uint16_t id = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::optional<Direction> direction;
  ZARN_FIELDS(Walked, id, x, y, direction);
};
struct ObjectsGone { std::vector<std::uint16_t> ids; ZARN_FIELDS(ObjectsGone, ids); };
struct HeroF308 { std::uint16_t value = 0; std::uint8_t extra = 0; ZARN_FIELDS(HeroF308, value, extra); };
struct Chat { std::string name; std::string text; ZARN_FIELDS(Chat, name, text); };
struct Whisper { std::string name; std::string text; ZARN_FIELDS(Whisper, name, text); };
struct PingEcho { std::uint32_t tick = 0; ZARN_FIELDS(PingEcho, tick); };
struct DrinkBuff { std::uint8_t flag = 0; std::uint16_t ticks = 0; ZARN_FIELDS(DrinkBuff, flag, ticks); };
struct PlayerFB01 { std::uint16_t id = 0; std::string name; ZARN_FIELDS(PlayerFB01, id, name); };
struct PlayerFB02 {
  std::uint16_t id = 0;
  std::uint16_t extra = 0;
  std::uint8_t percent = 0;
  std::optional<std::uint32_t> value;  // 24 bits
  ZARN_FIELDS(PlayerFB02, id, extra, percent, value);
};
struct ServerCommand { std::uint16_t value = 0; ZARN_FIELDS(ServerCommand, value); };
struct CastleEntryRefused { std::uint8_t code = 0; ZARN_FIELDS(CastleEntryRefused, code); };
struct CastleState {
  std::uint8_t state = 0;      // capped at 5
  std::uint8_t state_raw = 0;
  std::array<std::uint16_t, 3> values{};  // [2], [4], [6] u16 LE
  std::optional<std::uint16_t> target;    // top bit dropped; none for 0xFFFF
  std::uint8_t extra = 0;                  // [10]
  bool extra_flag = false;                 // [10] neither 0 nor 0xFF
  ZARN_FIELDS(CastleState, state, state_raw, values, target, extra, extra_flag);
};
struct Countdown { EventPhase phase = EventPhase::Other; std::uint8_t code = 0; ZARN_FIELDS(Countdown, phase, code); };
struct CastleResult {
  bool won = false;
  std::string name;
  std::uint32_t score = 0;
  std::uint32_t experience = 0;
  std::uint32_t money = 0;
  ZARN_FIELDS(CastleResult, won, name, score, experience, money);
};
struct SquareEntry { std::uint8_t code = 0; ZARN_FIELDS(SquareEntry, code); };
struct EventTime { std::uint8_t kind = 0; std::uint8_t value = 0; ZARN_FIELDS(EventTime, kind, value); };
struct SquareCountdown { SquarePhase phase = SquarePhase::EntryCloses; ZARN_FIELDS(SquareCountdown, phase); };
struct SquareResult {
  std::uint8_t rank = 0;  // [1]
  bool ranked = false;    // [1] != 0
  std::optional<SquareScore> own;
  std::vector<SquareScore> others;
  ZARN_FIELDS(SquareResult, rank, ranked, own, others);
};
struct FortressTime { std::uint16_t value = 0; std::uint8_t extra = 0; ZARN_FIELDS(FortressTime, value, extra); };
struct FortressEntryRefused { std::uint8_t code = 0; ZARN_FIELDS(FortressEntryRefused, code); };
struct FortressState {
  std::uint8_t kind = 0;  // sub-code 5..10 gives 3, 4, 5, 0, 1, 2
  std::array<std::uint16_t, 3> values{};
  ZARN_FIELDS(FortressState, kind, values);
};
struct FortressResult {
  bool won = false;
  std::uint32_t score = 0;
  std::uint32_t experience = 0;
  std::uint32_t money = 0;
  ZARN_FIELDS(FortressResult, won, score, experience, money);
};
struct TradeRequested { std::string name; ZARN_FIELDS(TradeRequested, name); };
struct TradeOpened { std::string name; std::uint16_t level = 0; ZARN_FIELDS(TradeOpened, name, level); };
struct TradeItemAdded { std::uint8_t slot = 0; ItemData item; ZARN_FIELDS(TradeItemAdded, slot, item); };
struct TradeItemRemoved { std::uint8_t slot = 0; ZARN_FIELDS(TradeItemRemoved, slot); };
struct TradeZenAccepted { ZARN_FIELDS(TradeZenAccepted); };
struct TradeZen { std::uint32_t money = 0; ZARN_FIELDS(TradeZen, money); };
struct TradeConfirmed { bool confirmed = false; ZARN_FIELDS(TradeConfirmed, confirmed); };
struct TradeDeclined {
  std::uint8_t code = 0;  // [1]
  std::optional<std::string> name;
  ZARN_FIELDS(TradeDeclined, code, name);
};
struct TradeResult { bool done = false; ZARN_FIELDS(TradeResult, done); };
struct GuildMarks { std::vector<GuildMarkEntry> marks; ZARN_FIELDS(GuildMarks, marks); };
struct GuildInfo {
  std::uint32_t guild = 0;
  std::string name;
  GuildMark mark{};
  ZARN_FIELDS(GuildInfo, guild, name, mark);
};
struct GuildGone { std::uint16_t id = 0; ZARN_FIELDS(GuildGone, id); };
struct GuildList {
  std::uint8_t count = 0;   // as announced
  std::uint32_t value = 0;  // [5] i32 LE, below 1 made 0
  std::optional<std::string> guild_name;
  std::vector<GuildMember> members;
  ZARN_FIELDS(GuildList, count, value, guild_name, members);
};
struct GuildMasterAsks { ZARN_FIELDS(GuildMasterAsks); };
struct GuildCreateResult { ZARN_FIELDS(GuildCreateResult); };
struct GuildF56 { ZARN_FIELDS(GuildF56); };
struct GuildJoinAsked { std::uint16_t id = 0; ZARN_FIELDS(GuildJoinAsked, id); };
struct GuildJoinAnswer {
  GuildAnswer answer = GuildAnswer::Other;
  std::uint8_t code = 0;
  ZARN_FIELDS(GuildJoinAnswer, answer, code);
};
struct PartyAsked { std::uint16_t id = 0; ZARN_FIELDS(PartyAsked, id); };
struct PartyAnswer {
  PartyRefusal answer = PartyRefusal::Other;
  std::uint8_t code = 0;
  ZARN_FIELDS(PartyAnswer, answer, code);
};
struct FriendList {
  std::uint8_t a = 0;  // [1]
  std::uint8_t b = 0;  // [2]
  std::vector<FriendEntry> friends;
  ZARN_FIELDS(FriendList, a, b, friends);
};
struct FriendAdded {
  FriendAnswer answer = FriendAnswer::Other;
  std::uint8_t code = 0;
  FriendEntry entry;
  ZARN_FIELDS(FriendAdded, answer, code, entry);
};
struct FriendAsked { std::string name; ZARN_FIELDS(FriendAsked, name); };
struct FriendRemoved { bool removed = false; std::string name; ZARN_FIELDS(FriendRemoved, removed, name); };
struct FriendOnline { std::string name; std::uint8_t server = 0; ZARN_FIELDS(FriendOnline, name, server); };
struct LetterSent { std::uint8_t result = 0; std::uint32_t number = 0; ZARN_FIELDS(LetterSent, result, number); };
struct LetterReceived { LetterEntry letter; bool notice = false; ZARN_FIELDS(LetterReceived, letter, notice); };
struct LetterText { std::uint16_t id = 0; std::string text; ZARN_FIELDS(LetterText, id, text); };
struct LetterDeleted { bool deleted = false; std::uint16_t id = 0; ZARN_FIELDS(LetterDeleted, deleted, id); };
struct TerrainChange {
  bool tiles = false;  // the form flag: single tiles rather than rectangles
  std::uint8_t attribute = 0;
  bool clear = false;
  std::vector<TerrainRect> rects;
  ZARN_FIELDS(TerrainChange, tiles, attribute, clear, rects);
};
struct NotUnderstood {
  FrameKind kind = FrameKind::C1;
  std::uint8_t code = 0;
  ZARN_FIELDS(NotUnderstood, kind, code);
};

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
using ServerMessageVariant = VariantOf<ZARN_SERVER_MESSAGES(ZARN_MESSAGE_ALTERNATIVE) void>;
#undef ZARN_MESSAGE_ALTERNATIVE

// The variant, with its copies, moves, comparison and the making of each
// kind compiled once in the library (server_message_variant.cpp) rather than
// in every file that touches a message: std::variant's own members build one
// constructor per level of its union for each kind they reach, and for 114
// kinds a single copy cost a file a gigabyte of compile memory.
class ServerMessage : public ServerMessageVariant {
 public:
  // The kind by its number, for code that walks every kind.
  template <std::size_t I, class... Args>
  explicit ServerMessage(std::in_place_index_t<I>, Args&&... args) {
    emplace<I>(std::forward<Args>(args)...);
  }
  ServerMessage();
  // Each kind, made in the library (one instance per kind there).
  template <AlternativeOf<ServerMessageVariant> T>
  ServerMessage(T message);
  ServerMessage(const ServerMessage&);
  ServerMessage(ServerMessage&&) noexcept;
  ServerMessage& operator=(const ServerMessage&);
  ServerMessage& operator=(ServerMessage&&) noexcept;
  ~ServerMessage();
  friend bool operator==(const ServerMessage& a, const ServerMessage& b);
};

}  // namespace zarn_client::proto::msg

// The message counts and names its kinds as its variant does.
template <>
struct std::variant_size<zarn_client::proto::msg::ServerMessage>
    : std::variant_size<zarn_client::proto::msg::ServerMessageVariant> {};
template <std::size_t I>
struct std::variant_alternative<I, zarn_client::proto::msg::ServerMessage>
    : std::variant_alternative<I, zarn_client::proto::msg::ServerMessageVariant> {};

namespace zarn_client::proto::msg {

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

// Debug forms: "Hit { target: 5, damage: 120, kind: 1, kind_raw: 1 }".
std::string debug_form(const ServerMessage& message);
// How a failed test shows a message (GoogleTest finds it by its name): its
// debug form. With the type, so that every test file prints messages alike
// and any program that links the library may call it.
void PrintTo(const ServerMessage& message, std::ostream* os);
std::string debug_form(RavenStance::Stance v);
std::string debug_form(PickUpResult::Kind v);

}  // namespace zarn_client::proto::msg
