/*
 * Turns the body of one received frame into a typed ServerMessage. The decode functions at the end
 * pick C1, C2 or C3 by frame kind; that object keeps a view of the body, its size and its opcode,
 * and switches on the opcode. A body that fails a branch's length or value tests, or an opcode
 * with no branch, becomes NotUnderstood with the kind and opcode. Repeated entries go through
 * take_list, which cuts the announced count down to what the body holds. Fixed offsets count from
 * the start of the body, so the opcode itself is byte 0 in C1 and C2 bodies and byte 1 in C3 and
 * C4 bodies.
 */
#include <zarn_client/proto/msg/decode.hpp>

#include <algorithm>

#include <zarn_client/proto/msg/reader.hpp>
#include <zarn_client/proto/msg/text.hpp>

namespace zarn_client::proto::msg {

namespace {

using frame::FrameKind;

// Keeps the low 15 bits: 0x8012 becomes 0x0012. Several messages use the top bit as a separate
// flag, so code that needs the flag must read the raw value first.
std::uint16_t id15(std::uint16_t v) { return v & 0x7FFF; }

// Entries of `size` bytes from `from`: as many as `count` says and the body
// wholly holds.
template <class F>
auto take_list(ByteView body, std::size_t from, std::size_t count, std::size_t size, F entry) {
  using T = decltype(entry(Reader(body)));
  std::vector<T> out;
  // A start beyond the end gives 0 here, because the unsigned subtraction would otherwise wrap to
  // a huge number. The division drops a cut-off last entry: 20 bytes, start 2 and size 8 give 18 /
  // 8 = 2 entries even if the count says 5.
  std::size_t whole = from <= body.size() ? (body.size() - from) / size : 0;
  std::size_t n = std::min(count, whole);
  out.reserve(n);
  // Each entry gets a Reader over its own bytes alone, so seek positions inside the entry
  // functions count from the start of the entry, not of the body.
  for (std::size_t i = 0; i < n; ++i) out.push_back(entry(Reader(body.subspan(from + i * size, size))));
  return out;
}

// Takes 8 bytes, one for the slot and seven for the wire item. The length checks of callers that
// read a single entry are built on that sum, for example 1 + 8 = 9 in buy_result.
SlotItem slot_item(Reader r) {
  SlotItem s;
  s.slot = r.u8();
  s.item = ItemData::from_wire(r.wire_item());
  return s;
}

// The count is a single byte at `count_at` and the 8-byte entries start at `from`. The two
// positions are passed apart because the header before the list differs by message.
std::vector<SlotItem> slot_items(ByteView body, std::size_t count_at, std::size_t from) {
  return take_list(body, from, Reader(body, count_at).u8(), 8, slot_item);
}

// The text from `from` to the end of the body.
std::string tail_text(ByteView body, std::size_t from) { return Reader(body, from).text(body.size() - from); }

// Decodes C1 bodies. decode stores the opcode in code_ before it branches, because no() reports it
// from there, and the helpers below share the same view and size.
class C1 {
 public:
  explicit C1(ByteView body) : b_(body), n_(body.size()) {}

