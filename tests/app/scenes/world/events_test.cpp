/*
 * Checks how the world scene turns client events into state: damage numbers, effects, flags,
 * sounds, chat balloons and queued messages. The scene tests start from a scene on map 0 with a
 * hero and one monster, prepare some fields, hand over events or blow moments, and read the
 * scene's fields back. apply_events changes the characters and their effects, while event_passes
 * handles the dialog, the message box and chat. Chat needs the scene's drawn list filled first,
 * since a speaker who is not drawn gets no balloon. The EventRules tests call the mapping
 * functions directly and need no scene.
 */
#include <gtest/gtest.h>

#include <kit/fonts.hpp>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;

class Events : public WorldFixture {
 protected:
  // The tests rely on these ids: the hero is 1 and the monster is 7. The map must have terrain,
  // because it is dereferenced for the hero.
  std::unique_ptr<WorldScene> with_hero() {
    auto s = scene(0);
    s->hero = Character::create(0x20, 100, 100, 0, 0, &*s->terrain);
    s->hero_id = 1;
    s->add_monster(*ctx, 7, 19, 101, 100, "");
    return s;
  }
  // Entries that are not alive are skipped, since the list can hold unused ones. The rest come out
  // in list order, which the test compares with the order of the events.
  static std::vector<Vec3> colours(const WorldScene& s) {
    std::vector<Vec3> out;
    for (const auto& n : s.damage_numbers.numbers) {
      if (n.alive) out.push_back(n.colour);
    }
    return out;
  }
  static std::size_t arrivals(const WorldScene& s) {
    return static_cast<std::size_t>(std::ranges::count_if(
        s.model_effects.effects(), [](const auto& m) { return m.alive && m.kind == 2072; }));
  }
};

TEST_F(Events, AMissDealtIsGreyAMissTakenWhite) {
  auto s = with_hero();
  // Four events give three numbers. The miss on monster 7 is grey, the miss taken is white and the
  // 30 damage taken is red. The last hit names 999, which is not in the scene, so it must add
  // nothing.
  const std::vector<client::ClientEvent> events{event::HitDealt{0, 0, 7, 0}, event::HitTaken{0, 0, 0, 0, 0},
                                                event::HitTaken{0, 0, 0, 0, 30}, event::HitDealt{0, 0, 999, 5}};
  s->apply_events(events, 0);
  EXPECT_EQ(colours(*s), (std::vector<Vec3>{{0.5f, 0.5f, 0.5f}, {1, 1, 1}, {1, 0, 0}}));
}

TEST_F(Events, APlacementAfterATeleportShowsItsVisualAfterAMoveCommandTheArrival) {
  struct Case {
    std::optional<float> teleport, command;
    float target_alpha;
    bool visual;
    bool camera_reset;
  };
  // The placement arrives at time 5000. A teleport sent at 1000 is 4000 old and still counts,
  // while one sent at -5000 is 10000 old and does not, unless the hero's target alpha is 0. A move
  // command on record overrides the recent teleport: the arrival effect is shown and the camera is
  // reset.
  for (const Case& c : {Case{1000, std::nullopt, 1, true, false}, Case{1000, 2000, 1, false, true},
                        Case{-5000, std::nullopt, 1, false, false}, Case{-5000, std::nullopt, 0, true, false}}) {
    auto s = with_hero();
    std::vector<std::uint16_t> visuals;
    // Replaces the scene's own hook with one that records the ids, so the test can count the
    // calls.
    s->seams.teleport_visual = [&](WorldScene&, std::uint16_t id, bool) { visuals.push_back(id); };
    s->teleport_sent = c.teleport;
    s->move_command_sent = c.command;
    // A yaw other than 0 is needed to tell a reset from a camera left alone.
    s->camera_yaw = 40;
    s->hero->target_alpha = c.target_alpha;
    const std::vector<client::ClientEvent> events{event::Relocated{3, {0, 100, 100}, 1}};
    s->apply_events(events, 5000);
    EXPECT_EQ(visuals.size(), c.visual ? 1u : 0u);
    EXPECT_EQ(arrivals(*s), c.visual ? 0u : 1u);
    EXPECT_EQ(s->camera_yaw, c.camera_reset ? 0.0f : 40.0f);
    // Both times are used up by the placement whichever way it went, so an old one cannot decide
    // how the next placement looks.
    EXPECT_FALSE(s->teleport_sent);
    EXPECT_FALSE(s->move_command_sent);
  }
}

