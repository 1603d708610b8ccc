// The world at play: the options window's view answer moves the camera in
// the same frame, the world's own messages reach the chat once, the view's
// raven order sends the hero's raven circling its target, a buff aimed
// through the party list reaches the member, and monsters' skills and
// offline casts sound and mark as the server would have them.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>

#include <kit/fonts.hpp>

#include "fixture.hpp"
#include "requests.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;

constexpr std::array<float, 2> screen{640, 480};

text_table::TextTable texts_of(std::initializer_list<std::pair<std::size_t, std::string>> lines) {
  std::vector<std::string> t(700);
  for (const auto& [n, text] : lines) t[n] = text;
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

FrameInput idle() {
  FrameInput in;
  in.mouse = FrameInput::outside;
  return in;
}

class Play : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The chat lays its lines out with the font.
    ZARN_NEED_CJK_FONT(font_path);
    fonts.emplace(text::load_fonts(ctx->gfx, font_path, 1));
  }

  // One whole frame of the scene, with the frame's input and view.
  void frame(WorldScene& s, const client::WorldView* view, const FrameInput& in = idle(),
             std::span<const client::ClientEvent> events = {}) {
    gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
    s.run_frame(FrameArgs{*ctx, in, list, &*fonts, nullptr, view, events, clock_ms, &texts});
    clock_ms += 20;
  }

  std::vector<std::string> chat_texts(const WorldScene& s) const {
    std::vector<std::string> out;
    for (const auto& line : s.interface.chat) out.push_back(line.text);
    return out;
  }

  std::optional<text::Fonts> fonts;
  text_table::TextTable texts = texts_of({{375, "背包已满"}, {663, "%d级以下不能使用"}});
  float clock_ms = 0;
};

// ---- the options

// The display page from y 30: the camera distance slider at 60 (cells
// from x 270, 14 apart, in y 80..98), free view at 194, the view range
// slider at 224 (cells 25 apart, in y 244..262).
FrameInput click_at(float x, float y) {
  FrameInput in;
  in.mouse = {x, y};
  in.left_down = in.left_pressed = true;
  return in;
}

TEST_F(Play, AnOptionsChangeShowsInTheNextFramesCamera) {
  struct Case {
    const char* what;
    std::vector<FrameInput> clicks;
    bool drag_before;
    float distance, view_distance;
    bool drag, turned_back;
  };
  // The 1400 row's far plane is 3200, the 800 row's (the first) 2000; a
  // turned free camera reaches the view range's times farther.
  const std::vector<Case> cases{
      {"distance 1400", {click_at(270 + 6 * 14 + 4, 90)}, false, 1400, 3200, false, false},
      {"distance 800", {click_at(270 + 4, 90)}, false, 800, 2000, false, false},
      {"view range 4, turned", {click_at(270 + 3 * 25 + 4, 250)}, true, 1000, 2000 * 4, true, false},
      {"free view off", {click_at(300, 200)}, true, 1000, 2000, false, true},
      {"free view on", {click_at(300, 200)}, false, 1000, 2000, true, false},
  };
  for (const auto& c : cases) {
    auto s = scene(0);
    s->free_camera = std::array<float, 2>{100, 100};
    s->options_taken = true;
    s->camera_drag = c.drag_before;
    s->interface.options.free_view = c.drag_before;
    s->camera_yaw = c.drag_before ? 30 : 0;
    s->view_range = 2;
    s->interface.options.view_range = 2;
    s->interface.options_page = 2;
    for (const auto& in : c.clicks) frame(*s, nullptr, in);
    EXPECT_EQ(s->camera_target_distance, c.distance) << c.what;
    EXPECT_EQ(s->camera_drag, c.drag) << c.what;
    if (c.turned_back) {
      EXPECT_EQ(s->camera_yaw, 0.0f) << c.what;
      EXPECT_FALSE(s->camera_pitch) << c.what;
      EXPECT_EQ(s->drag.phase, DragState::Phase::Idle) << c.what;
    }
    // The next frame's camera, before any tick eases the distance.
    EXPECT_EQ(s->update_camera().view_distance, c.view_distance) << c.what;
    EXPECT_TRUE(s->requests.view) << "for the application to keep and save";
  }
}