  ServerMessage decode() {
    // With no opcode to report, the code is given as 0, which is also what a too short 0x00
    // message reports.
    if (n_ == 0) return NotUnderstood{FrameKind::C1, 0};
    code_ = b_[0];
    switch (code_) {
      // Ten bytes of name sit at 1 to 10 and the text runs from 11 to the end, so 11 bytes is the
      // shortest body that passes, with no text left over.
      case 0x00: return n_ >= 11 ? ServerMessage(Chat{text(1, 10), tail_text(b_, 11)}) : no();
      case 0x02: return n_ >= 11 ? ServerMessage(Whisper{text(1, 10), tail_text(b_, 11)}) : no();
      case 0x0D: return notice();
      case 0x0E: return n_ >= 5 ? ServerMessage(PingEcho{at(1).u32_le()}) : no();
      case 0x14: return objects_gone();
      // Byte order belongs to the field, not to the frame: ids here are read big-endian, while
      // many amounts and counters are little-endian. 0xBA even uses both in one message, so check
      // each field when adding a case.
      case 0x17: return n_ >= 3 ? ServerMessage(Died{at(1).u16_be()}) : no();
      case 0x18: return action();
      case 0x1B: return n_ >= 4 ? ServerMessage(SkillEnded{u8(1), at(2).u16_be()}) : no();
      case 0x25: return appearance_changed();
      case 0x26: return numbers<Life, MaxLife>();
      case 0x27: return numbers<Mana, MaxMana>();
      case 0x28: return n_ >= 2 ? ServerMessage(ItemRemoved{u8(1)}) : no();
      case 0x29: return n_ >= 4 ? ServerMessage(DrinkBuff{u8(1), at(2).u16_le()}) : no();
      case 0x2A: return n_ >= 3 ? ServerMessage(ItemDurability{u8(1), u8(2)}) : no();
      case 0x32: return buy_result();
      case 0x33: return sell_result();
      case 0x34: return n_ >= 6 ? ServerMessage(RepairResult{at(2).u32_le()}) : no();
      case 0x37: return trade_answer();
      case 0x38: return n_ >= 2 ? ServerMessage(TradeItemRemoved{u8(1)}) : no();
      case 0x39:
        // The item's seven bytes fill 2 to 8, hence the minimum of 9.
        return n_ >= 9 ? ServerMessage(TradeItemAdded{u8(1), ItemData::from_wire(at(2).wire_item())})
                       : no();
      case 0x3A: return n_ >= 2 && u8(1) == 0x01 ? ServerMessage(TradeZenAccepted{}) : no();
      case 0x3B: return n_ >= 6 ? ServerMessage(TradeZen{at(2).u32_le()}) : no();
      case 0x3C: return n_ >= 2 ? ServerMessage(TradeConfirmed{u8(1) == 1}) : no();
      case 0x3D: return n_ >= 2 ? ServerMessage(TradeResult{u8(1) == 1}) : no();
      case 0x40: return n_ >= 3 ? ServerMessage(PartyAsked{at(1).u16_be()}) : no();
      // The raw byte travels beside the mapped value, so a code the mapping does not tell apart
      // can still be seen by the receiver.
      case 0x41: return n_ >= 2 ? ServerMessage(PartyAnswer{party_refusal_of(u8(1)), u8(1)}) : no();
      case 0x42: return party_list();
      case 0x43: return PartyLeft{};
      case 0x44: return party_life();
      case 0x46: return terrain_change();
      case 0x48: return n_ >= 4 ? ServerMessage(ObjectEffect{at(1).u16_be(), u8(3)}) : no();
      case 0x50: return n_ >= 3 ? ServerMessage(GuildJoinAsked{at(1).u16_be()}) : no();
      case 0x51: return n_ >= 2 ? ServerMessage(GuildJoinAnswer{guild_answer_of(u8(1)), u8(1)}) : no();
      // The opcode is the whole message for this and the next two cases, so bytes after it are
      // ignored and no length is tested.
      case 0x54: return GuildMasterAsks{};
      case 0x55: return GuildCreateResult{};
      case 0x56: return GuildF56{};
      case 0x5D: return n_ >= 3 ? ServerMessage(GuildGone{id15(at(1).u16_be())}) : no();
      case 0x66: return guild_info();
      case 0x81:
        // Byte 1 must be 1 for the two amounts to be read; the second one ends at byte 9, which is
        // why 10 bytes are required.
        if (n_ >= 2 && u8(1) == 0x01 && n_ >= 10) return WarehouseZen{at(2).u32_le(), at(6).u32_le()};
        return no();
      case 0x86: return mix_result();
      case 0x90: return n_ >= 2 ? ServerMessage(SquareEntry{u8(1)}) : no();
      case 0x91: return event_time();
      case 0x92: return countdown();
      case 0x93: return event_result();
      case 0x9A: return n_ >= 2 ? ServerMessage(CastleEntryRefused{u8(1)}) : no();
      case 0x9B: return event_state();
      case 0xA7: return raven_stance();
      case 0xA8:
        if (n_ >= 7 && u8(1) == 0x00) return RavenAttack{u8(2) == 1, at(3).u16_be(), at(5).u16_be()};
        return no();
      case 0xA9: return pet_info();
      case 0xAF: return n_ >= 3 && u8(1) == 0x01 ? ServerMessage(FortressEntryRefused{u8(2)}) : no();
      case 0xBA: return n_ >= 5 ? ServerMessage(ObjectEventBA{at(1).u16_be(), at(3).u16_le()}) : no();
      case 0xC1: return friend_added();
      case 0xC2: return n_ >= 11 ? ServerMessage(FriendAsked{text(1, 10)}) : no();
      case 0xC3: return n_ >= 12 ? ServerMessage(FriendRemoved{u8(1) == 1, text(2, 10)}) : no();
      case 0xC4: return n_ >= 12 ? ServerMessage(FriendOnline{text(1, 10), u8(11)}) : no();
      case 0xC5: return n_ >= 6 ? ServerMessage(LetterSent{u8(1), at(2).u32_le()}) : no();
      case 0xC6: return letter_received();
      case 0xC8: return n_ >= 4 ? ServerMessage(LetterDeleted{u8(1) == 1, at(2).u16_le()}) : no();
      case 0xD7: return walked();
      case 0xD9: return hit();
      case 0xF1: return login();
      case 0xF3: return hero();
      case 0xFB: return player_fb();
      default: return no();
    }
  }

 private:
  ServerMessage no() const { return NotUnderstood{FrameKind::C1, code_}; }
  Reader at(std::size_t pos) const { return Reader(b_, pos); }
  // Reads 0 past the end instead of failing, so a missing byte looks like a zero. Where that
  // difference matters, the caller has to test n_ first.
  std::uint8_t u8(std::size_t pos) const { return pos < n_ ? b_[pos] : 0; }
  std::string text(std::size_t pos, std::size_t width) const { return at(pos).text(width); }

