// The demo server as a real process, played by the real client library over
// TCP: the frame log it prints is what the tests wait for, line by line.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <zarn_client/client/client.hpp>
#include <zarn_client/proto/msg/player.hpp>
#include <zarn_client/data/rules.hpp>
#include <zarn_client/types.hpp>

#include <kit/demo/items.hpp>
#include <kit/demo/monster_pen.hpp>
#include <kit/process.hpp>
#include <support/game_data_writers.hpp>
#include <support/test_config.hpp>

#include "appearance.hpp"
#include "demo_game.hpp"

namespace {

using namespace std::chrono_literals;
using zarn_3d::test::Process;
using zarn_client::CharacterClass;
using zarn_client::Pos;
namespace zc = zarn_client::client;

constexpr auto limit = 30s;

// The demo server on a free port; the port comes from its first line.
struct DemoServer {
  explicit DemoServer(std::string limit_secs = "120") : process(arguments(std::move(limit_secs))) {
    auto first = process.wait_for([](std::string_view l) { return l.starts_with("demo-server: listening on "); });
    if (!first) return;
    const auto colon = first->find(':', std::string_view("demo-server: listening on 127.0.0.1").size());
    port = static_cast<std::uint16_t>(std::stoi(first->substr(colon + 1)));
  }
  static std::vector<std::string> arguments(std::string limit_secs) {
    return {ZARN_DEMO_SERVER, "--port", "0", "--tick", "0", "--limit", std::move(limit_secs)};
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port); }

  Process process;
  std::uint16_t port = 0;
};

// A client of the library on its own thread, against the server.
class Player {
 public:
  Player(const DemoServer& server, std::string password) : guard_(io_.get_executor()) {
    support::game_data::TerrainFile().write(data_.path() / "maps", 1);  // map 0: every tile walkable
    auto c = support::test_config();
    c.server = server.address();
    c.username = "demo";
    c.password = zc::Secret(std::move(password));
    c.data_dir = data_.path();
    c.wait_for_pick = true;
    c.pause_one_in = 0;
    c.step_ms = 50;
    c.ping_secs = 1;
    auto started = zc::Client::start(io_.get_executor(), c);
    if (started) client_.emplace(*started);
    std::packaged_task<void()> run([this] { io_.run(); });
    finished_ = run.get_future();
    thread_ = std::thread(std::move(run));
  }
  ~Player() {
    // The last handle gone, the client quits and its work runs out; a
    // client stuck by a failed test is cut off.
    client_.reset();
    guard_.reset();
    if (finished_.wait_for(limit) != std::future_status::ready) io_.stop();
    thread_.join();
  }

  const zc::Client& client() const { return *client_; }

  // Runs one of the client's coroutines to its answer.
  template <class T>
  std::optional<T> ask(asio::awaitable<T> task) {
    auto done = asio::co_spawn(io_, std::move(task), asio::use_future);
    if (done.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return done.get();
  }

  // Polls the client's published view until `holds` (the client's own
  // threads publish it; the bound is for the failure case).
  bool until(const std::function<bool(const zc::WorldView&)>& holds) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (holds(client_->world_view())) return true;
      std::this_thread::sleep_for(1ms);  // a poll interval, not a deadline
    }
    return false;
  }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  support::game_data::TempFolder data_;
  std::optional<zc::Client> client_;
  std::future<void> finished_;
  std::thread thread_;
};

bool status_is(const zc::WorldView& v, zc::ConnectionStatus::Kind k) { return v.status.kind == k; }

TEST(DemoServer, AWrongPasswordGetsTheLoginResultThatSaysSo) {
  DemoServer server;
  ASSERT_NE(server.port, 0) << server.process.output();
  Player player(server, "not-it");
  EXPECT_TRUE(server.process.wait_for_line("client 1: login demo: wrong password")) << server.process.output();
  ASSERT_TRUE(player.until([](const zc::WorldView& v) { return status_is(v, zc::ConnectionStatus::Kind::Stopped); }));
  const auto end = player.client().status().end;
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, zc::EndReason::WrongPassword);
  EXPECT_EQ(server.process.output().find("not-it"), std::string::npos) << "the password was printed";
}

