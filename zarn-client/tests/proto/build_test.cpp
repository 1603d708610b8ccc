/*
 * Pins the exact bytes of the request bodies the client builds. A table pairs each builder call
 * with a body written out by hand or assembled from small helpers that pad, repeat and join bytes,
 * and one test walks it. Further tests cover size limits, the packing of the guild mark in both
 * directions, and the login body's layout, keying and text forms. The expected side repeats widths
 * and limits as plain numbers, so a change to the wire format has to be made here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include <zarn_client/net/frame.hpp>
#include <zarn_client/proto/login.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/zarndec/keys.hpp>

#include "msg_support.hpp"

namespace zarn_client::proto::msg {
namespace {

using testing::B;
using testing::bytes;

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes zeros(std::size_t n) { return Bytes(n, 0); }
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }
// Lays text out in a fixed-width field: shorter text is padded with zeros and longer text is cut
// to the width, so "hero" at width 10 is four letters and six zeros.
Bytes field(std::string_view s, std::size_t width) {
  auto out = text(s);
  out.resize(width, 0);
  return out;
}

// Both bodies are built when the table is, so each builder in it has run before the first
// comparison.
struct BuilderCase {
  const char* what;
  Bytes actual;
  Bytes expected;
};

// The item moves carry these seven bytes unchanged between the source place and the destination
// place, so a shifted field shows up beside them.
const WireItem sword{0x01, 0x1A, 0x20, 0x00, 0x00, 0x00, 0x00};

std::vector<BuilderCase> builder_cases() {
  // In a walk body the path byte holds the first direction in its high half and the step count in
  // its low half, then the directions follow two to a byte. Directions 1, 2, 3 give 0x13, then
  // 0x12 and 0x30, with the last half left zero.
  const std::vector<Direction> three{1, 2, 3};
  // Longer than the 15 steps a walk carries, the most that half a byte can count. What goes out is
  // 0x4F, seven bytes of 0x44 for fourteen steps, and 0x40 for the fifteenth.
  const std::vector<Direction> twenty(20, 4);
  // In area_hits each target becomes its id, high byte first, and a zero byte, all after a count:
  // 2, then 01 02 00 and 03 04 00.
  const std::vector<ObjectId> targets{0x0102, 0x0304};
  GuildMark mark{};
  for (std::size_t i = 0; i < mark.size(); ++i) mark[i] = static_cast<std::uint8_t>(i % 16);
  Bytes packed;
  // Byte i joins cells 2i and 2i + 1, the even one in the high half: byte 0 is 0x01, byte 7 is
  // 0xEF, and byte 8 is 0x01 again.
  for (int i = 0; i < 32; ++i) packed.push_back(static_cast<std::uint8_t>((((2 * i) % 16) << 4) | ((2 * i + 1) % 16)));
  // Past the 64 bytes of text that a build query carries; its length byte must then say 64, not
  // 80.
  Bytes long_text(80, 'x');
  // Past the 1000 bytes of text that a letter carries; the length goes out low byte first, as E8
  // 03.
  std::string long_letter(1200, 'y');

  // The unequal bytes of 0x01020304 expose the byte order, which differs between messages: low
  // byte first in ping and warehouse_zen, high byte first in trade_zen, and one of each in
  // fa02_request. The last argument of the castle, square and fortress runs goes out 12 higher, so
  // 3 becomes 15 and 7 becomes 19, while the time requests send theirs unchanged. A letter text
  // with a character that GBK lacks is emptied as a whole: even the a in front of it is lost.
  return {
      // characters
      {"character list", character_list_request(), bytes({0xF3, 0x00})},
      {"create", create_character("hero", CharacterClass::Dl),
       cat({bytes({0xF3, 0x01}), field("hero", 10), bytes({0x40})})},
      {"delete without a code", delete_character("hero", ""),
       cat({bytes({0xF3, 0x02}), field("hero", 10), zeros(10)})},
      {"delete with the typed code", delete_character("hero", "1234567"),
       cat({bytes({0xF3, 0x02}), field("hero", 10), field("1234567", 10)})},
      {"delete, a code past the field is cut", delete_character("hero", "12345678901"),
       cat({bytes({0xF3, 0x02}), field("hero", 10), bytes({'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'})})},
      {"enter, GBK name", enter_world("中文"),
       cat({bytes({0xF3, 0x03, 0xD6, 0xD0, 0xCE, 0xC4}), zeros(6)})},
      {"add point", add_point(Stat::Energy), bytes({0xF3, 0x06, 0x03})},
      {"leave world", leave_world(), bytes({0x00, 0xF1, 0x02, 0x01})},
      {"quit", quit(), bytes({0x00, 0xF1, 0x02, 0x00})},
      // movement
      {"walk of 3: path byte and 2 pair bytes", walk(10, 20, three),
       bytes({0xD7, 10, 20, 0x13, 0x12, 0x30})},
      {"walk of 20 sends 15", walk(1, 2, twenty),
       bytes({0xD7, 1, 2, 0x4F, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x40})},
      {"walk of no steps", walk(7, 8, {}), bytes({0xD7, 7, 8, 0x00})},
      {"stand at carries the direction", stand_at(7, 8, 5), bytes({0xD7, 7, 8, 0x50})},
      {"turn masks the direction", turn(9), bytes({0x18, 0x01, 0x7A})},
      {"pose", pose(2, 0x03), bytes({0x18, 0x02, 0x83})},
      {"teleport", teleport(100, 200), bytes({0x00, 0x1C, 0x00, 100, 200})},
      {"gate", gate_move(18), bytes({0x00, 0x1C, 18, 0x00, 0x00})},
      {"ping", ping(0x01020304), bytes({0x00, 0x0E, 0x00, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF})},
      // skills
      {"cast at target", cast_at_target(0x11, 0x1234), bytes({0x00, 0x19, 0x11, 0x12, 0x34})},
      {"cast at area, no target", cast_at_area(0x0A, 100, 101, 3, std::nullopt),
       bytes({0x00, 0x1E, 0x0A, 100, 101, 3, 0, 0, 0xFF, 0xFF, 0})},
      {"cast at area, target, the aim byte whole", cast_at_area(0x0A, 100, 101, 211, 0x1234),
       bytes({0x00, 0x1E, 0x0A, 100, 101, 211, 0, 0, 0x12, 0x34, 0})},
      {"area hits", area_hits(9, 1, 2, targets),
       bytes({0x00, 0x1D, 9, 1, 2, 0, 2, 0x01, 0x02, 0, 0x03, 0x04, 0})},
      {"attack", attack(0x0105, 10), bytes({0xD9, 0x01, 0x05, 0x78, 0x02})},
      // NPC windows, items, money
      {"talk", talk_to_npc(0x00AB), bytes({0x00, 0x30, 0x00, 0xAB})},
      {"close shop", close_shop(), bytes({0x31})},
      {"close warehouse", close_warehouse(), bytes({0x82})},
      {"close chaos machine", close_chaos_machine(), bytes({0x87})},
      {"buy", buy_item(5), bytes({0x00, 0x32, 5})},
      {"sell", sell_item(12), bytes({0x00, 0x33, 12})},
      {"repair", repair_item(3, 1), bytes({0x00, 0x34, 3, 1})},
      {"restore dark horse", restore_dark_horse(), bytes({0x00, 0x34, 0x08, 0x00})},
      {"restore raven", restore_raven(), bytes({0x00, 0x34, 0x01, 0x00})},
      {"move item", move_item(2, 10, sword, 0, 20),
       bytes({0x00, 0x24, 2, 10, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 0, 20})},
      {"inventory to inventory", move_in_inventory(12, sword, 13),
       bytes({0x00, 0x24, 0, 12, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 0, 13})},
      {"inventory to trade", move_inventory_to_trade(12, sword, 1),
       bytes({0x00, 0x24, 0, 12, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 1, 1})},
      {"inventory to warehouse", move_inventory_to_warehouse(12, sword, 1),
       bytes({0x00, 0x24, 0, 12, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 2, 1})},
      {"inventory to chaos", move_inventory_to_chaos(12, sword, 1),
       bytes({0x00, 0x24, 0, 12, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 3, 1})},
      {"inventory to trainer", move_inventory_to_trainer(12, sword, 1),
       bytes({0x00, 0x24, 0, 12, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 5, 1})},
      {"trade to inventory", move_trade_to_inventory(1, sword, 12),
       bytes({0x00, 0x24, 1, 1, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 0, 12})},
      {"warehouse to a given place", move_from_warehouse(1, sword, 2, 30),
       bytes({0x00, 0x24, 2, 1, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 2, 30})},
      {"chaos to inventory", move_chaos_to_inventory(1, sword, 12),
       bytes({0x00, 0x24, 3, 1, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 0, 12})},
      {"chaos to chaos", move_in_chaos(1, sword, 2),
       bytes({0x00, 0x24, 3, 1, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 3, 2})},
      {"trainer to inventory", move_trainer_to_inventory(1, sword, 12),
       bytes({0x00, 0x24, 5, 1, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 0, 12})},
      {"trainer to trainer", move_in_trainer(1, sword, 2),
       bytes({0x00, 0x24, 5, 1, 0x01, 0x1A, 0x20, 0, 0, 0, 0, 5, 2})},
      {"use item", use_item(14), bytes({0x00, 0x26, 14, 0})},
      {"jewel on item", item_on_item(14, 2), bytes({0x00, 0x26, 14, 2})},
      {"pick up", pick_up(0x8001), bytes({0x00, 0x22, 0x80, 0x01})},
      {"warehouse deposit", warehouse_zen(true, 1000), bytes({0x81, 0, 0xE8, 0x03, 0, 0})},
      {"warehouse withdraw", warehouse_zen(false, 0x01020304), bytes({0x81, 1, 4, 3, 2, 1})},
      {"mix", mix(0x15), bytes({0x86, 0x15})},
      {"pet info", pet_info_request(1, 0, 8), bytes({0xA9, 1, 0, 8})},
      {"raven stance 3 with a target", raven_command(3, 0x0022), bytes({0xA7, 0, 3, 0x00, 0x22})},
      {"raven stance 3 without one", raven_command(3, std::nullopt), bytes({0xA7, 0, 3, 0xFF, 0xFF})},
      {"raven target only for stance 3", raven_command(0, 0x0022), bytes({0xA7, 0, 0, 0xFF, 0xFF})},
      // event runs: the run and kind bytes go out as given
      {"castle run", enter_castle_run(4, 3), bytes({0x9A, 4, 15})},
      {"square run 3 is sent as 2", enter_square_run(2, 3), bytes({0x90, 2, 15})},
      {"event time of kind 1 is sent as 2", event_time_request(2, 5), bytes({0x91, 2, 5})},
      {"fortress time", fortress_time_request(5), bytes({0x91, 4, 5})},
      {"fortress run", enter_fortress_run(2, 7), bytes({0xAF, 1, 2, 19})},
      // trade
      {"trade request", trade_request(0x0102), bytes({0x00, 0x36, 1, 2})},
      {"trade accept", trade_answer(true), bytes({0x37, 1})},
      {"trade zen is big-endian", trade_zen(0x01020304), bytes({0x3A, 0, 1, 2, 3, 4})},
      {"trade confirm", trade_confirm(true), bytes({0x00, 0x3C, 1})},
      {"trade cancel", trade_cancel(), bytes({0x00, 0x3D})},
      // party
      {"party request", party_request(0x0102), bytes({0x00, 0x40, 1, 2})},
      {"party answer", party_answer(false), bytes({0x00, 0x41, 0})},
      {"party list", party_list_request(), bytes({0x42})},
      {"party leave", party_leave(2), bytes({0x43, 2})},
      // guild
      {"guild join", guild_join_request(0x0102), bytes({0x50, 1, 2})},
      {"guild answer", guild_answer(true, 0x0304), bytes({0x51, 1, 3, 4})},
      {"guild list", guild_list_request(), bytes({0x52})},
      {"guild master answer", guild_master_answer(true), bytes({0x54, 1})},
      {"create guild", create_guild("ab", mark), cat({bytes({0x55, 0}), field("ab", 8), packed})},
      {"guild name cut to 8", create_guild("abcdefghij", mark),
       cat({bytes({0x55, 0}), text("abcdefgh"), packed})},
      {"guild info", guild_info_request(0x01020304), bytes({0x66, 0, 4, 3, 2, 1})},
      // friends, letters, chat
      {"friend list", friend_list_request(), bytes({0xC0})},
      {"friend add cuts the name to 10", friend_add("abcdefghijkl"), cat({bytes({0xC1}), text("abcdefghij")})},
      {"friend answer", friend_answer(true, "bob"), cat({bytes({0xC2, 1}), field("bob", 10)})},
      {"friend remove", friend_remove("bob"), cat({bytes({0xC3}), field("bob", 10)})},
      {"letter", letter(7, "bob", "hi", 0, 0, "hello"),
       cat({bytes({0xC5, 7, 0, 0, 0}), field("bob", 10), field("hi", 32), bytes({0, 0, 5, 0}), text("hello")})},
      {"letter text cut to 1000", letter(1, "bob", "s", 0, 0, long_letter),
       cat({bytes({0xC5, 1, 0, 0, 0}), field("bob", 10), field("s", 32), bytes({0, 0, 0xE8, 0x03}),
            Bytes(1000, 'y')})},
      {"letter text without a GBK form is empty", letter(1, "bob", "s", 0, 0, "a\U0001F600"),
       cat({bytes({0xC5, 1, 0, 0, 0}), field("bob", 10), field("s", 32), bytes({0, 0, 0, 0})})},
      {"letter read", letter_read(0x0102), bytes({0xC7, 0, 2, 1})},
      {"letter delete", letter_delete(0x0102), bytes({0xC8, 0, 2, 1})},
      {"letter list", request_c9(), bytes({0xC9})},
      {"chat", chat("me", text("hi")), cat({bytes({0x00}), field("me", 10), text("hi"), bytes({0})})},
      {"whisper", whisper("bob", text("yo")), cat({bytes({0x02}), field("bob", 10), text("yo"), bytes({0})})},
      // build channel
      {"build query cut to 64", fa01_request({1, 2, 0x0304}, long_text),
       cat({bytes({0xFA, 0x01, 0, 1, 0, 2, 3, 4, 64}), Bytes(64, 'x')})},
      {"build query", fa01_request({1, 2, 3}, text("ab")), bytes({0xFA, 0x01, 0, 1, 0, 2, 0, 3, 2, 'a', 'b'})},
      {"build part", fa02_request(0x01020304, 0x05060708), bytes({0xFA, 0x02, 4, 3, 2, 1, 5, 6, 7, 8})},
  };
}

TEST(Builders, ProduceTheExactBodies) {
  for (const auto& c : builder_cases()) {
    EXPECT_EQ(frame::hex(c.actual), frame::hex(c.expected)) << c.what;
  }
}

TEST(Builders, LetterIsFiftyOneBytesPlusText) {
  // Five leading bytes, 10 for the name, 32 for the subject, 2 more and a 2-byte length make 51.
  // The single character below is three bytes in UTF-8 but two in GBK, hence 53.
  EXPECT_EQ(letter(1, "a", "b", 0, 0, "").size(), 51u);
  EXPECT_EQ(letter(1, "a", "b", 0, 0, "中").size(), 53u);
}

TEST(Builders, AreaHitsSendAtMostWhatTheCountByteHolds) {
  // The 300 targets are cut to 255 instead of letting the count byte wrap to 44, and the entries
  // stop with it: 7 + 255 * 3 = 772 bytes.
  std::vector<ObjectId> many(300, 7);
  auto body = area_hits(1, 2, 3, many);
  EXPECT_EQ(body[6], 255);
  EXPECT_EQ(body.size(), 7u + 255u * 3u);
}

TEST(GuildMark, PacksTwoCellsAByteAndUnpacksBack) {
  GuildMark cells{};
  cells[0] = 0x0A;
  cells[1] = 0x1B;  // only the low half of the second cell counts
  cells[63] = 0x05;
  auto packed = pack_guild_mark(cells);
  // Cell 0 gives the high half, A, and the low half of 0x1B gives the B.
  EXPECT_EQ(packed[0], 0xAB);
  EXPECT_EQ(packed[31], 0x05);
  auto back = unpack_guild_mark(packed);
  EXPECT_EQ(back[0], 0x0A);
  // The high half of 0x1B was lost in packing, so the round trip returns only values up to 15
  // unchanged.
  EXPECT_EQ(back[1], 0x0B);
  EXPECT_EQ(back[63], 0x05);
}

// Fixes the layout by offset: 0 to 2 header, 3 to 12 account, 13 to 22 password, 23 to 26 tick, 27
// to 31 version, 32 to 47 serial. The key starts over at its first byte for the password.
TEST(LoginBody, LaysOutTheFortyEightBytes) {
  const std::array<std::uint8_t, 3> key{0x11, 0x22, 0x33};
  login::ClientIdentity id;
  id.tick = 0x04030201;
  auto body = login::login_body("abcdefghijkl", "", key, id);
  auto b = body.bytes();
  ASSERT_EQ(b.size(), 48u);
  EXPECT_EQ(b[0], 0x00);
  EXPECT_EQ(b[1], 0xF1);
  EXPECT_EQ(b[2], 0x01);
  // the account is cut to 10 bytes and XORed with the key
  const char* account = "abcdefghij";
  for (std::size_t j = 0; j < 10; ++j)
    EXPECT_EQ(b[3 + j], static_cast<std::uint8_t>(account[j]) ^ key[j % 3]) << j;
  // an empty password is the key pattern
  EXPECT_EQ(frame::hex(b.subspan(13, 10)), "11 22 33 11 22 33 11 22 33 11");
  // The tick goes out low byte first, so 0x04030201 reads 01 02 03 04.
  EXPECT_EQ(frame::hex(b.subspan(23, 4)), "01 02 03 04");
  EXPECT_EQ(std::string(b.begin() + 27, b.begin() + 32), std::string(id.version.begin(), id.version.end()));
  EXPECT_EQ(std::string(b.begin() + 32, b.end()), std::string(id.serial.begin(), id.serial.end()));
}

TEST(LoginBody, TakesTheAccountKeyOfACipherKeyRecord) {
  zarndec::CipherKeys keys;
  // Three different bytes, so a wrong key position changes the result: p and w take A1 and B2, and
  // the zero padding after them becomes the bare C3.
  keys.account_key = {0xA1, 0xB2, 0xC3};
  auto body = login::login_body("u", "pw", keys);
  EXPECT_EQ(body.bytes()[3], 'u' ^ 0xA1);
  EXPECT_EQ(body.bytes()[13], 'p' ^ 0xA1);
  EXPECT_EQ(body.bytes()[14], 'w' ^ 0xB2);
  EXPECT_EQ(body.bytes()[15], 0xC3);
}

TEST(LoginBody, ItsTextFormsWithholdTheBytes) {
  const std::array<std::uint8_t, 3> zero_key{0, 0, 0};
  auto body = login::login_body("account", "hunter2", zero_key);
  // debug_form and the fmt formatter must give the same fixed text, which tells the length and
  // nothing of the content. Formatting that printed the bytes would fail the exact comparisons.
  EXPECT_EQ(login::debug_form(body), "LoginBody(48 bytes withheld)");
  auto shown = fmt::format("{}", body);
  EXPECT_EQ(shown.find("hunter2"), std::string::npos);
  EXPECT_EQ(shown, "LoginBody(48 bytes withheld)");
}

}  // namespace
}  // namespace zarn_client::proto::msg