  ServerMessage notice() {
    if (n_ < 11) return no();
    // Both bytes must match to get the bottom notice. Other pairs become a ServerNotice that keeps
    // byte 1 and drops bytes 2 to 10.
    if (u8(1) == 0x0A && u8(2) == 0x01)
      return BottomNotice{at(6).u16_le(), u8(8), u8(10), tail_text(b_, 11)};
    return ServerNotice{u8(1), tail_text(b_, 11)};
  }

  ServerMessage objects_gone() {
    if (n_ < 2) return no();
    return ObjectsGone{take_list(b_, 2, u8(1), 2, [](Reader r) { return r.u16_be(); })};
  }

  ServerMessage action() {
    if (n_ < 5) return no();
    // The mask keeps the direction in 0 to 7 before the cast, so 0x0B turns into 3.
    Action a{at(1).u16_be(), static_cast<Direction>(u8(3) & 7), u8(4), std::nullopt};
    // The target is optional and needs both of its bytes: a body of 5 or 6 bytes leaves it unset.
    if (n_ >= 7) a.target = at(5).u16_be();
    return a;
  }

  ServerMessage appearance_changed() {
    if (n_ < 10) return no();
    return AppearanceChanged{at(1).u16_be(), decode_gear_change(at(3).wire_item())};
  }

  // Life and mana share one layout, so the caller names the two result types. Byte 1 picks between
  // them, 0xFF for the current value and 0xFE for the greatest, and other values are not
  // understood.
  template <class Current, class Greatest>
  ServerMessage numbers() {
    if (n_ < 4) return no();
    if (u8(1) == 0xFF) return Current{at(2).u16_be()};
    if (u8(1) == 0xFE) return Greatest{at(2).u16_be()};
    return no();
  }

  ServerMessage buy_result() {
    if (n_ < 2) return no();
    // Tested before the longer length check, since the answer without an item may be just two
    // bytes. For other values the same byte is the item's slot.
    if (u8(1) == 0xFF) return BuyResult{};
    if (n_ < 9) return no();
    return BuyResult{slot_item(at(1))};
  }

  ServerMessage sell_result() {
    // An opcode on its own still gives a result: u8 reads 0 for the missing byte, so the code is 0
    // and the money stays unset.
    SellResult s{u8(1), std::nullopt};
    if (u8(1) == 1 && n_ >= 6) s.money = at(2).u32_le();
    return s;
  }

  ServerMessage trade_answer() {
    if (n_ < 2) return no();
    if (u8(1) == 0x01) {
      if (n_ < 14) return no();
      return TradeOpened{text(2, 10), at(12).u16_le()};
    }
    TradeDeclined d{u8(1), std::nullopt};
    // The name is kept only if its whole 10-byte field is present and the text is not empty, so a
    // set name has at least one character.
    if (n_ >= 12) {
      auto name = text(2, 10);
      if (!name.empty()) d.name = std::move(name);
    }
    return d;
  }

  ServerMessage party_list() {
    if (n_ < 3) return no();
    return PartyList{take_list(b_, 3, u8(2), 24, [](Reader r) {
      PartyMember m;
      m.name = r.text(10);
      r.skip(1);
      m.info = r.array<3>();
      r.seek(16);
      // These two values give the bar, in tenths rounded down: 45 of 60 is 450 / 60 = 7. Life
      // above the maximum is capped at 10, and a maximum of 0 skips the division and leaves the
      // bar at its initial value.
      m.life = r.u32_le();
      m.max_life = r.u32_le();
      // 64-bit so that a large life cannot overflow the product.
      if (m.max_life != 0)
        m.bar = static_cast<std::uint8_t>(
            std::min<std::uint64_t>(std::uint64_t{m.life} * 10 / m.max_life, 10));
      return m;
    })};
  }

  ServerMessage party_life() {
    if (n_ < 2) return no();
    return PartyLife{take_list(b_, 2, u8(1), 1, [](Reader r) {
      // One byte holds two values: 0x3C splits into 3 from the high half and 12 from the low half,
      // which is capped to 10.
      auto v = r.u8();
      return PartyLifeEntry{static_cast<std::uint8_t>(v >> 4),
                            std::min<std::uint8_t>(v & 15, 10)};
    })};
  }

  ServerMessage terrain_change() {
    if (n_ < 5) return no();
    TerrainChange t;
    auto form = u8(1);
    t.tiles = form != 0;
    t.attribute = u8(2);
    // The two forms read this byte differently: form 0 takes exactly 1 as clear, the other forms
    // take anything but 0. A value of 2 therefore clears tiles but not rectangles.
    t.clear = form == 0 ? u8(3) == 1 : u8(3) != 0;
    if (form == 0) {
      t.rects = take_list(b_, 5, u8(4), 4, [](Reader r) {
        TerrainRect rect;
        rect.x1 = r.u8();
        rect.y1 = r.u8();
        rect.x2 = r.u8();
        rect.y2 = r.u8();
        return rect;
      });
    } else {
      // A single tile is stored as a rectangle whose corners are equal, so whoever applies the
      // change can treat both forms alike.
      t.rects = take_list(b_, 5, u8(4), 2, [](Reader r) {
        auto x = r.u8();
        auto y = r.u8();
        return TerrainRect{x, y, x, y};
      });
    }
    return t;
  }