// ---- the world's messages

TEST_F(Play, TheWorldsMessagesReachTheChatOnceWithTheirNumbers) {
  struct Case {
    WorldScene::SystemMessage message;
    std::string line;
  };
  // g++ 12 warns wrongly that the end of the test may destroy strings and
  // vectors of cases never built: it loses track, through the inlined
  // constructors and destructors, of the list building every element before
  // its scope can end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  for (const Case& c : {Case{{663, {10}}, "10级以下不能使用"}, Case{{375, {}}, "背包已满"}}) {
    auto s = scene(0);
    s->free_camera = std::array<float, 2>{100, 100};
    s->system_messages.push_back(c.message);
    frame(*s, nullptr);
    frame(*s, nullptr);
    EXPECT_EQ(chat_texts(*s), std::vector<std::string>{c.line});
    EXPECT_TRUE(s->system_messages.empty());
  }
}
#pragma GCC diagnostic pop

TEST_F(Play, TheChaosMachinesLevelRefusalReachesTheChatInTheNextFrame) {
  // The refusal the hero's walk to the machine makes in one frame shows in
  // the next.
  auto s = scene(0);
  auto v = hero_view(100, 100);
  frame(*s, &v);
  ASSERT_TRUE(s->hero);
  s->add_monster(*ctx, 20, 238, 101, 100, "");
  s->talk_to_npc(20, 9, nullptr);
  frame(*s, &v);
  frame(*s, &v);
  EXPECT_EQ(chat_texts(*s), std::vector<std::string>{"10级以下不能使用"});
}

TEST_F(Play, ChatArrivingBeforeTheHeroIsStillShown) {
  // A view without a hero ends the frame before the interface; the chat
  // of that frame must not be lost with it.
  auto s = scene(0);
  client::WorldView v;
  v.status = client::ConnectionStatus::in_world();
  const std::vector<client::ClientEvent> said{event::Chat{"Ash", "你好"}};
  frame(*s, &v, {}, said);
  EXPECT_EQ(chat_texts(*s), std::vector<std::string>{"你好"});
}

TEST(WorldMessages, NumbersFillTheTextsPlacesInOrder) {
  const auto t = texts_of({{1, "%d 到 %d"}, {2, "无数字"}, {3, "%d"}});
  EXPECT_EQ(system_message_text(t, {1, {3, 40}}), "3 到 40");
  EXPECT_EQ(system_message_text(t, {2, {5}}), "无数字");
  EXPECT_EQ(system_message_text(t, {3, {}}), "%d");
  EXPECT_EQ(system_message_text(t, {600, {1}}), "") << "a text past the table";
}

// ---- the raven

TEST_F(Play, AStanceThreeOrderFromTheViewSendsTheRavenCirclingItsTarget) {
  // The hero outside the town with the raven in the left hand; a monster
  // four tiles east.
  struct Case {
    std::uint8_t stance;
    bool circles_target;
  };
  for (const Case c : {Case{3, true}, Case{2, false}}) {
    auto s = scene(0);
    auto v = hero_view(100, 100);
    zarn_client::ItemData raven;
    raven.group = 13;
    raven.index = 5;
    v.inventory[1] = raven;
    v.raven.levels[{0, 1}] = client::PetItem{raven, 25};
    client::ViewMonster m;
    m.id = 7;
    m.monster_class = 19;
    m.pos = {0, 104, 100};
    v.monsters = {m};
    s->sync_view(*ctx, v, {}, 0);
    s->tick(0);
    ASSERT_EQ(s->ravens.ravens.size(), 1u);
    EXPECT_EQ(s->hero_raven_level, 25) << "the level the server gave for the raven in hand";
    v.raven.stance = c.stance;
    v.raven.target = c.stance == 3 ? std::optional<std::uint16_t>{7} : std::nullopt;
    const Vec3 target{s->monsters.at(7).x, s->monsters.at(7).y, 0};
    const Vec3 owner{s->hero->x, s->hero->y, 0};
    const auto ground = [](const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); };
    int nearer_target = 0;
    for (int t = 1; t <= 400; ++t) {
      s->sync_view(*ctx, v, {}, static_cast<float>(t) * 40);
      s->tick(static_cast<float>(t) * 40);
      if (t <= 100) continue;
      const auto& r = s->ravens.ravens[0];
      if (ground(r.position, target) < ground(r.position, owner)) ++nearer_target;
    }
    const auto& r = s->ravens.ravens[0];
    EXPECT_EQ(r.stance, c.stance);
    EXPECT_EQ(r.swooping, c.circles_target);
    // Past its first hundred ticks it flies about the target, not its owner.
    if (c.circles_target) {
      EXPECT_GT(nearer_target, 250) << "of 300 ticks";
    } else {
      EXPECT_LT(nearer_target, 50) << "of 300 ticks";
    }
  }
}

