#pragma once

// The demo's scripted game on top of the test kit's GameServer: one account
// with its characters, a small world around the hero's start with a few
// players and monsters walking their rounds, south of the town a pen of
// monsters of every visual type where an archer shoots at one of them each
// round and two of them strike back, a smith who keeps a shop, a
// chaos machine, a pet trainer and a harmony NPC whose boxes take the
// hero's jewels and whose mixes always succeed, a warehouse keeper with a
// stocked warehouse and a guild master who lets the hero found a guild.
// The scripted players take every party invitation and every trade at once;
// a trading partner offers a jewel and some money and, once the hero has
// accepted, accepts too on the next round, which ends the trade.
// Every client frame is answered as a server would and reported as one line
// ("client 1: walk from (130,125), 2 steps to (132,125)"); the password never
// appears in a line.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include <zarn_client/proto/msg/server_message.hpp>
#include <zarn_client/types.hpp>

#include <support/game_server.hpp>

#include "appearance.hpp"

namespace demo {

struct Place {
  std::uint8_t map = 0, x = 0, y = 0;
};

struct GameOptions {
  std::string account = "demo";
  std::string password = "demo";
  std::string character = "Traveller";
  zarn_client::CharacterClass character_class = zarn_client::CharacterClass::Dk;
  std::uint16_t level = 30;
  Place start{0, 130, 125};
  // How often the scripted players and monsters take a step; zero: only
  // when the hero walks, so a run that walks the same way sees the same world.
  std::chrono::milliseconds tick{1000};
  // The rounds wait for a client in lockstep and follow its game time, each
  // connection's from its first sync; none run by the clock.
  bool lockstep = false;
};

using LinePrinter = std::function<void(std::string_view)>;

// The class byte of the character list and the player entries.
constexpr std::uint8_t class_byte(zarn_client::CharacterClass c) {
  return static_cast<std::uint8_t>(static_cast<unsigned>(c) << 5);
}
// "dk" or "Dk" to the class; nothing for another text.
std::optional<zarn_client::CharacterClass> parse_class(std::string_view text);

// The object ids the world gives out.
inline constexpr std::uint16_t first_hero_id = 0x1000;  // one a connection
inline constexpr std::uint16_t smith_id = 0x3100;
inline constexpr std::uint16_t smith_class = 251;
inline constexpr std::uint16_t chaos_machine_id = 0x3101;
inline constexpr std::uint16_t chaos_machine_class = 238;
inline constexpr std::uint16_t trainer_id = 0x3102;
inline constexpr std::uint16_t trainer_class = 226;
// The harmony NPC's own classes are not among the ones the client draws: it
// wears the smith's class, and the client talks to it as to a shop.
inline constexpr std::uint16_t harmony_id = 0x3103;
inline constexpr std::uint16_t warehouse_id = 0x3104;
inline constexpr std::uint16_t warehouse_class = 240;
inline constexpr std::uint16_t guild_master_id = 0x3105;
inline constexpr std::uint16_t guild_master_class = 241;
// The number of the one guild a hero founds.
inline constexpr std::uint32_t founded_guild = 1;
inline constexpr std::uint16_t monster_class = 0;
// The pen's monsters from this id on, in the order of the demo data's
// visual types; the archer shooting at them.
inline constexpr std::uint16_t first_pen_id = 0x3200;
inline constexpr std::uint16_t archer_id = 0x2003;

// The headless client's lockstep: C1 FC with its game time in milliseconds
// (u32, little-endian) after each of its frames; the answer, C1 FC alone,
// comes once the world's rounds have caught up with that time, after the
// answers to every frame before it.
inline constexpr std::uint8_t sync_opcode = 0xFC;

// What a hero of a class knows on entering the world: its skill numbers and
// the skill each digit key (0 to 9) holds, 0 for none. The swordsman knows
// its blows and its party skill; the mage and the elf their party skills
// (the elf also its first summon); the other classes nothing.
struct StartingSkills {
  std::vector<std::uint8_t> skills;
  std::array<std::uint8_t, 10> keys{};
};
StartingSkills starting_skills(zarn_client::CharacterClass c);

class DemoGame {
 public:
  DemoGame(support::GameServer& server, asio::io_context& io, GameOptions options, LinePrinter print);
  ~DemoGame();
  DemoGame(const DemoGame&) = delete;
  DemoGame& operator=(const DemoGame&) = delete;

  // Stops the scripted rounds and closes every connection.
  void stop();