  ServerMessage guild_info() {
    // The mark is the last field read, 32 bytes from 23, which gives the minimum of 55.
    if (n_ < 55) return no();
    return GuildInfo{at(2).u32_le(), text(7, 8), unpack_guild_mark(at(23).array<32>())};
  }

  ServerMessage mix_result() {
    if (n_ < 2) return no();
    MixResult m{u8(1), std::nullopt};
    if (n_ >= 9) {
      auto wire = at(2).wire_item();
      // Seven bytes of 0xFF stand for no item, so they must be caught before from_wire turns them
      // into one.
      if (!std::all_of(wire.begin(), wire.end(), [](std::uint8_t v) { return v == 0xFF; }))
        m.item = ItemData::from_wire(wire);
    }
    return m;
  }

  ServerMessage event_time() {
    if (n_ < 3) return no();
    // The 16-bit value is split around byte 3, with its high byte at 2 and its low byte at 4: 0x01
    // and 0x2C give 300. A body under 5 bytes is reported as a plain EventTime instead.
    if (n_ >= 5 && u8(1) == 0x04)
      return FortressTime{static_cast<std::uint16_t>((u8(2) << 8) | u8(4)), u8(3)};
    return EventTime{u8(1), u8(2)};
  }

  ServerMessage countdown() {
    if (n_ < 2) return no();
    auto code = u8(1);
    // Codes 0 to 2 are cast straight to a phase; higher ones go through event_phase_of and keep
    // the raw code too.
    if (code <= 2) return SquareCountdown{static_cast<SquarePhase>(code)};
    return Countdown{event_phase_of(code), code};
  }

  ServerMessage event_result() {
    if (n_ < 3) return no();
    // 0xFF and 0xFE mark the castle and fortress results, so they are tested before the byte is
    // used as a count. In a body under 27 bytes they fall through to a square result without
    // scores.
    auto kind = u8(2);  // also the square run's count
    if (n_ >= 27 && kind == 0xFF)
      return CastleResult{u8(1) == 1, text(3, 10), at(15).u32_le(), at(19).u32_le(), at(23).u32_le()};
    if (n_ >= 27 && kind == 0xFE)
      return FortressResult{u8(1) == 1, at(15).u32_le(), at(19).u32_le(), at(23).u32_le()};
    SquareResult s;
    s.rank = u8(1);
    s.ranked = s.rank != 0;
    auto score = [](Reader r) {
      SquareScore e;
      e.name = r.text(10);
      r.seek(12);
      e.score = r.u64_le();
      e.value = r.u32_le();
      return e;
    };
    // The count includes the player's own entry, which comes first at 3 to 26. A count of 3 means
    // that entry plus two others from byte 27. Requiring at least 1 also keeps the unsigned kind -
    // 1u from wrapping.
    if (kind >= 1 && n_ >= 27) {
      s.own = score(Reader(b_.subspan(3, 24)));
      s.others = take_list(b_, 27, kind - 1u, 24, score);
    }
    return s;
  }

  ServerMessage event_state() {
    if (n_ < 2) return no();
    auto sub = u8(1);
    if (sub >= 5 && sub <= 10) {
      if (n_ < 8) return no();
      // Maps sub-codes 5 to 10 onto kinds in the table's order: 5 gives 3, 7 gives 5 and 8 gives
      // 0. The range test above keeps the index inside the table.
      static constexpr std::uint8_t kinds[] = {3, 4, 5, 0, 1, 2};
      return FortressState{kinds[sub - 5], {at(2).u16_le(), at(4).u16_le(), at(6).u16_le()}};
    }
    if (n_ < 11) return no();
    CastleState c;
    c.state_raw = sub;
    // Sub-codes 5 to 10 have already returned, so the cap affects 11 and up, which all become 5.
    // state_raw keeps the original.
    c.state = std::min<std::uint8_t>(sub, 5);
    c.values = {at(2).u16_le(), at(4).u16_le(), at(6).u16_le()};
    auto target = at(8).u16_le();
    // The no-target mark has to be tested on the raw value; after id15 it would be 0x7FFF and pass
    // for an ordinary id.
    if (target != 0xFFFF) c.target = id15(target);
    c.extra = u8(10);
    c.extra_flag = c.extra != 0 && c.extra != 0xFF;
    return c;
  }

  ServerMessage raven_stance() {
    if (n_ < 5 || u8(1) != 0x00 || u8(2) > 3) return no();
    RavenStance r{static_cast<RavenStance::Stance>(u8(2)), std::nullopt};
    // Bytes 3 and 4 must be present for every stance, but they are kept as a target only for this
    // one.
    if (r.stance == RavenStance::Stance::Target) r.target = at(3).u16_be();
    return r;
  }