// ---- the party list

TEST_F(Play, ABuffAimedThroughThePartyListReachesTheMember) {
  // The party list's column at x 587..640, a row of 19 from y 5; the hero
  // first, Ash second.
  auto s = scene(0);
  auto v = hero_view(100, 100);
  v.hero->skills = {16};
  v.hero->mana = 500;
  v.hero->energy = 1000;
  v.hero->class_byte = 0x00;
  client::PartyMember hero_row;
  hero_row.name = "Hero";
  client::PartyMember ash;
  ash.name = "Ash";
  v.party = {hero_row, ash};
  client::ViewPlayer p;
  p.id = 0x4001;
  p.name = "Ash";
  p.start_x = p.pos.x = 104;
  p.start_y = p.pos.y = 100;
  v.players = {p};
  s->interface.skill_bar.selected = 0;
  s->options_taken = true;
  FrameInput over;
  over.mouse = {610, 30};
  frame(*s, &v, over);
  EXPECT_EQ(s->party_target, std::optional<std::string>{"Ash"});
  EXPECT_EQ(s->hover.target_kind, entity_kind::player);
  EXPECT_EQ(s->hover.target_id, 0x4001);
  FrameInput press = over;
  press.right_down = press.right_pressed = true;
  s->repeat_ticks = 100;
  frame(*s, &v, press);
  constexpr std::uint32_t hero_key = std::uint32_t{entity_kind::hero} << 16;
  ASSERT_TRUE(s->pending_attacks.contains(hero_key));
  EXPECT_EQ(s->pending_attacks.at(hero_key), (PendingAttack{0, 0, 0x4001}))
      << "the buff is aimed at the member, not the hero";
}

TEST_F(Play, ThePartyCandidateIsALivingPlayerOfThatNameNeverTheHero) {
  struct Case {
    const char* what;
    std::optional<std::string> member;
    bool dying, alt;
    std::uint16_t kind, id;
  };
  const std::vector<Case> cases{
      {"Ash under the mouse", "Ash", false, false, entity_kind::player, 0x4001},
      {"nobody in the list", std::nullopt, false, false, 0xffff, 0},
      {"the hero's own row", "Hero", false, false, 0xffff, 0},
      {"Ash dying", "Ash", true, false, 0xffff, 0},
      {"Alt looks for ground items", "Ash", false, true, 0xffff, 0},
      {"a name nobody here has", "Birch", false, false, 0xffff, 0},
  };
  for (const auto& c : cases) {
    auto s = scene(0);
    s->hero = Character::create(0, 100, 100, 0, 0, &*s->terrain);
    s->focus = {s->hero->x, s->hero->y, s->hero->z};
    s->add_character(*ctx, 0x4001, 0x20, 104, 100, 0, {});
    s->set_character_name(0x4001, "Ash");
    s->players.at(0x4001).dying_counter = c.dying ? 1 : 0;
    s->interface.own_name = "Hero";
    s->party_target = c.member;
    FrameInput in;
    in.mouse = {610, 30};
    in.alt = c.alt;
    s->refresh_hover(in, screen, false);
    EXPECT_EQ(s->hover.target_kind, c.kind) << c.what;
    EXPECT_EQ(s->hover.target_id, c.id) << c.what;
  }
}

// ---- monsters' skills