TEST(DemoServer, PlaysTheWholeRoadAndLogsEveryFrame) {
  DemoServer server;
  ASSERT_NE(server.port, 0) << server.process.output();
  auto& log = server.process;
  {
    Player player(server, "demo");
    const auto& client = player.client();
    ASSERT_TRUE(log.wait_for_line("client 1: connected"));
    ASSERT_TRUE(log.wait_for_line("client 1: login demo: accepted")) << log.output();
    ASSERT_TRUE(log.wait_for_line("client 1: character list: Traveller")) << log.output();
    ASSERT_TRUE(player.until([](const zc::WorldView& v) {
      return status_is(v, zc::ConnectionStatus::Kind::ChoosingCharacter) && v.status.characters.size() == 1;
    }));
    // The list carries the gear the server dressed the character in.
    const auto listed = client.status().characters.at(0);
    EXPECT_EQ(listed.name, "Traveller");
    EXPECT_EQ(listed.class_byte, demo::class_byte(CharacterClass::Dk));
    ASSERT_TRUE(listed.appearance);
    const auto worn = zarn_client::proto::msg::decode_appearance(*listed.appearance, listed.class_byte);
    ASSERT_TRUE(worn.right_hand);
    EXPECT_EQ(worn.right_hand->group, 0);

    auto created = player.ask(client.create_character("Nomad", CharacterClass::Dw));
    ASSERT_TRUE(created && *created) << log.output();
    EXPECT_EQ((*created)->name, "Nomad");
    EXPECT_TRUE(log.wait_for_line("client 1: create Nomad (Dw): created in slot 1"));
    auto deleted = player.ask(client.delete_character("Nomad", ""));
    ASSERT_TRUE(deleted && *deleted) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: delete Nomad: deleted"));

    auto entered = player.ask(client.enter_world("Traveller"));
    ASSERT_TRUE(entered && *entered) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: enter the world as Traveller: map 0 at (130,125)")) << log.output();
    ASSERT_TRUE(player.until([](const zc::WorldView& v) {
      // Ash, Birch and the archer; two monsters, the six NPCs and the pen.
      return status_is(v, zc::ConnectionStatus::Kind::InWorld) && v.players.size() == 3 &&
             v.monsters.size() == 8 + std::size(zarn_3d::test::demo::visual_monsters) && v.inventory.size() == 13;
    })) << log.output();
    EXPECT_EQ(client.hero()->pos, (Pos{0, 130, 125}));

    // A walk: the server echoes it, and the scripted players and monsters
    // take a step.
    std::vector<zarn_client::Direction> east_twice{3, 3};
    auto walked = player.ask(client.walk(east_twice, zarn_client::client::Tile{130, 125}, 50));
    ASSERT_TRUE(walked && *walked) << log.output();
    EXPECT_EQ(**walked, (Pos{0, 132, 125}));
    EXPECT_TRUE(log.wait_for_line("client 1: walk from (130,125), 2 steps to (132,125)")) << log.output();
    EXPECT_TRUE(player.until([](const zc::WorldView& v) {
      return v.hero && v.hero->pos == Pos{0, 132, 125} &&
             std::ranges::any_of(v.players, [](const auto& p) { return p.name == "Ash" && p.pos == Pos{0, 133, 122}; }) &&
             std::ranges::any_of(v.monsters, [](const auto& m) { return m.id == 0x3001 && m.pos == Pos{0, 135, 128}; });
    }));

    auto events = client.subscribe();
    auto said = player.ask(client.say("hello"));
    ASSERT_TRUE(said && *said);
    EXPECT_TRUE(log.wait_for_line("client 1: chat Traveller: hello"));

    // Ash, a player in view, accepts the party at once: both are listed.
    auto party = player.ask(client.ask_into_party(0x2001));
    ASSERT_TRUE(party && *party) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: ask Ash into the party: accepted")) << log.output();
    EXPECT_TRUE(player.until([](const zc::WorldView& v) {
      return v.party.size() == 2 && v.party[0].name == "Traveller" && v.party[1].name == "Ash";
    }));

    auto shop = player.ask(client.talk_to(demo::smith_id));
    ASSERT_TRUE(shop && *shop) << log.output();
    EXPECT_EQ((*shop)->size(), 3u);
    EXPECT_TRUE(log.wait_for_line("client 1: talk to 12544: shop of 3 items"));
    auto bought = player.ask(client.buy(0));
    ASSERT_TRUE(bought && *bought) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: buy shop slot 0: into inventory slot 12"));
    EXPECT_TRUE(player.until([](const zc::WorldView& v) { return v.inventory.contains(12); }));

    // The chaos machine: a jewel into its box, a mix that makes another.
    auto chaos = player.ask(client.open_chaos_machine(demo::chaos_machine_id));
    ASSERT_TRUE(chaos && *chaos) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: talk to 12545: the chaos machine"));
    auto put = player.ask(client.chaos_put(60, 0));
    ASSERT_TRUE(put && *put) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: move 60 of place 0 to 0 of place 3"));
    EXPECT_TRUE(player.until([](const zc::WorldView& v) { return v.mix_box && v.mix_box->size() == 1; }));
    auto mixed = player.ask(client.mix(1));
    ASSERT_TRUE(mixed && *mixed) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: mix 1: made 14-22"));
    // Closed, the box gives what it holds back to the bag's first free slot
    // (12 holds the bought sword).
    ASSERT_TRUE(player.ask(client.close_chaos_machine()));
    EXPECT_TRUE(log.wait_for_line("client 1: close the mixing box: 1 item back in the bag")) << log.output();
    EXPECT_TRUE(player.until([](const zc::WorldView& v) {
      return v.inventory.contains(13) && v.inventory.at(13).group == 14 && v.inventory.at(13).index == 22;
    }));

    // The warehouse keeper opens a stocked warehouse: a jewel of the bag
    // goes in, the warehouse's shield comes out.
    auto vault = player.ask(client.open_warehouse(demo::warehouse_id));
    ASSERT_TRUE(vault && *vault) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: talk to 12548: the warehouse of 2 items and 12000 zen")) << log.output();
    ASSERT_TRUE(player.until([](const zc::WorldView& v) {
      return v.warehouse && v.warehouse->items.size() == 2 && v.warehouse->zen == 12000;
    }));
    auto stored = player.ask(client.store(61, 4));
    ASSERT_TRUE(stored && *stored) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: move 61 of place 0 to 4 of place 2")) << log.output();
    auto taken = player.ask(client.take(0, 20));
    ASSERT_TRUE(taken && *taken) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: move 0 of place 2 to 20 of place 0")) << log.output();
    EXPECT_TRUE(player.until([](const zc::WorldView& v) {
      return v.warehouse && v.warehouse->items.size() == 2 && !v.inventory.contains(61) && v.inventory.contains(20) &&
             v.inventory.at(20).group == 6;
    }));
    ASSERT_TRUE(player.ask(client.close_warehouse()));
    EXPECT_TRUE(log.wait_for_line("client 1: close the warehouse"));

    // The guild master: asked, the founding begun, a guild made with a
    // Chinese name and a painted mark; the hero is its master and its mark
    // comes back as painted.
    auto master = player.ask(client.speak_to(demo::guild_master_id));
    ASSERT_TRUE(master && *master) << log.output();
    EXPECT_EQ((*master)->kind, zc::SpeakAnswer::Kind::GuildMaster);
    EXPECT_TRUE(log.wait_for_line("client 1: talk to 12549: the guild master"));
    auto begun = player.ask(client.answer_guild_master(true));
    ASSERT_TRUE(begun && *begun) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: begin a guild"));
    std::array<std::uint8_t, 64> mark{};
    mark[0] = 4;
    mark[9] = 12;
    mark[63] = 15;
    auto founded = player.ask(client.make_guild("演示盟", mark));
    ASSERT_TRUE(founded && *founded) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: make the guild 演示盟: founded, 3 cells painted")) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: guild 1: 演示盟")) << log.output();
    EXPECT_TRUE(player.until([&](const zc::WorldView& v) {
      const auto m = v.guild_marks.find(demo::founded_guild);
      return v.guild_role == 1 && m != v.guild_marks.end() && m->second.name == "演示盟" && m->second.mark == mark;
    }));

    // Birch, a player in view, trades at once: his jewel and 1500 zen for
    // the bought sword and 2000 zen. He accepts on the round after the
    // hero (--tick 0: the hero's next walk), and that ends the trade.
    auto asked = player.ask(client.ask_to_trade(0x2002));
    ASSERT_TRUE(asked && *asked) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: ask Birch to trade: accepted")) << log.output();
    ASSERT_TRUE(player.until([](const zc::WorldView& v) {
      return v.trade && v.trade->partner == "Birch" && v.trade->theirs.size() == 1 && v.trade->their_zen == 1500;
    }));
    auto offered = player.ask(client.trade_put(12, 0));
    ASSERT_TRUE(offered && *offered) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: move 12 of place 0 to 0 of place 1")) << log.output();
    auto money = player.ask(client.offer_zen(2000));
    ASSERT_TRUE(money && *money) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: offer 2000 zen"));
    auto confirmed = player.ask(client.confirm_trade(true));
    ASSERT_TRUE(confirmed && *confirmed) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: accept the trade with Birch")) << log.output();
    auto stepped = player.ask(client.walk(std::vector<zarn_client::Direction>{3}));
    ASSERT_TRUE(stepped && *stepped) << log.output();
    // Lines are taken in order: the trade ends after the walk, not before.
    EXPECT_TRUE(log.wait_for([](std::string_view l) { return l.starts_with("client 1: walk from"); }));
    EXPECT_TRUE(log.wait_for_line("client 1: Birch accepts the trade")) << log.output();
    EXPECT_TRUE(log.wait_for_line("client 1: trade with Birch: done, 1 item and 1500 zen in")) << log.output();
    // The inventory that follows the result has the partner's jewel in the
    // first free bag slot, the one the sword left.
    EXPECT_TRUE(player.until([](const zc::WorldView& v) {
      return !v.trade && v.hero && v.hero->zen == 50000 - 2000 + 1500 && v.inventory.contains(12) &&
             v.inventory.at(12).group == 14 && v.inventory.at(12).index == 13;
    }));

    // The answer to the chat line came back as the client's event.
    std::optional<zc::event::Chat> answer;
    for (auto r = events.try_receive();; r = events.try_receive()) {
      if (auto* e = std::get_if<zc::ClientEvent>(&r)) {
        if (auto* chat = std::get_if<zc::event::Chat>(e); chat && chat->name == "Ash") answer = *chat;
        continue;
      }
      if (!std::holds_alternative<zarn_client::sync::Lagged>(r)) break;
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, "你好！");

    // The pings the client sends each second are echoed and measured.
    EXPECT_TRUE(log.wait_for([](std::string_view l) { return l.starts_with("client 1: ping "); }));
    EXPECT_TRUE(player.until([&](const zc::WorldView&) { return client.last_ping().last_ms.has_value(); }));

    ASSERT_TRUE(player.ask(client.quit_and_wait()));
    EXPECT_TRUE(log.wait_for_line("client 1: quit"));
    EXPECT_TRUE(log.wait_for_line("client 1: closed"));
  }
  log.signal(SIGTERM);
  EXPECT_TRUE(log.wait_for_line("demo-server: stopping: SIGTERM"));
  EXPECT_TRUE(log.wait_for_line("demo-server: stopped"));
  EXPECT_EQ(log.wait_exit(), 0);
}