  ServerMessage pet_info() {
    if (n_ < 5 || u8(1) > 1) return no();
    PetInfo p{u8(1), u8(2), u8(3), u8(4), std::nullopt};
    if (n_ >= 11) p.durability = u8(10);
    return p;
  }

  ServerMessage friend_added() {
    if (n_ < 13) return no();
    FriendAdded f;
    f.code = u8(1);
    f.answer = friend_answer_of(f.code);
    f.entry.name = text(2, 10);
    // 0xFF means no server, so the field stays unset; friend_list follows the same rule.
    if (u8(12) != 0xFF) f.entry.server = u8(12);
    return f;
  }

  ServerMessage letter_received() {
    if (n_ < 77) return no();
    LetterReceived l;
    l.letter.id = at(2).u16_le();
    l.letter.sender = text(4, 10);
    l.letter.second = text(14, 10);
    l.letter.third = text(25, 8);
    l.letter.subject = text(44, 32);
    // One byte feeds two flags: 1 sets read, 2 sets notice, and other values set neither.
    l.letter.read = u8(76) == 1;
    l.notice = u8(76) == 2;
    return l;
  }

  ServerMessage walked() {
    if (n_ < 5) return no();
    Walked w{at(1).u16_be(), u8(3), u8(4), std::nullopt};
    // The direction sits in the high half of the byte, and the mask drops its top bit: 0xB5 gives
    // 0x0B, then 3.
    if (n_ > 5) w.direction = static_cast<Direction>((u8(5) >> 4) & 7);
    return w;
  }

  ServerMessage hit() {
    if (n_ < 5) return no();
    // The Hit carries this value twice, capped at 6 and as read, so 9 arrives as 6 and 9. A
    // five-byte body has no kind byte and counts as 0.
    std::uint8_t kind = n_ > 5 ? u8(5) & 15 : 0;
    return Hit{id15(at(1).u16_be()), at(3).u16_be(), std::min<std::uint8_t>(kind, 6), kind};
  }

  ServerMessage login() {
    if (n_ < 2) return no();
    switch (u8(1)) {
      case 0x00: return n_ >= 5 ? ServerMessage(Greeting{at(3).u16_be()}) : no();
      case 0x01: return n_ >= 3 ? ServerMessage(LoginResult{u8(2)}) : no();
      default: return no();
    }
  }

  // Byte 1 is a second opcode here, so the fields start at byte 2. A failed check reports the main
  // opcode alone, without this one.
  ServerMessage hero() {
    if (n_ < 2) return no();
    switch (u8(1)) {
      case 0x00: return character_list();
      case 0x01: return create_result();
      case 0x02: return n_ >= 3 ? ServerMessage(DeleteCharacterResult{u8(2)}) : no();
      case 0x05:
        if (n_ < 10) return no();
        return LevelUp{at(2).u16_le(), at(4).u16_le(), at(6).u16_le(), at(8).u16_le()};
      case 0x06:
        // The range test makes the cast below yield 0 to 4; anything outside is refused rather
        // than turned into an unnamed Stat.
        if (n_ < 6 || u8(2) < 0x10 || u8(2) > 0x14) return no();
        return StatAdded{static_cast<Stat>(u8(2) - 0x10), at(4).u16_le()};
      case 0x08: return n_ >= 5 ? ServerMessage(HeroF308{at(2).u16_be(), u8(4)}) : no();
      case 0x11: return skills();
      case 0x14:
        if (n_ < 10) return no();
        return ItemChanged{slot_item(at(2))};
      case 0x20: return n_ >= 3 ? ServerMessage(HeroF320{u8(2)}) : no();
      case 0x30: return n_ >= 12 ? ServerMessage(SkillKeys{at(2).array<10>()}) : no();
      case 0x40: return n_ >= 4 ? ServerMessage(ServerCommand{at(2).u16_le()}) : no();
      default: return no();
    }
  }

  ServerMessage character_list() {
    if (n_ < 5) return no();
    // Each 34-byte entry ends with 18 appearance bytes at 16 to 33. The seeks step over bytes 11
    // and 14, which are not used.
    return CharacterList{take_list(b_, 5, u8(4), 34, [](Reader r) {
      CharacterEntry c;
      c.slot = r.u8();
      c.name = r.text(10);
      r.seek(12);
      c.level = r.u16_le();
      r.seek(15);
      c.class_byte = r.u8();
      c.appearance = r.array<18>();
      return c;
    })};
  }

