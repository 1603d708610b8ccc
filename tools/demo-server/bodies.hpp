#pragma once

// The server's side of the messages the demo game answers with, as bodies
// for the test kit's ServerCodec: C1 and C2 bodies start with the opcode,
// C3 and C4 bodies with the counter byte the codec leaves to us.

#include <cstdint>
#include <span>
#include <string_view>

#include <zarn_client/bytes.hpp>
#include <zarn_client/proto/msg/player.hpp>
#include <zarn_client/types.hpp>

namespace demo::body {

using zarn_client::Bytes;
using zarn_client::WireItem;

// ---- login and the character list (C1; the world entry C3)

Bytes greeting(std::uint16_t hero_id);
Bytes login_result(std::uint8_t code);

struct Listed {
  std::string_view name;
  std::uint16_t level = 1;
  std::uint8_t class_byte = 0;  // the class in the top three bits
  zarn_client::proto::msg::AppearanceCode appearance{};
};
Bytes character_list(std::span<const Listed> characters);
Bytes created(const Listed& character, std::uint8_t slot);
Bytes create_refused();
Bytes delete_result(bool deleted);

// The long form, with the hero's numbers.
struct Hero {
  std::uint8_t map = 0, x = 0, y = 0, direction = 0;
  std::uint32_t experience = 0;
  std::uint16_t points = 0;
  std::uint16_t strength = 0, agility = 0, vitality = 0, energy = 0, command = 0;
  std::uint16_t life = 0, max_life = 0, mana = 0, max_mana = 0;
  std::uint32_t money = 0;
};
Bytes world_entered(const Hero& hero);
Bytes back_to_character_list();

// ---- the world

struct Slotted {
  std::uint8_t slot = 0;
  WireItem item{};
};
// C4: the whole inventory.
Bytes inventory(std::span<const Slotted> items);

struct SeenPlayer {
  std::uint16_t id = 0;
  std::uint8_t x = 0, y = 0;
  std::uint8_t class_byte = 0;
  zarn_client::proto::msg::AppearanceCode appearance{};
  std::string_view name;
};
// C2: players coming into view, 44 bytes each.
Bytes players(std::span<const SeenPlayer> seen);

struct SeenMonster {
  std::uint16_t id = 0;
  std::uint16_t monster_class = 0;
  std::uint8_t x = 0, y = 0;
};
// C2: monsters and NPCs coming into view, 16 bytes each.
Bytes monsters(std::span<const SeenMonster> seen);

// C1: an object moved to a tile, facing `direction`.
Bytes walked(std::uint16_t id, std::uint8_t x, std::uint8_t y, std::uint8_t direction);
// C1: a hit on `target`.
Bytes hit(std::uint16_t target, std::uint16_t damage);

// C1: a line said aloud, a whisper, a notice (kind 1 shows in the middle of
// the screen, 0 in the chat lines).
Bytes chat(std::string_view name, std::string_view text);
Bytes whisper(std::string_view name, std::string_view text);
Bytes notice(std::string_view text, std::uint8_t kind = 1);

// C3: the NPC window of `kind` opened; C2: its items; C1: a purchase.
Bytes npc_window(std::uint8_t kind);
Bytes npc_items(std::span<const Slotted> items);
Bytes bought(const Slotted& item);
Bytes purchase_refused();

// C1: the echo of a ping.
Bytes ping_echo(std::uint32_t tick);

// An item as the wire carries it: index, level, durability, group.
WireItem item(std::uint8_t group, std::uint8_t index, std::uint8_t level = 0, std::uint8_t durability = 20);

}  // namespace demo::body
