#pragma once

// The session's world state while a character is in the world, changed only
// by the session loop. The application never sees it; it reads the
// WorldView built from it.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <zarn_client/values/clock.hpp>
#include <zarn_client/client/command.hpp>
#include <zarn_client/client/view.hpp>
#include <zarn_client/client/view/walk.hpp>

#include "client/pending.hpp"

namespace zarn_client::client {

// Limits on lists the server alone makes grow, so a misbehaving server cannot
// make the client's memory grow without end.
inline constexpr std::size_t recently_gone_cap = 16;
inline constexpr std::size_t gauges_cap = 128;
inline constexpr std::size_t guild_marks_asked_cap = 512;
inline constexpr std::size_t guild_marks_cap = 512;
inline constexpr std::size_t letters_cap = 255;

// The walk in progress, as far as the engine needs it; the walking code
// extends what it keeps here.
struct WalkInProgress {
  std::optional<view::Walk> leg;  // the leg in flight
  std::optional<Instant> next_at;  // when the walk needs the loop next
  std::vector<sync::oneshot::Sender<command::StopWalk::Reply>> waiters;

  // -- movement, poses, gates, combat and skills
  std::deque<std::vector<Direction>> legs;  // not yet sent
  Duration pause{};                         // after the leg in flight
  Duration carry{};                         // spent in a step taken over from the walk replaced
  std::optional<sync::oneshot::Sender<command::Walk::Reply>> reply;
  std::uint64_t step_ms = 0;
  bool held = false;  // stopped with legs still waiting
};

// The one swing waiting for the gate or the server's answer.
struct QueuedSwing {
  std::optional<Instant> due;
  sync::oneshot::Sender<command::Cast::Reply> reply;

  // -- movement, poses, gates, combat and skills
  CastRequest action;
  bool sent = false;
};

using Pair8 = std::pair<std::uint8_t, std::uint8_t>;
// (source place, source slot, target place, target slot)
using MoveTag = std::array<std::uint8_t, 4>;

// The reply slots; each answers with its family's NoReply when it expires.
struct PendingSlots {
  PendingReply<command::AddPoint::Reply, std::uint8_t> add_point;
  PendingReply<command::PickUp::Reply, std::uint16_t> pick_up;
  PendingReply<command::UseItem::Reply, std::uint8_t> use_item;
  PendingReply<command::JewelOnItem::Reply, Pair8> jewel;
  PendingReply<command::TalkTo::Reply, std::uint16_t> talk;
  PendingReply<command::SpeakTo::Reply, std::uint16_t> speak;
  PendingReply<command::EnterCastleRun::Reply, std::uint8_t> castle_entry;
  PendingReply<command::AskEventTime::Reply, std::uint8_t> event_time;
  PendingReply<command::Buy::Reply, std::uint8_t> buy;
  PendingReply<command::OpenWarehouse::Reply, std::uint16_t> warehouse;
  PendingReply<command::Gate::Reply, std::uint8_t> gate;
  PendingReply<std::expected<void, ItemRequestError>, MoveTag> item_move;
  PendingReply<command::OpenChaosMachine::Reply, std::uint16_t> chaos_open;
  PendingReply<command::OpenHarmonyWindow::Reply, std::uint16_t> harmony_open;
  PendingReply<command::Mix::Reply, std::uint8_t> mix;
  PendingReply<command::OpenPetTrainer::Reply, std::uint16_t> trainer_open;
  PendingReply<command::Revive::Reply, std::uint8_t> revive;
  PendingReply<command::Sell::Reply, std::uint8_t> sell;
  PendingReply<command::Repair::Reply, Pair8> repair;
  PendingReply<command::TradeZen::Reply, std::uint32_t> trade_zen;
  PendingReply<command::SendLetter::Reply, std::uint32_t> letter_send;
  PendingReply<command::LetterRequestC7::Reply, std::uint16_t> letter_read;
  PendingReply<command::LetterRequestC8::Reply, std::uint16_t> letter_delete;
  PendingReply<command::EnterSquareRun::Reply> square_entry;
  PendingReply<command::AskFortressTime::Reply> fortress_time;
  PendingReply<command::EnterFortressRun::Reply> fortress_entry;
  PendingReply<command::GuildMasterAnswer::Reply> guild_master;
  PendingReply<command::CreateGuild::Reply> guild_create;
  PendingReply<command::Teleport::Reply> teleport;