  ServerMessage create_result() {
    if (n_ < 3) return no();
    CreateCharacterResult c;
    c.result = u8(2);
    // The fields come in another order than in character_list, with the slot after the name, and
    // no appearance is read, so that member keeps its initial value.
    if (c.result == 1 && n_ >= 17) {
      CharacterEntry e;
      e.name = text(3, 10);
      e.slot = u8(13);
      e.level = at(14).u16_le();
      e.class_byte = u8(16);
      c.created = std::move(e);
    } else if (n_ >= 6 && u8(3) == 1) {
      c.refusal = CreateRefusal{CreateRefusal::Kind::ClassLocked, at(4).u16_le()};
    } else if (n_ >= 4 && u8(3) == 2) {
      c.refusal = CreateRefusal{CreateRefusal::Kind::ClassClosed, 0};
    }
    return c;
  }

  ServerMessage skills() {
    if (n_ < 4) return no();
    // Byte 2 is either a marker or the list's count, so the markers are tested first. With a
    // marker in a body of 4 or 5 bytes the result is an empty list, as no three-byte entry fits
    // after byte 4.
    if (n_ >= 6 && u8(2) == 0xFE) return SkillAdded{u8(5)};
    if (n_ >= 6 && u8(2) == 0xFF) return SkillRemoved{u8(5)};
    return SkillList{take_list(b_, 4, u8(2), 3, [](Reader r) { return r.skip(1).u8(); })};
  }

  ServerMessage player_fb() {
    if (n_ < 2) return no();
    if (u8(1) == 0x01) {
      if (n_ < 16) return no();
      return PlayerFB01{at(2).u16_be(), text(6, 10)};
    }
    if (u8(1) == 0x02) {
      if (n_ < 7) return no();
      PlayerFB02 p{at(2).u16_be(), at(4).u16_be(), u8(6), std::nullopt};
      // A 24-bit big-endian number built from one byte and a 16-bit read: 01 02 03 gives 66051.
      if (n_ >= 10) p.value = (std::uint32_t{u8(7)} << 16) | at(8).u16_be();
      return p;
    }
    return no();
  }

  ByteView b_;
  std::size_t n_;
  std::uint8_t code_ = 0;
};

// Works like C1 for C2 bodies, which are mainly lists: a branch checks that the header is present
// and leaves the count to take_list.
class C2 {
 public:
  explicit C2(ByteView body) : b_(body), n_(body.size()) {}

  ServerMessage decode() {
    if (n_ == 0) return NotUnderstood{FrameKind::C2, 0};
    code_ = b_[0];
    switch (code_) {
      case 0x12: return players();
      case 0x13: return monsters();
      case 0x1F: return summons();
      case 0x20: return ground_items();
      case 0x21:
        if (n_ < 2) return no();
        return GroundItemsGone{take_list(b_, 2, u8(1), 2, [](Reader r) { return id15(r.u16_be()); })};
      case 0x31: return npc_items();
      case 0x52: return guild_list();
      case 0x65: return guild_marks();
      case 0xC0: return friend_list();
      case 0xC7: return letter_text();
      case 0xFA: return build();
      default: return no();
    }
  }

 private:
  ServerMessage no() const { return NotUnderstood{FrameKind::C2, code_}; }
  Reader at(std::size_t pos) const { return Reader(b_, pos); }
  std::uint8_t u8(std::size_t pos) const { return pos < n_ ? b_[pos] : 0; }

  ServerMessage players() {
    if (n_ < 2) return no();
    // rest() hands over exactly seen_player_size bytes, since the Reader covers a single entry.
    return PlayersInView{take_list(b_, 2, u8(1), seen_player_size,
                                   [](Reader r) { return decode_seen_player(r.rest()); })};
  }

  ServerMessage monsters() {
    if (n_ < 2) return no();
    return MonstersInView{take_list(b_, 2, u8(1), 16, [](Reader r) {
      SeenMonster m;
      m.id = id15(r.u16_be());
      m.monster_class = r.u16_be();
      r.seek(10);
      m.x = r.u8();
      m.y = r.u8();
      return m;
    })};
  }

  ServerMessage summons() {
    if (n_ < 2) return no();
    return SummonsInView{take_list(b_, 2, u8(1), 24, [](Reader r) {
      SeenSummon s;
      // The raw value is kept because id15 removes the top bit, which tells whether the summon is
      // new: 0x8012 is id 0x12 and new.
      auto raw = r.u16_be();
      s.id = id15(raw);
      s.is_new = (raw & 0x8000) != 0;
      s.monster_class = r.u16_be();
      r.seek(10);
      s.x = r.u8();
      s.y = r.u8();
      r.seek(13);
      s.owner = r.text(10);
      return s;
    })};
  }

  ServerMessage ground_items() {
    if (n_ < 2) return no();
    return GroundItemsInView{take_list(b_, 2, u8(1), 11, [](Reader r) {
      GroundEntry g;
      auto raw = r.u16_be();
      g.id = id15(raw);
      g.is_new = (raw & 0x8000) != 0;
      g.x = r.u8();
      g.y = r.u8();
      auto w = r.wire_item();
      g.item = ItemData::from_wire(w);
      // Money shares the item layout and is recognised by these two values. The amount skips byte
      // 3: 01, 86 and A0 in bytes 1, 2 and 4 (hex) make 100000. The item field is filled in either
      // case.
      if ((w[5] >> 4) == 14 && w[0] == 15)
        g.money = (std::uint32_t{w[1]} << 16) | (std::uint32_t{w[2]} << 8) | w[4];
      return g;
    })};
  }

