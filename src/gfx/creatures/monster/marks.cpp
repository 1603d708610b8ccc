// Ground marks under hit bodies, and the shatter of the ice type.

#include <zarn_3d/gfx/creatures/monster/marks.hpp>

#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>

namespace zarn_3d::effects {
namespace {

// Starting bound for the search below. It lies far above the 50 to 81 that add_pointer hands out,
// so any alive mark beats it.
constexpr std::int32_t no_life = 9999;

// Frees the alive slot with the least life (the first such in index
// order) so the next mark finds room.
void free_least_life(GroundMarks& marks) {
  std::optional<std::size_t> least;
  std::int32_t life = no_life;
  for (std::size_t i = 0; i < marks.pointers.size(); ++i) {
    if (marks.pointers[i].alive && marks.pointers[i].life < life) {
      life = marks.pointers[i].life;
      least = i;
    }
  }
  if (least) marks.pointers[*least].alive = false;
}

bool fades(EffectKind kind) { return kind == 2012 || kind == 2013 || kind == 2047; }

}  // namespace

// Applies the bone's 3x4 matrix to the point (dx, dy, 0), which is why the third column is not
// read, then scales and moves it to the origin. With an unrotated bone at zero, scale 2, origin x
// 100 and dx 10, x becomes 120.
Vec3 hit_bone_point(const HitMark& hit, float dx, float dy) {
  Vec3 out{};
  for (std::size_t r = 0; r < 3; ++r) {
    const auto& row = hit.bone[r];
    out[r] = hit.origin[r] + hit.scale * (row[0] * dx + row[1] * dy + row[3]);
  }
  return out;
}

// Takes the first free slot and returns its index. When all are in use it frees one but does not
// fill it, so this mark is dropped, none is returned, and the next call finds room.
std::optional<std::size_t> add_pointer(GroundMarks& marks, SceneRandom& random, EffectKind kind,
                                       const Vec3& position, float rotation, const Vec3& light, float size) {
  for (std::size_t i = 0; i < marks.pointers.size(); ++i) {
    Pointer& p = marks.pointers[i];
    if (p.alive) continue;
    p = Pointer{.kind = kind,
                .size = size,
                .position = position,
                .rotation = rotation,
                .light = light,
                .alpha = 1.0f,
                .life = 50 + (random.next() & 31),
                .alive = true};
    return i;
  }
  free_least_life(marks);
  return std::nullopt;
}

// Returns true only for the shattering type, which throws ten ice pieces and leaves no blood
// marks.
bool add_hit_marks(const HitMark& hit, SceneRandom& random, GroundMarks& marks,
                   model_effects::ModelEffects& model_effects, const terrain::Terrain* terrain) {
  if (hit.present != 1) return false;
  if (hit.model_type == shattering_type) {
    model_effects::ModelEffectRequest piece;
    piece.position = hit.position;
    piece.angle = hit.angle;
    piece.light = hit.light;
    piece.kind = ice_piece;
    for (int i = 0; i < 10; ++i) model_effects.create(random, terrain, nullptr, piece);
    return true;
  }
  if (hit.model_type == 410 || hit.model_type == 417 || hit.model_type == 421) return false;
  for (int mark = 0; mark < 2; ++mark) {
    const float dx = static_cast<float>(random.next() % 100 - 50);
    const float dy = static_cast<float>(random.next() % 100 - 50);
    // The low two bits give 8 to 11, so the size lies between 0.8 and 1.1.
    const float size = static_cast<float>((random.next() & 3) + 8) * 0.1f;
    const float rotation = static_cast<float>(random.next() % 360);
    add_pointer(marks, random, blood_mark, hit_bone_point(hit, dx, dy), rotation, hit.light, size);
  }
  return false;
}

void update_pointers(GroundMarks& marks, const terrain::Terrain* terrain) {
  for (Pointer& p : marks.pointers) {
    if (!p.alive) continue;
    p.life -= 1;
    if (p.kind == blood_mark) p.size += 0.004f;
    // Other kinds keep losing life but stay alive past zero. Their falling life makes them the
    // likely choice of free_least_life once the slots run out.
    if (!fades(p.kind)) continue;
    if (terrain) {
      const auto l = terrain->light_at(p.position[0], p.position[1]);
      p.light = {l[0], l[1], l[2]};
    }
    if (p.life < 1) p.alive = false;
    // Alpha stays at its initial 1 until life reaches 49, then falls in step with it: 49 gives
    // 0.98, 25 gives 0.5, and 0 gives 0 on the update that ends the mark.
    if (p.life <= 49) p.alpha = static_cast<float>(p.life) * 0.02f;
  }
}

void draw_pointers(const GroundMarks& marks, const Effects& effects, gfx::DrawList& list,
                   const terrain::Terrain& terrain) {
  constexpr std::uint64_t normal = gfx::RenderState{.alpha_test = true, .depth_write = true, .blend = 1}.pack();
  constexpr std::uint64_t additive = gfx::RenderState{.blend = 2}.pack();
  for (const Pointer& p : marks.pointers) {
    if (!p.alive) continue;
    // A kind without a texture row is not drawn, but its mark stays alive and keeps its slot.
    const EffectTexture* row = effects.texture_row(static_cast<std::int32_t>(p.kind));
    if (!row) continue;
    terrain::draw_decal(terrain, list,
                        terrain::Decal{.texture = row->texture,
                                       .state = row->additive ? additive : normal,
                                       .x = p.position[0],
                                       .y = p.position[1],
                                       .size_a = p.size,
                                       .size_b = p.size,
                                       .colour = {p.light[0], p.light[1], p.light[2]},
                                       .angle = -p.rotation,
                                       .alpha = p.alpha,
                                       .lift = 5.0f});
  }
}

}  // namespace zarn_3d::effects