TEST_F(Events, AStatesEndClearsFlagsAndMarksTheMonstersEnd) {
  auto s = with_hero();
  struct Case {
    std::uint32_t flags;
    std::uint8_t code;
    std::uint32_t after;
    std::uint8_t end;
  };
  // Each code clears its own bits and leaves the others: code 202 takes 0x08 out of 0x09 and keeps
  // 0x01, while code 1 takes both 0x001 and 0x100. Code 28 clears its flag but marks no end on the
  // monster.
  for (const Case c : {Case{0x101, 1, 0x000, 33}, Case{0x09, 202, 0x01, 34}, Case{0x04, 28, 0x00, 0},
                       Case{0x08, 201, 0x00, 34}}) {
    auto& m = s->monsters.at(7);
    m.status_flags = c.flags;
    // The same monster serves each case, so the mark is reset; otherwise the 34 left by code 202
    // would still be there when code 28 expects 0.
    m.status_end = 0;
    s->apply_events(std::vector<client::ClientEvent>{event::SkillEnded{7, c.code}}, 0);
    EXPECT_EQ(m.status_flags, c.after) << int{c.code};
    EXPECT_EQ(m.status_end, c.end) << int{c.code};
  }
  // A player keeps its flags for the monsters' own codes.
  s->hero->effect_flags = 0x108;
  // Code 201 clears 0x08 on a monster but must not on the hero. Code 16 then takes 0x100 out of
  // 0x108, which leaves 0x08.
  s->apply_events(std::vector<client::ClientEvent>{event::SkillEnded{1, 201}, event::SkillEnded{1, 16}}, 0);
  EXPECT_EQ(s->hero->effect_flags, 0x08u);
}

TEST_F(Events, TheHerosDeathDropsWhatWaitedForArrival) {
  auto s = with_hero();
  s->attack_on_arrival = 7;
  s->talk_on_arrival = 7;
  s->charging = true;
  s->hero->moving = true;
  // The death must drop the waiting attack and talk as well as the movement, or a dead hero would
  // still have an action pending. The dying counter starts at 1.
  s->apply_events(std::vector<client::ClientEvent>{event::HeroDied{}}, 0);
  EXPECT_FALSE(s->attack_on_arrival);
  EXPECT_FALSE(s->talk_on_arrival);
  EXPECT_FALSE(s->charging);
  EXPECT_EQ(s->hero->dying_counter, 1);
  EXPECT_FALSE(s->hero->moving);
}

TEST_F(Events, ChargesAndMarksReachTheHeroByItsIdAndPlayers) {
  auto s = with_hero();
  s->add_character(*ctx, 0x4001, 0x20, 102, 100, 0, {});
  // Id 1 is matched against hero_id and 0x4001 against the players. Id 55 belongs to neither and
  // must be passed over. The flagged skill sets the player's mark without touching its charge,
  // which stays 4.
  s->apply_events(std::vector<client::ClientEvent>{event::ObjectEvent40{1, 9}, event::ObjectEvent40{0x4001, 4},
                                                   event::SkillFlagged{0x4001, 7, 3}, event::ObjectEvent40{55, 1}},
                  0);
  EXPECT_EQ(s->hero->skill_charge, 9);
  EXPECT_EQ(s->players.at(0x4001).skill_charge, 4);
  EXPECT_TRUE(s->players.at(0x4001).event_mark);
  EXPECT_FALSE(s->hero->event_mark);
}

