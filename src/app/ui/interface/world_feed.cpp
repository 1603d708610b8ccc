/*
 * Turns server events, demo steps and entry answers into what the interface shows for the timed
 * event maps. State changes and events write into a RunRecords kept by the caller, and
 * draw_run_windows later reads the same record, so updates should come before drawing in a frame.
 * The map number gates nearly all of this: a state or event that does not belong to the current
 * map is dropped. Results and entry answers skip the record and go straight to the Interface.
 */
#include <zarn_3d/app/ui/interface/world_feed.hpp>

#include <algorithm>
#include <cmath>

namespace zarn_3d::ui::interface::world_feed {

namespace event = zarn_client::client::event;

namespace {

bool castle_map(std::uint8_t map) { return map >= 11 && map <= 17; }
bool chaos_map(std::uint8_t map) { return map >= 18 && map <= 23; }
// Map 10 is left out although it lies between the accepted 9 and 11.
bool event_map(std::uint8_t map) { return map == 9 || (map >= 11 && map <= 23); }

}  // namespace

// A present hero wins over the demo sample, and the sample over the offline default. Tile and safe
// zone are written last, so the caller's values replace those of whichever source was picked.
HudStatus frame_status(const zarn_client::client::HeroState* hero, bool demo_interface, std::uint8_t tile_x,
                       std::uint8_t tile_y, bool safe_zone) {
  HudStatus s = hero ? hud_status(*hero, tile_x, tile_y)
                     : (demo_interface ? HudStatus::sample() : HudStatus::offline_default());
  s.tile_x = tile_x;
  s.tile_y = tile_y;
  s.safe_zone = safe_zone;
  return s;
}

std::uint8_t shown_tile(float tile) {
  // The negated test also catches NaN, which would slip past a plain tile <= 0. With the cap at
  // 255 the cast stays in range: 12.9 gives 12 and 300 gives 255.
  if (!(tile > 0)) return 0;
  return static_cast<std::uint8_t>(std::min(tile, 255.0f));
}

void apply_castle_state(RunRecords& runs, std::uint8_t map, std::uint8_t code,
                        const std::array<std::uint16_t, 3>& n) {
  if (!castle_map(map)) return;
  std::uint8_t phase = 0;
  // Codes 0, 1 and 4 become phases 1, 2 and 5. Another code returns early and leaves the earlier
  // status standing.
  if (code == 0) phase = 1;
  else if (code == 1) phase = 2;
  else if (code == 4) phase = 5;
  else return;
  // The second and third numbers change places here, unlike in the fortress status below.
  runs.castle = castle_run::CastleStatus{n[0], n[2], n[1], phase};
}

void apply_fortress_state(RunRecords& runs, std::uint8_t map, std::uint8_t state,
                          const std::array<std::uint16_t, 3>& n) {
  if (!chaos_map(map) || state != 4) return;
  runs.chaos = castle_run::ChaosStatus{n[0], n[1], n[2], 7};
}

void apply_run_events(RunRecords& runs, Interface& ui, std::uint8_t map,
                      std::span<const zarn_client::client::ClientEvent> events, float clock_ms) {
  // Events apply in order, so the last countdown in a batch is the one left in the event box. The
  // clock value is stored with it for the later drawing.
  for (const auto& e : events) {
    if (const auto* c = std::get_if<event::Countdown>(&e); c && event_map(map)) {
      const auto phase = c->phase;
      // Phases 0 to 3 map to 4 to 7, so phase 2 gives 6. From phase 4 on the event's own code plus
      // one is used instead.
      const std::uint32_t code = phase < 4 ? 4u + phase : c->code + 1u;
      runs.event_box = {1, code, clock_ms};
    } else if (const auto* s = std::get_if<event::SquareCountdown>(&e); s && event_map(map)) {
      runs.event_box = {1, s->phase + 1u, clock_ms};
    } else if (std::holds_alternative<event::CastleRunOver>(e) && castle_map(map)) {
      runs.castle.reset();
    } else if (std::holds_alternative<event::FortressRunOver>(e) && chaos_map(map)) {
      runs.chaos.reset();
    } else if (const auto* r = std::get_if<event::CastleResult>(&e); r && castle_map(map)) {
      ui.set_result_box(castle_result_of(*r));
    } else if (const auto* f = std::get_if<event::FortressResult>(&e); f && chaos_map(map)) {
      ui.set_result_box(chaos_result_of(*f));
    } else if (const auto* q = std::get_if<event::SquareResult>(&e); q && map == 9) {
      ui.set_result_box(square_result_of(*q));
    }
  }
}

void apply_demo_step(RunRecords& runs, Interface& ui, std::uint8_t map, const session::DemoStep& step,
                     float clock_ms) {
  // States go in before events, so a run-over event in the same step clears the status just set.
  // The other way round, the finished run would stay on show.
  if (step.state) apply_castle_state(runs, map, step.state->stage, {step.state->a, step.state->b, step.state->c});
  if (step.counter)
    apply_fortress_state(runs, map, step.counter->kind, {step.counter->a, step.counter->b, step.counter->c});
  apply_run_events(runs, ui, map, step.events, clock_ms);
}

void draw_run_windows(RunRecords& runs, std::uint8_t map, text::Fonts& fonts, gfx::DrawList& list,
                      const text_table::TextTable& texts, float clock_ms) {
  if (!event_map(map)) return;
  castle_run::draw_event_box(runs.event_box, fonts, list, texts, clock_ms);
  if (castle_map(map) && runs.castle) castle_run::draw_castle_status(*runs.castle, fonts, list, texts, clock_ms);
  if (chaos_map(map) && runs.chaos) {
    // The stage is stored only when drawing reports one; otherwise the earlier stage is kept.
    if (const auto stage = castle_run::draw_chaos_status(*runs.chaos, fonts, list, texts, clock_ms))
      runs.arena_stage = stage;
  }
}

// Returns true when the result was one of the three entry answers and has been dealt with, and
// false when the caller still has to handle it.
bool hand_in_answer(Interface& ui, const session::NpcWindowResult& result, const text_table::TextTable& texts) {
  namespace w = session::npc_window;
  // An answer without a refusal took the hero in: the dialogs go, but no
  // "cannot enter" text comes up for it.
  if (const auto* s = std::get_if<w::SquareEntryAnswer>(&result)) {
    // The library reports no extra byte with the square's answer.
    if (s->refusal)
      ui.square_entry_answer(s->code, 0, texts);
    else
      ui.leave_for_answer();
  } else if (const auto* c = std::get_if<w::CastleEntryAnswer>(&result)) {
    if (c->refusal)
      ui.castle_entry_answer(c->code, texts);
    else
      ui.leave_for_answer();
  } else if (const auto* f = std::get_if<w::FortressTimeAnswer>(&result)) {
    ui.fortress_time_answer(event_countdown_lines(f->seconds, f->count, texts));
  } else {
    return false;
  }
  return true;
}

void answer_fortress_offline(Interface& ui, const text_table::TextTable& texts) {
  // With no server to ask, zero seconds and a zero count go through the same path as a real
  // answer.
  ui.fortress_time_answer(event_countdown_lines(0, 0, texts));
}

}  // namespace zarn_3d::ui::interface::world_feed
