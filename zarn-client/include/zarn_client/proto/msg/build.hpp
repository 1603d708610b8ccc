#pragma once

// Bodies of every request the client sends. Each builder is pure and never
// fails; the caller seals the body as the frame kind noted beside it. Bodies
// sent as C3 start with the placeholder byte 0 before the opcode; C1 bodies and
// the C4 letter body start with the opcode. Object ids are u16 big-endian.
// Direction fields are masked with 7.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <zarn_client/bytes.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::proto::msg {

using ObjectId = std::uint16_t;

// Item window places of item moves.
namespace place {
inline constexpr std::uint8_t inventory = 0;
inline constexpr std::uint8_t trade = 1;
inline constexpr std::uint8_t warehouse = 2;
inline constexpr std::uint8_t chaos = 3;
inline constexpr std::uint8_t trainer = 5;
}  // namespace place

inline constexpr std::size_t walk_step_limit = 15;
inline constexpr std::size_t build_text_limit = 64;

// Characters, world entry and leaving (C1 unless noted).
Bytes character_list_request();
Bytes create_character(std::string_view name, CharacterClass cls);
// The code is the account's delete code the player typed, which the server
// checks; send the body as a secret frame so it never reaches a trace.
Bytes delete_character(std::string_view name, std::string_view code);
Bytes enter_world(std::string_view name);
Bytes add_point(Stat stat);
Bytes leave_world();  // C3
Bytes quit();         // C3

// Movement, poses, keepalive.
// One leg of a walk from (x, y); steps beyond the fifteenth are not sent.
Bytes walk(std::uint8_t x, std::uint8_t y, std::span<const Direction> steps);
Bytes stand_at(std::uint8_t x, std::uint8_t y, Direction facing);
Bytes turn(Direction facing);
Bytes pose(Direction facing, std::uint8_t pose);
Bytes teleport(std::uint8_t x, std::uint8_t y);  // C3
Bytes gate_move(std::uint8_t gate);               // C3
Bytes ping(std::uint32_t tick_ms);                // C3

// Skills and attacks.
Bytes cast_at_target(std::uint8_t skill, ObjectId target);  // C3
// The aim is the angle byte of the cast (a full turn is 256), the same
// byte the server's report of an area cast carries back.
Bytes cast_at_area(std::uint8_t skill, std::uint8_t x, std::uint8_t y, std::uint8_t aim,
                   std::optional<ObjectId> target);  // C3, 11 bytes
// At most 255 targets are sent (the count is one byte).
Bytes area_hits(std::uint8_t skill, std::uint8_t x, std::uint8_t y,
                std::span<const ObjectId> targets);  // C3
Bytes attack(ObjectId target, Direction facing);

// NPC windows, items and money.
Bytes talk_to_npc(ObjectId npc);  // C3
Bytes close_shop();
Bytes close_warehouse();
Bytes close_chaos_machine();
Bytes buy_item(std::uint8_t shop_slot);                   // C3
Bytes sell_item(std::uint8_t slot);                       // C3
Bytes repair_item(std::uint8_t slot, std::uint8_t flag);  // C3
Bytes restore_dark_horse();                               // C3
Bytes restore_raven();                                    // C3
// Every item move, 13 bytes, C3; the item is sent back exactly as received.
Bytes move_item(std::uint8_t from_place, std::uint8_t from_slot, const WireItem& item,
                std::uint8_t to_place, std::uint8_t to_slot);
Bytes move_in_inventory(std::uint8_t from, const WireItem& item, std::uint8_t to);
Bytes move_inventory_to_trade(std::uint8_t from, const WireItem& item, std::uint8_t to);
Bytes move_inventory_to_warehouse(std::uint8_t from, const WireItem& item, std::uint8_t to);
Bytes move_inventory_to_chaos(std::uint8_t from, const WireItem& item, std::uint8_t to);
Bytes move_inventory_to_trainer(std::uint8_t from, const WireItem& item, std::uint8_t to);
Bytes move_trade_to_inventory(std::uint8_t from, const WireItem& item, std::uint8_t to);
Bytes move_from_warehouse(std::uint8_t from, const WireItem& item, std::uint8_t to_place,
                          std::uint8_t to);