 private:
  struct Character {
    std::string name;
    zarn_client::CharacterClass cls{};
    std::uint16_t level = 1;
    Outfit outfit;
  };
  enum class Phase { Greeted, LoggedIn, InWorld, Gone };
  using Items = std::map<std::uint8_t, zarn_client::WireItem>;
  // A trade under way: each side's offer by trade-grid slot and money.
  struct Trade {
    std::string partner;
    Items ours, theirs;
    std::uint32_t our_zen = 0, their_zen = 0;
    // The hero accepted the offer on the table; a change of it takes the
    // accept back.
    bool we_accepted = false;
  };
  struct Guild {
    std::string name;
    std::array<std::uint8_t, 64> mark{};
  };
  struct Connection {
    Phase phase = Phase::Greeted;
    std::uint16_t hero_id = 0;
    std::string hero;
    Place at;
    std::uint8_t facing = 0;
    bool shop_open = false;
    Items inventory;
    std::uint32_t zen = 0;
    bool warehouse_open = false;
    Items warehouse;
    std::uint32_t warehouse_zen = 0;
    std::optional<Trade> trade;
    bool founding = false;  // the guild master said yes to founding
    std::optional<Guild> guild;
    // The open chaos, pet or harmony box: its place number in item moves
    // (3 the chaos machine, 5 the trainer, 6 harmony) and its items.
    std::optional<std::uint8_t> box_place;
    std::map<std::uint8_t, zarn_client::WireItem> box;
    // The hero and the partner who accepted; empty outside a party.
    std::vector<std::string> party;
    bool synced = false;  // the client is in lockstep
  };
  struct Mover {
    std::uint16_t id = 0;
    bool player = false;
    std::string name;                  // players only
    zarn_client::CharacterClass cls{};  // players only
    Outfit outfit;                     // players only
    std::vector<std::pair<int, int>> round;  // tiles as offsets from the start
    std::size_t step = 0;
    std::uint16_t monster_class = 0;  // monsters only
  };

  void accepted(std::size_t n);
  void frame(std::size_t n, const support::ClientFrame& f);
  void closed(std::size_t n);

  void sync(std::size_t n, const support::ClientFrame& f);
  void login(std::size_t n, const support::ClientFrame& f);
  void character_list(std::size_t n);
  void create(std::size_t n, const support::ClientFrame& f);
  void remove(std::size_t n, const support::ClientFrame& f);
  void enter(std::size_t n, const support::ClientFrame& f);
  void walk(std::size_t n, const support::ClientFrame& f);
  void pose(std::size_t n, const support::ClientFrame& f);
  void chat(std::size_t n, const support::ClientFrame& f, bool whisper);
  void talk(std::size_t n, const support::ClientFrame& f);
  void ask_into_party(std::size_t n, const support::ClientFrame& f);
  void send_party(std::size_t n);
  void buy(std::size_t n, const support::ClientFrame& f);
  void move(std::size_t n, const support::ClientFrame& f);
  void mix(std::size_t n, const support::ClientFrame& f);
  void attack(std::size_t n, const support::ClientFrame& f);
  void leave(std::size_t n, const support::ClientFrame& f);
  void close_box(std::size_t n);
  void open_warehouse(std::size_t n);
  void begin_guild(std::size_t n, const support::ClientFrame& f);
  void make_guild(std::size_t n, const support::ClientFrame& f);
  void guild_info(std::size_t n, const support::ClientFrame& f);
  void guild_list(std::size_t n);
  void ask_to_trade(std::size_t n, const support::ClientFrame& f);
  void trade_zen(std::size_t n, const support::ClientFrame& f);
  void trade_confirm(std::size_t n, const support::ClientFrame& f);
  void end_trade(std::size_t n, bool done);
  void partners_accept();
  void send_inventory(std::size_t n);

  void schedule_round();
  void step_movers();
  void pen_round();
  Place mover_place(const Mover& m) const;
  void send_c1(std::size_t n, const zarn_client::Bytes& body);
  void send_c2(std::size_t n, const zarn_client::Bytes& body);
  void send_c3(std::size_t n, const zarn_client::Bytes& body);
  void send_c4(std::size_t n, const zarn_client::Bytes& body);
  void send_message(std::size_t n, const zarn_client::proto::msg::ServerMessage& message);
  void line(std::size_t n, std::string_view text);
  Connection& conn(std::size_t n);

  support::GameServer& server_;
  GameOptions options_;
  LinePrinter print_;
  asio::steady_timer timer_;
  std::vector<Character> characters_;
  std::vector<Mover> movers_;
  std::vector<std::uint16_t> pen_;  // the pen's monster ids
  std::uint64_t pen_rounds_ = 0;
  std::vector<Connection> conns_;
  std::vector<std::pair<std::uint8_t, zarn_client::WireItem>> shop_;
  bool stopped_ = false;
  // A client in lockstep drives the rounds by its game time.
  bool lockstep_ = false;
  std::uint64_t next_round_ms_ = 0;
};

}  // namespace demo