TEST_F(Events, EachBlowSoundsByItsOwnHandsAndTheHerosOnlyWhenAimed) {
  auto s = with_hero();
  Gear bows;
  bows.slots[character::slot::right_hand] = {1, 4, 1, 0, 0, 0};
  bows.slots[character::slot::left_hand] = {1, 4, 7, 0, 0, 0};
  s->add_character(*ctx, 0x4001, 0x20, 102, 100, 0, bows);
  // Two blows are queued but one sound is expected: the hero has no pending attack yet, so its
  // blow stays silent, while the other player's needs none.
  s->skill_moments = {{{entity_kind::player, 0x4001}, 0}, {{entity_kind::hero, 0}, 0}};
  s->attack_moments();
  ASSERT_EQ(s->sounds.size(), 1u);
  // The sound is one of a small group, so the test checks the range and not a single number. The
  // bare hands further down have a range of their own, which shows that the gear of the one who
  // strikes decides.
  EXPECT_GE(s->sounds[0], 75);
  EXPECT_LE(s->sounds[0], 78);
  // The bare-handed hero aimed at a monster that is there.
  s->sounds.clear();
  // Gives the hero an attack aimed at monster 7, which with_hero placed. The moments are then set
  // again for the second call.
  s->pending_attacks[2u << 16] = PendingAttack{0, 0, 7};
  s->skill_moments = {{{entity_kind::hero, 0}, 0}};
  s->attack_moments();
  ASSERT_EQ(s->sounds.size(), 1u);
  EXPECT_GE(s->sounds[0], 70);
  EXPECT_LE(s->sounds[0], 73);
}

TEST(EventRules, APickUpSoundsByWhatWasPicked) {
  struct Case {
    client::PickUpReport::Kind kind;
    std::uint8_t group, index;
    std::uint16_t sound;
  };
  using K = client::PickUpReport::Kind;
  // Group and index count together: 14-13 gives 69, but 14-15 and 13-14 give the plain 29. The
  // last case leaves an item's numbers in a money report, where they must be ignored.
  for (const Case c : {Case{K::Item, 14, 13, 69}, Case{K::Item, 14, 14, 69}, Case{K::Item, 14, 16, 69},
                       Case{K::Item, 12, 15, 69}, Case{K::Item, 14, 22, 69}, Case{K::Item, 14, 31, 69},
                       Case{K::Item, 12, 30, 69}, Case{K::Item, 12, 31, 69}, Case{K::Item, 14, 41, 721},
                       Case{K::Item, 14, 15, 29}, Case{K::Item, 13, 14, 29}, Case{K::Item, 0, 0, 29},
                       Case{K::Money, 14, 13, 29}}) {
    client::PickUpReport r;
    r.kind = c.kind;
    r.item.group = c.group;
    r.item.index = c.index;
    EXPECT_EQ(picked_up_sound(r), c.sound) << int{c.group} << "-" << int{c.index};
  }
}

