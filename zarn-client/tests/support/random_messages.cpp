/*
 * Makes a server message of a chosen kind with its fields drawn from a MessageRng.
 * random_message() looks the index up in a table of makers, each of which builds one variant
 * alternative and passes it to the fill() for its record, and fill() draws values through the
 * MessageRng helpers. All draws end in below() or full(), which take them from the generator, the
 * byte input or the fixed bound. With byte input the order and number of draws decide the message,
 * so changing a fill changes what existing bytes produce.
 */
#include <support/random_messages.hpp>

#include <algorithm>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <zarn_client/proto/msg/player.hpp>
#include <zarn_client/proto/msg/text.hpp>

namespace support {

// Only a view is kept, so the caller's bytes must outlive the draws.
MessageRng MessageRng::from_bytes(zarn_client::ByteView bytes) {
  MessageRng r(Source::Bytes);
  r.bytes_ = bytes;
  return r;
}

MessageRng MessageRng::at(Bound bound) {
  MessageRng r(Source::AtBound);
  r.bound_ = bound;
  return r;
}

// The source is Bytes and not Generator, so values are worked out from bytes by the same
// arithmetic here and in the replay.
MessageRng MessageRng::recording(std::uint32_t seed) {
  MessageRng r(Source::Bytes);
  r.gen_.seed(seed);
  r.recording_ = true;
  return r;
}

std::uint8_t MessageRng::next_byte() {
  // Recording comes first: bytes_ is empty in that mode, and the next test would return 0 each
  // time.
  if (recording_) return recorded_.emplace_back(static_cast<std::uint8_t>(gen_() & 0xFF));
  if (bytes_.empty()) return 0;
  const std::uint8_t b = bytes_.front();
  bytes_ = bytes_.subspan(1);
  return b;
}

std::uint64_t MessageRng::below(std::uint64_t n) {
  // A range of one value uses up no input. The early return also keeps n - 1 below from wrapping
  // round when n is 0.
  if (n <= 1) return source_ == Source::AtBound && bound_ == Bound::OnePast ? n : 0;
  switch (source_) {
    case Source::Generator:
      return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(gen_);
    case Source::Bytes: {
      // As many bytes as the range needs, so one byte picks among 256.
      std::uint64_t v = 0;
      // The loop takes one byte for n = 256 (span 255) and two for n = 257 (span 256). With n =
      // 1000, the bytes 0x12 0x34 make 4660, and 4660 % 1000 gives 660.
      for (std::uint64_t span = n - 1; span != 0; span >>= 8) v = (v << 8) | next_byte();
      return v % n;
    }
    case Source::AtBound:
      break;
  }
  switch (bound_) {
    case Bound::Zero: return 0;
    case Bound::Most: return n - 1;
    case Bound::OnePast: return n;
  }
  return 0;
}

std::size_t MessageRng::pick(std::size_t n) {
  if (n == 0) return 0;
  // below(n) is n itself at OnePast; the clamp keeps the result usable as an index, so n = 4 gives
  // 3.
  return static_cast<std::size_t>(std::min<std::uint64_t>(below(n), n - 1));
}

std::uint64_t MessageRng::full(unsigned bits) {
  // Shifting a 64-bit value by 64 is undefined, so the full width has its own case.
  const std::uint64_t most = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  switch (source_) {
    case Source::Generator:
      if (bits <= 32) return gen_() & most;
      return (std::uint64_t{static_cast<std::uint32_t>(gen_())} << 32) | static_cast<std::uint32_t>(gen_());
    case Source::Bytes: {
      std::uint64_t v = 0;
      // Big-endian, one byte for every 8 bits begun: full(16) turns 0x12 0x34 into 0x1234.
      for (unsigned b = 0; b < bits; b += 8) v = (v << 8) | next_byte();
      return v & most;
    }
    case Source::AtBound:
      break;
  }
  // A full-width number has no value past its range, so OnePast gives the same as Most.
  return bound_ == Bound::Zero ? 0 : most;
}

std::string MessageRng::text(std::size_t width) {
  static constexpr std::string_view single = "abcXYZ0129";
  std::string out;
  std::size_t bytes = 0;
  // At OnePast below() gives width + 1; the clamp keeps the text inside its field.
  const auto n = std::min<std::uint64_t>(below(width + 1), width);
  while (bytes < n) {
    // `bytes` counts GBK bytes, not out.size(), since the character takes three bytes in UTF-8.
    // The text may pass n by one but never width: with n = 3 and width 10, a double at 2 ends at
    // 4.
    if (bytes + 2 <= width && pick(4) == 0) {
      out += "\xE9\xBE\x99";  // one CJK character, two GBK bytes
      bytes += 2;
    } else {
      out += single[pick(single.size())];
      bytes += 1;
    }
  }
  return out;
}

std::string MessageRng::nonempty_text(std::size_t width) {
  // text(0) is empty on every try, so with the generator the loop below would not end.
  if (width == 0) return "a";
  std::string out;
  // Only the generator tries again; the other sources leave after one round, because an exhausted
  // input would give the same empty text for ever.
  while (out.empty()) {
    out = text(width);
    // Every bound and an exhausted input give empty texts: one letter then.
    // g++ 12 warns wrongly here (GCC bug 105329): the inlined std::string
    // replace that writes a one-letter literal looks to it like an overlapping
    // memcpy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    if (out.empty() && source_ != Source::Generator) out = "a";
#pragma GCC diagnostic pop
  }
  return out;
}

namespace {

using namespace zarn_client;
using namespace zarn_client::proto::msg;
using zarn_client::proto::frame::FrameKind;

// Any value in every field, through the record's declared fields: the fill of
// each record whose fields are free numbers, flags, items and records of them.
template <class T>
void any(T& v, MessageRng& r) {
  // bool has to be tested before the integral case, which would accept it too.
  if constexpr (std::is_same_v<T, bool>) {
    v = r.coin();
  } else if constexpr (std::is_integral_v<T>) {
    v = static_cast<T>(r.u64());
  } else if constexpr (std::is_same_v<T, ItemData>) {
    v = r.item();
  } else if constexpr (requires { v.fill(v[0]); }) {  // an array
    for (auto& e : v) any(e, r);
  } else if constexpr (requires { v.emplace(); v.reset(); }) {  // an optional
    v.reset();
    // emplace() makes an empty value first, and the recursive call then fills it in place.
    if (r.coin()) any(v.emplace(), r);
  } else {
    static_assert(debug::DeclaredFields<T>, "no free fill for this field: give its record a fill of its own");
    // The comma fold runs left to right, so fields are drawn in the order fields() lists them.
    // Nested records go through any() again and not through fill(), so a fill written for a nested
    // record's type is not used here.
    std::apply([&](auto&... field) { (any(field, r), ...); }, v.fields());
  }
}
// Overload resolution prefers a plain function to this template, so a record with its own fill()
// below gets that one, and the others come here.
template <debug::DeclaredFields T>
void fill(T& m, MessageRng& r) {
  any(m, r);
}

// The other records' fills: random sources, derived fields worked out from them.
void fill(BuildAnswer& m, MessageRng& r) {
  m.kind = r.u8_below(4);
  // Braced lists are evaluated left to right, unlike function arguments, so the draws in them keep
  // a fixed order.
  m.version = {r.u16(), r.u16(), r.u16()};
  if (m.kind == 1)
    m.details = BuildDetails{r.u32(), r.u32(), r.array<32>(), r.u32(), r.array<32>(), r.u16(),
                             r.u32(), r.array<32>(), r.array<28>()};
}
void fill(BuildPart& m, MessageRng& r) {
  m.kind = r.u8();
  m.first = r.u32();
  m.second = r.u32();
  m.data = r.list([&] { return r.u8(); }, 40);
}
void fill(CharacterList& m, MessageRng& r) {
  // Lists hold up to the given number of entries and one more at OnePast: here six characters
  // instead of five.
  m.characters = r.list([&] {
    return CharacterEntry{r.text(name_width), r.u16(), r.array<18>(), r.u8(), r.u8()};
  }, 5);
}
void fill(CreateCharacterResult& m, MessageRng& r) {
  m.result = r.u8();
  // The record's parts depend on the result: a created character only with 1, a refusal only with
  // other values, and then only sometimes.
  if (m.result == 1) {
    m.created = CharacterEntry{r.text(name_width), r.u16(), std::nullopt, r.u8(), r.u8()};
  } else if (r.coin()) {
    m.refusal = r.coin() ? CreateRefusal{CreateRefusal::Kind::ClassLocked, r.u16()}
                         : CreateRefusal{CreateRefusal::Kind::ClassClosed, 0};
  }
}
void fill(WorldEntered& m, MessageRng& r) {
  m.pos = Pos{r.u8(), r.u8(), r.u8()};
  m.direction = r.u8_below(8);
  m.details = r.maybe([&] { return WorldEntryDetails{r.u32(), r.array<16>(), r.u16(), r.u32(), r.u16()}; });
}
void fill(Hit& m, MessageRng& r) {
  m.target = r.id();
  m.damage = r.u16();
  m.kind_raw = r.u8_below(16);
  // Raw kinds above 6 fold into 6, so 9 gives 6 while kind_raw keeps the 9.
  m.kind = std::min<std::uint8_t>(m.kind_raw, 6);
}
void fill(StatAdded& m, MessageRng& r) { m = {static_cast<Stat>(r.u8_below(5)), r.u16()}; }
void fill(PetInfo& m, MessageRng& r) {
  m = {r.u8_below(2), r.u8(), r.u8(), r.u8(), std::nullopt};
  m.durability = r.maybe([&] { return r.u8(); });
}
void fill(RavenStance& m, MessageRng& r) {
  m.stance = static_cast<RavenStance::Stance>(r.u8_below(4));
  // The target is drawn for this one stance and stays unset for the others.
  if (m.stance == RavenStance::Stance::Target) m.target = r.u16();
}
void fill(SkillList& m, MessageRng& r) { m.skills = r.list([&] { return r.u8(); }, 30); }
void fill(AreaCastForUs& m, MessageRng& r) { m = {r.u8(), r.u16(), r.u8(), r.u8(), r.u8()}; }
void fill(SkillUsed& m, MessageRng& r) { m = {r.u8(), r.u16(), r.id(), r.coin()}; }
void fill(Action& m, MessageRng& r) {
  m = {r.u16(), r.u8_below(8), r.u8(), std::nullopt};
  m.target = r.maybe([&] { return r.u16(); });
}
void fill(AppearanceChanged& m, MessageRng& r) {
  m.id = r.u16();
  m.piece.slot = r.u8_below(16);
  m.piece.group = r.u8_below(16);
  // Half the draws force 0xFF, which a free byte would seldom give, so that the absent piece below
  // comes up.
  m.piece.index = r.coin() ? r.u8() : 0xFF;
  m.piece.level = level_codes[r.pick(level_codes.size())];
  m.piece.excellent = r.coin();
  // A piece is absent only when index 0xFF and group 15 come together; either one alone still
  // counts as present.
  m.piece.present = !(m.piece.index == 0xFF && m.piece.group == 15);
}
void fill(ServerNotice& m, MessageRng& r) { m = {r.u8(), r.text(90)}; }
void fill(BottomNotice& m, MessageRng& r) { m = {r.u16(), r.u8(), r.u8(), r.text(90)}; }
void fill(PlayersInView& m, MessageRng& r) {
  m.players = r.list([&] {
    SeenPlayer p;
    p.id = r.id();
    p.x = r.u8();
    p.y = r.u8();
    p.class_byte = r.u8();
    static constexpr std::uint8_t poses[16] = {pose_none, pose_none, 0, 1, 2, pose_none, pose_none, pose_none,
                                               pose_none, pose_none, pose_none, pose_none, pose_none, pose_none,
                                               pose_none, pose_none};
    // The low four bits of the class byte choose the pose: 0x13 has 3 there and gets pose 1. Only
    // 2, 3 and 4 have a pose.
    p.pose = poses[p.class_byte & 15];
    p.code = r.array<18>();
    // Looks, hands, wings and pet are worked out from the code just drawn, so they agree with it;
    // drawing them separately would break that.
    p.appearance = decode_appearance(p.code, p.class_byte);
    p.hands = hands_of(p.code, p.class_byte);
    p.wings = wings_of(p.code);
    p.pet = pet_of(p.code);
    p.value = r.u32();
    p.name = r.text(name_width);
    p.target_x = r.u8();
    p.target_y = r.u8();
    p.low = r.u8_below(16);
    p.bits = r.u8_below(8);
    return p;
  }, 4);
}
void fill(MonstersInView& m, MessageRng& r) {
  m.monsters = r.list([&] { return SeenMonster{r.id(), r.u16(), r.u8(), r.u8()}; }, 6);
}
void fill(SummonsInView& m, MessageRng& r) {
  m.summons = r.list([&] { return SeenSummon{r.id(), r.coin(), r.u16(), r.u8(), r.u8(), r.text(name_width)}; }, 6);
}
void fill(GroundItemsInView& m, MessageRng& r) {
  m.items = r.list([&] {
    GroundEntry g{r.id(), r.coin(), r.u8(), r.u8(), r.item(), std::nullopt};
    if (r.coin()) {  // a zen pile: group 14, index 15
      // Only the high half of the byte becomes 14; the low half keeps its random bits.
      g.item.wire[5] = static_cast<std::uint8_t>((14 << 4) | (g.item.wire[5] & 15));
      g.item.wire[0] = 15;
      // Built again from the changed bytes, so that the item's other fields match its wire form.
      g.item = ItemData::from_wire(g.item.wire);
    }
    const auto& w = g.item.wire;
    // The bytes are tested and not the coin, since a random item can happen to be a pile as well.
    // The amount skips byte 3: bytes 1, 2 and 4 holding 1, 2 and 3 give 0x010203, or 66051.
    if ((w[5] >> 4) == 14 && w[0] == 15)
      g.money = (std::uint32_t{w[1]} << 16) | (std::uint32_t{w[2]} << 8) | w[4];
    return g;
  }, 6);
}
void fill(GroundItemsGone& m, MessageRng& r) { m.ids = r.list([&] { return r.id(); }, 8); }
void fill(PickUpResult& m, MessageRng& r) {
  // At OnePast the kind is 3, which matches neither test below, so money and item stay unset.
  m.kind = static_cast<PickUpResult::Kind>(r.u8_below(3));
  if (m.kind == PickUpResult::Kind::Money) m.money = r.u32();
  if (m.kind == PickUpResult::Kind::Item) m.item = r.slot_item(0xFE);
}
void fill(Inventory& m, MessageRng& r) { m.items = r.slot_items(); }
void fill(PartyList& m, MessageRng& r) {
  m.members = r.list([&] {
    PartyMember p{r.text(name_width), r.array<3>(), r.u32(), r.coin() ? 0 : r.u32(), 0};
    // The bar is life in tenths of the maximum, rounded down and at most 10: 45 of 60 gives 7.
    // Widening to 64 bits keeps life * 10 from overflowing, and a maximum of 0 leaves the bar at 0
    // instead of dividing by it. At every bound the maximum comes out as 0.
    if (p.max_life != 0)
      p.bar = static_cast<std::uint8_t>(std::min<std::uint64_t>(std::uint64_t{p.life} * 10 / p.max_life, 10));
    return p;
  }, 5);
}
void fill(PartyLife& m, MessageRng& r) {
  m.members = r.list([&] { return PartyLifeEntry{r.u8_below(16), r.u8_below(11)}; }, 5);
}
void fill(NpcItems& m, MessageRng& r) {
  // Kinds 3 and 5 are drawn again. This loop and the similar ones below end for byte and bound
  // sources too, because those settle on 0 or 0xFF, which each loop accepts.
  do m.kind = r.u8();
  while (m.kind == 0x03 || m.kind == 0x05);
  m.items = r.slot_items();
}
void fill(MixFailedBox& m, MessageRng& r) { m.items = r.slot_items(); }
void fill(ReviveFailedBox& m, MessageRng& r) { m.items = r.slot_items(); }
void fill(NpcWindow& m, MessageRng& r) {
  do m.kind = r.u8();
  while (m.kind >= 0x11 && m.kind <= 0x13);
}
void fill(EnhanceWindow& m, MessageRng& r) { m = {static_cast<EnhanceKind>(r.u8_below(3)), r.array<6>()}; }
void fill(MixResult& m, MessageRng& r) {
  m.result = r.u8();
  if (r.coin()) m.item = r.item();
  // An item of seven 0xFF bytes is turned into no item at all.
  if (m.item && m.item->wire == WireItem{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) m.item.reset();
}
void fill(BuyResult& m, MessageRng& r) { m.bought = r.maybe([&] { return r.slot_item(0xFF); }); }
void fill(SellResult& m, MessageRng& r) {
  // A free byte is 1 only once in 256 draws, so half of them force it to reach the money case.
  m.result = r.coin() ? 1 : r.u8();
  if (m.result == 1 && r.coin()) m.money = r.u32();
}
void fill(Walked& m, MessageRng& r) {
  m = {r.u16(), r.u8(), r.u8(), std::nullopt};
  m.direction = r.maybe([&] { return r.u8_below(8); });
}
void fill(ObjectsGone& m, MessageRng& r) { m.ids = r.list([&] { return r.u16(); }, 8); }
void fill(Chat& m, MessageRng& r) { m = {r.text(name_width), r.text(80)}; }
void fill(Whisper& m, MessageRng& r) { m = {r.text(name_width), r.text(80)}; }
void fill(PlayerFB01& m, MessageRng& r) { m = {r.u16(), r.text(name_width)}; }
void fill(PlayerFB02& m, MessageRng& r) {
  m = {r.u16(), r.u16(), r.u8(), std::nullopt};
  // The value is cut to 24 bits.
  m.value = r.maybe([&] { return r.u32() & 0xFFFFFF; });
}
void fill(CastleState& m, MessageRng& r) {
  do m.state_raw = r.u8();
  while (m.state_raw >= 5 && m.state_raw <= 10);
  // Raw values 0 to 4 stay as they are, and those from 11 up become 5. The loop above leaves out 5
  // to 10.
  m.state = std::min<std::uint8_t>(m.state_raw, 5);
  m.values = {r.u16(), r.u16(), r.u16()};
  m.target = r.maybe([&] { return r.id(); });
  // Half the draws take any byte, a quarter 0 and a quarter 0xFF, so both values that clear
  // extra_flag come up often.
  m.extra = r.coin() ? r.u8() : (r.coin() ? 0 : 0xFF);
  m.extra_flag = m.extra != 0 && m.extra != 0xFF;
}
void fill(Countdown& m, MessageRng& r) {
  // Codes run from 3 to 255. At OnePast the sum is 256, which the cast turns into 0.
  m.code = static_cast<std::uint8_t>(3 + r.below(253));
  m.phase = event_phase_of(m.code);
}
void fill(CastleResult& m, MessageRng& r) { m = {r.coin(), r.text(name_width), r.u32(), r.u32(), r.u32()}; }
void fill(SquareCountdown& m, MessageRng& r) { m.phase = static_cast<SquarePhase>(r.u8_below(3)); }
void fill(SquareResult& m, MessageRng& r) {
  m.rank = r.u8();
  m.ranked = m.rank != 0;
  auto score = [&] { return SquareScore{r.text(name_width), r.u64(), r.u32()}; };
  // Our own score and the others' are filled together or not at all.
  if (r.coin()) {
    m.own = score();
    m.others = r.list(score, 6);
  }
}
void fill(FortressState& m, MessageRng& r) { m = {r.u8_below(6), {r.u16(), r.u16(), r.u16()}}; }
void fill(TradeRequested& m, MessageRng& r) { m.name = r.text(name_width); }
void fill(TradeOpened& m, MessageRng& r) { m = {r.text(name_width), r.u16()}; }
void fill(TradeDeclined& m, MessageRng& r) {
  do m.code = r.u8();
  while (m.code == 1);
  // A name that is present is never empty.
  m.name = r.maybe([&] { return r.nonempty_text(name_width); });
}
void fill(GuildMarks& m, MessageRng& r) {
  m.marks = r.list([&] {
    GuildMarkEntry e{r.u32(), r.coin() ? std::uint8_t{0x80} : r.u8(), false, r.id()};
    // master follows the role, which half the draws set to 0x80 so that both cases are common.
    e.master = e.role == 0x80;
    return e;
  }, 6);
}
void fill(GuildInfo& m, MessageRng& r) {
  m.guild = r.u32();
  m.name = r.text(guild_name_width);
  for (auto& cell : m.mark) cell = r.u8_below(16);
}
void fill(GuildGone& m, MessageRng& r) { m.id = r.id(); }
void fill(GuildList& m, MessageRng& r) {
  // coin() is true at Most and OnePast, so the value is 0 at both; at Zero it is 1.
  m.value = r.coin() ? 0 : static_cast<std::uint32_t>(1 + r.below(0x7FFFFFFF));
  m.guild_name = r.maybe([&] { return r.nonempty_text(9); });
  m.members = r.list([&] {
    GuildMember g{r.text(name_width), r.coin(), r.u8_below(128), r.coin() ? std::uint8_t{0x80} : r.u8(), false};
    g.standing_flag = g.standing == 0x80;
    return g;
  }, 6);
  // Taken from the finished list, so the count is right at OnePast too, where there are seven
  // members.
  m.count = static_cast<std::uint8_t>(m.members.size());
}
void fill(GuildJoinAnswer& m, MessageRng& r) {
  m.code = r.u8();
  m.answer = guild_answer_of(m.code);
}
void fill(PartyAnswer& m, MessageRng& r) {
  m.code = r.u8();
  m.answer = party_refusal_of(m.code);
}
FriendEntry friend_entry(MessageRng& r) {
  FriendEntry e{r.text(name_width), std::nullopt};
  // Servers run from 0 to 0xFE; 0xFF comes only at OnePast.
  if (r.coin()) e.server = r.u8_below(0xFF);
  return e;
}
void fill(FriendList& m, MessageRng& r) {
  m.a = r.u8();
  m.b = r.u8();
  m.friends = r.list([&] { return friend_entry(r); }, 6);
}
void fill(FriendAdded& m, MessageRng& r) {
  m.code = r.u8();
  m.answer = friend_answer_of(m.code);
  m.entry = friend_entry(r);
}
void fill(FriendAsked& m, MessageRng& r) { m.name = r.text(name_width); }
void fill(FriendRemoved& m, MessageRng& r) { m = {r.coin(), r.text(name_width)}; }
void fill(FriendOnline& m, MessageRng& r) { m = {r.text(name_width), r.u8()}; }
void fill(LetterReceived& m, MessageRng& r) {
  m.letter = {r.u16(), r.text(name_width), r.text(name_width), r.text(8), r.text(letter_subject_width), false};
  // read and notice are never both set: 0 sets the first, 1 the second, and 2, or 3 at OnePast,
  // neither.
  switch (r.below(3)) {
    case 0: m.letter.read = true; break;
    case 1: m.notice = true; break;
    default: break;
  }
}
void fill(LetterText& m, MessageRng& r) { m = {r.u16(), r.text(letter_text_limit)}; }
void fill(TerrainChange& m, MessageRng& r) {
  m.tiles = r.coin();
  m.attribute = r.u8();
  m.clear = r.coin();
  m.rects = r.list([&] {
    TerrainRect t{r.u8(), r.u8(), r.u8(), r.u8()};
    // With tiles set, each rectangle shrinks to its first corner: 3, 4, 9, 9 becomes 3, 4, 3, 4.
    // So tiles must be drawn before the list. All four bytes are drawn either way, which keeps the
    // input in step.
    if (m.tiles) t = {t.x1, t.y1, t.x1, t.y1};
    return t;
  }, 6);
}
void fill(NotUnderstood& m, MessageRng& r) {
  // Opcodes the client does not read, and known ones whose body is too short.
  static constexpr std::pair<FrameKind, std::uint8_t> cases[] = {
      {FrameKind::C1, 0x01}, {FrameKind::C1, 0x99}, {FrameKind::C1, 0xEE}, {FrameKind::C1, 0x00},
      {FrameKind::C1, 0xF3}, {FrameKind::C2, 0x77}, {FrameKind::C2, 0x12}, {FrameKind::C3, 0x55},
      {FrameKind::C3, 0x1C}, {FrameKind::C4, 0x01}, {FrameKind::C4, 0xF3}};
  // pick() and not below(), as below() would index past the table at OnePast.
  auto [kind, code] = cases[r.pick(std::size(cases))];
  m = {kind, code};
}

template <std::size_t I>
ServerMessage random_message(MessageRng& r) {
  // The kind's own record filled directly: a visit here would build a table
  // of every kind for each kind.
  ServerMessage m{std::in_place_index<I>};
  fill(std::get<I>(m), r);
  return m;
}

template <std::size_t... I>
ServerMessage random_message(std::size_t index, MessageRng& r, std::index_sequence<I...>) {
  using Make = ServerMessage (*)(MessageRng&);
  // Entry i builds alternative i, so the message's index() equals the index asked for. The lookup
  // has no range check: the index must be below server_message_count.
  static constexpr Make makers[] = {&random_message<I>...};
  return makers[index](r);
}

}  // namespace

ServerMessage random_message(std::size_t index, MessageRng& r) {
  return random_message(index, r, std::make_index_sequence<server_message_count>{});
}

}  // namespace support
