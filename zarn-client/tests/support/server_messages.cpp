/*
 * Turns each message record into the body bytes a server would send for it. encode_message() picks
 * the body() overload for the type the variant holds; that overload builds the bytes with a W
 * writer, lead bytes first, then the fields in order, and closes with the frame kind.
 * message_frame() hands the result to the codec, which seals and frames it. Positions given to
 * to() count from the start of the body, so in C3 and C4 they include the leading counter byte.
 */
#include <support/server_messages.hpp>

#include <algorithm>
#include <array>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

#include <zarn_client/proto/msg/text.hpp>

namespace support {

namespace {

namespace msg = zarn_client::proto::msg;
using zarn_client::ItemData;
using zarn_client::SlotItem;

std::uint8_t b(unsigned v) { return static_cast<std::uint8_t>(v); }

// Appends fields in wire order.
class W {
 public:
  explicit W(std::initializer_list<std::uint8_t> lead) : out_(lead) {}

  // Keeps the low 8 bits; the wider writers below rely on this and pass unmasked values.
  // u16_be(0x1234) writes 12 34, u16_le the reverse.
  W& u8(unsigned v) { out_.push_back(b(v)); return *this; }
  W& u16_be(unsigned v) { return u8(v >> 8).u8(v); }
  W& u16_le(unsigned v) { return u8(v).u8(v >> 8); }
  W& u32_le(std::uint32_t v) { return u16_le(v & 0xFFFF).u16_le(v >> 16); }
  W& u32_be(std::uint32_t v) { return u16_be(v >> 16).u16_be(v & 0xFFFF); }
  W& u64_le(std::uint64_t v) { return u32_le(static_cast<std::uint32_t>(v)).u32_le(static_cast<std::uint32_t>(v >> 32)); }
  W& bytes(std::span<const std::uint8_t> run) {
    out_.insert(out_.end(), run.begin(), run.end());
    return *this;
  }
  W& name(std::string_view text) { msg::put_name(out_, text); return *this; }
  W& fixed(std::string_view text, std::size_t width) { msg::put_fixed(out_, text, width); return *this; }
  // A text running to the end of the body.
  W& tail(std::string_view text) { return bytes(msg::encode_gbk(text).value_or(Bytes{})); }
  // Zero bytes up to position `pos`.
  W& to(std::size_t pos) {
    // Only ever grows the body: if the fields already reach past `pos`, nothing is cut and the
    // next field lands later than `pos`.
    if (out_.size() < pos) out_.resize(pos, 0);
    return *this;
  }
  W& item(const ItemData& item) { return bytes(item.wire); }
  W& slot_item(const SlotItem& s) { return u8(s.slot).item(s.item); }
  std::size_t size() const { return out_.size(); }

  // Moves the bytes out, so this is the last call on a writer.
  ServerBody as(FrameKind kind) { return {kind, std::move(out_)}; }
  ServerBody c1() { return as(FrameKind::C1); }
  ServerBody c2() { return as(FrameKind::C2); }
  ServerBody c3() { return as(FrameKind::C3); }
  ServerBody c4() { return as(FrameKind::C4); }