  ServerMessage npc_items() {
    if (n_ < 3) return no();
    // The three results share one item layout, so the list is read before byte 1 chooses the type.
    auto items = slot_items(b_, 2, 3);
    switch (u8(1)) {
      case 0x03: return MixFailedBox{std::move(items)};
      case 0x05: return ReviveFailedBox{std::move(items)};
      default: return NpcItems{u8(1), std::move(items)};
    }
  }

  ServerMessage guild_list() {
    if (n_ < 21) return no();
    GuildList g;
    // This is the announced count; members can hold fewer if the body ends early.
    g.count = u8(2);
    auto value = static_cast<std::int32_t>(at(5).u32_le());
    // Read as signed, so 0xFFFFFFFF is -1 and becomes 0, as does everything from 0x80000000 up.
    g.value = value < 1 ? 0 : static_cast<std::uint32_t>(value);
    auto name = at(10).text(9);
    if (!name.empty()) g.guild_name = std::move(name);
    g.members = take_list(b_, 21, g.count, 13, [](Reader r) {
      GuildMember m;
      m.name = r.text(10);
      r.skip(1);
      auto v = r.u8();
      // The top bit is a flag and the other seven are the value: 0x83 gives true and 3.
      m.flag = (v & 0x80) != 0;
      m.value = v & 0x7F;
      m.standing = r.u8();
      m.standing_flag = m.standing == 0x80;
      return m;
    });
    return g;
  }

  ServerMessage guild_marks() {
    if (n_ < 2) return no();
    return GuildMarks{take_list(b_, 2, u8(1), 12, [](Reader r) {
      GuildMarkEntry e;
      e.guild = r.u32_le();
      e.role = r.u8();
      e.master = e.role == 0x80;
      r.seek(7);
      e.player = id15(r.u16_be());
      return e;
    })};
  }

  ServerMessage friend_list() {
    if (n_ < 4) return no();
    FriendList f;
    f.a = u8(1);
    f.b = u8(2);
    f.friends = take_list(b_, 4, u8(3), 11, [](Reader r) {
      FriendEntry e;
      e.name = r.text(10);
      auto server = r.u8();
      if (server != 0xFF) e.server = server;
      return e;
    });
    return f;
  }

  ServerMessage letter_text() {
    if (n_ < 25) return no();
    auto announced = at(3).u16_le();
    // The announced length is limited to the bytes left: 100 announced in a 65-byte body reads 40.
    // The check for 25 bytes keeps the subtraction from wrapping.
    return LetterText{at(1).u16_le(), at(25).text(std::min<std::size_t>(announced, n_ - 25))};
  }

  ServerMessage build() {
    if (n_ < 2) return no();
    if (u8(1) == 0x01) return build_answer();
    if (u8(1) == 0x02) {
      if (n_ < 11) return no();
      // The remaining bytes are copied into the message's own Bytes, so the part carries its data
      // with it.
      auto data = at(11).rest();
      return BuildPart{u8(2), at(3).u32_le(), at(7).u32_be(), Bytes(data.begin(), data.end())};
    }
    return no();
  }

  ServerMessage build_answer() {
    if (n_ < 9 || u8(2) >= 4) return no();
    BuildAnswer a;
    a.kind = u8(2);
    a.version = {at(3).u16_be(), at(5).u16_be(), at(7).u16_be()};
    if (a.kind == 1) {
      // The details take 142 bytes from byte 9, hence 151. The Reader moves on with each read, so
      // the lines below must stay in wire order, and a changed field size changes this minimum.
      if (n_ < 151) return no();
      Reader r = at(9);
      BuildDetails d;
      d.word_le = r.u32_le();
      d.word_be = r.u32_be();
      d.block_a = r.array<32>();
      d.length_be = r.u32_be();
      d.block_b = r.array<32>();
      d.short_be = r.u16_be();
      d.second_le = r.u32_le();
      d.block_c = r.array<32>();
      d.tail = r.array<28>();
      a.details = d;
    }
    return a;
  }

  ByteView b_;
  std::size_t n_;
  std::uint8_t code_ = 0;
};

// C3 and C4 bodies: [0] is the counter, [1] the opcode.
class C3 {
 public:
  // The kind is stored because both kinds share this class and no() must report the right one.
  C3(FrameKind kind, ByteView body) : kind_(kind), b_(body), n_(body.size()) {}

