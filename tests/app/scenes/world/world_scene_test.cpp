/*
 * Exercises a world scene from the outside: each scene test builds one over the fixture's context,
 * pokes its fields, advances it and reads the state back. Time is passed in by hand, as
 * milliseconds given to tick, sync_view and offline_step, or through a replaced clock in the drag
 * tests, so limits can be hit to the millisecond. Server state enters through sync_view as a view
 * plus a list of events, while the offline driver starts from options instead. Both end in the
 * same scene containers of players, monsters, ground items and sounds, which the checks inspect. A
 * few tests call free functions without a scene.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include <zarn_client/log.hpp>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;

// ---- construction

TEST_F(WorldFixture, Map32IsBuiltFromMap9sDataAndKeepsItsNumber) {
  // Two numbers live side by side: map says whose data is loaded (9), while map_number and the
  // world's own map keep the number that was asked for (32). Code that tests for a particular map
  // has to pick the right one of them.
  const auto s = scene(32);
  EXPECT_EQ(s->map, 9);
  EXPECT_EQ(s->map_number, 32);
  EXPECT_EQ(s->world()->map, 32);
}

TEST_F(WorldFixture, TwoScenesOfOneMapStartAlike) {
  const auto a = scene(0), b = scene(0);
  // The random state starts from the same value in both scenes, which is what makes the scatter of
  // ground items repeatable. A seed taken from time or from a shared generator would break this.
  EXPECT_EQ(a->random, b->random);
  EXPECT_EQ(a->ground_items.scatter(), b->ground_items.scatter());
  ASSERT_TRUE(a->terrain);
  EXPECT_TRUE(a->interface.minimap_texture);
}

TEST_F(WorldFixture, AMapWithoutTerrainStillMakesAScene) {
  // The capture has to exist before the scene, because the one message expected below is logged
  // while the scene is being built.
  zarn_client::log::Capture logs;
  const auto s = scene(5);
  EXPECT_FALSE(s->terrain);
  EXPECT_FALSE(s->interface.minimap_texture);
  EXPECT_FALSE(s->hero_in_safe_zone());
  EXPECT_EQ(logs.messages("zarn_3d::scenes::world").size(), 1u);
  EXPECT_TRUE(logs.messages("zarn_3d::scenes::world").at(0).starts_with("map 5 not loaded: "));
  // It ticks and draws all the same.
  s->free_camera = std::array<float, 2>{10, 10};
  s->tick(40);
  gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
  FrameInput input;
  s->run_frame({*ctx, input, list});
  // With no terrain to give a height, the focus stays at height 0.
  EXPECT_EQ(s->focus[2], 0);
}

// ---- tick

TEST_F(WorldFixture, ATickWithoutHeroCountsAndEasesTheCamera) {
  const auto s = scene(5);
  // One tick must end at 1100, short of the 1300 asked for: the distance is eased towards its
  // target and does not jump to it.
  s->camera_target_distance = 1300;
  // Any value other than zero will do here. It shows that without a hero the idle count is neither
  // raised nor reset.
  s->idle_ticks = 7;
  s->tick(40);
  EXPECT_EQ(s->ticks, 1u);
  EXPECT_EQ(s->frame_ticks, 1u);
  EXPECT_TRUE(s->ticked);
  EXPECT_EQ(s->area, 0);
  EXPECT_EQ(s->idle_ticks, 7u);
  EXPECT_FLOAT_EQ(s->camera_distance, 1100);
}

// The first tick at 40 ms starts the period. At 1,800,040 exactly 1,800,000 ms have passed and
// nothing is due yet; one millisecond more makes it due, so the comparison is strict. The flag is
// cleared by hand in between because tick raises it and sound_step is what takes it down.
TEST_F(WorldFixture, Map30AsksForTheCastleMusicOnItsFirstTickAndEveryHalfHour) {
  const auto s = scene(30);
  s->tick(40);
  EXPECT_TRUE(s->map30_due);
  s->map30_due = false;
  s->tick(1'800'040);
  EXPECT_FALSE(s->map30_due);
  s->tick(1'800'041);
  EXPECT_TRUE(s->map30_due);
}

// The rows read map, area, tile attribute, expected sound. Map 7 gives 11 on a plain tile but 8
// when the attribute is 1, and on maps 0 and 2 the area decides. The casts to int in the message
// keep the bytes from being printed as characters.
TEST(WorldFootsteps, ByMapAreaAndTile) {
  struct Case {
    std::uint8_t map, area;
    std::uint16_t attr, want;
  };
  for (const Case& c : {Case{0, 0, 0, 9}, Case{0, 4, 0, 8}, Case{7, 0, 0, 11}, Case{7, 0, 1, 8}, Case{2, 3, 0, 8},
                        Case{2, 5, 0, 10}, Case{2, 12, 0, 8}, Case{72, 5, 0, 11}, Case{40, 0, 0, 8}}) {
    EXPECT_EQ(footstep_sound(c.map, c.area, c.attr), c.want) << int{c.map} << " " << int{c.area};
  }
}

// Monster and player share id 7 on purpose. A tile is 100 units wide and positions lie at its
// centre, so the player's tile 132 gives 13250, where the monster's tile 130 would have given
// 13050.
TEST_F(WorldFixture, MonstersWithTheSameTileAsAPlayerAreFoundByPlayerFirst) {
  const auto s = scene(0);
  s->add_monster(*ctx, 7, 19, 130, 130, "");
  s->add_character(*ctx, 7, 0, 132, 130, 0, {});
  ASSERT_TRUE(s->entity_position(7));
  EXPECT_FLOAT_EQ((*s->entity_position(7))[0], 13250);
  // Once the id belongs to the hero, the lookup does not fall back to the player or monster with
  // the same number. With no hero placed it has no answer.
  s->hero_id = 7;
  EXPECT_FALSE(s->entity_position(7)) << "the hero's id answers for the hero, which is missing";
}

// Hero and player get the same five-tile walk and the same three ticks at 0, 40 and 80 ms, so the
// gear is the one difference that matters. The hero's boots are level 7; the player is added with
// empty gear.
TEST_F(WorldFixture, APlayersRunUpCountsItsOwnBootsNotTheHeros) {
  const auto s = scene(0);
  // Outside the town, where running starts.
  s->hero = Character::create(0, 60, 60, 0, 0, &*s->terrain);
  Gear boots;
  boots.slots[character::slot::boots] = {1, 11, 0, 7, 0, 0};
  s->hero->set_gear(boots, s->player_models.items);
  s->add_character(*ctx, 1, 0, 60, 70, 0, {});
  const std::vector<Tile> walk{{60, 70}, {61, 70}, {62, 70}, {63, 70}, {64, 70}};
  s->players.at(1).set_path(walk);
  s->hero->set_path(std::vector<Tile>{{60, 60}, {61, 60}, {62, 60}, {63, 60}, {64, 60}});
  for (int k = 0; k < 3; ++k) s->tick(40.0f * static_cast<float>(k));
  EXPECT_GT(s->hero->run_up, 0);
  EXPECT_EQ(s->players.at(1).run_up, 0) << "a player without boots of +5 does not run up";
}

// The options give the scene a dressed character, a level-up time of 0 and a cast, so that the
// seams that depend on them have something to fire on. One tick and one frame must then call the
// seams in exactly the listed order; moving a call inside either of them breaks this test.
TEST_F(WorldFixture, TheLaterPartsAreCalledInTheirPlaces) {
  auto o = start::StartOptions{};
  o.offline = args::OfflineSpot{0, 130, 130};
  args::DressSpec dress;
  dress.x = 131;
  dress.y = 131;
  o.dress = {dress};
  o.level_up_at = 0;
  o.cast = {{4, 0}};
  const auto s = WorldScene::create_offline(*ctx, o);
  std::vector<std::string> calls;
  // The returned lambda takes any arguments, so one recorder fits seams of different signatures.
  // It holds its label by copy, since what is gone once note returns, and the list by reference.
  const auto note = [&](std::string what) { return [&calls, what](auto&&...) { calls.push_back(what); }; };
  s->seams.interface_phase = note("interface");
  s->seams.world_input = note("input");
  s->seams.hover_refresh = note("hover");
  s->seams.skill_use = note("skill use");
  s->seams.level_up_flourish = note("level up");
  s->seams.skill_effects = note("skill effects");
  s->seams.skill_moments = note("skill moments");
  s->tick(0);
  gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
  FrameInput input;
  s->run_frame({*ctx, input, list});
  EXPECT_EQ(calls, (std::vector<std::string>{"skill effects", "skill moments", "level up", "skill use", "interface",
                                             "input", "hover"}));
}

// ---- frame: drag, cursor, camera

struct DragFixture : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    // A skip or fatal failure in the base SetUp leaves just that function, so it has to be checked
    // here before the scene is built.
    if (IsSkipped() || HasFatalFailure()) return;
    s = scene(0);
    s->camera_drag = true;
    // The scene asks this clock for the time, so a test moves time by adding to now. Capturing
    // this works because the scene is a member of the same fixture.
    s->clock = [this] { return now; };
  }
  FrameInput step(float x, float y, bool down, bool pressed) {
    FrameInput in;
    in.mouse = {x, y};
    in.right_down = down;
    in.right_pressed = pressed;
    return s->camera_drag_step(in, {640, 480}, false);
  }
  std::unique_ptr<WorldScene> s;
  Instant now{};
};

// The press is held back while it may still become a drag. Letting go after 100 ms without moving
// settles it as a click, which is then delivered as a press without the button being down.
TEST_F(DragFixture, AShortClickReachesTheWorldOnRelease) {
  auto out = step(100, 100, true, true);
  EXPECT_FALSE(out.right_pressed);
  EXPECT_FALSE(out.right_down);
  now += std::chrono::milliseconds(100);
  out = step(100, 100, false, false);
  EXPECT_TRUE(out.right_pressed);
  EXPECT_FALSE(out.right_down);
  EXPECT_EQ(s->drag.phase, DragState::Phase::Idle);
}

// The limit includes its own value: at 249 ms the press is still withheld, at 250 it is delivered.
// The mouse has moved by one unit each way, which is too little for a drag. The press is reported
// for a single frame, and after that the button is just down.
TEST_F(DragFixture, ALongPressReachesTheWorldAfter250Ms) {
  step(100, 100, true, true);
  now += std::chrono::milliseconds(249);
  EXPECT_FALSE(step(101, 101, true, false).right_down);
  now += std::chrono::milliseconds(1);
  auto out = step(101, 101, true, false);
  EXPECT_TRUE(out.right_pressed);
  EXPECT_TRUE(out.right_down);
  now += std::chrono::milliseconds(40);
  out = step(101, 101, true, false);
  EXPECT_TRUE(out.right_down);
  EXPECT_FALSE(out.right_pressed);
}

// Dragging on from x 105 to 205 takes the yaw from 20 to 340, that is 40 degrees back, wrapped
// past 0 and not left at -20. The two large vertical moves run into the pitch limits of 80 and 15.
TEST_F(DragFixture, DraggingTurnsTheYawAndClampsThePitch) {
  s->camera_yaw = 20;
  step(100, 100, true, true);
  step(105, 100, true, false);  // 5 units: dragging
  ASSERT_EQ(s->drag.phase, DragState::Phase::Dragging);
  const auto out = step(205, 100, true, false);
  EXPECT_FALSE(out.right_down);
  EXPECT_NEAR(s->camera_yaw, 340, 0.001f);
  step(205, 400, true, false);
  EXPECT_EQ(s->camera_pitch, 80);
  step(205, -300, true, false);
  EXPECT_EQ(s->camera_pitch, 15);
  EXPECT_FALSE(step(205, -300, false, false).right_pressed) << "ending a drag is no click";
}

TEST_F(DragFixture, ThePitchMovesTheCameraOnItsSphereAndTiltsItAsMuch) {
  s->focus = {13000, 12500, 200};
  // The reference camera must be taken before any pitch is set, since the loop compares distance,
  // tilt and heading with it. The pitches tried are both ends of the allowed range and one
  // between.
  const auto level = s->update_camera();
  const auto r = [&](const camera::Camera& c) {
    const float dx = c.position[0] - s->focus[0], dy = c.position[1] - s->focus[1], dz = c.position[2] - s->focus[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  for (const float pitch : {15.0f, 45.0f, 80.0f}) {
    SCOPED_TRACE(pitch);
    s->camera_pitch = pitch;
    const auto cam = s->update_camera();
    EXPECT_NEAR(camera::Camera::elevation_angle(cam.position, s->focus), pitch, 0.01f);
    EXPECT_NEAR(r(cam), r(level), 0.5f) << "the distance to the focus stays";
    // Tilted by the change of elevation from the level camera's.
    const float before = camera::Camera::elevation_angle(level.position, s->focus);
    EXPECT_NEAR(cam.angles[0] - level.angles[0], pitch - before, 0.01f);
    // Seen from above the same way: the heading round the focus is kept.
    EXPECT_NEAR(std::atan2(cam.position[1] - s->focus[1], cam.position[0] - s->focus[0]),
                std::atan2(level.position[1] - s->focus[1], level.position[0] - s->focus[0]), 1e-4f);
  }
}

// An open inventory takes 190 of the 640 units, so x 460 lies on the panel. The second press is
// within the world's width but at y 440, down on the bar. Such a press is passed on at once
// instead of being held back, because no drag can come of it.
TEST_F(DragFixture, APressOverASidePanelOrTheBarStartsNoDrag) {
  s->interface.flags.inventory = 1;  // the world is 450 wide
  auto out = step(460, 100, true, true);
  EXPECT_TRUE(out.right_pressed);
  EXPECT_EQ(s->drag.phase, DragState::Phase::Idle);
  out = step(100, 440, true, true);
  EXPECT_EQ(s->drag.phase, DragState::Phase::Idle);
}

// A zero size, as a minimised window can give, must not lead to a division by zero: the aspect
// comes back as 0, the press goes straight through and the frame adds no vertices.
TEST_F(DragFixture, AnEmptyScreenNeitherDragsNorDraws) {
  FrameInput in;
  in.right_pressed = in.right_down = true;
  EXPECT_TRUE(s->camera_drag_step(in, {0, 0}, false).right_pressed);
  EXPECT_EQ(s->aspect({0, 0}), 0);
  s->free_camera = std::array<float, 2>{130, 130};
  gfx::DrawList list = gfx::DrawList::for_target(1, 1, 0, 0);
  s->run_frame({*ctx, in, list});
  EXPECT_TRUE(list.vertices.empty());
}

// The states are stacked rather than reset, which shows the order of precedence. Repair mode wins
// while the button is down and the ground blocked. After the button is released ground_blocked is
// still set, yet the cursor is 2 and later 0, so a blocked ground counts only together with a held
// button.
TEST_F(WorldFixture, CursorKinds) {
  const auto s = scene(0);
  s->add_monster(*ctx, 1, 19, 60, 60, "");
  s->add_monster(*ctx, 2, 105, 61, 60, "");
  FrameInput in;
  EXPECT_EQ(s->cursor_kind(in), 0);
  in.left_down = true;
  EXPECT_EQ(s->cursor_kind(in), 1);
  s->ground_blocked = true;
  EXPECT_EQ(s->cursor_kind(in), 8);
  s->interface.repair_mode = 1;
  EXPECT_EQ(s->cursor_kind(in), 5);
  s->interface.repair_mode = 2;
  EXPECT_EQ(s->cursor_kind(in), 9);
  s->interface.repair_mode = 0;
  in.left_down = false;
  s->hover.target_kind = 0;
  s->hover.target_id = 1;
  EXPECT_EQ(s->cursor_kind(in), 2);
  s->hover.target_id = 2;
  EXPECT_EQ(s->cursor_kind(in), 0) << "class 105 is no target";
  // The hovered target is still the class 105 monster, so an unusable target does not hide a
  // ground item.
  s->hover.ground_item = 4;
  EXPECT_EQ(s->cursor_kind(in), 3);
}

// A distance of exactly 1000 still belongs to the 2000 row, while 1000.5 already falls into the
// next one.
TEST_F(WorldFixture, TheFarPlaneFollowsTheDistanceRow) {
  const auto s = scene(0);
  s->focus = {13000, 13000, 0};
  for (const auto& [setting, far] : {std::pair{1450.0f, 3200.0f}, {1000.0f, 2000.0f}, {1000.5f, 2500.0f}}) {
    s->camera_target_distance = setting;
    EXPECT_EQ(s->update_camera().view_distance, far) << setting;
  }
  // The setting is still 1000.5, which gave 2500 before. At this focus, tile 170, 200, the place
  // decides and the far plane becomes 3000.
  s->focus = {17000, 20000, 0};
  EXPECT_EQ(s->update_camera().view_distance, 3000);
}

// Each side panel takes 190 units, so with both open the world is 640 - 380 = 260 wide and x 300
// misses it. The point at y 440 is over the bar.
TEST_F(WorldFixture, NoTileIsPickedBelowTheWorldViewport) {
  const auto s = scene(0);
  s->focus = {13050, 13050, 0};
  EXPECT_TRUE(s->tile_under_mouse({640, 480}, {320, 200}));
  EXPECT_FALSE(s->tile_under_mouse({640, 480}, {320, 440}));
  s->interface.flags.character = s->interface.flags.inventory = 1;
  EXPECT_FALSE(s->tile_under_mouse({640, 480}, {300, 200})) << "right of the 260 wide world";
}

// ---- view sync

client::WorldView view_with_hero(std::uint64_t stamp, std::uint8_t x, std::uint8_t y) {
  client::WorldView v;
  client::HeroState h;
  h.object_id = 100;
  h.pos = {0, x, y};
  // The relocation count is the stamp sync_view goes by: the same number leaves the hero where it
  // is, a new one places it again even on the same map.
  h.relocations = stamp;
  h.level = 10;
  v.hero = h;
  return v;
}

// Counts live entries alone, so an effect that has ended does not add to one started later.
std::size_t live_model_effects(const WorldScene& s, std::uint16_t kind) {
  return static_cast<std::size_t>(std::ranges::count_if(
      s.model_effects.effects(), [&](const auto& e) { return e.alive && e.kind == kind; }));
}

TEST_F(WorldFixture, TheHeroArrivesOnceAndANewStampPlacesItAnew) {
  const auto s = scene(0);
  auto v = view_with_hero(1, 130, 130);
  s->sync_view(*ctx, v, {}, 0);
  ASSERT_TRUE(s->hero);
  EXPECT_EQ(s->hero_id, 100);
  EXPECT_EQ(live_model_effects(*s, 2072), 1u);
  s->sync_view(*ctx, v, {}, 20);
  EXPECT_EQ(live_model_effects(*s, 2072), 1u);
  // Zeroed so that the 30 checked below can only come from the second placing and not be left over
  // from the first.
  s->gate_cooldown = 0;
  v = view_with_hero(2, 140, 131);
  s->sync_view(*ctx, v, {}, 40);
  EXPECT_EQ(s->hero->tile.x, 140);
  EXPECT_EQ(s->hero->tile.y, 131);
  EXPECT_EQ(s->gate_cooldown, 30u);
  // The second placing must not leave two of these effects alive at once.
  EXPECT_EQ(live_model_effects(*s, 2072), 1u);
}

// Three different items in three different places, so that each check stands for one source. The
// check before the sync makes sure that none of this comes from models loaded at the start; it
// looks at the sword.
TEST_F(WorldFixture, ItemsInTheBagTheWarehouseAndATradeHaveTheirModelsLoaded) {
  // Not worn, so no dress loads them; the windows draw them by their models.
  const auto s = scene(0);
  auto v = view_with_hero(1, 130, 130);
  zarn_client::ItemData sword;
  sword.group = 0, sword.index = 1;
  zarn_client::ItemData shield;
  shield.group = 6, shield.index = 0;
  zarn_client::ItemData jewel;
  jewel.group = 14, jewel.index = 13;
  v.inventory[20] = sword;
  v.warehouse = client::WarehouseView{{{3, shield}}, 0};
  zarn_client::TradeView trade("Ash", 10);
  trade.theirs.push_back({0, jewel});
  v.trade = trade;
  const auto loaded = [&](const zarn_client::ItemData& i) {
    return s->player_models.item_models.contains({i.group, i.index});
  };
  EXPECT_FALSE(loaded(sword));
  s->sync_view(*ctx, v, {}, 0);
  EXPECT_TRUE(loaded(sword)) << "the bag";
  EXPECT_TRUE(loaded(shield)) << "the warehouse";
  EXPECT_TRUE(loaded(jewel)) << "the partner's offer";
}

client::ViewPlayer view_player(std::uint16_t id, std::uint8_t x, std::uint8_t y) {
  client::ViewPlayer p;
  p.id = id;
  p.name = "Walker";
  // Start and current position are the same tile, so a newly seen player has no way to walk until
  // a test moves pos.
  p.start_x = x;
  p.start_y = y;
  p.pos = {0, x, y};
  return p;
}

// Both players are sent five tiles on by the same view. The faded one is put on its new tile at
// once, while the visible one keeps tile 122 and gets a path. Dropping the last entry from the
// view then removes that player from the scene.
TEST_F(WorldFixture, AFadedOutPlayerJumpsWhileOthersWalk) {
  const auto s = scene(0);
  auto v = view_with_hero(1, 130, 130);
  v.players = {view_player(1, 120, 120), view_player(2, 122, 120)};
  s->sync_view(*ctx, v, {}, 0);
  ASSERT_EQ(s->players.size(), 2u);
  s->players.at(1).target_alpha = 0;
  v.players[0].pos = {0, 125, 120};
  v.players[1].pos = {0, 127, 120};
  s->sync_view(*ctx, v, {}, 20);
  EXPECT_EQ(s->players.at(1).tile.x, 125);
  EXPECT_FALSE(s->players.at(1).moving);
  EXPECT_EQ(s->players.at(2).tile.x, 122);
  EXPECT_TRUE(s->players.at(2).moving);
  v.players.pop_back();
  s->sync_view(*ctx, v, {}, 40);
  EXPECT_FALSE(s->players.contains(2));
}

// A player's nine slots as the view gives them: the worn pieces with their
// level and excellent mark, a hand's held item where no piece is worn there,
// wings and pet by their item alone.
TEST_F(WorldFixture, APlayersGearComesFromItsWornPiecesAndHeldItems) {
  namespace slot = character::slot;
  using zarn_client::proto::msg::GearPiece;
  const auto s = scene(0);
  auto v = view_with_hero(1, 130, 130);
  auto p = view_player(2, 120, 120);
  p.right_hand = client::ItemRef{0, 3};
  p.left_hand = client::ItemRef{6, 7};
  // This hand has both a held item, 6-7, and a worn piece, 6-2; the worn one must win. The flag
  // byte follows marker_a: the helm has just marker_b and ends with 0, the boots have just
  // marker_a and end with 1.
  p.appearance.left_hand = GearPiece{.marker_a = true, .marker_b = true, .group = 6, .index = 2, .level = 9};
  p.appearance.helm = GearPiece{.marker_a = false, .marker_b = true, .group = 7, .index = 1, .level = 5};
  p.appearance.boots = GearPiece{.marker_a = true, .marker_b = false, .group = 11, .index = 4, .level = 13};
  p.wings = client::ItemRef{12, 1};
  p.pet = client::ItemRef{13, 0};
  v.players = {p};
  s->sync_view(*ctx, v, {}, 0);
  // present, group, index, level, flag byte
  const auto worn = [&](std::size_t k) {
    // Looks the player up anew on each call, so the same helper also reads the gear after the
    // second sync.
    const auto& x = s->players.at(2).gear.slots[k];
    return std::array{x.present, x.group, x.index, x.level, x.option1};
  };
  using W = std::array<std::uint8_t, 5>;
  EXPECT_EQ(worn(slot::right_hand), (W{1, 0, 3, 0, 0})) << "held, nothing worn there";
  EXPECT_EQ(worn(slot::left_hand), (W{1, 6, 2, 9, 1})) << "the worn piece over the held item";
  EXPECT_EQ(worn(slot::helm), (W{1, 7, 1, 5, 0}));
  EXPECT_EQ(worn(slot::boots), (W{1, 11, 4, 13, 1}));
  for (std::size_t k : {slot::armour, slot::pants, slot::gloves}) EXPECT_EQ(worn(k), W{}) << k;
  EXPECT_EQ(s->players.at(2).gear.slots[slot::wings], (character::GearSlot{1, 12, 1, 0, 0, 0}));
  EXPECT_EQ(s->players.at(2).gear.slots[slot::pet], (character::GearSlot{1, 13, 0, 0, 0, 0}));

  // A piece taken off empties its slot on the next view.
  v.players[0].appearance.helm.reset();
  s->sync_view(*ctx, v, {}, 20);
  EXPECT_EQ(worn(slot::helm), W{});
  EXPECT_EQ(worn(slot::boots), (W{1, 11, 4, 13, 1}));
}

TEST_F(WorldFixture, ANewPlayerWithState0x100GetsFiveTrailsAndOneSound) {
  const auto s = scene(0);
  auto v = view_with_hero(1, 130, 130);
  v.players = {view_player(3, 120, 120)};
  // Carries a second bit beside 0x100, which shows that the flag is tested as a bit and that the
  // whole value is kept in effect_flags.
  v.players[0].raw_value = 0x101;
  s->sync_view(*ctx, v, {}, 0);
  const auto trails = std::ranges::count_if(s->effects.joints(), [](const effects::Joint& j) { return j.alive; });
  EXPECT_EQ(trails, 5);
  EXPECT_EQ(std::ranges::count(s->sounds, 132), 1);
  EXPECT_EQ(s->players.at(3).effect_flags, 0x101u);
  s->sync_view(*ctx, v, {}, 20);
  EXPECT_EQ(std::ranges::count(s->sounds, 132), 1) << "only a newly seen player";
}

// The event is what marks the drop as fresh, and it comes with the first view alone. Ten updates
// bring the item part of the way through its fall, so a restart by the second sync would show as a
// changed height. That sync comes at 100 ms, well inside the first second.
TEST_F(WorldFixture, AFreshDropFallsOnceNotEveryFrameOfItsFirstSecond) {
  const auto s = scene(0);
  auto v = view_with_hero(1, 130, 130);
  client::GroundDrop d;
  d.ground_id = 9;
  d.pos = {0, 131, 131};
  d.zen = 500;
  v.ground = {d};
  const std::vector<client::ClientEvent> dropped{event::GroundDropAppeared{d}};
  s->sync_view(*ctx, v, dropped, 0);
  ASSERT_TRUE(s->ground_items.items().contains(9));
  EXPECT_EQ(std::ranges::count(s->sounds, 31), 1);
  for (int k = 0; k < 10; ++k) s->ground_items.update(&*s->terrain, s->effects, s->random);
  const float z = s->ground_items.items().at(9).position[2];
  s->sounds.clear();
  s->sync_view(*ctx, v, {}, 100);
  EXPECT_TRUE(s->sounds.empty()) << "no second drop sound";
  EXPECT_EQ(s->ground_items.items().at(9).position[2], z) << "the fall does not start again";
}

// The unknown class is listed twice and synced twice, four sightings in all, and still gives one
// log line. Leaving the view normally removes an entity, but a death event in the same sync keeps
// the monster and sets dying instead.
TEST_F(WorldFixture, MonstersComeGoAndDieWithTheView) {
  zarn_client::log::Capture logs;
  const auto s = scene(0);
  auto v = view_with_hero(1, 130, 130);
  client::ViewMonster m;
  m.id = 5;
  m.monster_class = 19;
  m.pos = {0, 128, 128};
  client::ViewMonster unknown = m;
  unknown.id = 6;
  unknown.monster_class = 9999;
  v.monsters = {m, unknown, unknown};
  s->sync_view(*ctx, v, {}, 0);
  s->sync_view(*ctx, v, {}, 20);
  EXPECT_TRUE(s->monsters.contains(5));
  EXPECT_EQ(logs.count("zarn_3d::scenes::world", "monster class 9999 has no class row: it is not drawn"), 1u);
  const std::vector<client::ClientEvent> died{event::MonsterDied{5, 19}};
  v.monsters.clear();
  s->sync_view(*ctx, v, died, 40);
  ASSERT_TRUE(s->monsters.contains(5)) << "a dying monster stays until its death is over";
  EXPECT_EQ(s->monsters.at(5).dying, 1);
}

// ---- offline driver

start::StartOptions offline_options() {
  // Three monsters of one class stand around the spot, and one dressed character is at 130, 128.
  // The tests below rely on these counts and on that tile.
  start::StartOptions o;
  o.offline = args::OfflineSpot{0, 130, 130};
  o.spawn = {{19, 128, 130}, {19, 132, 131}, {19, 130, 133}};
  args::DressSpec dress;
  dress.player_class = 1;
  dress.x = 130;
  dress.y = 128;
  dress.items = {{0, 0, 0, false, false}, {6, 0, 0, false, false}};
  o.dress = {dress};
  return o;
}

// A path includes its starting tile, so no movement gives size 1 and a long walk is cut at 16
// tiles. Targets are clamped to 0..255 on each axis: 250 + 20 becomes 255 and 3 - 10 becomes 0.
// From 10, 10 to 13, 11 the longer side gives three steps, and y is already level after the first.
TEST(WorldStroll, PathsAreStraightCutAndKeptOnTheMap) {
  EXPECT_EQ(stroll_path({10, 10}, stroll_target({10, 10}, 0, 0)).size(), 1u);
  const auto long_walk = stroll_path({10, 10}, stroll_target({10, 10}, 20, 0));
  EXPECT_EQ(long_walk.size(), 16u);
  EXPECT_EQ(stroll_target({250, 3}, 20, -10), (Tile{255, 0}));
  const auto diagonal = stroll_path({10, 10}, {13, 11});
  ASSERT_EQ(diagonal.size(), 4u);
  EXPECT_EQ(diagonal[1], (Tile{11, 11}));
  EXPECT_EQ(diagonal[3], (Tile{13, 11}));
}

TEST_F(WorldFixture, OfflineStrollsWalkFourteenStepsAtMost) {
  auto o = offline_options();
  // Each entry is an x offset, a y offset and a time in seconds. The first one leads nowhere, so
  // the character is still standing after 1000 ms.
  o.stroll = {{0, 0, 1}, {20, 0, 2}};
  const auto s = WorldScene::create_offline(*ctx, o);
  ASSERT_EQ(s->players.size(), 1u);
  ASSERT_TRUE(s->players.contains(0x4000));
  s->offline_step(*ctx, 1000);
  EXPECT_FALSE(s->players.at(0x4000).moving);
  s->offline_step(*ctx, 2000);
  EXPECT_TRUE(s->players.at(0x4000).moving);
  // Fifteen tiles with the starting one, hence fourteen steps: from x 130 the walk of 20 ends at
  // 144. This is one tile less than stroll_path allows by itself.
  EXPECT_EQ(s->players.at(0x4000).path.size(), 15u);
  EXPECT_EQ(s->players.at(0x4000).path.back(), (Tile{144, 128}));
  EXPECT_TRUE(s->offline.strolls.empty());
}

// The time is in seconds, so the swing is still pending at 1999 ms and spent at 2000. Each of the
// three monsters gets its own number, and the miss is stored as -1.
TEST_F(WorldFixture, OfflineSwingsShowKindsAndDamagesByMonster) {
  auto o = offline_options();
  o.swing_at = 2;
  const auto s = WorldScene::create_offline(*ctx, o);
  s->offline_step(*ctx, 1999);
  EXPECT_TRUE(s->offline.swing_at);
  s->offline_step(*ctx, 2000);
  EXPECT_FALSE(s->offline.swing_at);
  std::vector<std::int32_t> values;
  for (const auto& n : s->damage_numbers.numbers) {
    if (n.alive) values.push_back(n.value);
  }
  EXPECT_EQ(values, (std::vector<std::int32_t>{-1, 17, 34})) << "a miss, then 17 and 34";
  // Kinds 0, 0 and 1: the grey miss, then orange, then a large cyan number.
  EXPECT_EQ(dealt_number_style(0, 0), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 15}));
  // The style is red, green, blue and size. The kind picks the large cyan number, while within
  // kind 0 the damage separates a grey miss from an orange hit.
  EXPECT_EQ(dealt_number_style(0, 17), (std::array<float, 4>{1.0f, 0.6f, 0.0f, 15}));
  EXPECT_EQ(dealt_number_style(1, 34), (std::array<float, 4>{0.0f, 1.0f, 1.0f, 50}));
  for (const auto& [id, m] : s->monsters) EXPECT_EQ(m.skill_counter, 1) << id;
}

// The drop appears on the very first step and makes a single sound 31, the same one a drop from
// the server makes. The deaths wait for their 3 seconds and then take all the monsters together.
TEST_F(WorldFixture, OfflineDeathsAndDropsFireOnce) {
  auto o = offline_options();
  o.kill_at = 3;
  args::DropSpec zen;
  zen.what = args::Zen{100};
  zen.x = 131;
  zen.y = 131;
  o.drop = {zen};
  const auto s = WorldScene::create_offline(*ctx, o);
  s->offline_step(*ctx, 0);
  EXPECT_TRUE(s->ground_items.items().contains(1));
  EXPECT_EQ(s->sounds, (std::vector<std::uint16_t>{31}));
  s->offline_step(*ctx, 3000);
  for (const auto& [id, m] : s->monsters) EXPECT_EQ(m.dying, 1);
}

// The same step runs on two maps. On 18 it fills in the status, on 11 it must leave it unset; the
// assertion comes before the dereference because the status is optional.
TEST_F(WorldFixture, ChaosArmSetsTheStatusOnFortressMapsOnly) {
  for (const std::uint8_t map : {std::uint8_t{18}, std::uint8_t{11}}) {
    auto o = offline_options();
    o.offline->map = map;
    args::CastleStepAt step;
    step.step = args::CastleStep::parse("chaos-arm1").value();
    step.seconds = 1;
    o.castle = {step};
    const auto s = WorldScene::create_offline(*ctx, o);
    s->offline_step(*ctx, 1000);
    if (map == 18) {
      ASSERT_TRUE(s->runs.chaos);
      EXPECT_EQ(*s->runs.chaos, (ui::interface::castle_run::ChaosStatus{250, 99, 46, 7}));
    } else {
      EXPECT_FALSE(s->runs.chaos);
    }
  }
}

// Where each --dress item is worn, one item at a time, then the rules that
// depend on what came before.
TEST(DressGear, EachItemGoesToTheSlotItsGroupWears) {
  namespace slot = character::slot;
  struct Case {
    std::uint8_t group, index;
    std::size_t slot;
  };
  // Group 4 is split by index, so the rows sit on both sides of its borders: 7 goes left and 8
  // right, 16 right and 17 left, 22 left and 23 right.
  const Case cases[] = {
      {0, 1, slot::right_hand},  {3, 5, slot::right_hand},  {5, 0, slot::right_hand},   // weapons, staffs
      {4, 0, slot::left_hand},   {4, 7, slot::left_hand},   {4, 17, slot::left_hand},   // bows
      {4, 20, slot::left_hand},  {4, 22, slot::left_hand},                               //
      {4, 8, slot::right_hand},  {4, 16, slot::right_hand}, {4, 18, slot::right_hand},  // the rest of group 4
      {4, 23, slot::right_hand}, {6, 0, slot::left_hand},   {6, 15, slot::left_hand},   // shields
      {7, 3, slot::helm},        {8, 3, slot::armour},      {9, 3, slot::pants},        //
      {10, 3, slot::gloves},     {11, 3, slot::boots},      {12, 2, slot::wings},       //
      {13, 0, slot::pet},        {13, 4, slot::pet},        {13, 5, slot::left_hand},   // pets, the raven
      {13, 30, slot::wings},     {13, 8, slot::right_hand}, {13, 29, slot::right_hand}, // the cape; the rest held
      {14, 13, slot::right_hand}, {15, 0, slot::right_hand},                            // groups 14 and up
  };
  for (const auto& c : cases) {
    args::DressSpec d;
    d.items = {{c.group, c.index, 5, true, false}};
    const Gear g = dress_gear(d);
    EXPECT_TRUE(g.slots[c.slot].is(c.group, c.index)) << int(c.group) << "-" << int(c.index);
    EXPECT_EQ(g.slots[c.slot].level, 5);
    // Counting the filled slots catches an item that lands in its proper slot and in a second one
    // as well, which the check above would let through.
    std::size_t held = 0;
    for (const auto& one : g.slots) held += one.held() ? 1 : 0;
    EXPECT_EQ(held, 1u) << int(c.group) << "-" << int(c.index) << " is in one slot only";
  }
}

TEST(DressGear, ASecondHeldItemGoesLeftAndALaterOneReplacesIt) {
  args::DressSpec d;
  // The first weapon takes the right hand and keeps it. The second goes left, and the third pushes
  // it out there. The armour has its own slot and does not disturb either hand.
  d.items = {{0, 1, 7, false, false}, {0, 2, 0, false, false}, {14, 13, 0, false, false}, {8, 3, 0, false, false}};
  Gear g = dress_gear(d);
  EXPECT_TRUE(g.right().is(0, 1));
  EXPECT_EQ(g.right().level, 7);
  EXPECT_TRUE(g.left().is(14, 13)) << "the third held item replaces the second";
  EXPECT_TRUE(g.slots[character::slot::armour].is(8, 3));
  // A bow first leaves the right hand free for the next weapon.
  d.items = {{4, 3, 0, false, false}, {0, 1, 0, false, false}};
  g = dress_gear(d);
  EXPECT_TRUE(g.left().is(4, 3));
  EXPECT_TRUE(g.right().is(0, 1));
}

// ---- sounds and music

TEST_F(WorldFixture, TownMusicStartsOnSafeTilesAndMapsKeepTheirTracks) {
  // There is no hero, so the free camera, given in tiles, decides where the listener is. At 100,
  // 100 nothing plays at first, yet after a visit to the town the same spot keeps the theme:
  // entering starts the track and leaving does not stop it.
  const auto s = scene(0);
  ctx->sound.set_music(true);
  s->free_camera = std::array<float, 2>{100, 100};  // outside the town
  s->sound_step(ctx->sound);
  EXPECT_EQ(ctx->sound.music_state(), sound::MusicState::NoTrack);
  s->free_camera = std::array<float, 2>{130, 130};
  s->sound_step(ctx->sound);
  EXPECT_EQ(ctx->sound.music_path(), "data\\music\\main_theme.mp3");
  s->free_camera = std::array<float, 2>{100, 100};
  s->sound_step(ctx->sound);
  EXPECT_EQ(ctx->sound.music_path(), "data\\music\\main_theme.mp3") << "kept outside the town";

  const auto castle = scene(30);
  // Set by hand in place of a tick. sound_step takes the request and clears it, and the second
  // call without a request leaves the track as it is.
  castle->map30_due = true;
  castle->sound_step(ctx->sound);
  EXPECT_EQ(ctx->sound.music_path(), "data\\music\\castle.mp3");
  EXPECT_FALSE(castle->map30_due);
  castle->sound_step(ctx->sound);
  EXPECT_EQ(ctx->sound.music_path(), "data\\music\\castle.mp3");
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
