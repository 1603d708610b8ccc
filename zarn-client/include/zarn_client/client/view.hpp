#pragma once

// What the application may read of the world: the WorldView, a
// self-contained copy published after every change, with the connection
// status and the hero's state; and the records it holds.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <zarn_client/values/clock.hpp>
#include <zarn_client/values/values.hpp>
#include <zarn_client/client/view/walk.hpp>
#include <zarn_client/forms.hpp>
#include <zarn_client/proto/msg/player.hpp>
#include <zarn_client/proto/msg/server_message.hpp>
#include <zarn_client/data/trade.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::client {

// The one-byte kind of a session end, travelling with every end text.
enum class EndReason : std::uint8_t {
  ConnectFailed,
  AlreadyConnected,
  ServerFull,
  LoggedInElsewhere,
  KickedByGm,
  WrongPassword,
  NoSuchAccount,
  AccountBlocked,
  ClientVersion,
  EnterTimedOut,
  Other,
};
std::string to_string(EndReason r);  // the variant name
std::string debug_form(EndReason r);

struct EndInfo {
  std::string reason;
  EndReason kind = EndReason::Other;
  friend bool operator==(const EndInfo&, const EndInfo&) = default;
};

// One character of the account, in the server's order, as the list came.
using CharacterEntry = proto::msg::CharacterEntry;

struct ConnectionStatus {
  enum class Kind : std::uint8_t { Starting, Connected, ChoosingCharacter, InWorld, SessionEnded, Stopped };
  Kind kind = Kind::Starting;
  std::vector<CharacterEntry> characters;  // ChoosingCharacter
  std::optional<EndInfo> end;              // SessionEnded always; Stopped when not told to stop

  static ConnectionStatus starting() { return {}; }
  static ConnectionStatus connected() { return {Kind::Connected, {}, {}}; }
  static ConnectionStatus choosing(std::vector<CharacterEntry> list) {
    return {Kind::ChoosingCharacter, std::move(list), {}};
  }
  static ConnectionStatus in_world() { return {Kind::InWorld, {}, {}}; }
  static ConnectionStatus session_ended(EndInfo end) { return {Kind::SessionEnded, {}, std::move(end)}; }
  static ConnectionStatus stopped(std::optional<EndInfo> end = std::nullopt) {
    return {Kind::Stopped, {}, std::move(end)};
  }
  friend bool operator==(const ConnectionStatus&, const ConnectionStatus&) = default;
};
std::string debug_form(ConnectionStatus::Kind k);

struct ItemRef {
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  friend bool operator==(const ItemRef&, const ItemRef&) = default;
};

struct PlayerGuild {
  std::uint32_t number = 0;
  std::uint8_t role = 2;  // 2: no guild
  friend bool operator==(const PlayerGuild&, const PlayerGuild&) = default;
};

// Another player in view (never the hero).
struct ViewPlayer {
  std::string name;
  std::optional<PlayerGuild> guild;
  proto::msg::Appearance appearance;
  std::uint32_t raw_value = 0;
  std::optional<ItemRef> right_hand;
  std::optional<ItemRef> left_hand;
  std::uint16_t id = 0;
  std::uint8_t start_x = 0;
  std::uint8_t start_y = 0;
  std::optional<ItemRef> wings;
  std::optional<ItemRef> pet;
  std::optional<PoseKind> pose;
  Pos pos;
  std::uint8_t status_byte = 0;
  std::uint8_t class_byte = 0;
  std::uint8_t dir = 0;
  friend bool operator==(const ViewPlayer&, const ViewPlayer&) = default;
};

// A monster, NPC or summoned creature in view.
struct ViewMonster {
  std::string name;
  std::optional<std::string> owner;
  std::optional<std::uint16_t> level;
  std::uint16_t id = 0;
  std::uint16_t monster_class = 0;
  bool npc = false;
  bool summoned = false;
  Pos pos;
  friend bool operator==(const ViewMonster&, const ViewMonster&) = default;
};

// An item or a pile of zen lying on the ground.
struct GroundDrop {
  std::uint16_t ground_id = 0;
  Pos pos;
  std::optional<std::uint32_t> zen;  // a zen pile
  ItemData item;                     // when not zen
  friend bool operator==(const GroundDrop&, const GroundDrop&) = default;
};

struct Gauge {
  std::uint32_t value = 0;
  std::uint32_t max = 0;
  std::uint16_t id = 0;
  std::uint16_t extra = 0;
  std::uint8_t percent = 0;
  friend bool operator==(const Gauge&, const Gauge&) = default;
};

struct PartyMember {
  std::string name;
  std::uint32_t life = 0;
  std::uint32_t max_life = 0;
  std::array<std::uint8_t, 3> bytes{};
  std::uint8_t bar = 0;
  friend bool operator==(const PartyMember&, const PartyMember&) = default;
};

