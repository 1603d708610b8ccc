#include <zarn_client/proto/msg/server_message.hpp>

#include <algorithm>
#include <utility>

namespace zarn_client::proto::msg {

EventPhase event_phase_of(std::uint8_t code) {
  switch (code) {
    case 3: return EventPhase::EntryCloses;
    case 4: return EventPhase::Starts;
    case 5: return EventPhase::Ends;
    case 6: return EventPhase::Closes;
    default: return EventPhase::Other;
  }
}

GuildAnswer guild_answer_of(std::uint8_t code) {
  switch (code) {
    case 0: return GuildAnswer::No;
    case 1: return GuildAnswer::Yes;
    case 2: return GuildAnswer::Full;
    case 4: return GuildAnswer::NotMaster;
    case 5: return GuildAnswer::InGuild;
    case 7: return GuildAnswer::Level;
    default: return GuildAnswer::Other;
  }
}

PartyRefusal party_refusal_of(std::uint8_t code) {
  return static_cast<PartyRefusal>(std::min<std::uint8_t>(code, 6));
}

FriendAnswer friend_answer_of(std::uint8_t code) {
  switch (code) {
    case 0: return FriendAnswer::NoSuchCharacter;
    case 1: return FriendAnswer::Yes;
    case 2: return FriendAnswer::Silent;
    case 3: return FriendAnswer::ListFull;
    case 4: return FriendAnswer::Already;
    case 5: return FriendAnswer::Myself;
    case 6: return FriendAnswer::TooLow;
    default: return FriendAnswer::Other;
  }
}

// ---- names --------------------------------------------------------------

namespace {

template <std::size_t... I>
constexpr auto names_of(std::index_sequence<I...>) {
  return std::array<std::string_view, sizeof...(I)>{
      MessageName<std::variant_alternative_t<I, ServerMessage>>::value...};
}
constexpr auto message_names = names_of(std::make_index_sequence<server_message_count>{});

#define ZARN_NAME_ITEM(T) #T,
constexpr std::string_view listed_names[] = {ZARN_SERVER_MESSAGES(ZARN_NAME_ITEM)};
#undef ZARN_NAME_ITEM

constexpr bool list_matches_variant() {
  if (std::size(listed_names) != message_names.size()) return false;
  for (std::size_t i = 0; i < message_names.size(); ++i)
    if (listed_names[i] != message_names[i]) return false;
  return true;
}
static_assert(list_matches_variant(), "the message list and the variant disagree");

}  // namespace

std::string_view name(const ServerMessage& message) { return message_names[message.index()]; }

std::string_view message_name(std::size_t index) {
  return index < message_names.size() ? message_names[index] : std::string_view{};
}

// ---- debug forms ----------------------------------------------------------

namespace {

// A text shown as it is, without quotes.
struct Plain {
  std::string text;
};
[[maybe_unused]] std::string debug_form(const Plain& p) { return p.text; }

// Field values the debug helper has no form for become ones it has.
template <class T>
const T& shown(const T& v) {
  return v;
}
template <class T, std::size_t N>
std::vector<T> shown(const std::array<T, N>& v) {
  return std::vector<T>(v.begin(), v.end());
}
template <class T, std::size_t N>
std::optional<std::vector<T>> shown(const std::optional<std::array<T, N>>& v) {
  if (!v) return std::nullopt;
  return shown(*v);
}
Plain shown(FrameKind k) { return Plain{frame::to_string(k)}; }
Plain shown(Stat s) { return Plain{zarn_client::debug_form(s)}; }

}  // namespace

// A for-each over macro arguments, for the field lists below.
#define ZARN_PARENS ()
#define ZARN_EXPAND(...) ZARN_EXPAND3(ZARN_EXPAND3(ZARN_EXPAND3(ZARN_EXPAND3(__VA_ARGS__))))
#define ZARN_EXPAND3(...) ZARN_EXPAND2(ZARN_EXPAND2(ZARN_EXPAND2(ZARN_EXPAND2(__VA_ARGS__))))
#define ZARN_EXPAND2(...) ZARN_EXPAND1(ZARN_EXPAND1(ZARN_EXPAND1(ZARN_EXPAND1(__VA_ARGS__))))
#define ZARN_EXPAND1(...) __VA_ARGS__
#define ZARN_FOR_EACH(m, ...) __VA_OPT__(ZARN_EXPAND(ZARN_FOR_EACH_HELPER(m, __VA_ARGS__)))
#define ZARN_FOR_EACH_HELPER(m, a, ...) m(a) __VA_OPT__(ZARN_FOR_EACH_AGAIN ZARN_PARENS(m, __VA_ARGS__))
#define ZARN_FOR_EACH_AGAIN() ZARN_FOR_EACH_HELPER

#define ZARN_FIELD(f) .field(#f, shown(v.f))
#define ZARN_DEBUG(T, ...)                                                       \
  std::string debug_form(const T& v) {                                           \
    return debug::Struct(#T) ZARN_FOR_EACH(ZARN_FIELD, __VA_ARGS__).finish();    \
  }
#define ZARN_DEBUG_UNIT(T) \
  std::string debug_form(const T&) { return #T; }

std::string debug_form(EnhanceKind v) {
  static constexpr std::string_view n[] = {"Refine", "Evolve", "Restore"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(EventPhase v) {
  static constexpr std::string_view n[] = {"EntryCloses", "Starts", "Ends", "Closes", "Other"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(SquarePhase v) {
  static constexpr std::string_view n[] = {"EntryCloses", "Starts", "Ends"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(GuildAnswer v) {
  static constexpr std::string_view n[] = {"Yes", "No", "Full", "Level", "NotMaster", "InGuild", "Other"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(PartyRefusal v) {
  static constexpr std::string_view n[] = {"Failed", "Declined", "Full", "Gone",
                                           "InOtherParty", "LevelGap", "Other"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(FriendAnswer v) {
  static constexpr std::string_view n[] = {"Yes", "NoSuchCharacter", "Silent", "ListFull",
                                           "Already", "Myself", "TooLow", "Other"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(RavenStance::Stance v) {
  static constexpr std::string_view n[] = {"Rest", "Random", "WithOwner", "Target"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}
std::string debug_form(PickUpResult::Kind v) {
  static constexpr std::string_view n[] = {"Failed", "Money", "Item"};
  return std::string(n[static_cast<std::size_t>(v) % std::size(n)]);
}

std::string debug_form(const CreateRefusal& v) {
  if (v.kind == CreateRefusal::Kind::ClassClosed) return "ClassClosed";
  return debug::Struct("ClassLocked").field("level", v.level).finish();
}

ZARN_DEBUG(BuildDetails, word_le, word_be, block_a, length_be, block_b, short_be, second_le,
           block_c, tail)
ZARN_DEBUG(CharacterEntry, name, level, appearance, slot, class_byte)
ZARN_DEBUG(SeenMonster, id, monster_class, x, y)
ZARN_DEBUG(SeenSummon, id, is_new, monster_class, x, y, owner)
ZARN_DEBUG(GroundEntry, id, is_new, x, y, item, money)
ZARN_DEBUG(PartyMember, name, info, life, max_life, bar)
ZARN_DEBUG(PartyLifeEntry, index, bar)
ZARN_DEBUG(GuildMarkEntry, guild, role, master, player)
ZARN_DEBUG(GuildMember, name, flag, value, standing, standing_flag)
ZARN_DEBUG(FriendEntry, name, server)
ZARN_DEBUG(LetterEntry, id, sender, second, third, subject, read)
ZARN_DEBUG(SquareScore, name, score, value)
ZARN_DEBUG(TerrainRect, x1, y1, x2, y2)
ZARN_DEBUG(WorldEntryDetails, word_a, block, short_a, word_b, short_b)
ZARN_DEBUG(RespawnNumbers, life, mana, experience, zen)

ZARN_DEBUG(BuildAnswer, kind, version, details)
ZARN_DEBUG(BuildPart, kind, first, second, data)
ZARN_DEBUG(Greeting, id)
ZARN_DEBUG(LoginResult, result)
ZARN_DEBUG(CharacterList, characters)
ZARN_DEBUG(CreateCharacterResult, result, created, refusal)
ZARN_DEBUG(DeleteCharacterResult, result)
ZARN_DEBUG(WorldEntered, pos, direction, details)
ZARN_DEBUG_UNIT(BackToCharacterList)
ZARN_DEBUG(Teleported, gate, pos)
ZARN_DEBUG(Respawned, pos, numbers)
ZARN_DEBUG(Life, value)
ZARN_DEBUG(MaxLife, value)
ZARN_DEBUG(Mana, value)
ZARN_DEBUG(MaxMana, value)
ZARN_DEBUG(Hit, target, damage, kind, kind_raw)
ZARN_DEBUG(Experience, id, amount)
ZARN_DEBUG(LevelUp, level, points, max_life, max_mana)
ZARN_DEBUG(StatAdded, stat, value)
ZARN_DEBUG(PetInfo, pet_kind, place, slot, level, durability)
ZARN_DEBUG(RavenStance, stance, target)
ZARN_DEBUG(RavenAttack, flag, id, target)
ZARN_DEBUG(SkillList, skills)
ZARN_DEBUG(SkillAdded, skill)
ZARN_DEBUG(SkillRemoved, skill)
ZARN_DEBUG(SkillKeys, keys)
ZARN_DEBUG(AreaCastForUs, skill, caster, x, y, direction)
ZARN_DEBUG(SkillUsed, skill, caster, target, flag)
ZARN_DEBUG(ObjectEventBA, id, value)
ZARN_DEBUG(ObjectEffect, id, effect)
ZARN_DEBUG(SkillEnded, skill, id)
ZARN_DEBUG(Action, id, direction, action, target)
ZARN_DEBUG(AppearanceChanged, id, piece)
ZARN_DEBUG(ServerNotice, kind, text)
ZARN_DEBUG(BottomNotice, value, a, b, text)
ZARN_DEBUG(PlayersInView, players)
ZARN_DEBUG(MonstersInView, monsters)
ZARN_DEBUG(SummonsInView, summons)
ZARN_DEBUG(HeroF320, value)
ZARN_DEBUG(Died, id)
ZARN_DEBUG(GroundItemsInView, items)
ZARN_DEBUG(GroundItemsGone, ids)
ZARN_DEBUG(PickUpResult, kind, money, item)
ZARN_DEBUG(Inventory, items)
ZARN_DEBUG(ItemRemoved, slot)
ZARN_DEBUG(ItemDurability, slot, durability)
ZARN_DEBUG(ItemChanged, item)
ZARN_DEBUG(PartyList, members)
ZARN_DEBUG_UNIT(PartyLeft)
ZARN_DEBUG(PartyLife, members)
ZARN_DEBUG(NpcItems, kind, items)
ZARN_DEBUG(MixFailedBox, items)
ZARN_DEBUG(ReviveFailedBox, items)
ZARN_DEBUG(NpcWindow, kind)
ZARN_DEBUG(EnhanceWindow, kind, bytes)
ZARN_DEBUG(MixResult, result, item)
ZARN_DEBUG(BuyResult, bought)
ZARN_DEBUG(SellResult, result, money)
ZARN_DEBUG(RepairResult, money)
ZARN_DEBUG(WarehouseZen, warehouse, hero)
ZARN_DEBUG(ItemMoveResult, place, slot)
ZARN_DEBUG(Walked, id, x, y, direction)
ZARN_DEBUG(ObjectsGone, ids)
ZARN_DEBUG(HeroF308, value, extra)
ZARN_DEBUG(Chat, name, text)
ZARN_DEBUG(Whisper, name, text)
ZARN_DEBUG(PingEcho, tick)
ZARN_DEBUG(DrinkBuff, flag, ticks)
ZARN_DEBUG(PlayerFB01, id, name)
ZARN_DEBUG(PlayerFB02, id, extra, percent, value)
ZARN_DEBUG(ServerCommand, value)
ZARN_DEBUG(CastleEntryRefused, code)
ZARN_DEBUG(CastleState, state, state_raw, values, target, extra, extra_flag)
ZARN_DEBUG(Countdown, phase, code)
ZARN_DEBUG(CastleResult, won, name, score, experience, money)
ZARN_DEBUG(SquareEntry, code)
ZARN_DEBUG(EventTime, kind, value)
ZARN_DEBUG(SquareCountdown, phase)
ZARN_DEBUG(SquareResult, rank, ranked, own, others)
ZARN_DEBUG(FortressTime, value, extra)
ZARN_DEBUG(FortressEntryRefused, code)
ZARN_DEBUG(FortressState, kind, values)
ZARN_DEBUG(FortressResult, won, score, experience, money)
ZARN_DEBUG(TradeRequested, name)
ZARN_DEBUG(TradeOpened, name, level)
ZARN_DEBUG(TradeItemAdded, slot, item)
ZARN_DEBUG(TradeItemRemoved, slot)
ZARN_DEBUG_UNIT(TradeZenAccepted)
ZARN_DEBUG(TradeZen, money)
ZARN_DEBUG(TradeConfirmed, confirmed)
ZARN_DEBUG(TradeDeclined, code, name)
ZARN_DEBUG(TradeResult, done)
ZARN_DEBUG(GuildMarks, marks)
ZARN_DEBUG(GuildInfo, guild, name, mark)
ZARN_DEBUG(GuildGone, id)
ZARN_DEBUG(GuildList, count, value, guild_name, members)
ZARN_DEBUG_UNIT(GuildMasterAsks)
ZARN_DEBUG_UNIT(GuildCreateResult)
ZARN_DEBUG_UNIT(GuildF56)
ZARN_DEBUG(GuildJoinAsked, id)
ZARN_DEBUG(GuildJoinAnswer, answer, code)
ZARN_DEBUG(PartyAsked, id)
ZARN_DEBUG(PartyAnswer, answer, code)
ZARN_DEBUG(FriendList, a, b, friends)
ZARN_DEBUG(FriendAdded, answer, code, entry)
ZARN_DEBUG(FriendAsked, name)
ZARN_DEBUG(FriendRemoved, removed, name)
ZARN_DEBUG(FriendOnline, name, server)
ZARN_DEBUG(LetterSent, result, number)
ZARN_DEBUG(LetterReceived, letter, notice)
ZARN_DEBUG(LetterText, id, text)
ZARN_DEBUG(LetterDeleted, deleted, id)
ZARN_DEBUG(TerrainChange, tiles, attribute, clear, rects)
ZARN_DEBUG(NotUnderstood, kind, code)

std::string debug_form(const ServerMessage& message) {
  return std::visit([](const auto& m) { return debug_form(m); }, message);
}

}  // namespace zarn_client::proto::msg
