/*
 * Sets up the pool of model effects and answers questions about its slots. model_rows lists the
 * models a map needs, the constructor loads each through the loader and adds four textures, and
 * model_of finds a loaded model by kind. A slot is named by its index, and the methods that take
 * one ignore dead or out-of-range slots. Moves worked out elsewhere come in through apply_move,
 * and requests gathered in a collector are replayed by create_collected.
 */
#include <zarn_3d/gfx/model_effects.hpp>

#include <algorithm>

#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_client/log.hpp>

namespace zarn_3d::model_effects {

namespace {

spdlog::logger& log() { return zarn_client::log::get("zarn_3d::model_effects"); }

bool map_in(std::uint8_t map, std::uint8_t lo, std::uint8_t hi) { return map >= lo && map <= hi; }
// Both ends of the range count, so 24 and 29 pass while 23 and 30 do not.
bool towers(std::uint8_t map) { return map_in(map, 24, 29) || map == 36; }

}  // namespace

// Most rows are the same for each map, and the tests on map add the rest: map 33, for instance,
// also gets Butterfly01.bmd and tree_eff.bmd. The kind in a row is the key that model_of later
// searches for.
std::vector<ModelRow> model_rows(std::uint8_t map) {
  std::vector<ModelRow> rows;
  // The empty texture folder makes load_model look for textures in the model's own folder.
  auto skill = [&](ModelKind kind, std::string_view file) { rows.push_back({"Skill\\", file, kind, {}}); };
  // The skill models, left column then right.
  skill(211, "Ice01.bmd"), skill(220, "Ice02.bmd"), skill(212, "Fire01.bmd"), skill(213, "Poison01.bmd");
  skill(218, "Stone01.bmd"), skill(219, "Stone02.bmd"), skill(241, "Bone01.bmd"), skill(242, "Bone02.bmd");
  skill(243, "Snow01.bmd"), skill(244, "Snow02.bmd"), skill(245, "Snow03.bmd"), skill(257, "BigStone01.bmd");
  skill(258, "BigStone02.bmd"), skill(221, "Circle01.bmd"), skill(222, "Circle02.bmd"), skill(224, "Magic02.bmd");
  skill(225, "Storm01.bmd"), skill(226, "Laser01.bmd");
  skill(273, "Blast01.bmd"), skill(274, "Inferno01.bmd");
  for (int k = 0; k < 8; ++k) {
    static constexpr std::array<std::string_view, 8> quakes{
        "EarthQuake01.bmd", "EarthQuake02.bmd", "EarthQuake03.bmd", "EarthQuake04.bmd",
        "EarthQuake05.bmd", "EarthQuake06.bmd", "EarthQuake07.bmd", "EarthQuake08.bmd"};
    // The file number runs one ahead of the index: k = 3 gives kind 283 and EarthQuake04.bmd.
    skill(static_cast<ModelKind>(280 + k), quakes[static_cast<std::size_t>(k)]);
  }
  skill(288, "flashing.bmd"), skill(289, "tail.bmd"), skill(311, "seamanFX.bmd"), skill(312, "Skull.bmd");
  // The arrows.
  skill(247, "Arrow01.bmd"), skill(248, "ArrowSteel01.bmd"), skill(249, "ArrowThunder01.bmd");
  skill(250, "ArrowLaser01.bmd"), skill(251, "ArrowV01.bmd"), skill(252, "ArrowSaw01.bmd");
  skill(253, "ArrowNature01.bmd"), skill(254, "ArrowBomb01.bmd"), skill(255, "ArrowWing01.bmd");
  skill(275, "ArrowDouble01.bmd"), skill(277, "Arrow_Spark.bmd"), skill(278, "CW_Bow_Skill.bmd");
  skill(290, "Piercing.bmd"), skill(299, "KCross.bmd"), skill(302, "Carow.bmd"), skill(313, "LaceArrow.bmd");
  skill(304, "AirForce.bmd"), skill(305, "m_Waves.bmd"), skill(306, "m_Piercing.bmd"), skill(307, "PierPart.bmd");
  skill(308, "DarkLordSkill.bmd");
  rows.push_back({"Effect\\", "lightning_type01.bmd", 363, {}});
  // The map's props.
  if (map == 1) rows.push_back({"Object2\\", "DungeonStone01.bmd", 246, {}});
  if (map == 10) rows.push_back({"Object11\\", "cloud.bmd", 187, {}});
  // The comma keeps both calls under the condition; with a semicolon the second would run for
  // every map.
  if (towers(map)) skill(322, "dragonhead.bmd"), skill(323, "phoenix.bmd");
  if (map == 30) skill(338, "TowerGatePlane.bmd");
  if (map == 31 || map == 37 || map == 33) rows.push_back({"Object1\\", "Butterfly01.bmd", 174, {}});
  if (map == 33) rows.push_back({"Object34\\", "tree_eff.bmd", 350, {}});
  // Models whose textures are the monsters'.
  rows.push_back({"Object12\\", "StoneCoffin01.bmd", 295, "Monster\\"});
  rows.push_back({"Object12\\", "StoneCoffin02.bmd", 296, "Monster\\"});
  if (towers(map)) {
    static constexpr std::array<std::string_view, 8> pieces{"cd71a.bmd", "cd71b.bmd", "cd71c.bmd", "cd71d.bmd",
                                                            "cd71e.bmd", "cd71f.bmd", "cd71g.bmd", "cd71h.bmd"};
    // Kinds follow the array order, from 314 for cd71a.bmd to 321 for cd71h.bmd, so reordering
    // pieces would change which model a kind shows.
    for (std::size_t k = 0; k < pieces.size(); ++k)
      rows.push_back({"Monster\\", pieces[k], static_cast<ModelKind>(314 + k), "Monster\\"});
    rows.push_back({"Monster\\", "velmor_gone.bmd", 324, "Monster\\"});
  }
  return rows;
}

std::expected<model::Model, std::string> ContextModelLoader::load_model(std::string_view folder,
                                                                        std::string_view file,
                                                                        std::string_view texture_folder) {
  return model::Model::load(ctx_, folder, file, texture_folder.empty() ? folder : texture_folder, true, false);
}

std::optional<TextureId> ContextModelLoader::load_texture(std::string_view path, std::uint8_t filter,
                                                          std::uint8_t address) {
  const texture::LoadResult r = texture::load_texture(ctx_.cache, ctx_.gfx, ctx_.data, path, filter, address);
  if (!r.loaded) return std::nullopt;
  return r.id;
}

ModelEffects::ModelEffects() : slots_(slots) { held_.reserve(slots); }

ModelEffects::ModelEffects(EffectModelLoader& loader, std::uint8_t map) : ModelEffects() {
  for (const ModelRow& row : model_rows(map)) {
    auto m = loader.load_model(row.folder, row.file, row.texture_folder);
    if (!m) {
      // A failed load costs just its own kind: model_of returns null for it, and the loop goes on
      // with the next row.
      log().warn("effect model not loaded: {}", m.error());
      continue;
    }
    models_.push_back({row.kind, std::move(*m)});
  }
  // The phoenix stays on its last frame instead of looping.
  for (EffectModel& m : models_) {
    // Kind 323 is listed for the tower maps only; elsewhere the search finds no match and changes
    // nothing.
    if (m.kind != 323) continue;
    if (!m.model.bmd.actions.empty()) m.model.bmd.actions[0].play_once = true;
    break;
  }
  constexpr std::array<std::string_view, 4> paths{"Effect\\Chrome01.jpg", "Effect\\Chrome02.jpg",
                                                  "Effect\\Chrome06.jpg", "Effect\\Shiny01.jpg"};
  // The three arrays are read in step by index, so Chrome01.jpg takes filter 1 and address 1.
  constexpr std::array<std::uint8_t, 4> filters{1, 0, 0, 1};
  constexpr std::array<std::uint8_t, 4> addresses{1, 0, 0, 0};
  for (std::size_t k = 0; k < paths.size(); ++k) {
    // A texture that fails to load leaves its entry untouched, so the others keep their places in
    // textures_.
    if (const auto id = loader.load_texture(paths[k], filters[k], addresses[k])) textures_[k] = {true, *id};
  }
}

const model::Model* ModelEffects::model_of(ModelKind kind) const {
  // The result points into models_ and lasts only while that vector is left unchanged.
  for (const EffectModel& m : models_)
    if (m.kind == kind) return &m.model;
  return nullptr;
}

std::optional<Vec3> ModelEffects::position_of(std::uint64_t slot) const {
  // The index is tested before it is used, and a dead slot counts as absent although its old data
  // is still there.
  if (slot >= slots_.size() || !slots_[slot].alive) return std::nullopt;
  return slots_[slot].position;
}

std::optional<ModelEffectState> ModelEffects::state_of(std::uint64_t slot) const {
  if (slot >= slots_.size() || !slots_[slot].alive) return std::nullopt;
  const ModelEffect& e = slots_[slot];
  // Without a target the state carries a default EffectTarget.
  const effects::EffectTarget target = e.target ? effects::EffectTarget{.tag = effects::EffectTarget::Entity, .id = *e.target}
                                                : effects::EffectTarget{};
  return ModelEffectState{target,    e.position, e.base, e.angle2, e.point_a, e.point_b, static_cast<std::uint32_t>(e.sub_kind),
                          e.kind, e.flag_ce};
}

void ModelEffects::apply_move(const effects::ModelEffectMove& move) {
  if (move.slot >= slots_.size() || !slots_[move.slot].alive) return;
  ModelEffect& e = slots_[move.slot];
  // life counts down: a slot more than five ticks from its end is young
  // enough to show again.
  if (move.restore_fade && e.life > 5) e.alpha = 1;
  e.position = move.position;
  // Levelling clears the first two angles and leaves the third, so the heading survives.
  if (move.level) e.angle[0] = e.angle[1] = 0;
  if (!move.keep) e.alive = false;
}

std::span<const std::uint16_t> ModelEffects::held_object_ids() {
  // The buffer is refilled on each call, so a returned span holds good only until the next one.
  // With room reserved for one id per slot, the pushes never reallocate. Two slots with the same
  // target give the id twice.
  held_.clear();
  for (const ModelEffect& e : slots_)
    if (e.alive && e.kind == 2074 && (e.sub_kind == 1 || e.sub_kind == 2) && e.target) held_.push_back(*e.target);
  return held_;
}

// Does nothing without a pool or a random source. The requests stay in the collector, so a second
// call would create them again.
void create_collected(const RequestCollector& collector) {
  if (!collector.model_effects || !collector.random) return;
  for (const ModelEffectRequest& r : collector.requests) {
    // Just the five fields below are carried over; the others keep the defaults of a new request.
    ModelEffectRequest request;
    request.position = r.position;
    request.angle = r.angle;
    request.light = r.light;
    request.kind = r.kind;
    request.sub_kind = r.sub_kind;
    collector.model_effects->create(*collector.random, nullptr, collector.effects, request);
  }
}

}  // namespace zarn_3d::model_effects