Bytes move_chaos_to_inventory(std::uint8_t from, const WireItem& item, std::uint8_t to);
Bytes move_in_chaos(std::uint8_t from, const WireItem& item, std::uint8_t to);
Bytes move_trainer_to_inventory(std::uint8_t from, const WireItem& item, std::uint8_t to);
Bytes move_in_trainer(std::uint8_t from, const WireItem& item, std::uint8_t to);
Bytes use_item(std::uint8_t slot);                                      // C3
Bytes item_on_item(std::uint8_t source_slot, std::uint8_t target_slot);  // C3
Bytes pick_up(ObjectId ground_id);                                       // C3
Bytes warehouse_zen(bool deposit, std::uint32_t zen);
Bytes mix(std::uint8_t code);
Bytes pet_info_request(std::uint8_t pet_kind, std::uint8_t place, std::uint8_t slot);
// The target travels with stance 3 only; otherwise, and without one, FF FF.
Bytes raven_command(std::uint8_t stance, std::optional<ObjectId> target);

// Event runs. The run and kind bytes are sent as given: callers pass
// `run - 1` for the square run and `kind + 1` for event times, range-checked.
Bytes enter_castle_run(std::uint8_t run, std::uint8_t slot);
Bytes enter_square_run(std::uint8_t run_byte, std::uint8_t slot);
Bytes event_time_request(std::uint8_t kind_byte, std::uint8_t level);
Bytes fortress_time_request(std::uint8_t level);
Bytes enter_fortress_run(std::uint8_t armour_level, std::uint8_t slot);

// Trade.
Bytes trade_request(ObjectId target);  // C3
Bytes trade_answer(bool accept);
Bytes trade_zen(std::uint32_t zen);
Bytes trade_confirm(bool confirm);  // C3
Bytes trade_cancel();               // C3

// Party.
Bytes party_request(ObjectId target);  // C3
Bytes party_answer(bool accept);       // C3
Bytes party_list_request();
Bytes party_leave(std::uint8_t index);

// Guild. A mark is 8 x 8 colour cells (0 to 15) in row order, sent packed
// two cells a byte, the first in the high half.
using GuildMark = std::array<std::uint8_t, 64>;
using PackedGuildMark = std::array<std::uint8_t, 32>;
PackedGuildMark pack_guild_mark(const GuildMark& cells);
GuildMark unpack_guild_mark(const PackedGuildMark& packed);

Bytes guild_join_request(ObjectId target);
Bytes guild_answer(bool accept, ObjectId requester);
Bytes guild_list_request();
Bytes guild_master_answer(bool begin);
Bytes create_guild(std::string_view name, const GuildMark& mark);  // 42 bytes
Bytes guild_info_request(std::uint32_t guild);

// Friends, letters, chat.
Bytes friend_list_request();
Bytes friend_add(std::string_view name);
Bytes friend_answer(bool accept, std::string_view name);
Bytes friend_remove(std::string_view name);
// Sealed as C4. The text is cut to 1000 GBK bytes (empty when it has a
// character without a GBK form); 51 bytes plus the text.
Bytes letter(std::uint32_t number, std::string_view recipient, std::string_view subject,
             std::uint8_t extra_a, std::uint8_t extra_b, std::string_view text);
Bytes letter_read(std::uint16_t id);
Bytes letter_delete(std::uint16_t id);
Bytes request_c9();
// The text is already checked and GBK-encoded by the caller.
Bytes chat(std::string_view own_name, ByteView text_gbk);
Bytes whisper(std::string_view recipient, ByteView text_gbk);

// Build channel. The text bytes are sent as they are, cut to 64.
Bytes fa01_request(const std::array<std::uint16_t, 3>& numbers, ByteView text);
Bytes fa02_request(std::uint32_t first, std::uint32_t second);

}  // namespace zarn_client::proto::msg