 private:
  Bytes out_;
};

W& slot_items(W& w, const std::vector<SlotItem>& items) {
  w.u8(items.size());
  for (const auto& s : items) w.slot_item(s);
  return w;
}

ServerBody body(const msg::BuildAnswer& m) {
  W w{0xFA, 0x01};
  w.u8(m.kind).u16_be(m.version[0]).u16_be(m.version[1]).u16_be(m.version[2]);
  if (m.details) {
    const auto& d = *m.details;
    w.u32_le(d.word_le).u32_be(d.word_be).bytes(d.block_a).u32_be(d.length_be).bytes(d.block_b);
    w.u16_be(d.short_be).u32_le(d.second_le).bytes(d.block_c).bytes(d.tail);
  }
  return w.c2();
}
ServerBody body(const msg::BuildPart& m) {
  return W{0xFA, 0x02}.u8(m.kind).u32_le(m.first).u32_be(m.second).bytes(m.data).c2();
}
ServerBody body(const msg::Greeting& m) { return W{0xF1, 0x00, 0x01}.u16_be(m.id).c1(); }
ServerBody body(const msg::LoginResult& m) { return W{0xF1, 0x01}.u8(m.result).c1(); }
ServerBody body(const msg::CharacterList& m) {
  W w{0xF3, 0x00, 0x00, 0x00};
  w.u8(m.characters.size());
  for (const auto& c : m.characters) {
    // Positions inside an entry count from its own start: level at 12, class byte at 15,
    // appearance from 16. A missing appearance is still written, as a default block, so that the
    // next entry keeps its place.
    auto start = w.size();
    w.u8(c.slot).name(c.name).to(start + 12).u16_le(c.level).to(start + 15).u8(c.class_byte);
    w.bytes(c.appearance.value_or(msg::AppearanceCode{}));
  }
  return w.c1();
}
ServerBody body(const msg::CreateCharacterResult& m) {
  W w{0xF3, 0x01};
  w.u8(m.result);
  // After the result comes either the new character or a byte for the refusal: 1 with the level
  // for a locked class, 2 for another refusal, 0 when no refusal is given.
  if (m.created) {
    w.name(m.created->name).u8(m.created->slot).u16_le(m.created->level).u8(m.created->class_byte);
  } else if (m.refusal && m.refusal->kind == msg::CreateRefusal::Kind::ClassLocked) {
    w.u8(1).u16_le(m.refusal->level);
  } else if (m.refusal) {
    w.u8(2);
  } else {
    w.u8(0);
  }
  return w.c1();
}
ServerBody body(const msg::DeleteCharacterResult& m) { return W{0xF3, 0x02}.u8(m.result).c1(); }
ServerBody body(const msg::WorldEntered& m) {
  W w{0x00, 0xF3, 0x03};
  w.u8(m.pos.x).u8(m.pos.y).u8(m.pos.map).u8(m.direction);
  if (m.details) {
    const auto& d = *m.details;
    // The fixed part ends before position 7, counter byte included, so word_a takes 7 to 10 and
    // zeros fill up to the block at 15. Without details the body stops at 7 bytes.
    w.u32_le(d.word_a).to(15).bytes(d.block).u16_le(d.short_a).to(43).u32_le(d.word_b).to(53).u16_le(d.short_b);
  }
  return w.c3();
}
ServerBody body(const msg::BackToCharacterList&) { return W{0x00, 0xF1, 0x02, 0x01}.c3(); }
ServerBody body(const msg::Teleported& m) {
  return W{0x00, 0x1C}.u8(m.gate).u8(m.pos.map).u8(m.pos.x).u8(m.pos.y).c3();
}
ServerBody body(const msg::Respawned& m) {
  W w{0x00, 0xF3, 0x04};
  w.u8(m.pos.x).u8(m.pos.y).u8(m.pos.map);
  if (m.numbers) {
    const auto& n = *m.numbers;
    w.to(7).u16_le(n.life).u16_le(n.mana).to(15).u32_le(n.experience).u32_le(n.zen);
  }
  return w.c3();
}
ServerBody body(const msg::Life& m) { return W{0x26, 0xFF}.u16_be(m.value).c1(); }
ServerBody body(const msg::MaxLife& m) { return W{0x26, 0xFE}.u16_be(m.value).c1(); }
ServerBody body(const msg::Mana& m) { return W{0x27, 0xFF}.u16_be(m.value).c1(); }
ServerBody body(const msg::MaxMana& m) { return W{0x27, 0xFE}.u16_be(m.value).c1(); }
ServerBody body(const msg::Hit& m) { return W{0xD9}.u16_be(m.target).u16_be(m.damage).u8(m.kind_raw).c1(); }
ServerBody body(const msg::Experience& m) { return W{0x00, 0x16}.u16_be(m.id).u16_be(m.amount).c3(); }
ServerBody body(const msg::LevelUp& m) {
  return W{0xF3, 0x05}.u16_le(m.level).u16_le(m.points).u16_le(m.max_life).u16_le(m.max_mana).c1();
}
ServerBody body(const msg::StatAdded& m) {
  // The stat's enum value is added to 0x10: a stat of value 2 is written as 0x12.
  return W{0xF3, 0x06}.u8(0x10 + static_cast<unsigned>(m.stat)).u8(0).u16_le(m.value).c1();
}
ServerBody body(const msg::PetInfo& m) {
  W w{0xA9};
  w.u8(m.pet_kind).u8(m.place).u8(m.slot).u8(m.level);
  // Durability sits at position 10, five zeros after the level; without it the body ends at 5
  // bytes.
  if (m.durability) w.to(10).u8(*m.durability);
  return w.c1();
}
ServerBody body(const msg::RavenStance& m) {
  return W{0xA7, 0x00}.u8(static_cast<unsigned>(m.stance)).u16_be(m.target.value_or(0)).c1();
}
ServerBody body(const msg::RavenAttack& m) { return W{0xA8, 0x00}.u8(m.flag).u16_be(m.id).u16_be(m.target).c1(); }
// Each skill takes three bytes with the number in the middle, so the first one is at position 5.
// SkillAdded and SkillRemoved put their skill at that same position and have 0xFE or 0xFF in place
// of the count, so a list must stay shorter than 254 to be told apart from them.
ServerBody body(const msg::SkillList& m) {
  W w{0xF3, 0x11};
  w.u8(m.skills.size()).u8(0);
  for (auto s : m.skills) w.u8(0).u8(s).u8(0);
  return w.c1();
}
ServerBody body(const msg::SkillAdded& m) { return W{0xF3, 0x11, 0xFE, 0x00, 0x00}.u8(m.skill).c1(); }
ServerBody body(const msg::SkillRemoved& m) { return W{0xF3, 0x11, 0xFF, 0x00, 0x00}.u8(m.skill).c1(); }
ServerBody body(const msg::SkillKeys& m) { return W{0xF3, 0x30}.bytes(m.keys).c1(); }
ServerBody body(const msg::AreaCastForUs& m) {
  return W{0x00, 0x1E}.u8(m.skill).u16_be(m.caster).u8(m.x).u8(m.y).u8(m.aim).c3();
}
ServerBody body(const msg::SkillUsed& m) {
  // The flag travels in the top bit of the target: target 0x0123 with the flag gives 81 23. Target
  // ids must therefore stay below 0x8000.
  return W{0x00, 0x19}.u8(m.skill).u16_be(m.caster).u16_be(m.target | (m.flag ? 0x8000u : 0u)).c3();
}
ServerBody body(const msg::ObjectEventBA& m) { return W{0xBA}.u16_be(m.id).u16_le(m.value).c1(); }
ServerBody body(const msg::ObjectEffect& m) { return W{0x48}.u16_be(m.id).u8(m.effect).c1(); }
ServerBody body(const msg::SkillEnded& m) { return W{0x1B}.u8(m.skill).u16_be(m.id).c1(); }
ServerBody body(const msg::Action& m) {
  W w{0x18};
  w.u16_be(m.id).u8(m.direction).u8(m.action);
  // Without a target the two bytes are left out, not written as zero.
  if (m.target) w.u16_be(*m.target);
  return w.c1();
}
ServerBody body(const msg::AppearanceChanged& m) { return W{0x25}.u16_be(m.id).bytes(gear_change_wire(m.piece)).c1(); }
ServerBody body(const msg::ServerNotice& m) { return W{0x0D}.u8(m.kind).to(11).tail(m.text).c1(); }
// The text starts at position 11, as in ServerNotice; the value and the bytes after it fill 6 to
// 10.
ServerBody body(const msg::BottomNotice& m) {
  return W{0x0D, 0x0A, 0x01}.to(6).u16_le(m.value).u8(m.a).u8(0).u8(m.b).tail(m.text).c1();
}
ServerBody body(const msg::PlayersInView& m) {
  W w{0x12};
  w.u8(m.players.size());
  for (const auto& p : m.players) w.bytes(seen_player_entry(p));
  return w.c2();
}
ServerBody body(const msg::MonstersInView& m) {
  W w{0x13};
  w.u8(m.monsters.size());
  for (const auto& e : m.monsters) {
    // Entries are 16 bytes: x and y at 10 and 11, then zeros up to the end so that the next entry
    // starts on its stride.
    auto start = w.size();
    w.u16_be(e.id).u16_be(e.monster_class).to(start + 10).u8(e.x).u8(e.y).to(start + 16);
  }
  return w.c2();
}
ServerBody body(const msg::SummonsInView& m) {
  W w{0x1F};
  w.u8(m.summons.size());
  for (const auto& e : m.summons) {
    auto start = w.size();
    // The top bit of the id carries is_new: id 0x0102 goes out as 81 02 when set. An entry is 24
    // bytes, with the owner's name from 13.
    w.u16_be(e.id | (e.is_new ? 0x8000u : 0u)).u16_be(e.monster_class).to(start + 10).u8(e.x).u8(e.y);
    w.to(start + 13).name(e.owner).to(start + 24);
  }
  return w.c2();
}
ServerBody body(const msg::HeroF320& m) { return W{0xF3, 0x20}.u8(m.value).c1(); }
ServerBody body(const msg::Died& m) { return W{0x17}.u16_be(m.id).c1(); }
ServerBody body(const msg::GroundItemsInView& m) {
  W w{0x20};
  w.u8(m.items.size());
  for (const auto& e : m.items) w.u16_be(e.id | (e.is_new ? 0x8000u : 0u)).u8(e.x).u8(e.y).item(e.item);
  return w.c2();
}
ServerBody body(const msg::GroundItemsGone& m) {
  W w{0x21};
  w.u8(m.ids.size());
  for (auto id : m.ids) w.u16_be(id);
  return w.c2();
}
// The byte after the opcode decides the form: 0xFF for a failure, 0xFE for money, else the slot of
// the item, so slots 0xFE and 0xFF cannot be sent. Money is big-endian here, unlike in SellResult
// and RepairResult.
ServerBody body(const msg::PickUpResult& m) {
  using K = msg::PickUpResult::Kind;
  W w{0x00, 0x22};
  switch (m.kind) {
    case K::Failed: w.u8(0xFF); break;
    case K::Money: w.u8(0xFE).u32_be(m.money); break;
    case K::Item: w.slot_item(m.item); break;
  }
  return w.c3();
}
ServerBody body(const msg::Inventory& m) {
  W w{0x00, 0xF3, 0x10};
  return slot_items(w, m.items).c4();
}
ServerBody body(const msg::ItemRemoved& m) { return W{0x28}.u8(m.slot).c1(); }
ServerBody body(const msg::ItemDurability& m) { return W{0x2A}.u8(m.slot).u8(m.durability).c1(); }
ServerBody body(const msg::ItemChanged& m) { return W{0xF3, 0x14}.slot_item(m.item).c1(); }
ServerBody body(const msg::PartyList& m) {
  W w{0x42, 0x01};
  w.u8(m.members.size());
  for (const auto& e : m.members) {
    auto start = w.size();
    w.name(e.name).u8(0).bytes(e.info).to(start + 16).u32_le(e.life).u32_le(e.max_life);
  }
  return w.c1();
}
ServerBody body(const msg::PartyLeft&) { return W{0x43}.c1(); }
ServerBody body(const msg::PartyLife& m) {
  W w{0x44};
  w.u8(m.members.size());
  // Index in the high four bits, bar in the low four: index 2 with bar 7 gives 0x27. A bar above
  // 15 would spill into the index.
  for (const auto& e : m.members) w.u8((e.index << 4) | e.bar);
  return w.c1();
}
ServerBody body(const msg::NpcItems& m) {
  W w{0x31};
  w.u8(m.kind);
  return slot_items(w, m.items).c2();
}
ServerBody body(const msg::MixFailedBox& m) {
  W w{0x31, 0x03};
  return slot_items(w, m.items).c2();
}
ServerBody body(const msg::ReviveFailedBox& m) {
  W w{0x31, 0x05};
  return slot_items(w, m.items).c2();
}
ServerBody body(const msg::NpcWindow& m) { return W{0x00, 0x30}.u8(m.kind).c3(); }
// Shares opcode 0x30 with NpcWindow; the kind is shifted by 0x11, so kind 0 is written as 0x11.
ServerBody body(const msg::EnhanceWindow& m) {
  return W{0x00, 0x30}.u8(0x11 + static_cast<unsigned>(m.kind)).bytes(m.bytes).c3();
}
ServerBody body(const msg::MixResult& m) {
  W w{0x86};
  w.u8(m.result);
  if (m.item) w.item(*m.item);
  return w.c1();
}
ServerBody body(const msg::BuyResult& m) {
  W w{0x32};
  if (m.bought) w.slot_item(*m.bought);
  else w.u8(0xFF);
  return w.c1();
}
ServerBody body(const msg::SellResult& m) {
  W w{0x33};
  w.u8(m.result);
  if (m.money) w.u32_le(*m.money);
  return w.c1();
}
ServerBody body(const msg::RepairResult& m) { return W{0x34, 0x00}.u32_le(m.money).c1(); }
ServerBody body(const msg::WarehouseZen& m) { return W{0x81, 0x01}.u32_le(m.warehouse).u32_le(m.hero).c1(); }
ServerBody body(const msg::ItemMoveResult& m) { return W{0x00, 0x24}.u8(m.place).u8(m.slot).c3(); }
ServerBody body(const msg::Walked& m) {
  W w{0xD7};
  w.u16_be(m.id).u8(m.x).u8(m.y);
  // The direction fills the high four bits: 3 is written as 0x30.
  if (m.direction) w.u8(*m.direction << 4);
  return w.c1();
}
ServerBody body(const msg::ObjectsGone& m) {
  W w{0x14};
  w.u8(m.ids.size());
  for (auto id : m.ids) w.u16_be(id);
  return w.c1();
}
ServerBody body(const msg::HeroF308& m) { return W{0xF3, 0x08}.u16_be(m.value).u8(m.extra).c1(); }
ServerBody body(const msg::Chat& m) { return W{0x00}.name(m.name).tail(m.text).c1(); }
ServerBody body(const msg::Whisper& m) { return W{0x02}.name(m.name).tail(m.text).c1(); }
ServerBody body(const msg::PingEcho& m) { return W{0x0E}.u32_le(m.tick).c1(); }
ServerBody body(const msg::DrinkBuff& m) { return W{0x29}.u8(m.flag).u16_le(m.ticks).c1(); }
ServerBody body(const msg::PlayerFB01& m) { return W{0xFB, 0x01}.u16_be(m.id).to(6).name(m.name).c1(); }
ServerBody body(const msg::PlayerFB02& m) {
  W w{0xFB, 0x02};
  w.u16_be(m.id).u16_be(m.extra).u8(m.percent);
  // A 24-bit big-endian number: 0x012345 gives 01 23 45, and bits above the 24th are lost.
  if (m.value) w.u8(*m.value >> 16).u16_be(*m.value & 0xFFFF);
  return w.c1();
}
ServerBody body(const msg::ServerCommand& m) { return W{0xF3, 0x40}.u16_le(m.value).c1(); }
ServerBody body(const msg::CastleEntryRefused& m) { return W{0x9A}.u8(m.code).c1(); }
ServerBody body(const msg::CastleState& m) {
  W w{0x9B};
  w.u8(m.state_raw).u16_le(m.values[0]).u16_le(m.values[1]).u16_le(m.values[2]);
  return w.u16_le(m.target.value_or(0xFFFF)).u8(m.extra).c1();
}
ServerBody body(const msg::Countdown& m) { return W{0x92}.u8(m.code).c1(); }
ServerBody body(const msg::CastleResult& m) {
  // The 0xFF after the result is 0xFE in FortressResult, which shares the opcode; the three
  // numbers start at 15 in both.
  return W{0x93}.u8(m.won).u8(0xFF).name(m.name).to(15).u32_le(m.score).u32_le(m.experience).u32_le(m.money).c1();
}
ServerBody body(const msg::SquareEntry& m) { return W{0x90}.u8(m.code).c1(); }
ServerBody body(const msg::EventTime& m) { return W{0x91}.u8(m.kind).u8(m.value).c1(); }
ServerBody body(const msg::SquareCountdown& m) { return W{0x92}.u8(static_cast<unsigned>(m.phase)).c1(); }
ServerBody body(const msg::SquareResult& m) {
  W w{0x93};
  // Counts our own score plus the others. Without an own score the count is 0 and the others are
  // not written at all.
  w.u8(m.rank).u8(m.own ? 1 + m.others.size() : 0);
  auto score = [&](const msg::SquareScore& s) {
    auto start = w.size();
    w.name(s.name).to(start + 12).u64_le(s.score).u32_le(s.value);
  };
  if (m.own) {
    score(*m.own);
    for (const auto& s : m.others) score(s);
  }
  return w.c1();
}
// The value is split around `extra`: value 0x0123 with extra 5 gives 01 05 23.
ServerBody body(const msg::FortressTime& m) { return W{0x91, 0x04}.u8(m.value >> 8).u8(m.extra).u8(m.value).c1(); }
ServerBody body(const msg::FortressEntryRefused& m) { return W{0xAF, 0x01}.u8(m.code).c1(); }
ServerBody body(const msg::FortressState& m) {
  static constexpr std::uint8_t subs[] = {8, 9, 10, 5, 6, 7};  // by kind
  // The remainder keeps the index inside the table; kind 0 writes 8 and kind 3 writes 5.
  return W{0x9B}.u8(subs[m.kind % 6]).u16_le(m.values[0]).u16_le(m.values[1]).u16_le(m.values[2]).c1();
}
ServerBody body(const msg::FortressResult& m) {
  return W{0x93}.u8(m.won).u8(0xFE).to(15).u32_le(m.score).u32_le(m.experience).u32_le(m.money).c1();
}
ServerBody body(const msg::TradeRequested& m) { return W{0x00, 0x36}.name(m.name).c3(); }
ServerBody body(const msg::TradeOpened& m) { return W{0x37, 0x01}.name(m.name).u16_le(m.level).c1(); }
ServerBody body(const msg::TradeItemAdded& m) { return W{0x39}.u8(m.slot).item(m.item).c1(); }
ServerBody body(const msg::TradeItemRemoved& m) { return W{0x38}.u8(m.slot).c1(); }
ServerBody body(const msg::TradeZenAccepted&) { return W{0x3A, 0x01}.c1(); }
ServerBody body(const msg::TradeZen& m) { return W{0x3B, 0x00}.u32_le(m.money).c1(); }
ServerBody body(const msg::TradeConfirmed& m) { return W{0x3C}.u8(m.confirmed).c1(); }
ServerBody body(const msg::TradeDeclined& m) {
  W w{0x37};
  w.u8(m.code);
  if (m.name) w.name(*m.name);
  return w.c1();
}
ServerBody body(const msg::TradeResult& m) { return W{0x3D}.u8(m.done).c1(); }
ServerBody body(const msg::GuildMarks& m) {
  W w{0x65};
  w.u8(m.marks.size());
  for (const auto& e : m.marks) {
    auto start = w.size();
    w.u32_le(e.guild).u8(e.role).to(start + 7).u16_be(e.player).to(start + 12);
  }
  return w.c2();
}
ServerBody body(const msg::GuildInfo& m) {
  return W{0x66, 0x00}.u32_le(m.guild).u8(0).fixed(m.name, msg::guild_name_width).to(23)
      .bytes(msg::pack_guild_mark(m.mark)).c1();
}
ServerBody body(const msg::GuildGone& m) { return W{0x5D}.u16_be(m.id).c1(); }
ServerBody body(const msg::GuildList& m) {
  W w{0x52, 0x01};
  // The count comes from m.count and not from the size of `members`, so whoever fills the record
  // keeps the two in step. The members start at position 21 with or without a guild name.
  w.u8(m.count).u16_le(0).u32_le(m.value).u8(0).fixed(m.guild_name.value_or(""), 9).to(21);
  // The flag takes the top bit and the value the lower seven: flag set with value 5 gives 0x85.
  for (const auto& e : m.members) w.name(e.name).u8(0).u8((e.flag ? 0x80 : 0) | (e.value & 0x7F)).u8(e.standing);
  return w.c2();
}
ServerBody body(const msg::GuildMasterAsks&) { return W{0x54}.c1(); }
ServerBody body(const msg::GuildCreateResult&) { return W{0x55}.c1(); }
ServerBody body(const msg::GuildF56&) { return W{0x56}.c1(); }
ServerBody body(const msg::GuildJoinAsked& m) { return W{0x50}.u16_be(m.id).c1(); }
ServerBody body(const msg::GuildJoinAnswer& m) { return W{0x51}.u8(m.code).c1(); }
ServerBody body(const msg::PartyAsked& m) { return W{0x40}.u16_be(m.id).c1(); }
ServerBody body(const msg::PartyAnswer& m) { return W{0x41}.u8(m.code).c1(); }
ServerBody body(const msg::FriendList& m) {
  W w{0xC0};
  w.u8(m.a).u8(m.b).u8(m.friends.size());
  for (const auto& e : m.friends) w.name(e.name).u8(e.server.value_or(0xFF));
  return w.c2();
}
ServerBody body(const msg::FriendAdded& m) {
  return W{0xC1}.u8(m.code).name(m.entry.name).u8(m.entry.server.value_or(0xFF)).c1();
}
ServerBody body(const msg::FriendAsked& m) { return W{0xC2}.name(m.name).c1(); }
ServerBody body(const msg::FriendRemoved& m) { return W{0xC3}.u8(m.removed).name(m.name).c1(); }
ServerBody body(const msg::FriendOnline& m) { return W{0xC4}.name(m.name).u8(m.server).c1(); }
ServerBody body(const msg::LetterSent& m) { return W{0xC5}.u8(m.result).u32_le(m.number).c1(); }
ServerBody body(const msg::LetterReceived& m) {
  const auto& l = m.letter;
  W w{0xC6, 0x00};
  w.u16_le(l.id).name(l.sender).name(l.second).to(25).fixed(l.third, 8).to(44);
  // A notice is written as 2 even when it has been read; only for other letters does the read mark
  // count.
  w.fixed(l.subject, msg::letter_subject_width).u8(m.notice ? 2 : l.read ? 1 : 0);
  return w.c1();
}
ServerBody body(const msg::LetterText& m) {
  // The length sent is that of the encoded text, not of the input string, so encoding comes first.
  // Text that cannot be encoded goes out empty, with length 0.
  auto text = msg::encode_gbk(m.text).value_or(Bytes{});
  return W{0xC7}.u16_le(m.id).u16_le(text.size()).to(25).bytes(text).c2();
}
ServerBody body(const msg::LetterDeleted& m) { return W{0xC8}.u8(m.deleted).u16_le(m.id).c1(); }
ServerBody body(const msg::TerrainChange& m) {
  W w{0x46};
  w.u8(m.tiles).u8(m.attribute).u8(m.clear).u8(m.rects.size());
  for (const auto& r : m.rects) {
    // In tile form a rect is only its first corner, two bytes; x2 and y2 are not sent.
    if (m.tiles) w.u8(r.x1).u8(r.y1);
    else w.u8(r.x1).u8(r.y1).u8(r.x2).u8(r.y2);
  }
  return w.c1();
}
ServerBody body(const msg::NotUnderstood& m) {
  // C3 and C4 bodies start with the counter byte, so the code moves to position 1.
  if (m.kind == FrameKind::C3 || m.kind == FrameKind::C4) return W{0x00, m.code}.as(m.kind);
  return W{m.code}.as(m.kind);
}

}  // namespace

zarn_client::WireItem gear_change_wire(const msg::GearChange& piece) {
  std::uint8_t code = 0;
  // The wire carries the index into level_codes, not the level itself. A level that is not in the
  // table leaves the code at 0, and with duplicates the last match wins.
  for (std::size_t i = 0; i < msg::level_codes.size(); ++i)
    if (msg::level_codes[i] == piece.level) code = b(i);
  // Slot 2 with code 3 gives 0x23 in the second byte; the group sits in the high half of the
  // sixth, so group 12 is written as 0xC0.
  return {piece.index, b((piece.slot << 4) | code), 0, b(piece.excellent ? 1 : 0), 0, b(piece.group << 4), 0};
}

Bytes seen_player_entry(const msg::SeenPlayer& p) {
  W w{};
  w.u16_be(p.id).u8(p.x).u8(p.y).u8(p.class_byte).bytes(p.code).to(24).u32_le(p.value).name(p.name);
  w.u8(p.target_x).u8(p.target_y).u8((p.bits << 4) | p.low).to(msg::seen_player_size);
  // The C1 kind is dropped with the ServerBody; PlayersInView puts the entry into a C2 body.
  return w.c1().body;
}

ServerBody encode_message(const msg::ServerMessage& message) {
  // Overload resolution at compile time picks the body(); a type added to the variant without an
  // overload does not build.
  return std::visit([](const auto& m) { return body(m); }, message);
}

Bytes message_frame(const ServerCodec& codec, const msg::ServerMessage& message) {
  auto encoded = encode_message(message);
  // Throws std::length_error when the body is too long for its kind, for instance a chat whose
  // body passes 253 bytes in C1.
  return codec.frame(encoded.kind, encoded.body);
}

std::string_view message_name(std::size_t index) {
  // The table is built at compile time by walking the variant's indexes, so its order follows the
  // variant by itself.
  static constexpr auto names = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<std::string_view, sizeof...(I)>{
        msg::MessageName<std::variant_alternative_t<I, msg::ServerMessage>>::value...};
  }(std::make_index_sequence<msg::server_message_count>{});
  return index < names.size() ? names[index] : std::string_view{};
}

}  // namespace support