// After the world entry the hero learns its class's skills and the skills
// on its digit keys: the account's swordsman, and an elf made on the spot.
TEST(DemoServer, AHeroEntersTheWorldKnowingItsClasssSkillsAndKeys) {
  DemoServer server;
  ASSERT_NE(server.port, 0) << server.process.output();
  auto& log = server.process;
  struct Case {
    std::string name;
    std::optional<CharacterClass> create;
    std::vector<std::uint8_t> skills;
    std::array<std::uint8_t, 10> keys;
  };
  const Case cases[] = {
      {"Traveller", std::nullopt, {19, 20, 21, 22, 23, 41, 48}, {0, 22, 41, 48, 0, 19, 0, 0, 0, 0}},
      {"Archer", CharacterClass::Elf, {26, 27, 28, 30}, {0, 26, 27, 28, 30, 0, 0, 0, 0, 0}},
  };
  std::size_t connection = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++connection;
    Player player(server, "demo");
    const auto& client = player.client();
    ASSERT_TRUE(player.until([](const zc::WorldView& v) {
      return status_is(v, zc::ConnectionStatus::Kind::ChoosingCharacter);
    })) << log.output();
    if (c.create) {
      auto created = player.ask(client.create_character(c.name, *c.create));
      ASSERT_TRUE(created && *created) << log.output();
    }
    auto entered = player.ask(client.enter_world(c.name));
    ASSERT_TRUE(entered && *entered) << log.output();
    std::string list;
    // g++ 12 warns wrongly here (GCC bug 105329): the inlined std::string
    // replace that puts a literal of one letter or none in front looks to it
    // like an overlapping memcpy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    for (const auto s : c.skills) list += (list.empty() ? "" : " ") + std::to_string(s);
#pragma GCC diagnostic pop
    EXPECT_TRUE(log.wait_for_line(fmt::format("client {}: skills of {}: {}", connection, c.name, list)))
        << log.output();
    EXPECT_TRUE(player.until([&](const zc::WorldView& v) {
      return v.hero && v.hero->skills == c.skills && v.hero->skill_keys == c.keys;
    })) << log.output();
    ASSERT_TRUE(player.ask(client.quit_and_wait()));
    EXPECT_TRUE(log.wait_for_line(fmt::format("client {}: closed", connection)));
  }
}

