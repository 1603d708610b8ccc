/*
 * Builds the bytes of the client's messages, one function for each request. A builder writes its
 * fixed leading bytes, then appends fields through the small helpers at the top. The byte order
 * belongs to the message and not to the type: object ids go high byte first, while the tick and
 * most counts of letters and ids go low byte first. Builders keep no state and have no error
 * result, so values that do not fit are masked or cut, and callers should check them beforehand.
 */
#include <zarn_client/proto/msg/build.hpp>

#include <algorithm>

#include <zarn_client/proto/msg/text.hpp>

namespace zarn_client::proto::msg {

namespace {

// Keeps the low eight bits and drops the rest without a warning, so b(0x1234) is 0x34. The helpers
// below rely on that to pick single bytes out of larger numbers.
std::uint8_t b(unsigned v) { return static_cast<std::uint8_t>(v); }

// Writes the high byte first: 0x1234 becomes 12 34, where put_u16_le gives 34 12.
void put_u16_be(Bytes& out, std::uint16_t v) {
  out.push_back(b(v >> 8));
  out.push_back(b(v));
}
void put_u16_le(Bytes& out, std::uint16_t v) {
  out.push_back(b(v));
  out.push_back(b(v >> 8));
}
void put_u32_be(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(b(v >> shift));
}
void put_u32_le(Bytes& out, std::uint32_t v) {
  for (int shift = 0; shift <= 24; shift += 8) out.push_back(b(v >> shift));
}
// g++ 12 inlines the insert into each builder and warns wrongly on its
// reallocating path: it takes the copy of the elements after end() (there
// are none) for an access past the new buffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
void put_bytes(Bytes& out, ByteView bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
#pragma GCC diagnostic pop

Bytes named(std::initializer_list<std::uint8_t> head, std::string_view name) {
  Bytes out(head);
  put_name(out, name);
  return out;
}

// The id follows the head directly, high byte first, so a builder with more fields appends them to
// the result.
Bytes with_id(std::initializer_list<std::uint8_t> head, ObjectId id) {
  Bytes out(head);
  put_u16_be(out, id);
  return out;
}

// Puts a direction in bits 4 to 6, where 5 becomes 0x50. The mask leaves bits 0 to 3 free for the
// caller and keeps just three bits of the value.
std::uint8_t high_dir(Direction d) { return b((d << 4) & 0x70); }

Bytes text_line(std::uint8_t opcode, std::string_view name, ByteView text) {
  Bytes out{opcode};
  put_name(out, name);
  put_bytes(out, text);
  // The text comes without an end mark, so the closing zero is added here.
  out.push_back(0);
  return out;
}

}  // namespace

Bytes character_list_request() { return {0xF3, 0x00}; }

Bytes create_character(std::string_view name, CharacterClass cls) {
  auto out = named({0xF3, 0x01}, name);
  // The class goes in the upper four bits, so a class with value 2 is sent as 0x20.
  out.push_back(b(static_cast<unsigned>(cls) << 4));
  return out;
}

Bytes delete_character(std::string_view name, std::string_view code) {
  auto out = named({0xF3, 0x02}, name);
  // The code field is as wide as a name, cut and zero-padded the same way.
  put_name(out, code);
  return out;
}

Bytes enter_world(std::string_view name) { return named({0xF3, 0x03}, name); }
Bytes add_point(Stat stat) { return {0xF3, 0x06, static_cast<std::uint8_t>(stat)}; }
Bytes leave_world() { return {0x00, 0xF1, 0x02, 0x01}; }
Bytes quit() { return {0x00, 0xF1, 0x02, 0x00}; }

// Sends the start tile, a byte with the first direction above the step count, and then the steps
// two to a byte, the earlier one in the upper half. Steps 1, 2, 3 from (10, 20) give D7 0A 14 13
// 12 30, with the first step present twice and the odd last half left zero.
Bytes walk(std::uint8_t x, std::uint8_t y, std::span<const Direction> steps) {
  // Steps past walk_step_limit are dropped silently. The count shares its byte with a direction,
  // so the limit has to stay at 15 or below.
  auto n = std::min(steps.size(), walk_step_limit);
  // The test on n also keeps steps[0] from being read when the span is empty.
  Bytes out{0xD7, x, y, n ? b(high_dir(steps[0]) | n) : std::uint8_t{0}};
  for (std::size_t i = 0; i < n; i += 2) {
    std::uint8_t low = i + 1 < n ? b(steps[i + 1] & 7) : 0;
    out.push_back(b(high_dir(steps[i]) | low));
  }
  return out;
}

// Has the form of a walk with a count of zero, so only the direction is left in the last byte:
// facing 3 gives 0x30.
Bytes stand_at(std::uint8_t x, std::uint8_t y, Direction facing) {
  return {0xD7, x, y, high_dir(facing)};
}
Bytes turn(Direction facing) { return {0x18, b(facing & 7), 0x7A}; }
// Shares its opcode with turn; the top bit is set on whatever pose is given, so 0x05 goes out as
// 0x85.
Bytes pose(Direction facing, std::uint8_t pose) { return {0x18, b(facing & 7), b(pose | 0x80)}; }
Bytes teleport(std::uint8_t x, std::uint8_t y) { return {0x00, 0x1C, 0x00, x, y}; }
// Same message as teleport, which sends gate 0 and a tile. Here the tile is zero, so gate 0 would
// give the same bytes as teleport(0, 0).
Bytes gate_move(std::uint8_t gate) { return {0x00, 0x1C, gate, 0x00, 0x00}; }

Bytes ping(std::uint32_t tick_ms) {
  Bytes out{0x00, 0x0E, 0x00};
  put_u32_le(out, tick_ms);
  out.insert(out.end(), 4, 0xFF);
  return out;
}

Bytes cast_at_target(std::uint8_t skill, ObjectId target) {
  return with_id({0x00, 0x19, skill}, target);
}

Bytes cast_at_area(std::uint8_t skill, std::uint8_t x, std::uint8_t y, std::uint8_t aim,
                   std::optional<ObjectId> target) {
  Bytes out{0x00, 0x1E, skill, x, y, aim, 0x00, 0x00};
  // No target is sent as 0xFFFF, which keeps the message the same length in both cases.
  put_u16_be(out, target.value_or(0xFFFF));
  out.push_back(0x00);
  return out;
}

Bytes area_hits(std::uint8_t skill, std::uint8_t x, std::uint8_t y,
                std::span<const ObjectId> targets) {
  // The count has a single byte, so it is capped before it is written, and the loop uses the same
  // number. Of 300 targets the first 255 are sent. With two targets the message is 7 + 2 * 3 = 13
  // bytes long.
  auto n = std::min<std::size_t>(targets.size(), 255);
  Bytes out{0x00, 0x1D, skill, x, y, 0x00, b(static_cast<unsigned>(n))};
  for (std::size_t i = 0; i < n; ++i) {
    put_u16_be(out, targets[i]);
    out.push_back(0x00);
  }
  return out;
}

Bytes attack(ObjectId target, Direction facing) {
  auto out = with_id({0xD9}, target);
  out.push_back(0x78);
  out.push_back(b(facing & 7));
  return out;
}

Bytes talk_to_npc(ObjectId npc) { return with_id({0x00, 0x30}, npc); }
Bytes close_shop() { return {0x31}; }
Bytes close_warehouse() { return {0x82}; }
Bytes close_chaos_machine() { return {0x87}; }
Bytes buy_item(std::uint8_t shop_slot) { return {0x00, 0x32, shop_slot}; }
Bytes sell_item(std::uint8_t slot) { return {0x00, 0x33, slot}; }
Bytes repair_item(std::uint8_t slot, std::uint8_t flag) { return {0x00, 0x34, slot, flag}; }
// Gives the same bytes as repair_item with slot 8 and flag 0; the raven version below does so with
// slot 1.
Bytes restore_dark_horse() { return {0x00, 0x34, 0x08, 0x00}; }
Bytes restore_raven() { return {0x00, 0x34, 0x01, 0x00}; }

// The item's bytes stand between source and destination and are copied unchanged. The functions
// below only fix the pair of places.
Bytes move_item(std::uint8_t from_place, std::uint8_t from_slot, const WireItem& item,
                std::uint8_t to_place, std::uint8_t to_slot) {
  Bytes out{0x00, 0x24, from_place, from_slot};
  put_bytes(out, item);
  out.push_back(to_place);
  out.push_back(to_slot);
  return out;
}

Bytes move_in_inventory(std::uint8_t from, const WireItem& item, std::uint8_t to) {
  return move_item(place::inventory, from, item, place::inventory, to);
}
Bytes move_inventory_to_trade(std::uint8_t from, const WireItem& item, std::uint8_t to) {
  return move_item(place::inventory, from, item, place::trade, to);
}
Bytes move_inventory_to_warehouse(std::uint8_t from, const WireItem& item, std::uint8_t to) {
  return move_item(place::inventory, from, item, place::warehouse, to);
}
Bytes move_inventory_to_chaos(std::uint8_t from, const WireItem& item, std::uint8_t to) {
  return move_item(place::inventory, from, item, place::chaos, to);
}
Bytes move_inventory_to_trainer(std::uint8_t from, const WireItem& item, std::uint8_t to) {
  return move_item(place::inventory, from, item, place::trainer, to);
}
Bytes move_trade_to_inventory(std::uint8_t from, const WireItem& item, std::uint8_t to) {
  return move_item(place::trade, from, item, place::inventory, to);
}
// The destination place is left to the caller here, so this one function also covers moves within
// the warehouse.
Bytes move_from_warehouse(std::uint8_t from, const WireItem& item, std::uint8_t to_place,
                          std::uint8_t to) {
  return move_item(place::warehouse, from, item, to_place, to);
}
Bytes move_chaos_to_inventory(std::uint8_t from, const WireItem& item, std::uint8_t to) {
  return move_item(place::chaos, from, item, place::inventory, to);
}
Bytes move_in_chaos(std::uint8_t from, const WireItem& item, std::uint8_t to) {
  return move_item(place::chaos, from, item, place::chaos, to);
}
Bytes move_trainer_to_inventory(std::uint8_t from, const WireItem& item, std::uint8_t to) {
  return move_item(place::trainer, from, item, place::inventory, to);
}
Bytes move_in_trainer(std::uint8_t from, const WireItem& item, std::uint8_t to) {
  return move_item(place::trainer, from, item, place::trainer, to);
}

// Equals item_on_item with target slot 0.
Bytes use_item(std::uint8_t slot) { return {0x00, 0x26, slot, 0x00}; }
Bytes item_on_item(std::uint8_t source_slot, std::uint8_t target_slot) {
  return {0x00, 0x26, source_slot, target_slot};
}
Bytes pick_up(ObjectId ground_id) { return with_id({0x00, 0x22}, ground_id); }

Bytes warehouse_zen(bool deposit, std::uint32_t zen) {
  // The flag is the reverse of the bool: a deposit sends 0 and a withdrawal 1. The amount goes low
  // byte first, unlike the one in trade_zen.
  Bytes out{0x81, deposit ? std::uint8_t{0} : std::uint8_t{1}};
  put_u32_le(out, zen);
  return out;
}

Bytes mix(std::uint8_t code) { return {0x86, code}; }
Bytes pet_info_request(std::uint8_t pet_kind, std::uint8_t place, std::uint8_t slot) {
  return {0xA9, pet_kind, place, slot};
}

Bytes raven_command(std::uint8_t stance, std::optional<ObjectId> target) {
  // A target is sent only for stance 3. For other stances it is replaced by 0xFFFF even when the
  // caller gave one.
  return with_id({0xA7, 0x00, stance}, stance == 3 ? target.value_or(0xFFFF) : 0xFFFF);
}

// The slot is sent 12 higher than it is passed in, so slot 0 goes out as 12. The sum is cut to one
// byte, which makes 243 the largest slot that does not wrap. The square and fortress entries do
// the same.
Bytes enter_castle_run(std::uint8_t run, std::uint8_t slot) { return {0x9A, run, b(slot + 12u)}; }
Bytes enter_square_run(std::uint8_t run_byte, std::uint8_t slot) {
  return {0x90, run_byte, b(slot + 12u)};
}
Bytes event_time_request(std::uint8_t kind_byte, std::uint8_t level) {
  return {0x91, kind_byte, level};
}
Bytes fortress_time_request(std::uint8_t level) { return {0x91, 0x04, level}; }
Bytes enter_fortress_run(std::uint8_t armour_level, std::uint8_t slot) {
  return {0xAF, 0x01, armour_level, b(slot + 12u)};
}

Bytes trade_request(ObjectId target) { return with_id({0x00, 0x36}, target); }
Bytes trade_answer(bool accept) { return {0x37, b(accept)}; }
Bytes trade_zen(std::uint32_t zen) {
  Bytes out{0x3A, 0x00};
  put_u32_be(out, zen);
  return out;
}
Bytes trade_confirm(bool confirm) { return {0x00, 0x3C, b(confirm)}; }
Bytes trade_cancel() { return {0x00, 0x3D}; }

Bytes party_request(ObjectId target) { return with_id({0x00, 0x40}, target); }
Bytes party_answer(bool accept) { return {0x00, 0x41, b(accept)}; }
Bytes party_list_request() { return {0x42}; }
Bytes party_leave(std::uint8_t index) { return {0x43, index}; }

// Packs two cells into a byte, the even one in the upper half: cells 0x0A and 0x03 become 0xA3.
// Only the low four bits of a cell survive, so unpack_guild_mark restores a mark exactly when its
// cells are 0 to 15.
PackedGuildMark pack_guild_mark(const GuildMark& cells) {
  PackedGuildMark out{};
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = b((cells[2 * i] << 4) | (cells[2 * i + 1] & 0x0F));
  return out;
}

GuildMark unpack_guild_mark(const PackedGuildMark& packed) {
  GuildMark out{};
  for (std::size_t i = 0; i < packed.size(); ++i) {
    out[2 * i] = b(packed[i] >> 4);
    out[2 * i + 1] = b(packed[i] & 0x0F);
  }
  return out;
}

Bytes guild_join_request(ObjectId target) { return with_id({0x50}, target); }
Bytes guild_answer(bool accept, ObjectId requester) { return with_id({0x51, b(accept)}, requester); }
Bytes guild_list_request() { return {0x52}; }
Bytes guild_master_answer(bool begin) { return {0x54, b(begin)}; }

Bytes create_guild(std::string_view name, const GuildMark& mark) {
  Bytes out{0x55, 0x00};
  put_fixed(out, name, guild_name_width);
  put_bytes(out, pack_guild_mark(mark));
  return out;
}

Bytes guild_info_request(std::uint32_t guild) {
  Bytes out{0x66, 0x00};
  put_u32_le(out, guild);
  return out;
}

Bytes friend_list_request() { return {0xC0}; }
Bytes friend_add(std::string_view name) { return named({0xC1}, name); }
Bytes friend_answer(bool accept, std::string_view name) { return named({0xC2, b(accept)}, name); }
Bytes friend_remove(std::string_view name) { return named({0xC3}, name); }

Bytes letter(std::uint32_t number, std::string_view recipient, std::string_view subject,
             std::uint8_t extra_a, std::uint8_t extra_b, std::string_view text) {
  Bytes out{0xC5};
  put_u32_le(out, number);
  put_name(out, recipient);
  put_fixed(out, subject, letter_subject_width);
  out.push_back(extra_a);
  out.push_back(extra_b);
  // Text that cannot be encoded becomes an empty text, and the letter is built all the same with
  // length 0.
  auto gbk = encode_gbk(text).value_or(Bytes{});
  // Cut before the size is written, so the length field matches the bytes that follow. The limit
  // counts bytes and not characters.
  if (gbk.size() > letter_text_limit) gbk.resize(letter_text_limit);
  put_u16_le(out, static_cast<std::uint16_t>(gbk.size()));
  put_bytes(out, gbk);
  return out;
}

Bytes letter_read(std::uint16_t id) {
  Bytes out{0xC7, 0x00};
  put_u16_le(out, id);
  return out;
}
Bytes letter_delete(std::uint16_t id) {
  Bytes out{0xC8, 0x00};
  put_u16_le(out, id);
  return out;
}
Bytes request_c9() { return {0xC9}; }

// The text must be GBK already, as encode_chat_line returns it; chat and whisper differ in the
// opcode and in whose name goes first.
Bytes chat(std::string_view own_name, ByteView text_gbk) { return text_line(0x00, own_name, text_gbk); }
Bytes whisper(std::string_view recipient, ByteView text_gbk) {
  return text_line(0x02, recipient, text_gbk);
}

Bytes fa01_request(const std::array<std::uint16_t, 3>& numbers, ByteView text) {
  Bytes out{0xFA, 0x01};
  for (auto v : numbers) put_u16_be(out, v);
  // The length goes into one byte, so build_text_limit must not exceed 255.
  auto n = std::min(text.size(), build_text_limit);
  out.push_back(b(static_cast<unsigned>(n)));
  put_bytes(out, text.first(n));
  return out;
}

Bytes fa02_request(std::uint32_t first, std::uint32_t second) {
  Bytes out{0xFA, 0x02};
  // The two numbers use opposite byte orders: with 1 for both, the first is sent as 01 00 00 00
  // and the second as 00 00 00 01.
  put_u32_le(out, first);
  put_u32_be(out, second);
  return out;
}

}  // namespace zarn_client::proto::msg
