/*
 * Carries mix and trainer state from the world view and the session's answers into the Interface,
 * which owns the windows. One function copies the current state; the other opens a window or shows
 * a result for a single answer.
 */
#include <zarn_3d/app/ui/interface/windows/mix_answers.hpp>

namespace zarn_3d::ui::interface {

void refresh_mix_windows(Interface& ui, const zarn_client::client::WorldView& view, const items::ItemTable& table) {
  ui.hero_money = view.hero ? view.hero->zen : 0;
  ui.refresh_box(view.mix_box, table);
  ui.set_trainer_items(view.pet_box, trainer::pets_from_levels(view.raven.levels, view.pet_levels));
}

bool apply_mix_answer(Interface& ui, const session::NpcWindowResult& answer, const items::ItemTable& table,
                      const text_table::TextTable& texts) {
  namespace nw = session::npc_window;
  if (const auto* c = std::get_if<nw::ChaosOpened>(&answer)) {
    ui.open_chaos(c->npc, ui.empty_chaos_check(table));
  } else if (const auto* h = std::get_if<nw::HarmonyOpened>(&answer)) {
    // Packs the mode into the lowest byte and the following bytes above it: mode 1 with a first
    // byte of 0x12 gives 0x1201. Seven bytes is the limit, as an eighth would shift by 64.
    std::uint64_t packed = static_cast<std::uint8_t>(h->mode);
    for (std::size_t k = 0; k < h->bytes.size(); ++k) packed |= std::uint64_t{h->bytes[k]} << (8 * (k + 1));
    ui.open_harmony(h->npc, packed);
  } else if (const auto* t = std::get_if<nw::TrainerOpened>(&answer)) {
    ui.open_trainer(t->npc);
  } else if (const auto* m = std::get_if<nw::MixDone>(&answer)) {
    ui.mix_result(m->outcome, texts);
  } else if (const auto* r = std::get_if<nw::ReviveDone>(&answer)) {
    ui.trainer_result(r->outcome, texts);
  } else {
    // Tells the caller that the answer was none of these kinds.
    return false;
  }
  return true;
}

}  // namespace zarn_3d::ui::interface
