/*
 * Plays the server's side of a small scripted world. The server's callbacks hand each client frame
 * to frame(), which picks a handler by frame kind, opcode and the connection's phase; the handler
 * updates state, logs a line and usually sends an answer. Characters, walkers and the shop's stock
 * are shared by all connections, while bag, party, trade and guild belong to one. The world moves
 * in rounds, driven by a timer, by the game time a client sends in a sync, or by each walk when
 * the tick is zero. Rounds also finish trades the hero has accepted.
 */
#include "demo_game.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <zarn_client/values/printable.hpp>
#include <zarn_client/proto/msg/reader.hpp>
#include <zarn_client/proto/msg/text.hpp>
#include <zarn_client/data/rules.hpp>

#include <support/server_messages.hpp>

#include <kit/demo/monster_pen.hpp>

#include "bodies.hpp"

namespace demo {
namespace {

namespace msg = zarn_client::proto::msg;

using zarn_client::Bytes;
using zarn_client::ByteView;
using zarn_client::CharacterClass;
using zarn_client::proto::msg::Reader;
using support::ClientFrame;
using support::FrameKind;

// create() refuses a new character once this many exist. The characters are shared by all
// connections, so the limit is too.
constexpr std::size_t character_slots = 5;
// The bag runs from slot 12 up to but not including 76, which makes 64 slots. The slots below hold
// what is worn; enter() fills 0 to 6.
constexpr std::uint8_t first_bag_slot = 12;
constexpr std::uint8_t bag_slots_end = 76;
// What attack() answers for every monster hit. No life is counted down, so a monster can be hit
// without end.
constexpr std::uint16_t damage = 12;
// Item-move places besides the bag (0) and the mixing boxes.
constexpr std::uint8_t trade_place = 1, warehouse_place = 2;
// Handed out afresh at each world entry, whatever was bought or traded before.
constexpr std::uint32_t start_zen = 50000;
// What the trading partner offers.
constexpr std::uint32_t partner_zen = 1500;
constexpr std::uint16_t partner_level = 40;

std::string class_name(CharacterClass c) { return zarn_client::debug_form(c); }

std::string place_text(const Place& p) { return fmt::format("({},{})", p.x, p.y); }

// Tiles travel as single bytes. Clamping keeps an offset near the map's edge from wrapping round:
// -3 becomes 0 instead of 253.
std::uint8_t clamp_tile(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// A login field: ten bytes XORed with the account key, cut at the first zero.
std::string unkeyed(ByteView body, std::size_t at, const std::array<std::uint8_t, 3>& key) {
  // The key's three bytes repeat from the start of each field, so every field has to be decoded on
  // its own from its first byte. A body that ends early gives a shorter text.
  std::string out;
  for (std::size_t j = 0; j < 10 && at + j < body.size(); ++j) {
    const auto c = static_cast<char>(body[at + j] ^ key[j % 3]);
    if (c == 0) break;
    out += c;
  }
  return out;
}

std::string kind_text(FrameKind k) {
  switch (k) {
    case FrameKind::C1: return "C1";
    case FrameKind::C2: return "C2";
    case FrameKind::C3: return "C3";
    case FrameKind::C4: return "C4";
  }
  return "C?";
}

// The body after the opcode, wherever the frame kind puts it.
ByteView after_opcode(const ClientFrame& f) {
  // C1 and C2 bodies start with the opcode, while C3 and C4 bodies have a counter byte before it.
  // The min keeps a body shorter than that from being cut out of range; the result is then empty.
  const std::size_t at = f.kind == FrameKind::C1 || f.kind == FrameKind::C2 ? 1 : 2;
  return ByteView(f.body).subspan(std::min(at, f.body.size()));
}

// The gear the account's first character and the scripted players wear.
Outfit swordsman_outfit() {
  return {.right_hand = Worn{0, 0, 5}, .left_hand = Worn{6, 0, 3}, .helm = Worn{7, 0, 3},
          .armour = Worn{8, 0, 3}, .pants = Worn{9, 0, 3}, .gloves = Worn{10, 0, 3}, .boots = Worn{11, 0, 3}};
}

}  // namespace

// Upper and lower case count the same for the ASCII letters, so "DK" and "dk" both match; other
// text gives an empty result.
std::optional<CharacterClass> parse_class(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  static constexpr std::pair<std::string_view, CharacterClass> names[] = {
      {"dw", CharacterClass::Dw}, {"dk", CharacterClass::Dk}, {"elf", CharacterClass::Elf},
      {"mg", CharacterClass::Mg}, {"dl", CharacterClass::Dl}};
  for (const auto& [name, cls] : names) {
    if (lower == name) return cls;
  }
  return std::nullopt;
}

// The first list is the known skills, the second the ten skill keys. Each nonzero key names a
// skill from the first list, and 0 leaves a key unset. Classes without an entry get empty lists,
// and enter() then sends neither message.
StartingSkills starting_skills(CharacterClass c) {
  switch (c) {
    case CharacterClass::Dk: return {{19, 20, 21, 22, 23, 41, 48}, {0, 22, 41, 48, 0, 19, 0, 0, 0, 0}};
    case CharacterClass::Dw: return {{16}, {0, 16, 0, 0, 0, 0, 0, 0, 0, 0}};
    case CharacterClass::Elf: return {{26, 27, 28, 30}, {0, 26, 27, 28, 30, 0, 0, 0, 0, 0}};
    default: return {};
  }
}

DemoGame::DemoGame(support::GameServer& server, asio::io_context& io, GameOptions options, LinePrinter print)
    : server_(server), options_(std::move(options)), print_(std::move(print)), timer_(io),
      lockstep_(options_.lockstep) {
  // The first character wears the swordsman's outfit whatever class the options give it.
  characters_.push_back({options_.character, options_.character_class, options_.level, swordsman_outfit()});
  // Two players walking squares and two monsters pacing, all within a few
  // tiles of the hero's start so the first picture has them in it.
  const std::vector<std::pair<int, int>> square{{2, -3}, {3, -3}, {4, -3}, {4, -2}, {4, -1}, {3, -1}, {2, -1}, {2, -2}};
  // The step wraps from the last entry to the first, so the path has to close on itself. That is
  // why (-4, -2) is listed twice: once for the way out, once for the way back.
  const std::vector<std::pair<int, int>> back_and_forth{{-3, -2}, {-4, -2}, {-5, -2}, {-4, -2}};
  // Must stay the first mover: chat() answers every spoken line in the name of movers_.front().
  movers_.push_back({0x2001, true, "Ash", CharacterClass::Elf,
                     Outfit{.helm = Worn{7, 10, 0}, .armour = Worn{8, 10, 0}, .pants = Worn{9, 10, 0}}, square, 0});
  movers_.push_back({0x2002, true, "Birch", CharacterClass::Dw, Outfit{.armour = Worn{8, 0, 0}}, back_and_forth, 0});
  movers_.push_back({0x3001, false, "", {}, {}, {{4, 3}, {5, 3}, {5, 4}, {4, 4}}, 0});
  // Starts one entry into its round, unlike the others, until a first sync sets the steps back to
  // 0.
  movers_.push_back({0x3002, false, "", {}, {}, {{-4, 4}, {-4, 5}, {-3, 5}, {-3, 4}}, 1});
  // The pen: six in a row, three tiles apart, five rows three tiles apart
  // going south from ten tiles south of the start; the archer stands north
  // of it.
  std::uint16_t pen_id = first_pen_id;
  std::size_t k = 0;
  for (const auto& v : zarn_3d::test::demo::visual_monsters) {
    // Counts along a row first, then down: the eighth monster, k = 7, is in column 1 of row 1 and
    // gets dx = -5, dy = -13.
    const int dx = -8 + 3 * static_cast<int>(k % 6), dy = -10 - 3 * static_cast<int>(k / 6);
    // A round of a single tile makes a mover stand still, since step_movers() passes over it. The
    // id also goes into `pen_`, from which pen_round() draws its targets.
    movers_.push_back({pen_id, false, "", {}, {}, {{dx, dy}}, 0, v.monster_class});
    pen_.push_back(pen_id);
    ++pen_id;
    ++k;
  }
  // pen_round() looks the archer up by id without checking the result, so this entry must be
  // present whenever the pen has monsters.
  movers_.push_back({archer_id, true, "Archer7", CharacterClass::Elf,
                     Outfit{.right_hand = Worn{4, 7, 0}, .left_hand = Worn{4, 0, 0}, .helm = Worn{7, 10, 0},
                            .armour = Worn{8, 10, 0}, .pants = Worn{9, 10, 0}},
                     {{0, -8}}, 0});
  // The numbers are shop slots, the key a purchase names. buy() copies an item and leaves the
  // stock as it is, so each can be bought repeatedly.
  shop_ = {{0, body::item(0, 0)}, {2, body::item(6, 0)}, {4, body::item(7, 0)}};

  // The callbacks hold a pointer to this object, so it has to stay at the same address for as long
  // as the server can call them.
  server_.on_accept([this](std::size_t n) { accepted(n); });
  server_.on_frame([this](std::size_t n, const ClientFrame& f) { frame(n, f); });
  server_.on_closed([this](std::size_t n) { closed(n); });
  server_.on_bad_frame([this](std::size_t n, const std::string& why) {
    line(n, fmt::format("unreadable frame ({}); closing", why));
  });
  schedule_round();
}

DemoGame::~DemoGame() { stop(); }

void DemoGame::stop() {
  // A second call does nothing, which lets the destructor run after an explicit stop(). The flag
  // is set before the timer is cancelled, so a handler that is already queued sees it and does not
  // start another round.
  if (stopped_) return;
  stopped_ = true;
  timer_.cancel();
  server_.stop_listening();
  for (std::size_t n = 0; n < conns_.size(); ++n) {
    if (conns_[n].phase != Phase::Gone) server_.close(n);
  }
}

// Grows the list on demand, so a connection number needs no setup. Growing can move the entries:
// do not hold a reference across a call with a new, higher number.
DemoGame::Connection& DemoGame::conn(std::size_t n) {
  if (conns_.size() <= n) conns_.resize(n + 1);
  return conns_[n];
}

// Names and chat come from the client: escaped, so no text can end a line of
// the log or forge the next one.
void DemoGame::line(std::size_t n, std::string_view text) {
  // Connections count from 0, the log from 1: connection 0 appears as "client 1".
  print_(fmt::format("client {}: {}", n + 1, zarn_client::client::session::printable(text)));
}

void DemoGame::send_c1(std::size_t n, const Bytes& b) { server_.send(n, server_.codec().c1(b)); }
void DemoGame::send_c2(std::size_t n, const Bytes& b) { server_.send(n, server_.codec().c2(b)); }
void DemoGame::send_c3(std::size_t n, const Bytes& b) { server_.send(n, server_.codec().c3(b)); }
void DemoGame::send_c4(std::size_t n, const Bytes& b) { server_.send(n, server_.codec().c4(b)); }
void DemoGame::send_message(std::size_t n, const msg::ServerMessage& m) {
  server_.send(n, support::message_frame(server_.codec(), m));
}

void DemoGame::accepted(std::size_t n) {
  auto& c = conn(n);
  // Each connection gets its own hero id, counted up from first_hero_id. The greeting tells the
  // client this id, and the walk answers use it.
  c.hero_id = static_cast<std::uint16_t>(first_hero_id + n);
  line(n, "connected");
  send_c1(n, body::greeting(c.hero_id));
}

void DemoGame::closed(std::size_t n) {
  // The entry stays in the list, so the other connections keep their numbers. Rounds pass over it
  // because it is no longer in the world.
  conn(n).phase = Phase::Gone;
  line(n, "closed");
}

// The order of the tests carries the phase rules. Sync and login are looked at in any phase,
// nothing else passes before the login, the character list frames, the ping and leaving need only
// a login, and the rest needs the hero in the world. A new opcode has to go into the block that
// fits it.
void DemoGame::frame(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  const auto op = f.opcode();
  // The i-th byte after the opcode, or 0 where the body ends sooner, so the tests below can look
  // at short frames.
  const auto sub = [&](std::size_t i) -> std::uint8_t {
    const auto rest = after_opcode(f);
    return i < rest.size() ? rest[i] : 0;
  };
  const bool c1 = f.kind == FrameKind::C1, c3 = f.kind == FrameKind::C3;
  if (c1 && op == sync_opcode) return sync(n, f);
  if (c3 && op == 0xF1 && sub(0) == 0x01) return login(n, f);
  if (c.phase == Phase::Greeted) return line(n, fmt::format("{} {:02X} before the login; ignored", kind_text(f.kind), op));

  if (c1 && op == 0xF3 && sub(0) == 0x00) return character_list(n);
  if (c1 && op == 0xF3 && sub(0) == 0x01) return create(n, f);
  if (c1 && op == 0xF3 && sub(0) == 0x02) return remove(n, f);
  if (c1 && op == 0xF3 && sub(0) == 0x03) return enter(n, f);
  if (c3 && op == 0x0E) {
    // The number sits behind the counter byte, the opcode and one more byte. It goes back
    // unchanged.
    const auto tick = Reader(f.body, 3).u32_le();
    line(n, fmt::format("ping {}", tick));
    return send_c1(n, body::ping_echo(tick));
  }
  if (c3 && op == 0xF1 && sub(0) == 0x02) return leave(n, f);
  // The handlers below count on the hero, place and bag that enter() sets up.
  if (c.phase != Phase::InWorld) {
    return line(n, fmt::format("{} {:02X} outside the world; ignored", kind_text(f.kind), op));
  }
  if (c1 && op == 0xD7) return walk(n, f);
  if (c1 && op == 0x18) return pose(n, f);
  if (c1 && op == 0x00) return chat(n, f, false);
  if (c1 && op == 0x02) return chat(n, f, true);
  if (c3 && op == 0x30) return talk(n, f);
  if (c3 && op == 0x32) return buy(n, f);
  if (c3 && op == 0x24) return move(n, f);
  if (c1 && op == 0x86) return mix(n, f);
  if (c1 && op == 0x31) {
    c.shop_open = false;
    return line(n, "close the shop");
  }
  if (c1 && op == 0x82) {
    c.warehouse_open = false;
    return line(n, "close the warehouse");
  }
  if (c1 && op == 0x87) return close_box(n);
  if (c1 && op == 0x54) return begin_guild(n, f);
  if (c1 && op == 0x55) return make_guild(n, f);
  if (c1 && op == 0x66) return guild_info(n, f);
  if (c1 && op == 0x52) return guild_list(n);
  if (c3 && op == 0x36) return ask_to_trade(n, f);
  if (c1 && op == 0x3A) return trade_zen(n, f);
  if (c3 && op == 0x3C) return trade_confirm(n, f);
  if (c3 && op == 0x3D) {
    line(n, "cancel the trade");
    return end_trade(n, false);
  }
  if (c1 && op == 0xD9) return attack(n, f);
  if (c3 && op == 0x40) return ask_into_party(n, f);
  if (c1 && op == 0x42) {
    line(n, fmt::format("party list of {}", c.party.size()));
    return send_party(n);
  }
  if (c1 && op == 0x43) {
    line(n, fmt::format("leave the party ({})", sub(0)));
    // With the list empty, send_party() sends a member count of 0, which is how the client learns
    // that the party is gone.
    c.party.clear();
    return send_party(n);
  }
  // An unknown frame is logged but not answered, and the connection stays open.
  line(n, fmt::format("{} {:02X}: not scripted", kind_text(f.kind), op));
}

// A client in lockstep: the world's rounds follow its game time from now on,
// and once they have caught up with it, every frame before the sync has been
// answered.
void DemoGame::sync(std::size_t n, const ClientFrame& f) {
  // A sync too short to hold a time counts as time 0.
  const auto game_ms = f.body.size() >= 5 ? Reader(f.body, 1).u32_le() : 0;
  auto& c = conn(n);
  // Only a connection's first sync does the switch. It acts on the whole game: the timer stops for
  // every client and all walkers return to their first tile.
  if (!c.synced) {
    c.synced = true;
    // Set before the cancel: a timer handler already on its way then finds the flag and ends
    // without a round.
    lockstep_ = true;
    timer_.cancel();
    // The first round is due one tick after the time of this sync. With a tick of 500 and a first
    // sync at 1000, the next round is at 1500.
    next_round_ms_ = game_ms + static_cast<std::uint64_t>(options_.tick.count());
    // Each run in lockstep sees the world's rounds from their start, however
    // many rounds the runs before it saw: a scripted run can count on where
    // a walking player is at a time of its own.
    for (auto& m : movers_) m.step = 0;
    pen_rounds_ = 0;
    line(n, fmt::format("lockstep from {} ms: the world's rounds follow the client's game time", game_ms));
  }
  // A tick of 0 would never move next_round_ms_ on, and the loop below would not end.
  if (options_.tick.count() > 0) {
    // Catches up on every round that has fallen due. With the next round at 1500 and a tick of
    // 500, a sync at 2600 plays the rounds of 1500, 2000 and 2500 and leaves 3000 as the next.
    while (next_round_ms_ <= game_ms) {
      step_movers();
      next_round_ms_ += static_cast<std::uint64_t>(options_.tick.count());
    }
  }
  // Sent after the rounds, so their frames go out ahead of the answer the client waits for.
  send_c1(n, Bytes{sync_opcode});
}

void DemoGame::login(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  const auto& key = server_.codec().keys().account_key;
  // The account starts at offset 3, after the counter, the opcode and the sub-opcode; the password
  // follows ten bytes later at 13.
  const std::string account = unkeyed(f.body, 3, key);
  // A second login on the same connection changes nothing and gets no answer.
  if (c.phase != Phase::Greeted) return line(n, fmt::format("login {} again; ignored", account));
  if (account != options_.account) {
    line(n, fmt::format("login {}: no such account", account));
    // The result codes used here are 2 for an unknown account, 0 for a wrong password and 1 for
    // success.
    return send_c1(n, body::login_result(2));
  }
  if (unkeyed(f.body, 13, key) != options_.password) {
    line(n, fmt::format("login {}: wrong password", account));
    return send_c1(n, body::login_result(0));
  }
  c.phase = Phase::LoggedIn;
  line(n, fmt::format("login {}: accepted", account));
  send_c1(n, body::login_result(1));
}

void DemoGame::character_list(std::size_t n) {
  std::vector<body::Listed> listed;
  std::string names;
  for (const auto& ch : characters_) {
    // The entry's name is only a view of the stored one, so characters_ must not change before the
    // body has been built.
    listed.push_back({ch.name, ch.level, class_byte(ch.cls), encode_appearance(ch.outfit)});
    names += (names.empty() ? "" : ", ") + ch.name;
  }
  line(n, fmt::format("character list: {}", names.empty() ? "none" : names));
  send_c1(n, body::character_list(listed));
}

void DemoGame::create(std::size_t n, const ClientFrame& f) {
  const std::string name = Reader(f.body, 2).text(10);
  const auto code = Reader(f.body, 12).u8() >> 4;
  // The class is the high half of its byte, so 0x20 means class 2. Values above 4 are taken as 4,
  // which keeps the cast within the five classes.
  const auto cls = static_cast<CharacterClass>(std::min(code, 4));
  const auto taken = std::ranges::any_of(characters_, [&](const Character& ch) { return ch.name == name; });
  if (taken || characters_.size() >= character_slots || name.empty()) {
    line(n, fmt::format("create {} ({}): refused, {}", name, class_name(cls),
                        taken ? "the name is taken" : name.empty() ? "no name" : "every slot is taken"));
    return send_c1(n, body::create_refused());
  }
  // A new character starts at level 1 and wears nothing.
  characters_.push_back({name, cls, 1, {}});
  // The slot is the position in characters_, the same numbering that the character list uses.
  const auto slot = static_cast<std::uint8_t>(characters_.size() - 1);
  line(n, fmt::format("create {} ({}): created in slot {}", name, class_name(cls), slot));
  const body::Listed entry{characters_.back().name, 1, class_byte(cls), {}};
  send_c1(n, body::created(entry, slot));
}

void DemoGame::remove(std::size_t n, const ClientFrame& f) {
  const std::string name = Reader(f.body, 2).text(10);
  const auto before = characters_.size();
  // Characters behind the deleted one move up, so their slots change with the next character list.
  // Whether anything was deleted shows only in the size.
  std::erase_if(characters_, [&](const Character& ch) { return ch.name == name; });
  const bool deleted = characters_.size() != before;
  line(n, fmt::format("delete {}: {}", name, deleted ? "deleted" : "no such character"));
  send_c1(n, body::delete_result(deleted));
}

void DemoGame::enter(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  const std::string name = Reader(f.body, 2).text(10);
  const auto ch = std::ranges::find_if(characters_, [&](const Character& x) { return x.name == name; });
  // An unknown name is logged without an answer, and the connection stays in its phase.
  if (ch == characters_.end()) return line(n, fmt::format("enter the world as {}: no such character", name));
  c.phase = Phase::InWorld;
  c.hero = name;
  c.at = options_.start;
  c.facing = 3;
  c.shop_open = false;
  c.inventory.clear();
  // Slots 0 to 6 are right hand, left hand, helm, armour, pants, gloves and boots. An empty piece
  // leaves its slot out of the map, which marks it as free.
  const auto wear = [&](std::uint8_t slot, const std::optional<Worn>& w) {
    if (w) c.inventory[slot] = body::item(w->group, w->index, w->level);
  };
  wear(0, ch->outfit.right_hand);
  wear(1, ch->outfit.left_hand);
  wear(2, ch->outfit.helm);
  wear(3, ch->outfit.armour);
  wear(4, ch->outfit.pants);
  wear(5, ch->outfit.gloves);
  wear(6, ch->outfit.boots);
  // Jewels for the chaos machine, the trainer and the harmony NPC, in the
  // bag's bottom rows.
  c.inventory[60] = body::item(12, 15, 0, 1);
  c.inventory[61] = body::item(14, 13, 0, 1);
  c.inventory[62] = body::item(14, 13, 0, 1);
  c.inventory[63] = body::item(14, 14, 0, 1);
  c.inventory[64] = body::item(14, 22, 0, 1);
  c.inventory[65] = body::item(14, 41, 0, 1);
  c.box_place.reset();
  c.box.clear();
  c.zen = start_zen;
  c.warehouse_open = false;
  c.trade.reset();
  c.founding = false;
  c.guild.reset();
  // The warehouse keeps a shield and a jewel and some money.
  c.warehouse = {{0, body::item(6, 0, 3)}, {2, body::item(14, 14, 0, 1)}};
  c.warehouse_zen = 12000;
  line(n, fmt::format("enter the world as {}: map {} at {}", name, c.at.map, place_text(c.at)));

  // The numbers are the same for whichever character enters; only the place, the facing and the
  // money come from the connection.
  body::Hero hero{.map = c.at.map, .x = c.at.x, .y = c.at.y, .direction = c.facing, .experience = 1000,
                  .points = 0, .strength = 60, .agility = 40, .vitality = 40, .energy = 20, .command = 0,
                  .life = 180, .max_life = 200, .mana = 60, .max_mana = 60, .money = c.zen};
  send_c3(n, body::world_entered(hero));
  send_inventory(n);
  // The log line has to come before the send, because the skills are moved into the message. The
  // keys are a separate member and still valid after that.
  if (auto known = starting_skills(ch->cls); !known.skills.empty()) {
    line(n, fmt::format("skills of {}: {}", name, fmt::join(known.skills, " ")));
    send_message(n, msg::SkillList{std::move(known.skills)});
    send_message(n, msg::SkillKeys{known.keys});
  }

  std::vector<body::SeenPlayer> players;
  std::vector<body::SeenMonster> monsters;
  // Walkers are listed where their round has got to, so a client that enters late sees them in the
  // right place.
  for (const auto& m : movers_) {
    const auto p = mover_place(m);
    if (m.player) players.push_back({m.id, p.x, p.y, class_byte(m.cls), encode_appearance(m.outfit), m.name});
    else monsters.push_back({m.id, m.monster_class, p.x, p.y});
  }
  // These NPCs are not movers: they exist only in this list and in talk(), which knows them by id.
  // The place is the hero's start plus an offset, so (+1, +3) for the smith.
  monsters.push_back({smith_id, smith_class, clamp_tile(c.at.x + 1), clamp_tile(c.at.y + 3)});
  monsters.push_back({chaos_machine_id, chaos_machine_class, clamp_tile(c.at.x + 3), clamp_tile(c.at.y + 3)});
  monsters.push_back({trainer_id, trainer_class, clamp_tile(c.at.x - 1), clamp_tile(c.at.y + 3)});
  // Shares the smith's class, so only the id tells the two apart when the hero talks to one.
  monsters.push_back({harmony_id, smith_class, clamp_tile(c.at.x - 3), clamp_tile(c.at.y + 3)});
  // Across the hero's start from the smith, clear of the scripted players'
  // rounds.
  monsters.push_back({warehouse_id, warehouse_class, clamp_tile(c.at.x - 1), clamp_tile(c.at.y - 3)});
  monsters.push_back({guild_master_id, guild_master_class, clamp_tile(c.at.x + 1), clamp_tile(c.at.y - 3)});
  send_c2(n, body::players(players));
  send_c2(n, body::monsters(monsters));
  send_c1(n, body::notice("欢迎来到演示服务器"));
}

void DemoGame::walk(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  Reader r(f.body, 1);
  const Place from{c.at.map, r.u8(), r.u8()};
  // The low half of this byte is the number of steps, 0 to 15; bits 4 to 6 are the direction to
  // face when there are none.
  const auto head = r.u8();
  const std::size_t count = head & 15;
  // No steps means that the hero has stopped, and the tile sent is where it stands.
  if (count == 0) {
    c.at = from;
    c.facing = static_cast<std::uint8_t>((head >> 4) & 7);
    line(n, fmt::format("stand at {} facing {}", place_text(from), c.facing));
    return send_c1(n, body::walked(c.hero_id, from.x, from.y, c.facing));
  }
  int x = from.x, y = from.y;
  std::uint8_t dir = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Two steps share a byte, the high half first, starting at offset 4. With two steps, 0x31
    // means direction 3 and then direction 1.
    const auto b = Reader(f.body, 4 + i / 2).u8();
    dir = static_cast<std::uint8_t>(i % 2 == 0 ? (b >> 4) & 7 : b & 7);
    const auto [dx, dy] = zarn_client::direction_offset(dir);
    x += dx;
    y += dy;
  }
  // The path is added up in plain ints and clamped once at the end. The last step also decides the
  // facing.
  c.at = {from.map, clamp_tile(x), clamp_tile(y)};
  c.facing = dir;
  line(n, fmt::format("walk from {}, {} step{} to {}", place_text(from), count, count == 1 ? "" : "s",
                      place_text(c.at)));
  send_c1(n, body::walked(c.hero_id, c.at.x, c.at.y, dir));
  // Without a tick there is no timer, so each walk plays one round and the world still moves.
  if (options_.tick.count() == 0) step_movers();
}

void DemoGame::pose(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  c.facing = static_cast<std::uint8_t>(Reader(f.body, 1).u8() & 7);
  const auto what = Reader(f.body, 2).u8();
  // The top bit tells a pose from a mere turn: 0x85 is pose 5, while 0x05 only changes the facing.
  // Neither is answered.
  if (what & 0x80) line(n, fmt::format("pose {} facing {}", what & 0x7F, c.facing));
  else line(n, fmt::format("turn to {}", c.facing));
}

void DemoGame::chat(std::size_t n, const ClientFrame& f, bool whisper) {
  // The name field takes ten bytes from offset 1 and the text follows at 11. For a line said aloud
  // the field is not used; the answer carries the hero's name stored at entry.
  const std::string name = Reader(f.body, 1).text(10);
  const std::string text =
      zarn_client::proto::msg::read_text_field(ByteView(f.body).subspan(std::min<std::size_t>(11, f.body.size())));
  auto& c = conn(n);
  if (!whisper) {
    line(n, fmt::format("chat {}: {}", c.hero, text));
    send_c1(n, body::chat(c.hero, text));
    // The nearest scripted player answers every line.
    return send_c1(n, body::chat(movers_.front().name, "你好！"));
  }
  // Whispers reach scripted players only; other connected clients are not searched. Any other name
  // gets a notice of kind 0 that the player is not online.
  const auto to = std::ranges::find_if(movers_, [&](const Mover& m) { return m.player && m.name == name; });
  line(n, fmt::format("whisper to {}: {}", name, text));
  if (to != movers_.end()) send_c1(n, body::whisper(to->name, "收到。"));
  else send_c1(n, body::notice(fmt::format("{} 不在线", name), 0));
}

// A scripted player accepts at once, as a partner answering yes would: the
// server's acceptance is the party list itself, the asker as the leader.
void DemoGame::ask_into_party(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  const auto rest = after_opcode(f);
  // The id comes high byte first: 0x20, 0x01 gives 0x2001. A body too short gives 0, which belongs
  // to none of the scripted players.
  const auto id = static_cast<std::uint16_t>(rest.size() >= 2 ? rest[0] << 8 | rest[1] : 0);
  const auto partner = std::ranges::find_if(movers_, [&](const Mover& m) { return m.player && m.id == id; });
  if (partner == movers_.end()) {
    line(n, fmt::format("ask {} into the party: no such player", id));
    // The byte after 0x41 is the reason: 0 when there is no such player, 4 when the player is
    // already in the party.
    return send_c1(n, Bytes{0x41, 0});
  }
  if (!c.party.empty() && std::ranges::find(c.party, partner->name) != c.party.end()) {
    line(n, fmt::format("ask {} into the party: already in it", partner->name));
    return send_c1(n, Bytes{0x41, 4});
  }
  // The hero is added only when the party is new, and so always stands first, where the leader
  // belongs.
  if (c.party.empty()) c.party.push_back(c.hero);
  c.party.push_back(partner->name);
  line(n, fmt::format("ask {} into the party: accepted", partner->name));
  send_party(n);
}

// 24 bytes a member: name, a pad, map and tile, two pads, life and its top.
void DemoGame::send_party(std::size_t n) {
  const auto& c = conn(n);
  Bytes out{0x42, 0, static_cast<std::uint8_t>(c.party.size())};
  for (std::size_t i = 0; i < c.party.size(); ++i) {
    zarn_client::proto::msg::put_name(out, c.party[i]);
    // Every member is shown on the hero's own tile.
    out.insert(out.end(), {0, c.at.map, c.at.x, c.at.y, 0, 0});
    // The first entry, the leader, has 100 of 100 life and the others 70 of 100, each number
    // written as four bytes, low byte first.
    const std::uint32_t life = i == 0 ? 100 : 70;
    for (const std::uint32_t v : {life, std::uint32_t{100}})
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  }
  send_c1(n, out);
}

void DemoGame::talk(std::size_t n, const ClientFrame& f) {
  const auto id = Reader(f.body, 2).u16_be();
  auto& c = conn(n);
  // These three share one mixing box. It is emptied here, so no window opens with what another one
  // held.
  if (id == chaos_machine_id || id == trainer_id || id == harmony_id) {
    c.box.clear();
    c.shop_open = false;
    if (id == chaos_machine_id) {
      // The place number that move() will accept for this box. It need not equal the window's
      // kind: the trainer uses place 5 with window 7, refining place 6 with window 0x11.
      c.box_place = 3;
      line(n, fmt::format("talk to {}: the chaos machine", id));
      return send_c3(n, body::npc_window(3));
    }
    if (id == trainer_id) {
      c.box_place = 5;
      line(n, fmt::format("talk to {}: the pet trainer", id));
      return send_c3(n, body::npc_window(7));
    }
    // Refining, with a rate of 40 and 60 as the window's two numbers.
    c.box_place = 6;
    line(n, fmt::format("talk to {}: refining", id));
    return send_c3(n, Bytes{0x00, 0x30, 0x11, 40, 60, 0, 0, 0, 0});
  }
  if (id == warehouse_id) return open_warehouse(n);
  if (id == guild_master_id) {
    if (c.guild) return line(n, fmt::format("talk to {}: the guild master, already in {}", id, c.guild->name));
    line(n, fmt::format("talk to {}: the guild master", id));
    return send_message(n, msg::GuildMasterAsks{});
  }
  if (id != smith_id) return line(n, fmt::format("talk to {}: no NPC there", id));
  // buy() refuses until this is set, and opening another window clears it again.
  conn(n).shop_open = true;
  line(n, fmt::format("talk to {}: shop of {} items", id, shop_.size()));
  std::vector<body::Slotted> items;
  for (const auto& [slot, item] : shop_) items.push_back({slot, item});
  send_c3(n, body::npc_window(0));
  send_c2(n, body::npc_items(items));
}

void DemoGame::buy(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  const auto slot = Reader(f.body, 2).u8();
  const auto offered = std::ranges::find_if(shop_, [&](const auto& s) { return s.first == slot; });
  // Walks to the first free bag slot. Ending at bag_slots_end means that the bag is full.
  std::uint8_t into = first_bag_slot;
  while (into < bag_slots_end && c.inventory.contains(into)) ++into;
  if (!c.shop_open || offered == shop_.end() || into == bag_slots_end) {
    line(n, fmt::format("buy shop slot {}: refused", slot));
    return send_c1(n, body::purchase_refused());
  }
  c.inventory[into] = offered->second;
  line(n, fmt::format("buy shop slot {}: into inventory slot {}", slot, into));
  send_c1(n, body::bought({into, offered->second}));
}

void DemoGame::move(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  Reader r(f.body, 2);
  // Read in this order: the source place comes before the source slot.
  const auto from_place = r.u8(), from = r.u8();
  const auto tail = after_opcode(f);
  // The target lies nine bytes into the tail: two for the source, then seven that are not used
  // here, as the item is taken from the server's own list. A missing byte becomes 0xFF, which
  // names no place, so the move is refused.
  const std::uint8_t to_place = tail.size() > 9 ? tail[9] : 0xFF, to = tail.size() > 10 ? tail[10] : 0xFF;
  // Gives the items of a place, or null when its window, trade or box is not open. The refusal
  // below relies on that null.
  const auto list = [&](std::uint8_t place) -> Items* {
    if (place == 0) return &c.inventory;
    if (place == warehouse_place && c.warehouse_open) return &c.warehouse;
    if (place == trade_place && c.trade) return &c.trade->ours;
    if (c.box_place && place == *c.box_place) return &c.box;
    return nullptr;
  };
  auto* source = list(from_place);
  auto* target = list(to_place);
  if (!source || !target || !source->contains(from) || (target != source && target->contains(to))) {
    line(n, fmt::format("move {} of place {} to {} of place {}: refused", from, from_place, to, to_place));
    return send_c3(n, Bytes{0x00, 0x24, 0xFF, 0xFF});
  }
  // A copy, taken before the erase destroys the stored item.
  const auto item = source->at(from);
  source->erase(from);
  (*target)[to] = item;
  // Any change to the hero's side of the table takes back the accept, so partners_accept() cannot
  // close a trade over an offer that has changed since.
  if (c.trade && (from_place == trade_place || to_place == trade_place)) c.trade->we_accepted = false;
  line(n, fmt::format("move {} of place {} to {} of place {}", from, from_place, to, to_place));
  send_c3(n, Bytes{0x00, 0x24, to_place, to});
}

void DemoGame::mix(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  const auto code = Reader(f.body, 1).u8();
  // Past this test box_place is known to hold a value, which the lines below read without asking
  // again.
  if (!c.box_place || c.box.empty()) {
    line(n, fmt::format("mix {}: nothing to mix", code));
    return send_c1(n, Bytes{0x86, 0});
  }
  // The trainer revives the pet of the recipe; every other mix makes the
  // item of group 14, index 22 (the harmony window's: group 14, index 42).
  const bool revive = *c.box_place == 5;
  // For the trainer, recipe 13 gives index 4 of group 13 and any other recipe index 5, at
  // durability 255.
  const auto made = revive ? body::item(13, code == 13 ? 4 : 5, 0, 255)
                            : *c.box_place == 6 ? body::item(14, 42, 0, 1) : body::item(14, 22, 0, 1);
  // The result replaces all that was in the box and lies in slot 0, from where the client fetches
  // it with an ordinary move.
  c.box.clear();
  c.box[0] = made;
  line(n, fmt::format("{} {}: made {}-{}", revive ? "revive" : "mix", code, made[5] >> 4, made[0]));
  // The second byte is 100 for a revival and 1 for any other mix; 0 above means that nothing was
  // made. The item's bytes follow.
  Bytes answer{0x86, static_cast<std::uint8_t>(revive ? 100 : 1)};
  answer.insert(answer.end(), made.begin(), made.end());
  send_c1(n, answer);
}

void DemoGame::attack(std::size_t n, const ClientFrame& f) {
  const auto target = Reader(f.body, 1).u16_be();
  // Only scripted monsters can be hit; players and the NPCs that enter() lists are not found here.
  const bool monster = std::ranges::any_of(movers_, [&](const Mover& m) { return !m.player && m.id == target; });
  if (!monster) return line(n, fmt::format("attack {}: nothing to hit", target));
  line(n, fmt::format("attack {}: hit for {}", target, damage));
  send_c1(n, body::hit(target, damage));
}

void DemoGame::leave(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  // The choice lies behind the counter, the opcode and the sub-opcode. 1 goes back to the
  // character list; any other value closes the connection.
  if (Reader(f.body, 3).u8() == 0x01) {
    c.phase = Phase::LoggedIn;
    c.shop_open = false;
    line(n, "back to the character list");
    return send_c3(n, body::back_to_character_list());
  }
  line(n, "quit");
  server_.close(n);
}

// Sends everything held, worn pieces included. It is used at world entry and wherever the server
// itself has placed items in the bag.
void DemoGame::send_inventory(std::size_t n) {
  std::vector<body::Slotted> items;
  for (const auto& [slot, item] : conn(n).inventory) items.push_back({slot, item});
  send_c4(n, body::inventory(items));
}

// What was left in a mixing box goes back into the bag's first free slots.
void DemoGame::close_box(std::size_t n) {
  auto& c = conn(n);
  // Only moves forward: a slot filled in one turn of the loop is found taken in the next, so the
  // search need not start over.
  std::uint8_t into = first_bag_slot;
  std::size_t back = 0;
  for (const auto& [slot, item] : c.box) {
    while (into < bag_slots_end && c.inventory.contains(into)) ++into;
    if (into == bag_slots_end) break;
    c.inventory[into] = item;
    ++back;
  }
  line(n, fmt::format("close the mixing box: {} item{} back in the bag", back, back == 1 ? "" : "s"));
  c.box.clear();
  c.box_place.reset();
  send_inventory(n);
}

void DemoGame::open_warehouse(std::size_t n) {
  auto& c = conn(n);
  // The shop and any mixing box are shut first, so move() and buy() act only on the window now
  // open.
  c.shop_open = false;
  c.box_place.reset();
  c.warehouse_open = true;
  line(n, fmt::format("talk to {}: the warehouse of {} items and {} zen", warehouse_id, c.warehouse.size(),
                      c.warehouse_zen));
  send_c3(n, body::npc_window(2));
  std::vector<body::Slotted> items;
  for (const auto& [slot, item] : c.warehouse) items.push_back({slot, item});
  send_c2(n, body::npc_items(items));
  // Carries both sums, the warehouse's money and the purse's.
  send_message(n, msg::WarehouseZen{c.warehouse_zen, c.zen});
}

void DemoGame::begin_guild(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  // 0 means that the hero turned the offer down; other values go on to the founding.
  if (Reader(f.body, 1).u8() == 0) {
    c.founding = false;
    return line(n, "leave the guild master");
  }
  if (c.guild) return line(n, fmt::format("begin a guild: already in {}", c.guild->name));
  // make_guild() founds a guild only while this is set, so this step cannot be skipped.
  c.founding = true;
  line(n, "begin a guild");
  // The go-ahead: the client opens the name and mark editor.
  send_message(n, msg::GuildCreateResult{});
}

void DemoGame::make_guild(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  Reader r(f.body, 2);
  const std::string name = r.text(msg::guild_name_width);
  // The mark follows the name as 32 packed bytes. Both are read before the test so that the log
  // can name a refused guild.
  const auto packed = r.array<32>();
  if (!c.founding || c.guild || name.empty()) {
    line(n, fmt::format("make the guild {}: refused", name));
    return send_message(n, msg::GuildCreateResult{});
  }
  c.founding = false;
  c.guild = Guild{name, msg::unpack_guild_mark(packed)};
  // Counts the cells that are not 0, for the log only.
  const auto painted = std::ranges::count_if(c.guild->mark, [](std::uint8_t v) { return v != 0; });
  line(n, fmt::format("make the guild {}: founded, {} cells painted", name, painted));
  // The hero shows as the new guild's master, then the founding is answered.
  send_message(n, msg::GuildMarks{{msg::GuildMarkEntry{founded_guild, 0x80, true, c.hero_id}}});
  send_message(n, msg::GuildF56{});
}

void DemoGame::guild_info(std::size_t n, const ClientFrame& f) {
  const auto& c = conn(n);
  const auto guild = Reader(f.body, 2).u32_le();
  // The guild this connection founded is the only one known; asking for another is logged and gets
  // no answer.
  if (!c.guild || guild != founded_guild) return line(n, fmt::format("guild {}: no such guild", guild));
  line(n, fmt::format("guild {}: {}", guild, c.guild->name));
  send_message(n, msg::GuildInfo{founded_guild, c.guild->name, c.guild->mark});
}

void DemoGame::guild_list(std::size_t n) {
  const auto& c = conn(n);
  if (!c.guild) return line(n, "guild list: in no guild");
  line(n, fmt::format("guild list of {}", c.guild->name));
  msg::GuildList list;
  list.count = 1;
  list.value = 1;
  list.guild_name = c.guild->name;
  // The hero is the guild's only member, which is why the count is fixed at 1.
  list.members = {msg::GuildMember{c.hero, true, 0, 0x80, true}};
  send_message(n, list);
}

// A scripted player accepts at once and puts its offer in: a jewel and
// some money.
void DemoGame::ask_to_trade(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  const auto rest = after_opcode(f);
  const auto id = static_cast<std::uint16_t>(rest.size() >= 2 ? rest[0] << 8 | rest[1] : 0);
  const auto partner = std::ranges::find_if(movers_, [&](const Mover& m) { return m.player && m.id == id; });
  // One trade at a time: asking again while one is open is declined and leaves the open one as it
  // is.
  if (partner == movers_.end() || c.trade) {
    line(n, fmt::format("ask {} to trade: {}", id, c.trade ? "already trading" : "no such player"));
    return send_message(n, msg::TradeDeclined{0, std::nullopt});
  }
  // In order: the partner, the hero's offer, still empty, the partner's jewel in slot 0, and the
  // money of either side.
  c.trade = Trade{partner->name, {}, {{0, body::item(14, 13, 0, 1)}}, 0, partner_zen};
  line(n, fmt::format("ask {} to trade: accepted", partner->name));
  send_message(n, msg::TradeOpened{partner->name, partner_level});
  send_message(n, msg::TradeItemAdded{0, zarn_client::ItemData::from_wire(c.trade->theirs.at(0))});
  send_message(n, msg::TradeZen{partner_zen});
}

void DemoGame::trade_zen(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  const auto amount = Reader(f.body, 2).u32_be();
  // Money already on the table counts as available, since a new amount replaces the old one. The
  // sum is made in 64 bits so that it cannot wrap.
  if (!c.trade || std::uint64_t{amount} > std::uint64_t{c.zen} + c.trade->our_zen) {
    line(n, fmt::format("offer {} zen: refused", amount));
    return send_c1(n, Bytes{0x3A, 0x00});
  }
  // The money offered leaves the purse while it is on the table.
  c.zen = c.zen + c.trade->our_zen - amount;
  c.trade->our_zen = amount;
  c.trade->we_accepted = false;
  line(n, fmt::format("offer {} zen", amount));
  send_c1(n, Bytes{0x3A, 0x01});
}

void DemoGame::trade_confirm(std::size_t n, const ClientFrame& f) {
  auto& c = conn(n);
  const bool yes = Reader(f.body, 2).u8() == 1;
  if (!c.trade) return line(n, "accept a trade: none open");
  // Only notes the answer and sends nothing; the next round's partners_accept() completes the
  // trade.
  c.trade->we_accepted = yes;
  if (!yes) return line(n, "take back the accept");
  // The partner looks the offer over until the next round.
  line(n, fmt::format("accept the trade with {}", c.trade->partner));
}

// A partner whose trade the hero accepted accepts too, and with both
// accepts the trade is done.
void DemoGame::partners_accept() {
  for (std::size_t n = 0; n < conns_.size(); ++n) {
    const auto& c = conns_[n];
    // A hero who has left the world is passed over, even with an accepted trade still open.
    if (c.phase != Phase::InWorld || !c.trade || !c.trade->we_accepted) continue;
    line(n, fmt::format("{} accepts the trade", c.trade->partner));
    send_message(n, msg::TradeConfirmed{true});
    // Ends this connection's trade, so the partner's name has to be logged before it.
    end_trade(n, true);
  }
}

// Done: each side gets the other's offer; cancelled: each its own back.
void DemoGame::end_trade(std::size_t n, bool done) {
  auto& c = conn(n);
  if (!c.trade) return;
  // Taken out and closed first, so from here on the connection has no open trade while the items
  // are handed over.
  auto trade = std::move(*c.trade);
  c.trade.reset();
  const auto& coming = done ? trade.theirs : trade.ours;
  // The hero's offer has already left the purse, so a finished trade takes nothing more. From
  // 50000 with 2000 offered, 48000 is left: done makes it 49500, cancelled brings back 50000.
  c.zen += done ? trade.their_zen : trade.our_zen;
  std::uint8_t into = first_bag_slot;
  for (const auto& [slot, item] : coming) {
    while (into < bag_slots_end && c.inventory.contains(into)) ++into;
    if (into == bag_slots_end) break;
    c.inventory[into] = item;
  }
  if (done) {
    line(n, fmt::format("trade with {}: done, {} item{} and {} zen in", trade.partner, coming.size(),
                        coming.size() == 1 ? "" : "s", trade.their_zen));
  }
  // The outcome goes first, then the whole bag, because the server chose the slots for the
  // incoming items.
  send_message(n, msg::TradeResult{done});
  send_inventory(n);
}

Place DemoGame::mover_place(const Mover& m) const {
  // A round holds offsets from the start tile in the options, not from where a hero is now. It
  // must have at least one entry, or the modulo would divide by zero.
  const auto [dx, dy] = m.round[m.step % m.round.size()];
  return {options_.start.map, clamp_tile(options_.start.x + dx), clamp_tile(options_.start.y + dy)};
}

void DemoGame::schedule_round() {
  // A tick of zero or less, a stopped game or lockstep ends the chain here, since no further wait
  // is started.
  if (options_.tick.count() <= 0 || stopped_ || lockstep_) return;
  timer_.expires_after(options_.tick);
  timer_.async_wait([this](std::error_code ec) {
    // The flags are tested again because a handler already queued when the timer is cancelled can
    // still run without an error.
    if (ec || stopped_ || lockstep_) return;
    step_movers();
    schedule_round();
  });
}

void DemoGame::step_movers() {
  for (auto& m : movers_) {
    if (m.round.size() < 2) continue;  // standing where it stands
    const auto before = mover_place(m);
    // Wraps at the end: in a round of four, step 3 is followed by step 0.
    m.step = (m.step + 1) % m.round.size();
    const auto after = mover_place(m);
    // The facing follows from the tile left and the tile reached, so both are worked out around
    // the step. Without a direction between them, 0 is sent.
    const auto dir = zarn_client::direction_to({before.map, before.x, before.y}, {after.map, after.x, after.y});
    for (std::size_t n = 0; n < conns_.size(); ++n) {
      // The step is taken once for the whole world, and every client in it is told the same place.
      if (conns_[n].phase == Phase::InWorld) send_c1(n, body::walked(m.id, after.x, after.y, dir.value_or(0)));
    }
  }
  pen_round();
  partners_accept();
}

// The archer shoots at the pen's monsters in turn and the shot one loses
// some life; two others strike at the archer, the second with its skill.
void DemoGame::pen_round() {
  // Also guards the remainders below, which would divide by zero for an empty pen.
  if (pen_.empty()) return;
  const auto at = [&](std::uint16_t id) {
    // The result is used unchecked, so the id must belong to a mover. That holds for the archer
    // and the pen, as the constructor adds them all.
    const auto m = std::ranges::find(movers_, id, &Mover::id);
    const auto p = mover_place(*m);
    return zarn_client::Pos{p.map, p.x, p.y};
  };
  const auto facing = [&](std::uint16_t from, std::uint16_t to) {
    return static_cast<zarn_client::Direction>(zarn_client::direction_to(at(from), at(to)).value_or(0));
  };
  const auto count = pen_.size();
  // The target advances by one each round, the two strikers by 7 and 11, so they jump about the
  // pen. With 20 monsters, round 0 picks 0, 3 and 5, and round 1 picks 1, 10 and 16.
  const auto shot = pen_[pen_rounds_ % count];
  const auto striker = pen_[(pen_rounds_ * 7 + 3) % count];
  const auto caster = pen_[(pen_rounds_ * 11 + 5) % count];
  // Counted once per round and not per client, so all clients see the same fight.
  ++pen_rounds_;
  for (std::size_t n = 0; n < conns_.size(); ++n) {
    if (conns_[n].phase != Phase::InWorld) continue;
    send_message(n, msg::Action{archer_id, facing(archer_id, shot), 120, shot});
    // The damage runs from 5 to 13. The counter has already moved on, so the first round deals 6.
    send_message(n, msg::Hit{shot, static_cast<std::uint16_t>(5 + pen_rounds_ % 9), 0, 0});
    send_message(n, msg::Action{striker, facing(striker, archer_id), 120, archer_id});
    send_message(n, msg::SkillUsed{1, caster, archer_id, false});
  }
}

}  // namespace demo