  // Calls f(slot, no_reply_error) for every slot.
  template <class F>
  void for_each(F&& f);
};

struct WorldState {
  std::string name;
  std::deque<std::pair<std::uint16_t, std::string>> recently_gone;
  std::map<std::uint16_t, ViewPlayer> players;
  std::map<std::uint16_t, ViewMonster> monsters;
  std::map<std::uint16_t, GroundDrop> ground;
  std::map<std::uint16_t, PlayerGuild> player_guilds;
  std::vector<Gauge> gauges;
  std::vector<std::uint8_t> skills;
  std::vector<PartyMember> party;
  std::optional<WalkInProgress> walk;
  std::optional<std::vector<SlotItem>> shop_items;
  std::optional<std::vector<SlotItem>> mix_box;
  std::optional<std::vector<SlotItem>> pet_box;
  std::optional<WarehouseView> warehouse;
  std::optional<TradeView> trade;
  std::optional<std::string> trade_asker;
  std::optional<GuildView> guild;
  std::optional<std::string> guild_asker;
  std::uint32_t guild_number = 0;
  std::uint8_t guild_role = 2;
  std::map<std::uint32_t, GuildMark> guild_marks;
  std::optional<std::string> party_asker;
  std::optional<std::string> friend_asker;
  FriendList friends;
  LetterList letters;
  std::optional<std::string> trade_target;
  std::optional<std::string> party_target;
  std::optional<std::string> guild_target;
  std::optional<std::uint16_t> guild_asker_id;
  std::set<std::uint32_t> guild_marks_asked;
  std::uint8_t letter_count = 0;
  std::uint8_t letter_flag = 0;
  Instant next_swing_at{};
  std::optional<QueuedSwing> queued_swing;
  PendingSlots pending;
  std::optional<Instant> drink_until;
  std::optional<std::pair<std::uint16_t, Instant>> last_attacker;
  std::deque<std::pair<std::uint8_t, Instant>> own_area_casts;
  std::uint8_t enhance_kind = 255;
  std::uint32_t letter_number = 0;
  bool charging = false;
  std::uint32_t exp = 0;
  std::uint32_t zen = 0;
  std::uint16_t level = 0, points = 0, strength = 0, agility = 0, vitality = 0, energy = 0, command = 0;
  std::uint16_t life = 0, max_life = 0, mana = 0, max_mana = 0;
  std::uint8_t class_byte = 0;  // as listed: the class code in its top three bits
  RavenState raven;
  std::optional<proto::msg::CastleState> castle_run;  // absent: no run
  FortressRun fortress_run;
  std::array<std::uint8_t, 3> fortress_rings{};
  std::map<std::uint8_t, ItemData> inventory;
  PetLevels pet_levels;
  std::array<std::uint8_t, 2> square_pending{};
  std::array<std::uint8_t, 2> square_run{};
  std::optional<std::uint8_t> gauge_percent;
  std::array<std::uint8_t, 10> skill_keys{};
  bool alive = true;
  Pos pos;
  std::uint8_t dir = 0;

  // -- movement, poses, gates, combat and skills
  // Targets of swings that a newer swing replaced after they were sent, until
  // when their hit may still come: that hit belongs to them, not to the newer swing.
  std::deque<std::pair<std::uint16_t, Instant>> owed_hits;
  // The monster recorded last as acting at the hero, kept after its record is taken.
  std::uint16_t last_attacker_id = 0;

  // The earliest deadline over the occupied reply slots.
  std::optional<Instant> next_reply_deadline();

  // Capped growth of the lists the server fills. False when the entry was
  // not taken because the list is full.
  bool add_gauge(Gauge g);
  bool remember_mark_asked(std::uint32_t guild);
  bool put_guild_mark(std::uint32_t guild, GuildMark mark);
  void remember_gone(std::uint16_t id, std::string name);
  // A letter into the list; with the list full a new letter pushes the
  // oldest out. Gives the new count.
  std::uint8_t receive_letter(LetterEntry letter);
};

template <class F>
void PendingSlots::for_each(F&& f) {
  f(add_point, AddPointError::NoReply);
  f(pick_up, PickUpError::NoReply);
  f(use_item, UseItemError::NoReply);
  f(jewel, UseItemError::NoReply);
  f(talk, NpcError::NoReply);
  f(speak, NpcError::NoReply);
  f(castle_entry, CastleEntryError(CastleEntryError::Kind::NoReply));
  f(event_time, FortressTimeError::NoReply);
  f(buy, NpcError::NoReply);
  f(warehouse, NpcError::NoReply);
  f(gate, GateError::NoReply);
  f(item_move, ItemRequestError::NoReply);
  f(chaos_open, NpcError::NoReply);
  f(harmony_open, NpcError::NoReply);
  f(mix, NpcError::NoReply);
  f(trainer_open, NpcError::NoReply);
  f(revive, NpcError::NoReply);
  f(sell, NpcError::NoReply);
  f(repair, NpcError::NoReply);
  f(trade_zen, TradeError::NoReply);
  f(letter_send, LetterError(LetterError::Kind::NoReply));
  f(letter_read, LetterError(LetterError::Kind::NoReply));
  f(letter_delete, LetterError(LetterError::Kind::NoReply));
  f(square_entry, SquareEntryError(SquareEntryError::Kind::NoReply));
  f(fortress_time, FortressTimeError::NoReply);
  f(fortress_entry, FortressEntryError(FortressEntryError::Kind::NoReply));
  f(guild_master, GuildError(GuildError::Kind::NoReply));
  f(guild_create, GuildError(GuildError::Kind::NoReply));
  f(teleport, TeleportError::NoReply);
}

namespace view {
// The name of an object by id: the monsters first, then the recently gone,
// newest first.
std::optional<std::string> name_of(const WorldState& w, std::uint16_t id);
}  // namespace view

}  // namespace zarn_client::client