// Each round the archer shoots at the next monster of the pen, which is
// hit, and two monsters of the pen strike back at the archer, one of them
// with its skill (--tick 0: a round comes with each of the hero's walks).
TEST(DemoServer, EachRoundTheArcherShootsIntoThePenAndTwoOfItsMonstersStrikeBack) {
  DemoServer server;
  ASSERT_NE(server.port, 0) << server.process.output();
  Player player(server, "demo");
  const auto& client = player.client();
  ASSERT_TRUE(player.until([](const zc::WorldView& v) {
    return status_is(v, zc::ConnectionStatus::Kind::ChoosingCharacter);
  })) << server.process.output();
  auto entered = player.ask(client.enter_world("Traveller"));
  ASSERT_TRUE(entered && *entered) << server.process.output();
  ASSERT_TRUE(player.until([](const zc::WorldView& v) {
    return std::ranges::any_of(v.players, [](const auto& p) { return p.name == "Archer7"; });
  }));
  auto events = client.subscribe();
  std::vector<zarn_client::Direction> east{3};
  auto walked = player.ask(client.walk(east, zarn_client::client::Tile{130, 125}, 50));
  ASSERT_TRUE(walked && *walked) << server.process.output();
  const auto in_pen = [](std::uint16_t id) {
    return id >= demo::first_pen_id && id < demo::first_pen_id + std::size(zarn_3d::test::demo::visual_monsters);
  };
  bool shot = false, hit = false, struck = false, cast = false;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!(shot && hit && struck && cast) && std::chrono::steady_clock::now() < end) {
    auto e = events.try_receive();
    auto* got = std::get_if<zc::ClientEvent>(&e);
    if (!got) {
      std::this_thread::sleep_for(1ms);  // a poll interval, not a deadline
      continue;
    }
    if (const auto* a = std::get_if<zc::event::PlayerAttacked>(got)) shot = shot || a->id == demo::archer_id;
    if (const auto* h = std::get_if<zc::event::HitDealt>(got)) hit = hit || in_pen(h->id);
    if (const auto* m = std::get_if<zc::event::MonsterAttacked>(got)) {
      if (in_pen(m->monster) && m->target == demo::archer_id) (m->how == 2 ? cast : struck) = true;
    }
  }
  EXPECT_TRUE(shot);
  EXPECT_TRUE(hit);
  EXPECT_TRUE(struck);
  EXPECT_TRUE(cast);
}

