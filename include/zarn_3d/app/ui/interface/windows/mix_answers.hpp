#pragma once

// What the world frame hands the chaos-mix, pet-trainer and harmony windows:
// once a frame the boxes of the world view, and the session's window
// answers that open them or end their jobs.

#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/online/session/results.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_client/client/view.hpp>

namespace zarn_3d::ui::interface {

// The chaos box (for the chaos and harmony windows), the trainer's box with
// the worn pets' levels, and the hero's money the mix button and the
// restore weigh prices against. Before the frame's click.
void refresh_mix_windows(Interface& ui, const zarn_client::client::WorldView& view, const items::ItemTable& table);

// The answers of these windows: ChaosOpened, HarmonyOpened, TrainerOpened,
// MixDone and ReviveDone. False for any other answer, which the caller
// hands on.
bool apply_mix_answer(Interface& ui, const session::NpcWindowResult& answer, const items::ItemTable& table,
                      const text_table::TextTable& texts);

}  // namespace zarn_3d::ui::interface