TEST_F(Play, AMonstersSkillSoundsOnlineAndOffline) {
  struct Case {
    std::uint8_t skill;
    std::vector<std::uint16_t> sounds;
  };
  for (const Case& c : {Case{3, {80}}, Case{19, {112}}, Case{9, {}}}) {
    // Online: the server's report of a skill at the hero.
    auto s = scene(0);
    auto v = hero_view(100, 100);
    s->sync_view(*ctx, v, {}, 0);
    s->add_monster(*ctx, 7, 19, 102, 100, "");
    s->sounds.clear();
    s->apply_events(std::vector<client::ClientEvent>{event::MonsterAttacked{2, 1, c.skill, 7, 19}}, 0);
    EXPECT_EQ(s->sounds, c.sounds) << "online, skill " << int{c.skill};

    // Offline: --monster-cast at the nearest dressed player.
    start::StartOptions o;
    o.offline = args::OfflineSpot{0, 100, 100};
    o.spawn = {{19, 102, 100}};
    args::DressSpec dress;
    dress.x = dress.y = 100;
    o.dress = {dress};
    o.monster_cast = {{c.skill, 1}};
    const auto off = WorldScene::create_offline(*ctx, o);
    off->sounds.clear();
    off->offline_step(*ctx, 1000);
    EXPECT_EQ(off->sounds, c.sounds) << "offline, skill " << int{c.skill};
  }
}

// ---- offline casts

TEST_F(Play, OfflineCastsAimAndMarkAsTheServerWould) {
  // The dressed player at (130, 128) facing east; the nearest monster on
  // (128, 130).
  constexpr std::uint16_t pid = 0x4000;
  constexpr std::uint32_t self = std::uint32_t{pid} << 16;
  constexpr std::uint32_t at_monster = 0u << 16;
  // Three tiles east of (130, 128), heading byte 64.
  constexpr std::uint32_t ahead = 64u << 24 | 128u << 16 | 133u << 8 | 1;
  constexpr std::uint32_t on_monster_tile = 130u << 16 | 128u << 8 | 1;  // heading byte aside
  struct Case {
    std::uint8_t skill;
    bool monsters;
    std::uint32_t word, mask;
    bool marked;
  };
  const std::vector<Case> cases{
      {26, true, self, ~0u, true},                      // a buff on itself, marked
      {40, true, self, ~0u, false},                     // the charge on itself
      {4, false, ahead, ~0u, false},                    // nobody to aim at
      {4, true, at_monster, ~0u, true},                 // targeted at the nearest
      {16, true, at_monster, ~0u, true},                // a class skill of class 0
      {8, true, on_monster_tile, 0x00ffffffu, false},   // a tile skill, on its tile
      {5, true, on_monster_tile, 0x00ffffffu, false},
      {62, true, ahead, ~0u, false},                    // neither: three tiles ahead
  };
  for (const auto& c : cases) {
    start::StartOptions o;
    o.offline = args::OfflineSpot{0, 130, 130};
    if (c.monsters) o.spawn = {{19, 128, 130}, {19, 132, 131}};
    args::DressSpec dress;
    dress.x = 130;
    dress.y = 128;
    o.dress = {dress};
    o.cast = {{c.skill, 1}};
    const auto s = WorldScene::create_offline(*ctx, o);
    std::vector<std::uint32_t> words;
    s->seams.skill_use = [&](WorldScene&, std::uint16_t caster, std::uint8_t skill, std::uint32_t word) {
      EXPECT_EQ(caster, pid);
      EXPECT_EQ(skill, c.skill);
      words.push_back(word);
    };
    s->players.at(pid).heading = 90;
    s->offline_step(*ctx, 1000);
    ASSERT_EQ(words.size(), 1u) << int{c.skill};
    EXPECT_EQ(words[0] & c.mask, c.word) << "skill " << int{c.skill} << std::hex << " word " << words[0];
    EXPECT_EQ(s->players.at(pid).event_mark, c.marked) << int{c.skill};
  }
}

// ---- the offline bar

TEST_F(Play, WithoutAHeroTheBarsSafeFlagIsTheFreeCamerasTile) {
  struct Case {
    std::array<float, 2> at;
    bool safe;
  };
  for (const Case c : {Case{{130, 130}, true}, Case{{100, 100}, false}, Case{{-5, 300}, false}}) {
    auto s = scene(0);
    s->free_camera = c.at;
    EXPECT_EQ(s->build_hud_status(nullptr).safe_zone, c.safe) << c.at[0];
  }
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