TEST(EventRules, AnswersToTheHerosRequestsNameTheirMessages) {
  struct Case {
    client::ClientEvent event;
    std::optional<std::uint16_t> message;
  };
  // For the guild and party answers the last number picks the message and the one before it is
  // ignored, as {6, 3} and {6, 7} show. Guild answers count up from 503, so 3 gives 506. Party
  // answers count up from 497 to 501 for 4, but 5 jumps to 535. A number without a message gives
  // nothing.
  const std::vector<Case> cases{
      {event::TradeEnded{"Ana", 0}, std::nullopt},
      {event::TradeEnded{"Ana", 1}, 494},
      {event::TradeEnded{"Ana", 2}, 492},
      {event::GuildJoinAnswered{"Ana", 0, 1}, 504},
      {event::GuildJoinAnswered{"Ana", 1, 0}, 503},
      {event::GuildJoinAnswered{"Ana", 2, 2}, 505},
      {event::GuildJoinAnswered{"Ana", 3, 7}, 510},
      {event::GuildJoinAnswered{"Ana", 4, 4}, 507},
      {event::GuildJoinAnswered{"Ana", 5, 5}, 508},
      {event::GuildJoinAnswered{"Ana", 6, 3}, 506},
      {event::GuildJoinAnswered{"Ana", 6, 7}, 510},
      {event::GuildJoinAnswered{"Ana", 6, 8}, std::nullopt},
      {event::PartyAnswered{"Ana", 0, 0}, 497},
      {event::PartyAnswered{"Ana", 4, 4}, 501},
      {event::PartyAnswered{"Ana", 5, 5}, 535},
      {event::PartyAnswered{"Ana", 6, 9}, std::nullopt},
      {event::FriendAdded{"Ana", 0, 0}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(answer_message(c.event), c.message) << c.event.index();
}

TEST(EventRules, AServerCommandOfKindOneNamesTheMessageBoxText) {
  struct Case {
    std::uint8_t kind, value;
    std::optional<std::uint64_t> text;
  };
  // The text is 650 plus the value up to 19, and 810 plus the value from 20 on, so 19 gives 669
  // and 20 gives 830. Both sides of that step are here, along with the largest value, 255.
  for (const Case c : {Case{1, 5, 655}, Case{1, 0, 650}, Case{1, 19, 669}, Case{1, 20, 830}, Case{1, 25, 835},
                       Case{1, 255, 1065}, Case{0, 5, std::nullopt}, Case{2, 5, std::nullopt}}) {
    // The kind sits in the low byte and the value in the high byte. The shift binds tighter than
    // the bitwise or, so kind 1 with value 5 makes 0x0501.
    EXPECT_EQ(command_text(static_cast<std::uint16_t>(c.kind | c.value << 8)), c.text)
        << int{c.kind} << "/" << int{c.value};
  }
}

TEST(EventRules, ChatMarksDecideBalloonAndHistory) {
  struct Case {
    std::string_view text;
    ChatShown shown;
  };
  // A mark counts only as the first character, so "a#b" stays whole. The # is cut off and sends
  // the line to the history too, while the ~ and @ lines keep their marks and get no balloon.
  for (const Case& c : {Case{"hello", {true, "hello", false}}, Case{"", {true, "", false}},
                        Case{"#hello", {true, "hello", true}}, Case{"~party", {false, "~party", false}},
                        Case{"@guild", {false, "@guild", false}}, Case{"@@ally", {false, "@@ally", false}},
                        Case{"a#b", {true, "a#b", false}}}) {
    EXPECT_EQ(chat_shown(c.text), c.shown) << c.text;
  }
}

class EventPasses : public Events {
 protected:
  // Writes a table and loads it back, so the titles take the same path as a real text file. The
  // vector has 1331 entries because 1330 is the highest index used.
  static text_table::TextTable texts() {
    std::vector<std::string> t(1331);
    t[1300] = "Master";
    t[1330] = "Member";
    data::MemorySource files;
    files.add(text_table::text_file, text_table::write_text_table(t));
    return text_table::load_text_table(files);
  }
  static client::WorldView view() {
    client::WorldView v;
    client::HeroState h;
    h.name = "Hero";
    v.hero = h;
    // The hero is in guild 40 with role 1, which the title test expects as text 1300. Guild 41 is
    // for another player, and a number missing from the marks stands for an unknown guild.
    v.guild_number = 40;
    v.guild_role = 1;
    v.guild_marks[40] = client::GuildMark{"Lions", {}};
    v.guild_marks[41] = client::GuildMark{"Wolves", {}};
    return v;
  }
  // Plates without a name are passed over as unused. The result points into the scene's own list,
  // so it should be read before the plates change again; null means that the speaker has no plate.
  static const name_plates::NamePlate* plate(const WorldScene& s, EntityKey key) {
    for (const auto& p : s.name_plates.plates) {
      if (p.name && p.owner == key) return &p;
    }
    return nullptr;
  }
  static DrawnCharacter drawn(std::uint16_t kind, std::uint16_t id) {
    DrawnCharacter d;
    d.kind = kind;
    d.id = id;
    return d;
  }
};

TEST_F(EventPasses, ADeathOrAPlacementClosesTheDialogOnceUnlessATradeIsOpen) {
  struct Case {
    const char* what;
    std::vector<client::ClientEvent> events;
    bool trade;
    bool closed;
    bool repair_cleared;
  };
  // A trade stays open through the hero's death, yet the repair flags and the waiting talk are
  // still dropped. The placement case sends two placements in one batch, which must close the
  // dialog without queueing anything.
  const std::vector<Case> cases{
      {"placement", {event::Relocated{3, {0, 100, 100}, 0}, event::Relocated{4, {0, 101, 100}, 1}}, false, true,
       true},
      {"death", {event::HitTaken{}, event::HeroDied{}}, false, true, true},
      {"death in a trade", {event::HeroDied{}}, true, false, true},
      {"neither", {event::HitTaken{}, event::LevelUp{}}, false, false, false},
  };
  for (const auto& c : cases) {
    auto s = with_hero();
    s->talk_on_arrival = 7;
    if (c.trade) {
      s->interface.dialog = ui::interface::dialog::Trade{};
    } else {
      // An open shop stands for the dialogs that close, in contrast to the trade.
      s->interface.open_shop({}, 7, 243);
    }
    s->interface.flags.beside = 1;
    s->interface.repair_possible = 1;
    s->interface.repair_mode = 1;
    const auto v = view();
    s->event_passes(c.events, {v});
    EXPECT_EQ(std::holds_alternative<std::monostate>(s->interface.dialog), c.closed) << c.what;
    EXPECT_EQ(s->interface.flags.beside, c.closed ? 0 : 1) << c.what;
    EXPECT_EQ(s->talk_on_arrival.has_value(), !c.closed && !c.repair_cleared) << c.what;
    EXPECT_EQ(s->interface.repair_possible + s->interface.repair_mode, c.repair_cleared ? 0 : 2) << c.what;
    // Closed locally: nothing waits to tell the server.
    EXPECT_TRUE(s->interface.text_queue.empty()) << c.what;
  }
}

TEST_F(EventPasses, CommandsSetTheBoxTheLastWinsAnswersQueueTheirMessages) {
  auto s = with_hero();
  const auto v = view();
  // The commands name texts 655 and then 835, and the later one replaces the earlier. The command
  // of kind 3 names no text and must leave the box as it is. The two answers are queued in the
  // order they came, 498 before 492.
  const std::vector<client::ClientEvent> events{event::ServerCommand{1 | 5 << 8}, event::PartyAnswered{"Ana", 1, 1},
                                                event::ServerCommand{1 | 25 << 8}, event::ServerCommand{3 | 2 << 8},
                                                event::TradeEnded{"Ana", 2}};
  s->event_passes(events, {v});
  EXPECT_EQ(s->interface.run_box, ui::interface::RunBox{std::uint64_t{835}});
  EXPECT_EQ(s->interface.text_queue, (std::vector<std::uint64_t>{498, 492}));
}

TEST_F(EventPasses, ChatBalloonsOnlyOverDrawnSpeakersWithTheirGuildTitles) {
  auto s = with_hero();
  s->add_character(*ctx, 0x4001, 0x20, 102, 100, 0, {});
  s->add_character(*ctx, 0x4002, 0x20, 103, 100, 0, {});
  s->add_character(*ctx, 0x4003, 0x20, 104, 100, 0, {});
  s->players.at(0x4001).name = "Ana";
  s->players.at(0x4001).name_colour = 4;
  s->players.at(0x4002).name = "Bor";
  s->players.at(0x4003).name = "Cid";
  s->guild_members[0x4001] = {41, 0};
  s->guild_members[0x4003] = {99, 1};  // a guild the view does not know
  s->monsters.at(7).name = "Beast";
  // Bor (0x4002) is left out on purpose: he exists and has a name, but must get no balloon because
  // he is not drawn.
  s->drawn = {drawn(entity_kind::hero, 0), drawn(entity_kind::player, 0x4001), drawn(entity_kind::player, 0x4003),
              drawn(entity_kind::monster, 7)};
  const auto t = texts();
  const auto v = view();
  const std::vector<client::ClientEvent> events{
      event::Chat{"Hero", "hi all"},      event::Chat{"Ana", "#sale"}, event::Chat{"Bor", "not drawn"},
      event::Chat{"Cid", "hello"},        event::Chat{"Beast", "roar"}, event::Chat{"Nobody", "lost"},
  };
  s->event_passes(events, {v, &t});

  const auto* hero = plate(*s, {entity_kind::hero, 0});
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->line1, "hi all");
  // The hero's plate has colour 3, while Ana's takes the 4 set on her character.
  EXPECT_EQ(hero->name_colour, 3);
  EXPECT_EQ(hero->prefix, std::optional<std::string>{"[Lions] Master"});
  EXPECT_EQ(hero->prefix_flag, 1);

  const auto* ana = plate(*s, {entity_kind::player, 0x4001});
  ASSERT_TRUE(ana);
  EXPECT_EQ(ana->line1, "sale");
  // The time is worked out from the text without its mark, so the # does not lengthen it.
  EXPECT_EQ(ana->speech_timer1, name_plates::speech_ticks("sale", true));
  EXPECT_EQ(ana->name_colour, 4);
  EXPECT_EQ(ana->prefix, std::optional<std::string>{"[Wolves] Member"});
  EXPECT_EQ(ana->prefix_flag, 0);

  EXPECT_FALSE(plate(*s, {entity_kind::player, 0x4002}));
  const auto* cid = plate(*s, {entity_kind::player, 0x4003});
  ASSERT_TRUE(cid);
  EXPECT_FALSE(cid->prefix);
  const auto* beast = plate(*s, {entity_kind::monster, 7});
  ASSERT_TRUE(beast);
  EXPECT_EQ(beast->line1, "roar");
  EXPECT_FALSE(beast->prefix);
  // The plates are those of the hero, Ana, Cid and the monster. Bor and the unknown name add none.
  EXPECT_EQ(std::ranges::count_if(s->name_plates.plates, [](const auto& p) { return p.name.has_value(); }), 4);
}

TEST_F(EventPasses, PartyLinesAndTalkingNpcsGetNoBalloon) {
  auto s = with_hero();
  s->add_character(*ctx, 0x4001, 0x20, 102, 100, 0, {});
  s->players.at(0x4001).name = "Ana";
  s->add_monster(*ctx, 5, 238, 105, 100, "Guard");  // an NPC class
  ASSERT_TRUE(s->monsters.contains(5));
  s->monsters.at(7).name = "Guard";
  // Both monsters named Guard are drawn, so the NPC's missing balloon cannot come from its not
  // being drawn.
  s->drawn = {drawn(entity_kind::player, 0x4001), drawn(entity_kind::monster, 5), drawn(entity_kind::monster, 7)};
  const auto v = view();
  s->event_passes(std::vector<client::ClientEvent>{event::Chat{"Ana", "~party"}, event::Chat{"Ana", "@guild"},
                                                   event::Chat{"Guard", "halt"}},
                  {v});
  EXPECT_FALSE(plate(*s, {entity_kind::player, 0x4001}));
  // The first monster of the name that is no NPC speaks, though an NPC of
  // that name comes first.
  EXPECT_FALSE(plate(*s, {entity_kind::monster, 5}));
  ASSERT_TRUE(plate(*s, {entity_kind::monster, 7}));
}

TEST_F(EventPasses, AMarkedLineAlsoGoesToTheHistoryOnce) {
  // This has to come first, because it provides the path that the fonts are made from.
  ZARN_NEED_CJK_FONT(path);
  auto fonts = zarn_3d::test::fonts_without_gl(path);
  auto s = with_hero();
  s->add_character(*ctx, 0x4001, 0x20, 102, 100, 0, {});
  s->players.at(0x4001).name = "Ana";
  s->drawn = {drawn(entity_kind::player, 0x4001)};
  const auto v = view();
  // Fonts and a width are passed here, unlike in the chat tests above, for the line that goes to
  // the history. The marked line is stored once and without its #, and the plain one only gets a
  // balloon.
  s->event_passes(std::vector<client::ClientEvent>{event::Chat{"Ana", "#sale"}, event::Chat{"Ana", "plain"}},
                  {v, nullptr, &fonts, 800});
  ASSERT_EQ(s->interface.chat.size(), 1u);
  EXPECT_EQ(s->interface.chat[0], (ui::interface::chat::ChatLine{"Ana", "sale", ui::interface::ChatKind::Normal}));
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
