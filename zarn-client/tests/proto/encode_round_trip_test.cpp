// The server's writer against the client's reader: every message kind, with
// random fields, written and read back must compare equal. A field the writer
// puts in the wrong place, or the reader takes from the wrong one, shows here
// for every kind at once.

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <type_traits>
#include <string>
#include <utility>

#include <support/server_messages.hpp>
#include <zarn_client/proto/msg/decode.hpp>
#include <zarn_client/proto/msg/player.hpp>
#include <zarn_client/proto/msg/text.hpp>

namespace zarn_client::proto::msg {
namespace {

using frame::FrameKind;

class Rng {
 public:
  explicit Rng(std::uint32_t seed) : gen_(seed) {}

  std::uint64_t below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(gen_); }
  bool coin() { return below(2) == 1; }
  std::uint8_t u8() { return static_cast<std::uint8_t>(below(256)); }
  std::uint8_t u8_below(unsigned n) { return static_cast<std::uint8_t>(below(n)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(below(65536)); }
  std::uint16_t id() { return static_cast<std::uint16_t>(below(0x8000)); }  // top bit free
  std::uint32_t u32() { return static_cast<std::uint32_t>(gen_()); }
  std::uint64_t u64() { return (std::uint64_t{u32()} << 32) | u32(); }

  // A text of at most `width` GBK bytes: letters, digits and a double-byte
  // character, never a space at either end (fields are read back trimmed).
  std::string text(std::size_t width) {
    static constexpr std::string_view single = "abcXYZ0129";
    std::string out;
    std::size_t bytes = 0;
    auto n = below(width + 1);
    while (bytes < n) {
      if (bytes + 2 <= width && below(4) == 0) {
        out += "\xE9\xBE\x99";  // one CJK character, two GBK bytes
        bytes += 2;
      } else {
        out += single[below(single.size())];
        bytes += 1;
      }
    }
    return out;
  }
  std::string nonempty_text(std::size_t width) {
    for (;;)
      if (auto t = text(width); !t.empty()) return t;
  }
  template <std::size_t N>
  std::array<std::uint8_t, N> array() {
    std::array<std::uint8_t, N> out{};
    for (auto& v : out) v = u8();
    return out;
  }
  ItemData item() { return ItemData::from_wire(array<7>()); }
  SlotItem slot_item(unsigned slots = 256) { return SlotItem{u8_below(slots), item()}; }
  template <class F>
  auto list(F entry, std::size_t most) {
    std::vector<decltype(entry())> out(below(most + 1));
    for (auto& v : out) v = entry();
    return out;
  }
  template <class F>
  auto maybe(F value) {
    return coin() ? std::optional(value()) : std::nullopt;
  }
  std::vector<SlotItem> slot_items() { return list([&] { return slot_item(); }, 12); }

 private:
  std::mt19937 gen_;
};

// Any value in every field, through the record's declared fields: the fill of
// each record whose fields are free numbers, flags, items and records of them.
template <class T>
void any(T& v, Rng& r) {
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
    if (r.coin()) any(v.emplace(), r);
  } else {
    static_assert(debug::DeclaredFields<T>, "no free fill for this field: give its record a fill of its own");
    std::apply([&](auto&... field) { (any(field, r), ...); }, v.fields());
  }
}
template <debug::DeclaredFields T>
void fill(T& m, Rng& r) {
  any(m, r);
}

// The other records' fills: random sources, derived fields worked out from them.
void fill(BuildAnswer& m, Rng& r) {
  m.kind = r.u8_below(4);
  m.version = {r.u16(), r.u16(), r.u16()};
  if (m.kind == 1)
    m.details = BuildDetails{r.u32(), r.u32(), r.array<32>(), r.u32(), r.array<32>(), r.u16(),
                             r.u32(), r.array<32>(), r.array<28>()};
}
void fill(BuildPart& m, Rng& r) {
  m.kind = r.u8();
  m.first = r.u32();
  m.second = r.u32();
  m.data = r.list([&] { return r.u8(); }, 40);
}
void fill(CharacterList& m, Rng& r) {
  m.characters = r.list([&] {
    return CharacterEntry{r.text(name_width), r.u16(), r.array<18>(), r.u8(), r.u8()};
  }, 5);
}
void fill(CreateCharacterResult& m, Rng& r) {
  m.result = r.u8();
  if (m.result == 1) {
    m.created = CharacterEntry{r.text(name_width), r.u16(), std::nullopt, r.u8(), r.u8()};
  } else if (r.coin()) {
    m.refusal = r.coin() ? CreateRefusal{CreateRefusal::Kind::ClassLocked, r.u16()}
                         : CreateRefusal{CreateRefusal::Kind::ClassClosed, 0};
  }
}
void fill(WorldEntered& m, Rng& r) {
  m.pos = Pos{r.u8(), r.u8(), r.u8()};
  m.direction = r.u8_below(8);
  m.details = r.maybe([&] { return WorldEntryDetails{r.u32(), r.array<16>(), r.u16(), r.u32(), r.u16()}; });
}
void fill(Hit& m, Rng& r) {
  m.target = r.id();
  m.damage = r.u16();
  m.kind_raw = r.u8_below(16);
  m.kind = std::min<std::uint8_t>(m.kind_raw, 6);
}
void fill(StatAdded& m, Rng& r) { m = {static_cast<Stat>(r.u8_below(5)), r.u16()}; }
void fill(PetInfo& m, Rng& r) {
  m = {r.u8_below(2), r.u8(), r.u8(), r.u8(), std::nullopt};
  m.durability = r.maybe([&] { return r.u8(); });
}
void fill(RavenStance& m, Rng& r) {
  m.stance = static_cast<RavenStance::Stance>(r.u8_below(4));
  if (m.stance == RavenStance::Stance::Target) m.target = r.u16();
}
void fill(SkillList& m, Rng& r) { m.skills = r.list([&] { return r.u8(); }, 30); }
void fill(AreaCastForUs& m, Rng& r) { m = {r.u8(), r.u16(), r.u8(), r.u8(), r.u8()}; }
void fill(SkillUsed& m, Rng& r) { m = {r.u8(), r.u16(), r.id(), r.coin()}; }
void fill(Action& m, Rng& r) {
  m = {r.u16(), r.u8_below(8), r.u8(), std::nullopt};
  m.target = r.maybe([&] { return r.u16(); });
}
void fill(AppearanceChanged& m, Rng& r) {
  m.id = r.u16();
  m.piece.slot = r.u8_below(16);
  m.piece.group = r.u8_below(16);
  m.piece.index = r.coin() ? r.u8() : 0xFF;
  m.piece.level = level_codes[r.below(level_codes.size())];
  m.piece.excellent = r.coin();
  m.piece.present = !(m.piece.index == 0xFF && m.piece.group == 15);
}
void fill(ServerNotice& m, Rng& r) { m = {r.u8(), r.text(90)}; }
void fill(BottomNotice& m, Rng& r) { m = {r.u16(), r.u8(), r.u8(), r.text(90)}; }
void fill(PlayersInView& m, Rng& r) {
  m.players = r.list([&] {
    SeenPlayer p;
    p.id = r.id();
    p.x = r.u8();
    p.y = r.u8();
    p.class_byte = r.u8();
    static constexpr std::uint8_t poses[16] = {pose_none, pose_none, 0, 1, 2, pose_none, pose_none, pose_none,
                                               pose_none, pose_none, pose_none, pose_none, pose_none, pose_none,
                                               pose_none, pose_none};
    p.pose = poses[p.class_byte & 15];
    p.code = r.array<18>();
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
void fill(MonstersInView& m, Rng& r) {
  m.monsters = r.list([&] { return SeenMonster{r.id(), r.u16(), r.u8(), r.u8()}; }, 6);
}
void fill(SummonsInView& m, Rng& r) {
  m.summons = r.list([&] { return SeenSummon{r.id(), r.coin(), r.u16(), r.u8(), r.u8(), r.text(name_width)}; }, 6);
}
void fill(GroundItemsInView& m, Rng& r) {
  m.items = r.list([&] {
    GroundEntry g{r.id(), r.coin(), r.u8(), r.u8(), r.item(), std::nullopt};
    if (r.coin()) {  // a zen pile: group 14, index 15
      g.item.wire[5] = static_cast<std::uint8_t>((14 << 4) | (g.item.wire[5] & 15));
      g.item.wire[0] = 15;
      g.item = ItemData::from_wire(g.item.wire);
    }
    const auto& w = g.item.wire;
    if ((w[5] >> 4) == 14 && w[0] == 15)
      g.money = (std::uint32_t{w[1]} << 16) | (std::uint32_t{w[2]} << 8) | w[4];
    return g;
  }, 6);
}
void fill(GroundItemsGone& m, Rng& r) { m.ids = r.list([&] { return r.id(); }, 8); }
void fill(PickUpResult& m, Rng& r) {
  m.kind = static_cast<PickUpResult::Kind>(r.u8_below(3));
  if (m.kind == PickUpResult::Kind::Money) m.money = r.u32();
  if (m.kind == PickUpResult::Kind::Item) m.item = r.slot_item(0xFE);
}
void fill(Inventory& m, Rng& r) { m.items = r.slot_items(); }
void fill(PartyList& m, Rng& r) {
  m.members = r.list([&] {
    PartyMember p{r.text(name_width), r.array<3>(), r.u32(), r.coin() ? 0 : r.u32(), 0};
    if (p.max_life != 0)
      p.bar = static_cast<std::uint8_t>(std::min<std::uint64_t>(std::uint64_t{p.life} * 10 / p.max_life, 10));
    return p;
  }, 5);
}
void fill(PartyLife& m, Rng& r) {
  m.members = r.list([&] { return PartyLifeEntry{r.u8_below(16), r.u8_below(11)}; }, 5);
}
void fill(NpcItems& m, Rng& r) {
  do m.kind = r.u8();
  while (m.kind == 0x03 || m.kind == 0x05);
  m.items = r.slot_items();
}
void fill(MixFailedBox& m, Rng& r) { m.items = r.slot_items(); }
void fill(ReviveFailedBox& m, Rng& r) { m.items = r.slot_items(); }
void fill(NpcWindow& m, Rng& r) {
  do m.kind = r.u8();
  while (m.kind >= 0x11 && m.kind <= 0x13);
}
void fill(EnhanceWindow& m, Rng& r) { m = {static_cast<EnhanceKind>(r.u8_below(3)), r.array<6>()}; }
void fill(MixResult& m, Rng& r) {
  m.result = r.u8();
  if (r.coin()) m.item = r.item();
  if (m.item && m.item->wire == WireItem{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) m.item.reset();
}
void fill(BuyResult& m, Rng& r) { m.bought = r.maybe([&] { return r.slot_item(0xFF); }); }
void fill(SellResult& m, Rng& r) {
  m.result = r.coin() ? 1 : r.u8();
  if (m.result == 1 && r.coin()) m.money = r.u32();
}
void fill(Walked& m, Rng& r) {
  m = {r.u16(), r.u8(), r.u8(), std::nullopt};
  m.direction = r.maybe([&] { return r.u8_below(8); });
}
void fill(ObjectsGone& m, Rng& r) { m.ids = r.list([&] { return r.u16(); }, 8); }
void fill(Chat& m, Rng& r) { m = {r.text(name_width), r.text(80)}; }
void fill(Whisper& m, Rng& r) { m = {r.text(name_width), r.text(80)}; }
void fill(PlayerFB01& m, Rng& r) { m = {r.u16(), r.text(name_width)}; }
void fill(PlayerFB02& m, Rng& r) {
  m = {r.u16(), r.u16(), r.u8(), std::nullopt};
  m.value = r.maybe([&] { return r.u32() & 0xFFFFFF; });
}
void fill(CastleState& m, Rng& r) {
  do m.state_raw = r.u8();
  while (m.state_raw >= 5 && m.state_raw <= 10);
  m.state = std::min<std::uint8_t>(m.state_raw, 5);
  m.values = {r.u16(), r.u16(), r.u16()};
  m.target = r.maybe([&] { return r.id(); });
  m.extra = r.coin() ? r.u8() : (r.coin() ? 0 : 0xFF);
  m.extra_flag = m.extra != 0 && m.extra != 0xFF;
}
void fill(Countdown& m, Rng& r) {
  m.code = static_cast<std::uint8_t>(3 + r.below(253));
  m.phase = event_phase_of(m.code);
}
void fill(CastleResult& m, Rng& r) { m = {r.coin(), r.text(name_width), r.u32(), r.u32(), r.u32()}; }
void fill(SquareCountdown& m, Rng& r) { m.phase = static_cast<SquarePhase>(r.u8_below(3)); }
void fill(SquareResult& m, Rng& r) {
  m.rank = r.u8();
  m.ranked = m.rank != 0;
  auto score = [&] { return SquareScore{r.text(name_width), r.u64(), r.u32()}; };
  if (r.coin()) {
    m.own = score();
    m.others = r.list(score, 6);
  }
}
void fill(FortressState& m, Rng& r) { m = {r.u8_below(6), {r.u16(), r.u16(), r.u16()}}; }
void fill(TradeRequested& m, Rng& r) { m.name = r.text(name_width); }
void fill(TradeOpened& m, Rng& r) { m = {r.text(name_width), r.u16()}; }
void fill(TradeDeclined& m, Rng& r) {
  do m.code = r.u8();
  while (m.code == 1);
  m.name = r.maybe([&] { return r.nonempty_text(name_width); });
}
void fill(GuildMarks& m, Rng& r) {
  m.marks = r.list([&] {
    GuildMarkEntry e{r.u32(), r.coin() ? std::uint8_t{0x80} : r.u8(), false, r.id()};
    e.master = e.role == 0x80;
    return e;
  }, 6);
}
void fill(GuildInfo& m, Rng& r) {
  m.guild = r.u32();
  m.name = r.text(guild_name_width);
  for (auto& cell : m.mark) cell = r.u8_below(16);
}
void fill(GuildGone& m, Rng& r) { m.id = r.id(); }
void fill(GuildList& m, Rng& r) {
  m.value = r.coin() ? 0 : static_cast<std::uint32_t>(1 + r.below(0x7FFFFFFF));
  m.guild_name = r.maybe([&] { return r.nonempty_text(9); });
  m.members = r.list([&] {
    GuildMember g{r.text(name_width), r.coin(), r.u8_below(128), r.coin() ? std::uint8_t{0x80} : r.u8(), false};
    g.standing_flag = g.standing == 0x80;
    return g;
  }, 6);
  m.count = static_cast<std::uint8_t>(m.members.size());
}
void fill(GuildJoinAnswer& m, Rng& r) {
  m.code = r.u8();
  m.answer = guild_answer_of(m.code);
}
void fill(PartyAnswer& m, Rng& r) {
  m.code = r.u8();
  m.answer = party_refusal_of(m.code);
}
FriendEntry friend_entry(Rng& r) {
  FriendEntry e{r.text(name_width), std::nullopt};
  if (r.coin()) e.server = r.u8_below(0xFF);
  return e;
}
void fill(FriendList& m, Rng& r) {
  m.a = r.u8();
  m.b = r.u8();
  m.friends = r.list([&] { return friend_entry(r); }, 6);
}
void fill(FriendAdded& m, Rng& r) {
  m.code = r.u8();
  m.answer = friend_answer_of(m.code);
  m.entry = friend_entry(r);
}
void fill(FriendAsked& m, Rng& r) { m.name = r.text(name_width); }
void fill(FriendRemoved& m, Rng& r) { m = {r.coin(), r.text(name_width)}; }
void fill(FriendOnline& m, Rng& r) { m = {r.text(name_width), r.u8()}; }
void fill(LetterReceived& m, Rng& r) {
  m.letter = {r.u16(), r.text(name_width), r.text(name_width), r.text(8), r.text(letter_subject_width), false};
  switch (r.below(3)) {
    case 0: m.letter.read = true; break;
    case 1: m.notice = true; break;
    default: break;
  }
}
void fill(LetterText& m, Rng& r) { m = {r.u16(), r.text(letter_text_limit)}; }
void fill(TerrainChange& m, Rng& r) {
  m.tiles = r.coin();
  m.attribute = r.u8();
  m.clear = r.coin();
  m.rects = r.list([&] {
    TerrainRect t{r.u8(), r.u8(), r.u8(), r.u8()};
    if (m.tiles) t = {t.x1, t.y1, t.x1, t.y1};
    return t;
  }, 6);
}
void fill(NotUnderstood& m, Rng& r) {
  // Opcodes the client does not read, and known ones whose body is too short.
  static constexpr std::pair<FrameKind, std::uint8_t> cases[] = {
      {FrameKind::C1, 0x01}, {FrameKind::C1, 0x99}, {FrameKind::C1, 0xEE}, {FrameKind::C1, 0x00},
      {FrameKind::C1, 0xF3}, {FrameKind::C2, 0x77}, {FrameKind::C2, 0x12}, {FrameKind::C3, 0x55},
      {FrameKind::C3, 0x1C}, {FrameKind::C4, 0x01}, {FrameKind::C4, 0xF3}};
  auto [kind, code] = cases[r.below(std::size(cases))];
  m = {kind, code};
}

template <std::size_t I>
ServerMessage random_message(Rng& r) {
  ServerMessage m{std::in_place_index<I>};
  std::visit([&](auto& v) { fill(v, r); }, m);
  return m;
}

template <std::size_t... I>
ServerMessage random_message(std::size_t index, Rng& r, std::index_sequence<I...>) {
  using Make = ServerMessage (*)(Rng&);
  static constexpr Make makers[] = {&random_message<I>...};
  return makers[index](r);
}

ServerMessage random_message(std::size_t index, Rng& r) {
  return random_message(index, r, std::make_index_sequence<server_message_count>{});
}

TEST(ServerWriter, EveryKindWithRandomFieldsReadsBackEqual) {
  for (std::size_t index = 0; index < server_message_count; ++index) {
    Rng r(static_cast<std::uint32_t>(7919 * index + 1));
    for (int round = 0; round < 200; ++round) {
      auto sent = random_message(index, r);
      auto body = support::encode_message(sent);
      auto back = decode(body.kind, body.body);
      ASSERT_EQ(back, sent) << message_name(index) << " round " << round << "\nsent " << debug_form(sent)
                            << "\nread " << debug_form(back);
    }
  }
}

// The frame the server sends goes through the client's frame cutting and
// deciphering too: the counter byte of C3/C4 and the C2 size field included.
TEST(ServerWriter, WholeFramesOfEveryFrameKindReadBackEqual) {
  support::ServerCodec codec;
  Rng r(5);
  const std::size_t samples[] = {7, 35, 43, 0, 112};  // a C3, a C2, a C4, a C2 build answer, a C1 terrain change
  for (auto index : samples) {
    for (int round = 0; round < 50; ++round) {
      auto sent = random_message(index, r);
      auto bytes = support::message_frame(codec, sent);
      auto cut = frame::cut_frame(bytes, codec.keys());
      EXPECT_EQ(cut.consumed, bytes.size()) << message_name(index);
      ASSERT_TRUE(cut.frame.has_value() && cut.frame->has_value()) << message_name(index);
      EXPECT_EQ(cut.frame->value().kind, support::encode_message(sent).kind);
      EXPECT_EQ(decode(cut.frame->value()), sent) << message_name(index) << " round " << round;
    }
  }
}

}  // namespace
}  // namespace zarn_client::proto::msg
