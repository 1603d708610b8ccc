#pragma once

// What the world scene hands the bottom bar and the event-run windows each
// frame, as functions the scene calls: the frame's `HudStatus`, the
// event-run records it keeps (event box, castle and chaos status, arena
// stage) with the server's run events and the offline --castle steps
// applied, and the session's answers to entry requests and fortress-time
// questions handed to the interface.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include <zarn_3d/core/online/session/demo.hpp>
#include <zarn_3d/core/online/session/results.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_client/client/events.hpp>

namespace zarn_3d::ui::interface::world_feed {

// The bar's status: from the hero in play, else the offline record (the
// sample with --demo-interface); with the shown tile and its safe-zone flag.
HudStatus frame_status(const zarn_client::client::HeroState* hero, bool demo_interface, std::uint8_t tile_x,
                       std::uint8_t tile_y, bool safe_zone);
// A free camera's tile as the bar shows it.
std::uint8_t shown_tile(float tile);

struct RunRecords {
  castle_run::EventBox event_box;
  std::optional<castle_run::CastleStatus> castle;
  std::optional<castle_run::ChaosStatus> chaos;
  std::optional<std::uint8_t> arena_stage;  // the last stage the chaos window named: 0, 3 or 6
  friend bool operator==(const RunRecords&, const RunRecords&) = default;
};

// The castle run's state (maps 11..17): codes 0, 1 and 4 set the status
// with phases 1, 2 and 5; the numbers in the order the state holds them.
void apply_castle_state(RunRecords& runs, std::uint8_t map, std::uint8_t code,
                        const std::array<std::uint16_t, 3>& numbers);
// The fortress state (maps 18..23): state byte 4 counts.
void apply_fortress_state(RunRecords& runs, std::uint8_t map, std::uint8_t state,
                          const std::array<std::uint16_t, 3>& numbers);
// The run events of the frame: the event box, the ends of the runs and
// the result box. Events on other maps do nothing.
void apply_run_events(RunRecords& runs, Interface& ui, std::uint8_t map,
                      std::span<const zarn_client::client::ClientEvent> events, float clock_ms);
// One offline --castle step as if the server had sent it.
void apply_demo_step(RunRecords& runs, Interface& ui, std::uint8_t map, const session::DemoStep& step,
                     float clock_ms);
// After the world is drawn: the event box on map 9 and 11..23, the castle
// status on 11..17, the chaos status on 18..23 (its stage kept).
void draw_run_windows(RunRecords& runs, std::uint8_t map, text::Fonts& fonts, gfx::DrawList& list,
                      const text_table::TextTable& texts, float clock_ms);

// The session's answers to the entry dialogs and the fortress question;
// other results are not this module's and are left alone (false).
bool hand_in_answer(Interface& ui, const session::NpcWindowResult& result, const text_table::TextTable& texts);
// Offline nobody answers the fortress question: an open run with nobody in it.
void answer_fortress_offline(Interface& ui, const text_table::TextTable& texts);

}  // namespace zarn_3d::ui::interface::world_feed
