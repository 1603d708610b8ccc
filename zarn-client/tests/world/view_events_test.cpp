// The view handlers whose work is mostly telling the application what
// happened: skills, attacks, actions, effects, the raven and deaths. Each
// message goes through the session as its loop would hand it over; what
// comes out is the exact list of events, and the view as the message leaves
// it, which for most of them is the view as it was.

#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_client/net/frame.hpp>
#include <zarn_client/proto/msg/decode.hpp>

#include "world_kit.hpp"

namespace zarn_client::client {
namespace {

using namespace world_kit;

// Someone of each kind: a player and a monster in view, and an id that
// nobody in view has.
constexpr std::uint16_t amy = 20, orc = 3000, stranger = 21;
constexpr std::uint16_t orc_class = 7;
constexpr std::uint8_t skill = 9;  // any skill but 40, whose echo answers a release

support::WorldBuilder world() {
  support::WorldBuilder b;
  b.at({0, 100, 100}, 3).life(200, 500);
  ViewPlayer p;
  p.id = amy;
  p.name = "amy";
  p.pos = {0, 99, 100};
  p.dir = 2;
  b.state().players.emplace(amy, p);
  b.state().monsters.emplace(orc, monster(orc, 101, 100));
  return b;
}

// The object event as the decoder reads it off the wire: the id, then the
// message's two bytes in their order.
msg::ServerMessage object_event(std::uint16_t id, std::uint8_t first, std::uint8_t second) {
  const Bytes body{0xBA, static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id), first, second};
  return msg::decode(proto::frame::FrameKind::C1, body);
}

event::SkillCast cast_at(std::uint16_t target, std::uint16_t caster) {
  event::SkillCast c;
  c.at_kind = 0;
  c.target = target;
  c.caster = caster;
  c.skill = skill;
  return c;
}

ViewPlayer& player_in(WorldView& v, std::uint16_t id) {
  return *std::ranges::find(v.players, id, &ViewPlayer::id);
}

void hero_dead(WorldView& v) {
  v.hero->alive = false;
  v.hero->life = 0;
}

struct Row {
  const char* name;
  msg::ServerMessage in;
  std::vector<ClientEvent> out;
  void (*changes)(WorldView&) = nullptr;  // none: the view stays as it was and is not published
};

TEST(ViewEvents, EachMessageSendsItsEventsAndNothingElse) {
  using namespace event;
  const std::vector<Row> rows{
      // Skills: a monster's is an attack and nothing more; anyone else's
      // is a cast, told again when flagged and again when it is on us.
      {"a player's skill on a monster", msg::SkillUsed{skill, amy, orc, false}, {cast_at(orc, amy)}},
      {"a player's skill on a flagged target", msg::SkillUsed{skill, amy, orc, true},
       {cast_at(orc, amy), SkillFlagged{amy, orc, skill}}},
      {"a player's skill on the hero", msg::SkillUsed{skill, amy, hero_id, false},
       {cast_at(hero_id, amy), SkillOnHero{amy, skill}}},
      {"a player's flagged skill on the hero", msg::SkillUsed{skill, amy, hero_id, true},
       {cast_at(hero_id, amy), SkillFlagged{amy, hero_id, skill}, SkillOnHero{amy, skill}}},
      {"the hero's skill on a monster", msg::SkillUsed{skill, hero_id, orc, false}, {cast_at(orc, hero_id)}},
      {"a monster's flagged skill on the hero", msg::SkillUsed{skill, orc, hero_id, true},
       {MonsterAttacked{2, hero_id, skill, orc, orc_class}}},
      {"a monster's flagged skill on another player", msg::SkillUsed{skill, orc, amy, true},
       {MonsterAttacked{2, amy, skill, orc, orc_class}}},
      {"a skill from out of view", msg::SkillUsed{skill, stranger, hero_id, true}, {}},

      // Attacks and actions.
      {"another player's attack", msg::Action{amy, 5, 120, orc}, {PlayerAttacked{amy, 5}}},
      {"a monster's attack on the hero", msg::Action{orc, 5, 120, hero_id},
       {MonsterAttacked{1, hero_id, 5, orc, orc_class}}},
      {"a monster's attack at no one", msg::Action{orc, 6, 120, std::nullopt},
       {MonsterAttacked{0, 0, 6, orc, orc_class}}},
      {"a monster's attack on another player", msg::Action{orc, 5, 120, amy},
       {MonsterAttacked{1, amy, 5, orc, orc_class}}},
      {"an attack from out of view", msg::Action{stranger, 5, 120, hero_id}, {}},
      {"another player's action", msg::Action{amy, 5, 7, std::nullopt}, {PlayerAction{amy, 5, 7}},
       [](WorldView& v) { player_in(v, amy).dir = 5; }},
      {"another player sits down", msg::Action{amy, 2, 128, std::nullopt}, {PlayerAction{amy, 2, 128}},
       [](WorldView& v) { player_in(v, amy).pose = PoseKind::Sit; }},
      {"another player's action facing as before", msg::Action{amy, 2, 7, std::nullopt}, {PlayerAction{amy, 2, 7}}},
      {"a monster's other action", msg::Action{orc, 5, 7, std::nullopt}, {}},

      // Skills ending: the hero's own is told twice.
      {"a skill ends on the hero", msg::SkillEnded{skill, hero_id}, {HeroSkillEnded{skill}, SkillEnded{hero_id, skill}}},
      {"a skill ends on a player", msg::SkillEnded{skill, amy}, {SkillEnded{amy, skill}}},
      {"a skill ends on a monster", msg::SkillEnded{skill, orc}, {SkillEnded{orc, skill}}},
      {"a skill ends out of view", msg::SkillEnded{skill, stranger}, {}},

      // Object effects: 16 is another player's level-up.
      {"a player levels up", msg::ObjectEffect{amy, 16}, {PlayerLevelUp{amy}}},
      {"another effect on a player", msg::ObjectEffect{amy, 15}, {}},
      {"effect 16 on the hero", msg::ObjectEffect{hero_id, 16}, {}},
      {"effect 16 on a monster", msg::ObjectEffect{orc, 16}, {}},

      // Object events: the first byte 40 tells the second.
      {"event 40 on the hero", object_event(hero_id, 40, 7), {ObjectEvent40{hero_id, 7}}},
      {"event 40 on a player", object_event(amy, 40, 3), {ObjectEvent40{amy, 3}}},
      {"40 as the second byte", object_event(amy, 3, 40), {}},
      {"event 40 on a monster", object_event(orc, 40, 3), {}},

      // The raven's attack is told whoever its ids are.
      {"the raven's attack", msg::RavenAttack{true, stranger, orc}, {RavenAttack{stranger, orc, 1}}},
      {"the raven's attack without its flag", msg::RavenAttack{false, hero_id, amy}, {RavenAttack{hero_id, amy, 0}}},

      // The hero's death is the hero's alone, however it comes.
      {"the hero dies", msg::Died{hero_id}, {HeroDied{}}, hero_dead},
      {"the hero leaves the view with a player and a monster", msg::ObjectsGone{{amy, hero_id, orc}}, {HeroDied{}},
       [](WorldView& v) {
         hero_dead(v);
         v.players.clear();
         v.monsters.clear();
       }},
      {"a monster dies", msg::Died{orc}, {MonsterDied{orc, orc_class}}, [](WorldView& v) { v.monsters.clear(); }},
      {"a player dies", msg::Died{amy}, {PlayerDied{"amy", amy}}, [](WorldView& v) { v.players.clear(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Kit k;
    k.start(world());
    WorldView expected = k.h->view->get();
    ASSERT_TRUE(expected.hero);
    ASSERT_EQ(expected.players.size(), 1u);
    const auto before = k.h->publications();
    k.deliver(row.in);
    EXPECT_EQ(k.h->events(), row.out);
    if (row.changes) row.changes(expected);
    EXPECT_EQ(k.h->view->get(), expected);
    EXPECT_EQ(k.h->publications(), before + (row.changes ? 1 : 0));
  }
}

// A monster that aims at the hero, or at no one, is the one a hit on the
// hero comes from; aiming at someone else names no attacker.
TEST(ViewEvents, AMonsterIsTheHerosAttackerOnlyWhenItAimsAtTheHero) {
  struct Case {
    const char* name;
    msg::ServerMessage aim;
    std::uint16_t known, attacker;
  };
  const std::vector<Case> cases{
      {"a skill on the hero", msg::SkillUsed{skill, orc, hero_id, false}, 1, orc},
      {"a skill on a player", msg::SkillUsed{skill, orc, amy, false}, 0, 0},
      {"an attack on the hero", msg::Action{orc, 5, 120, hero_id}, 1, orc},
      {"an attack at no one", msg::Action{orc, 5, 120, std::nullopt}, 1, orc},
      {"an attack on a player", msg::Action{orc, 5, 120, amy}, 0, 0},
      {"a player's skill on the hero", msg::SkillUsed{skill, amy, hero_id, false}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kit k;
    k.start(world());
    k.deliver(c.aim);
    k.h->events();
    k.deliver(msg::Hit{hero_id, 30, 2, 3});
    EXPECT_EQ(k.h->events(), (std::vector<ClientEvent>{event::HitTaken{c.known, c.attacker, 2, 3, 30}}));
  }
}

// Out of the world the raven's attack is still told; the other messages of
// the table are dropped without a word.
TEST(ViewEvents, OnlyTheRavensAttackIsToldOutOfTheWorld) {
  struct Case {
    const char* name;
    Phase (*make)();
  };
  const std::vector<Case> cases{
      {"waiting for the world", [] { return Phase{phase::AwaitEnter{"hero", 50, 0x20}}; }},
      {"choosing a character", [] { return Phase{phase::ChoosingCharacter{}}; }},
      {"leaving", [] { return Phase{phase::Leaving{}}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kit k;
    k.start_in(c.make());
    const auto before = k.h->publications();
    for (msg::ServerMessage m : {msg::ServerMessage{msg::SkillUsed{skill, hero_id, hero_id, true}},
                                 msg::ServerMessage{msg::SkillEnded{skill, hero_id}},
                                 msg::ServerMessage{msg::Action{hero_id, 5, 120, std::nullopt}},
                                 object_event(hero_id, 40, 7), msg::ServerMessage{msg::Died{hero_id}}})
      k.deliver(std::move(m));
    k.deliver(msg::RavenAttack{true, stranger, orc});
    EXPECT_EQ(k.h->events(), (std::vector<ClientEvent>{event::RavenAttack{stranger, orc, 1}}));
    EXPECT_EQ(k.h->publications(), before);
  }
}

}  // namespace
}  // namespace zarn_client::client
