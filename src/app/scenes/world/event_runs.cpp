// The event runs in the world: the castle run (maps 11 to 17), the fortress
// run (18 to 23) and the square run (9). The run windows' records live in
// `runs`; what the runs do to the scene itself is here: the objects' event
// animations and ring, every character turning to the gate at a start, the
// run's looping sounds, the carrier's item and the server's changes of tile
// attributes, which may come on any map.

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/map/objects/maps18_23.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace event = zarn_client::client::event;
namespace feed = ui::interface::world_feed;

namespace {

bool castle_map(std::uint8_t m) { return in_range(m, 11, 17); }
bool fortress_map(std::uint8_t m) { return in_range(m, 18, 23); }

// The expected ring by the ring that fell.
constexpr std::array<std::uint8_t, 3> ring_values{0, 3, 6};

// The item a castle-run carrier holds, by its kind 1 to 3.
constexpr std::array<std::array<std::uint8_t, 2>, 3> run_items{{{5, 10}, {0, 19}, {4, 18}}};

}  // namespace

session::CastleRunState castle_run_state(const zarn_client::proto::msg::CastleState& s) {
  session::CastleRunState out;
  out.carrier = s.target;
  out.carrying = s.extra_flag ? 1 : 0;
  out.item = s.extra;
  out.stage = s.state;
  out.a = s.values[0];
  out.b = s.values[1];
  out.c = s.values[2];
  return out;
}

void apply_tile_change(terrain::Terrain& ground, const event::TerrainChanged& change) {
  for (const auto& r : change.rects) {
    if (r.x2 < r.x1 || r.y2 < r.y1) continue;
    for (unsigned y = r.y1; y <= r.y2; ++y) {
      for (unsigned x = r.x1; x <= r.x2; ++x) {
        auto& a = ground.attrs[terrain::index_of(x, y)];
        if (change.clear == 0) {
          a |= change.attribute;
        } else {
          a &= static_cast<terrain::TileAttr>(~terrain::TileAttr{change.attribute});
        }
      }
    }
  }
}

void WorldScene::loop_sound(std::uint16_t id) {
  std::erase(sound_stops, id);
  if (std::ranges::find(sound_loops, id) == sound_loops.end()) sound_loops.push_back(id);
}

void WorldScene::stop_sound(std::uint16_t id) {
  std::erase(sound_loops, id);
  if (std::ranges::find(sound_stops, id) == sound_stops.end()) sound_stops.push_back(id);
}

void WorldScene::face_the_gate() {
  const auto turn = [](Character& c) {
    c.heading = 180;
    c.action.set(194);
  };
  if (hero) turn(*hero);
  for (auto& [id, p] : players) turn(p);
}

void WorldScene::carry_run_item(Ctx& ctx, const session::CastleRunState& state) {
  if (!castle_map(map) || (state.stage != 0 && state.stage != 1 && state.stage != 4)) return;
  if (!state.carrier || state.carrying == 0 || !in_range(state.item, 1, 3)) return;
  const auto& item = run_items[state.item - 1u];
  character::load_item_model(player_models, ctx.texture_context(), item[0], item[1]);
  if (hero && hero_id && *hero_id == *state.carrier) {
    hero->draw_byte = state.item;
  } else if (auto it = players.find(*state.carrier); it != players.end()) {
    it->second.draw_byte = state.item;
  }
}

void WorldScene::event_map_state(Ctx& ctx, const session::CastleRunState& state) {
  feed::apply_castle_state(runs, map, state.stage, {state.a, state.b, state.c});
  carry_run_item(ctx, state);
}

void WorldScene::run_effects(std::span<const zarn_client::client::ClientEvent> events) {
  const auto animate = [&](std::int32_t type, std::int32_t countdown) {
    objects.event.event_map = objects.map;
    objects.event.type = type;
    objects.event.countdown = countdown;
    objects.event.speed = 1.0f;
  };
  for (const auto& e : events) {
    if (const auto* change = std::get_if<event::TerrainChanged>(&e)) {
      if (change->extra == 0 && change->attribute == 8 && castle_map(map)) animate(36, 0);
      if (terrain) apply_tile_change(*terrain, *change);
    } else if (fortress_map(map) && std::holds_alternative<event::FortressRunBegins>(e)) {
      objects.event.start = 1;
      objects.event.stage = 0xff;
      face_the_gate();
      stop_sound(158);
      loop_sound(153);
    } else if (const auto* ring = std::get_if<event::FortressRingFalls>(&e); ring && fortress_map(map)) {
      if (ring->ring < ring_values.size() && objects.event.stage == ring_values[ring->ring]) {
        objects.event.stage = static_cast<std::uint8_t>(ring_values[ring->ring] + 1);
        animate(1, 40);
        sounds.push_back(97);
      }
    } else if (fortress_map(map) && std::holds_alternative<event::FortressRunOver>(e)) {
      stop_sound(153);
      loop_sound(158);
      sounds.push_back(159);
    } else if (castle_map(map) && std::holds_alternative<event::CastleRunBegins>(e)) {
      face_the_gate();
      loop_sound(139);
    } else if (castle_map(map) && std::holds_alternative<event::CastleBridgeLowers>(e)) {
      animate(36, 20);
    } else if (castle_map(map) && std::holds_alternative<event::CastleRunOver>(e)) {
      stop_sound(139);
    }
  }
}

void WorldScene::set_attribute_rects(std::span<const zarn_client::client::ClientEvent> events, float clock) {
  run_effects(events);
  // The windows' records: the event box, the ends of the runs and the
  // result boxes.
  feed::apply_run_events(runs, interface, map, events, clock);
}

void WorldScene::sync_runs(Ctx& ctx, const zarn_client::client::WorldView& view,
                           std::span<const zarn_client::client::ClientEvent> events, float clock) {
  if (view.castle_run) event_map_state(ctx, castle_run_state(*view.castle_run));
  feed::apply_fortress_state(runs, map, view.fortress_run.state, view.fortress_run.values);
  set_attribute_rects(events, clock);
}

void WorldScene::demo_run_step(Ctx& ctx, const session::DemoStep& step, float clock) {
  feed::apply_demo_step(runs, interface, map, step, clock);
  if (step.state) carry_run_item(ctx, *step.state);
  run_effects(step.events);
}

void WorldScene::draw_runs(const FrameArgs& a) {
  if (!a.fonts) return;
  static const text_table::TextTable no_texts;
  runs.arena_stage.reset();
  feed::draw_run_windows(runs, map, *a.fonts, a.list, a.texts ? *a.texts : no_texts, a.clock_ms);
  // The stage the fortress window names is what the ring's fall and the
  // wall's dust wait for.
  if (runs.arena_stage) objects::name_fortress_stage(objects, *runs.arena_stage);
}

}  // namespace zarn_3d::scenes::world