// Every skill a class starts with has a named row in the demo data's skill
// table, and the keys hold only skills of the list. Apart from the swordsman's
// blows, a class knows only the party skills and summons the rules give it.
TEST(DemoServer, StartingSkillsAreNamedInTheDemoDataAndBelongToTheClass) {
  std::map<std::uint8_t, std::string_view> named;
  for (const auto& s : zarn_3d::test::demo::demo_skills()) named[s.number] = s.name;
  for (const auto cls : {CharacterClass::Dw, CharacterClass::Dk, CharacterClass::Elf, CharacterClass::Mg,
                         CharacterClass::Dl}) {
    SCOPED_TRACE(zarn_client::debug_form(cls));
    const auto known = demo::starting_skills(cls);
    const auto byte = demo::class_byte(cls);
    for (const auto s : known.skills) {
      EXPECT_TRUE(named.contains(s) && !named.at(s).empty()) << int(s);
      const bool blow = cls == CharacterClass::Dk && (zarn_client::skill_by_number(s) || zarn_client::area_skill(s));
      const bool summon = cls == CharacterClass::Elf && zarn_client::summon_skill(s);
      EXPECT_TRUE(blow || summon || zarn_client::class_skill(s, byte)) << int(s);
    }
    for (const auto k : known.keys) {
      EXPECT_TRUE(k == 0 || std::ranges::find(known.skills, k) != known.skills.end()) << int(k);
    }
  }
}