  ServerMessage decode() {
    if (n_ < 2) return NotUnderstood{kind_, 0};
    code_ = b_[1];
    // Under C4 just the inventory is accepted. The same opcode under C3 goes to hero(), so this
    // test has to come before the switch.
    if (kind_ == FrameKind::C4) {
      if (code_ == 0xF3 && n_ >= 4 && u8(2) == 0x10) return Inventory{slot_items(b_, 3, 4)};
      return no();
    }
    switch (code_) {
      case 0x16: return n_ >= 6 ? ServerMessage(Experience{at(2).u16_be(), at(4).u16_be()}) : no();
      case 0x19: return skill_used();
      case 0x1C:
        if (n_ < 6) return no();
        return Teleported{u8(2) != 0, Pos{u8(3), u8(4), u8(5)}};
      case 0x1E:
        if (n_ < 8) return no();
        return AreaCastForUs{u8(2), at(3).u16_be(), u8(5), u8(6), u8(7)};
      case 0x22: return pick_up();
      case 0x24: return n_ >= 4 ? ServerMessage(ItemMoveResult{u8(2), u8(3)}) : no();
      case 0x30: return npc_window();
      case 0x36: return n_ >= 12 ? ServerMessage(TradeRequested{at(2).text(10)}) : no();
      case 0xF1:
        return n_ >= 4 && u8(2) == 0x02 && u8(3) == 0x01 ? ServerMessage(BackToCharacterList{}) : no();
      case 0xF3: return hero();
      default: return no();
    }
  }

 private:
  ServerMessage no() const { return NotUnderstood{kind_, code_}; }
  Reader at(std::size_t pos) const { return Reader(b_, pos); }
  std::uint8_t u8(std::size_t pos) const { return pos < n_ ? b_[pos] : 0; }

  ServerMessage skill_used() {
    if (n_ < 7) return no();
    auto raw = at(5).u16_be();
    return SkillUsed{u8(2), at(3).u16_be(), id15(raw), (raw & 0x8000) != 0};
  }

  ServerMessage pick_up() {
    if (n_ < 3) return no();
    PickUpResult p;
    // Byte 2 is a slot unless it is 0xFF or 0xFE. That is why the item case reads its entry from
    // this same byte, needing 2 + 8 = 10 bytes.
    switch (u8(2)) {
      case 0xFF: p.kind = PickUpResult::Kind::Failed; return p;
      case 0xFE:
        if (n_ < 7) return no();
        p.kind = PickUpResult::Kind::Money;
        p.money = at(3).u32_be();
        return p;
      default:
        if (n_ < 10) return no();
        p.kind = PickUpResult::Kind::Item;
        p.item = slot_item(at(2));
        return p;
    }
  }

  ServerMessage npc_window() {
    if (n_ < 3) return no();
    auto kind = u8(2);
    if (kind >= 0x11 && kind <= 0x13) {
      EnhanceWindow e;
      e.kind = static_cast<EnhanceKind>(kind - 0x11);
      // The body may hold fewer than six bytes here, so just those present are copied and the rest
      // of the array keeps its initial content. The array must have room for six.
      auto run = at(3).bytes_up_to(6);
      std::copy(run.begin(), run.end(), e.bytes.begin());
      return e;
    }
    return NpcWindow{kind};
  }

  ServerMessage hero() {
    if (n_ < 3) return no();
    if (u8(2) == 0x03) {
      if (n_ < 7) return no();
      // The first Pos value comes last on the wire, at byte 5, unlike in Teleported, where the
      // three follow in order. Respawned below uses this same arrangement.
      WorldEntered w{Pos{u8(5), u8(3), u8(4)}, static_cast<Direction>(u8(6) & 7), std::nullopt};
      if (n_ >= 47) {
        WorldEntryDetails d;
        d.word_a = at(7).u32_le();
        d.block = at(15).array<16>();
        d.short_a = at(31).u16_le();
        d.word_b = at(43).u32_le();
        // This field lies beyond the 47 bytes the other details need, so a shorter body gives 0,
        // which cannot be told from a real 0.
        d.short_b = n_ >= 55 ? at(53).u16_le() : 0;
        w.details = d;
      }
      return w;
    }
    if (u8(2) == 0x04) {
      if (n_ < 6) return no();
      Respawned r{Pos{u8(5), u8(3), u8(4)}, std::nullopt};
      // The last number ends at byte 22, hence 23; a shorter body still gives the position,
      // without numbers.
      if (n_ >= 23)
        r.numbers = RespawnNumbers{at(7).u16_le(), at(9).u16_le(), at(15).u32_le(), at(19).u32_le()};
      return r;
    }
    return no();
  }

  FrameKind kind_;
  ByteView b_;
  std::size_t n_;
  std::uint8_t code_ = 0;
};

}  // namespace

ServerMessage decode(FrameKind kind, ByteView body) {
  switch (kind) {
    case FrameKind::C1: return C1(body).decode();
    case FrameKind::C2: return C2(body).decode();
    case FrameKind::C3:
    case FrameKind::C4: return C3(kind, body).decode();
  }
  // Reached when the value matches none of the four kinds, which an enum variable can still hold,
  // so there is a result in that case too.
  return NotUnderstood{kind, 0};
}

ServerMessage decode(const frame::Frame& frame) { return decode(frame.kind, frame.body); }

}  // namespace zarn_client::proto::msg