struct GuildMember {
  std::string name;
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  std::uint16_t c = 0;
  std::uint8_t d = 0;
  friend bool operator==(const GuildMember&, const GuildMember&) = default;
};

struct GuildView {
  std::vector<GuildMember> members;
  std::optional<std::string> text;
  std::uint32_t value = 0;
  friend bool operator==(const GuildView&, const GuildView&) = default;
};

struct GuildMark {
  std::string name;
  std::array<std::uint8_t, 64> mark{};
  friend bool operator==(const GuildMark&, const GuildMark&) = default;
};

struct PetItem {
  ItemData item;
  std::optional<std::uint8_t> level;
  friend bool operator==(const PetItem&, const PetItem&) = default;
};
// By (place, slot): place 0 the inventory, 1 the warehouse list.
using PetLevels = std::map<std::pair<std::uint8_t, std::uint8_t>, PetItem>;

struct RavenState {
  PetLevels levels;
  std::optional<std::uint16_t> target;
  std::uint8_t stance = 0;
  friend bool operator==(const RavenState&, const RavenState&) = default;
};

struct FortressRun {
  std::array<std::uint16_t, 3> values{};
  std::uint8_t state = 255;  // 255: no run
  friend bool operator==(const FortressRun&, const FortressRun&) = default;
};

struct WarehouseView {
  std::vector<SlotItem> items;
  std::uint32_t zen = 0;
  friend bool operator==(const WarehouseView&, const WarehouseView&) = default;
};

// The hero as published.
struct HeroState {
  std::string name;
  std::vector<std::uint8_t> skills;
  std::optional<view::Walk> leg;  // the leg in flight
  std::optional<Instant> drink_until;
  std::uint32_t exp = 0;
  std::uint32_t zen = 0;
  std::optional<std::pair<std::uint16_t, std::uint16_t>> speeds;  // attack, magic
  std::uint16_t level = 0, points = 0, strength = 0, agility = 0, vitality = 0, energy = 0, command = 0;
  std::uint16_t life = 0, max_life = 0, mana = 0, max_mana = 0;
  std::uint8_t class_byte = 0;  // the class code in its top three bits
  std::uint64_t relocations = 0;
  std::uint16_t object_id = 0;
  std::array<std::uint8_t, 10> skill_keys{};
  bool walking = false;
  bool alive = true;
  Pos pos;
  std::uint8_t dir = 0;
  std::optional<CharacterClass> character_class() const { return character_class_of(class_byte); }
  friend bool operator==(const HeroState&, const HeroState&) = default;
};

// Players, monsters and drops sorted by id; the inventory keyed by slot.
struct WorldView {
  ConnectionStatus status;
  std::optional<HeroState> hero;
  std::vector<ViewPlayer> players;
  std::vector<ViewMonster> monsters;
  std::vector<GroundDrop> ground;
  std::map<std::uint8_t, ItemData> inventory;
  RavenState raven;
  PetLevels pet_levels;
  std::optional<WarehouseView> warehouse;
  std::optional<std::vector<SlotItem>> mix_box;
  std::optional<std::vector<SlotItem>> pet_box;
  std::vector<PartyMember> party;
  std::optional<proto::msg::CastleState> castle_run;  // absent: no run
  std::array<std::uint8_t, 2> square_run{};
  FortressRun fortress_run;
  std::optional<TradeView> trade;
  std::optional<std::string> trade_asker;
  std::uint32_t guild_number = 0;
  std::uint8_t guild_role = 2;
  std::map<std::uint32_t, GuildMark> guild_marks;
  std::optional<GuildView> guild;
  std::optional<std::string> guild_asker;
  std::optional<std::string> party_asker;
  FriendList friends;
  std::uint8_t letter_count = 0;
  std::uint8_t letter_flag = 0;
  LetterList letters;
  std::optional<std::string> friend_asker;
  std::vector<Gauge> gauges;
  std::optional<std::uint8_t> gauge_percent;

  // A view that carries only this status.
  static WorldView with_status(ConnectionStatus status) {
    WorldView v;
    v.status = std::move(status);
    return v;
  }
  friend bool operator==(const WorldView&, const WorldView&) = default;
};

namespace view {
// The item of an inventory slot of a view, or nothing.
std::optional<ItemData> item_in_slot(const std::map<std::uint8_t, ItemData>& inventory, std::uint8_t slot);
// The (present, value) level of a pet entry, or nothing without the entry.
std::optional<std::pair<bool, std::uint8_t>> pet_level(const PetLevels& levels, std::uint8_t place,
                                                       std::uint8_t slot);
}  // namespace view

}  // namespace zarn_client::client

ZARN_DISPLAY(zarn_client::client::EndReason);
