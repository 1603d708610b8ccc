// The world's play at crowd size: one world input with the left button held
// over a monster, one hover refresh over 300 drawn monsters, and the events
// of a busy frame (256 hits and monster attacks), each with the heap
// allocations it makes once warm (allocs/op).

#include <benchmark/benchmark.h>

#include "alloc_count.hpp"

#include <memory>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/scenes/world.hpp>

#include <kit/world.hpp>

namespace {

using namespace zarn_3d;
namespace client = zarn_client::client;
namespace event = zarn_client::client::event;
using scenes::world::HeroRequests;

// Monster ids run from 0 to 299, so this count also bounds the ids that the event bench may name.
constexpr std::uint16_t monster_count = 300;

// Requests that go nowhere: the world's own work is what is measured.
class NoRequests final : public HeroRequests {
 public:
  void walk(std::uint8_t, std::uint8_t, std::vector<zarn_client::Direction>, std::uint64_t) override {}
  void attack(std::uint16_t) override {}
  void turn_to(zarn_client::Direction) override {}
  void gate(std::uint8_t) override {}
  void pick_up(std::uint16_t) override {}
  void close_window(std::uint8_t) override {}
  void npc(scenes::world::NpcRequest, std::uint16_t) override {}
  void cast_at_target(std::uint8_t, std::uint16_t) override {}
  void cast_at_cell(std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void cast_around(std::uint8_t) override {}
  void buff(std::uint8_t, std::uint16_t) override {}
  void summon(std::uint8_t) override {}
  void teleport(std::uint8_t, std::uint8_t) override {}
  void charge() override {}
  void raven_stance(std::uint8_t, std::optional<std::uint16_t>) override {}
  void stand_at(zarn_client::Direction, std::optional<client::PoseKind>, std::optional<terrain::Tile>) override {}
};

// Builds the view by hand: one hero and a block of monsters around him, all on map 0. The hero's
// id 9000 lies far above the monster ids, so the two can't be confused.
client::WorldView crowded_view() {
  client::WorldView v;
  v.status = client::ConnectionStatus::in_world();
  client::HeroState h;
  h.object_id = 9000;
  h.pos = {0, 100, 100};
  h.relocations = 1;
  h.level = 50;
  v.hero = h;
  for (std::uint16_t k = 0; k < monster_count; ++k) {
    client::ViewMonster m;
    m.id = k;
    m.monster_class = 19;
    // Fills rows of 17 tiles: x runs from 92 to 108 and y from 94 to 111, the last row holding 11
    // monsters. Monster 150 gets 150 % 17 = 14 and 150 / 17 = 8, so it stands at (106, 102).
    m.pos = {0, static_cast<std::uint8_t>(92 + k % 17), static_cast<std::uint8_t>(94 + k / 17)};
    v.monsters.push_back(m);
  }
  return v;
}

// The scene is declared after the context it is created from, so it is destroyed first. Both stay
// empty until make() succeeds.
struct World {
  std::optional<Ctx> ctx;
  std::unique_ptr<scenes::world::WorldScene> scene;
  client::WorldView view = crowded_view();
  gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
  float clock = 0;

  // Returns false when no headless context can be made, and the benches must then stop before
  // touching the scene. The order matters: sync_view brings in the hero whose position the focus
  // copies, and one tick and one draw follow so that timing starts on a scene already drawn once.
  bool make() {
    auto made = Ctx::new_headless(std::make_shared<data::MemorySource>(test::world_files()));
    if (!made) return false;
    ctx.emplace(std::move(*made));
    scene = scenes::world::WorldScene::create(*ctx, 0);
    scene->sync_view(*ctx, view, {}, clock);
    scene->focus = {scene->hero->x, scene->hero->y, scene->hero->z};
    scene->tick(40);
    scene->draw_world(*ctx, list, clock);
    return true;
  }
};

void BM_WorldInputHeldOverAMonster(benchmark::State& state) {
  World w;
  if (!w.make()) return state.SkipWithError("no headless OpenGL context");
  NoRequests requests;
  FrameInput input;
  input.mouse = {512, 300};
  input.left_down = true;
  // Presets the hover to monster 150, one of those in the view.
  w.scene->hover.target_kind = 0;
  w.scene->hover.target_id = 150;
  bench_alloc::run_warm(state, 20, [&] {
    // Set again before every call, so that each pass starts from the same flag whatever the
    // previous one left.
    w.scene->ticked = true;
    w.scene->world_input(scenes::world::WorldScene::WorldInput{input, {1024, 768}, false, false, &w.view, {},
                                                               &requests, w.clock});
  });
  // Reported beside the time to show how many monsters the figure really covers.
  state.counters["drawn"] = static_cast<double>(w.scene->drawn.size());
}
BENCHMARK(BM_WorldInputHeldOverAMonster)->Unit(benchmark::kMicrosecond);

void BM_HoverRefresh300Monsters(benchmark::State& state) {
  World w;
  if (!w.make()) return state.SkipWithError("no headless OpenGL context");
  FrameInput input;
  input.mouse = {512, 300};
  bench_alloc::run_warm(state, 20, [&] { w.scene->refresh_hover(input, {1024, 768}, false); });
  state.counters["drawn"] = static_cast<double>(w.scene->drawn.size());
}
BENCHMARK(BM_HoverRefresh300Monsters)->Unit(benchmark::kMicrosecond);

void BM_ApplyEvents256(benchmark::State& state) {
  World w;
  if (!w.make()) return state.SkipWithError("no headless OpenGL context");
  std::vector<client::ClientEvent> events;
  // Even k gives 128 hits and odd k 128 monster attacks. As 256 is below monster_count, the modulo
  // never wraps and each event names a different monster.
  for (std::uint16_t k = 0; k < 256; ++k) {
    if (k % 2 == 0) {
      events.emplace_back(event::HitDealt{0, 0, static_cast<std::uint16_t>(k % monster_count), 25});
    } else {
      // 9000 and 19 repeat the hero's id and the monster class from crowded_view, and must change
      // with them.
      events.emplace_back(event::MonsterAttacked{0, 9000, 0, static_cast<std::uint16_t>(k % monster_count), 19});
    }
  }
  bench_alloc::run_warm(state, 20, [&] {
    // The same events are applied again each pass, but at a later time.
    w.clock += 16;
    // Once warm the number and effect pools are full, as in a long fight.
    w.scene->apply_events(events, w.clock);
  });
}
BENCHMARK(BM_ApplyEvents256)->Unit(benchmark::kMicrosecond);

}  // namespace