TEST(DemoServer, StopsByItselfAtItsTimeLimit) {
  DemoServer server("1");
  ASSERT_NE(server.port, 0) << server.process.output();
  EXPECT_TRUE(server.process.wait_for_line("demo-server: stopping: time limit of 1 s reached"));
  EXPECT_EQ(server.process.wait_exit(), 0);
}

TEST(DemoServer, SaysSoWhenItsPortIsTaken) {
  DemoServer first;
  ASSERT_NE(first.port, 0) << first.process.output();
  Process second({ZARN_DEMO_SERVER, "--port", std::to_string(first.port)});
  EXPECT_TRUE(second.wait_for([&](std::string_view l) {
    return l.starts_with("demo-server: cannot listen on " + first.address() + ": ");
  })) << second.output();
  EXPECT_EQ(second.wait_exit(), 1);
}

// The appearance code the server writes reads back as the outfit, each
// level as the highest level code not above it.
TEST(DemoAppearance, ReadsBackAsTheOutfitItWasWrittenFrom) {
  using demo::Outfit;
  using demo::Worn;
  namespace msg = zarn_client::proto::msg;
  const Outfit outfits[] = {
      {},
      {.right_hand = Worn{0, 0, 5}},
      {.right_hand = Worn{5, 12, 13}, .left_hand = Worn{6, 16, 9}},
      {.helm = Worn{7, 255, 2}, .armour = Worn{8, 17, 4}, .pants = Worn{9, 200, 8}},
      {.gloves = Worn{10, 33, 11}, .boots = Worn{11, 100, 12}},
      {.right_hand = Worn{4, 1, 7}, .left_hand = Worn{4, 7, 0}, .helm = Worn{7, 1, 13}, .armour = Worn{8, 1, 13},
       .pants = Worn{9, 1, 13}, .gloves = Worn{10, 1, 13}, .boots = Worn{11, 1, 13}},
  };
  // The levels the code can show: 0, 3, 5, 7, 9, 11, 12, 13.
  const auto shown = [](std::uint8_t level) {
    int best = 0;
    for (const auto l : msg::level_codes)
      if (l <= level) best = l;
    return best;
  };
  const auto as_read = [&](const std::optional<Worn>& w) -> std::optional<std::pair<int, int>> {
    if (!w) return std::nullopt;
    return std::pair{int(w->group) * 1000 + w->index, shown(w->level)};
  };
  const auto read = [](const std::optional<msg::GearPiece>& p) -> std::optional<std::pair<int, int>> {
    if (!p) return std::nullopt;
    return std::pair{int(p->group) * 1000 + p->index, int(p->level)};
  };
  for (const auto& o : outfits) {
    const auto code = demo::encode_appearance(o);
    const auto a = msg::decode_appearance(code, demo::class_byte(CharacterClass::Dk));
    EXPECT_EQ(read(a.right_hand), as_read(o.right_hand));
    EXPECT_EQ(read(a.left_hand), as_read(o.left_hand));
    EXPECT_EQ(read(a.helm), as_read(o.helm));
    EXPECT_EQ(read(a.armour), as_read(o.armour));
    EXPECT_EQ(read(a.pants), as_read(o.pants));
    EXPECT_EQ(read(a.gloves), as_read(o.gloves));
    EXPECT_EQ(read(a.boots), as_read(o.boots));
    EXPECT_EQ(msg::wings_of(code), std::nullopt);
    EXPECT_EQ(msg::pet_of(code), std::nullopt);
  }
}

}  // namespace
