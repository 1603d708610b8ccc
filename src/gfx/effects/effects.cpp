/*
 * Builds the effect pools and the texture table that drawing reads. The constructor sizes the
 * pools, then goes through the fixed rows and the rows that depend on the map, loading them
 * through the given TextureLoader and filing them by kind. Drawing later finds a row by kind and
 * takes texture, size and blending from it. A file that does not load adds no row, and a kind
 * without a row is not drawn. Load order matters, because a later row replaces an earlier one of
 * the same kind.
 */
#include <zarn_3d/gfx/effects.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "internal.hpp"

namespace zarn_3d::effects {
namespace {

using detail::deg_to_rad;

// Gives the lowest free index, or nothing when the pool is full; the pool is not grown.
template <class T, class Free>
std::optional<std::size_t> first_free(std::vector<T>& pool, Free&& is_free) {
  const auto it = std::ranges::find_if(pool, is_free);
  if (it == pool.end()) return std::nullopt;
  return static_cast<std::size_t>(it - pool.begin());
}

struct Candidate {
  std::int32_t kind;
  std::string_view path;
  bool linear;
};

// The table in load order: a later row of a kind replaces an earlier one.
constexpr std::array<Candidate, 61> fixed_rows{{
    {2002, "Effect\\Fire01.jpg", true},        {2004, "Effect\\Fire03.jpg", true},
    {2013, "Effect\\blood.tga", true},         {2027, "Effect\\smoke01.jpg", true},
    {2028, "Effect\\smoke02.tga", true},       {2031, "Effect\\smoke05.tga", true},
    {2037, "Effect\\Shiny01.jpg", true},       {2038, "Effect\\Shiny02.jpg", true},
    {1983, "Effect\\Spark03.jpg", true},       {2339, "Effect\\Impack03.jpg", true},
    {1987, "Effect\\Thunder01.jpg", true},     {1958, "Object9\\Impack03.jpg", true},
    {2296, "Effect\\ShockWave.jpg", true},     {2234, "Effect\\Chrome03.jpg", false},
    {2098, "Effect\\blur02.jpg", false},       {2230, "Effect\\PoundingBall.jpg", true},
    {2211, "Skill\\SwordEff.jpg", true},       {2095, "Effect\\Cratered.tga", false},
    {2007, "Effect\\Flame01.jpg", true},       {2003, "Effect\\Fire02.jpg", true},
    {1957, "Effect\\flare01.jpg", true},       {2084, "Effect\\flareBlue.jpg", true},
    {2086, "Effect\\flareRed.jpg", true},      {2005, "Effect\\Fire05.jpg", true},
    {2197, "Effect\\Clud64.jpg", true},        {2075, "Effect\\clouds.jpg", true},
    {2076, "Effect\\cloudLight.jpg", true},    {2238, "Effect\\energy02.jpg", true},
    {1959, "Effect\\cra_04.jpg", true},        {2301, "Effect\\WATERFALL1.jpg", true},
    {2302, "Effect\\WATERFALL2.jpg", true},    {2303, "Effect\\WATERFALL3.jpg", true},
    {2304, "Effect\\WATERFALL4.jpg", true},    {2305, "Effect\\WATERFALL5.jpg", true},
    {2297, "Effect\\fantaF.jpg", true},        {2298, "Effect\\fantaB.jpg", true},
    {2377, "effect\\water.jpg", true},         {1982, "Effect\\Spark02.jpg", true},
    {2022, "Effect\\Explotion01.jpg", true},   {2041, "Effect\\ring.jpg", true},
    {2012, "Effect\\blood01.tga", true},       {2060, "Effect\\JointSpirit01.jpg", true},
    {2299, "Effect\\JointSpirit02.jpg", true}, {2061, "Effect\\JointThunder01.jpg", true},
    {2065, "Effect\\JointLaser01.jpg", true},  {2068, "Effect\\JointLaser02.jpg", true},
    {1973, "Effect\\motion_blur.jpg", true},   {2064, "Effect\\Spark01.jpg", true},
    {2056, "Effect\\Flare.jpg", true},         {2057, "Effect\\Flare02.jpg", true},
    {2066, "Effect\\JointEnergy01.jpg", true}, {1998, "Effect\\lightning2.jpg", true},
    {2048, "Object8\\drop01.jpg", false},      {2049, "Skill\\flower1.tga", false},
    {2050, "Skill\\flower2.tga", false},       {2051, "Skill\\flower3.tga", false},
    {2085, "Effect\\NSkill.jpg", true},        {2069, "Effect\\motion_blur_r2.jpg", true},
    {2071, "Effect\\Magic_Ground2.jpg", true}, {2072, "Effect\\Magic_Circle1.jpg", true},
    {2292, "Effect\\Piercing.jpg", true},
}};

// These kinds load with address value 1 instead of 0. Trails of kind 2068 scroll, which takes
// their texture coordinates outside 0 to 1.
bool repeats(std::int32_t kind) { return kind == 2068 || kind == 2069 || kind == 2292; }

}  // namespace

// Takes degrees and builds Rz * Ry * Rx, so a column vector is turned about x first, then y, then
// z. Angles of (0, 0, 90) take (1, 0, 0) to (0, 1, 0). The last column stays 0.
Mat34 rotation_from_angles(const Vec3& a) {
  const float x = a[0] * deg_to_rad, y = a[1] * deg_to_rad, z = a[2] * deg_to_rad;
  const float sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y), sz = std::sin(z),
              cz = std::cos(z);
  return {{{cz * cy, cz * sy * sx - sz * cx, sz * sx + cz * sy * cx, 0},
           {sz * cy, cz * cx + sz * sy * sx, sz * sy * cx - cz * sx, 0},
           {-sy, cy * sx, cy * cx, 0}}};
}

// Some maps share a folder: 11 to 17 use 12, while 24 to 29 and 36 use 25. The others use their
// number plus one, added in 32 bits so that map 255 gives 256 and does not wrap.
std::uint32_t world_folder_number(std::uint8_t map) {
  if (map >= 11 && map <= 17) return 12;
  if ((map >= 24 && map <= 29) || map == 36) return 25;
  return std::uint32_t{map} + 1;
}

bool ContextTextureLoader::exists(std::string_view path) const { return data::data_file_exists(ctx_.data, path); }

std::optional<texture::TextureInfo> ContextTextureLoader::load(std::string_view path, std::uint8_t filter,
                                                               std::uint8_t address) {
  const texture::LoadResult r = texture::load_texture(ctx_.cache, ctx_.gfx, ctx_.data, path, filter, address);
  if (!r.loaded) return std::nullopt;
  const gfx::TextureSlotInfo s = ctx_.gfx.texture_info(r.id);
  return texture::TextureInfo{r.id, s.padded_width, s.padded_height, s.image_width, s.image_height, s.alpha};
}

Effects::Effects()
    : sprites_(sprite_slots), requests_(request_slots), joints_(joint_slots), blurs_(blur_slots) {
  spawns_.reserve(16);
}

Effects::Effects(TextureLoader& loader, std::uint8_t map_index) : Effects() {
  map = map_index;
  textures_.reserve(fixed_rows.size() + 12);
  const auto row = [&](std::int32_t kind, std::string_view path, bool linear) {
    // A missing file is passed over, so an earlier row of the same kind stays in place.
    if (!loader.exists(path)) return;
    const auto info = loader.load(path, linear ? 1 : 0, repeats(kind) ? 1 : 0);
    if (!info) return;
    // The padded size is stored because texture coordinates 0 to 1 span the padded texture. An
    // image without alpha makes the row additive.
    set_texture_row({kind, info->id, static_cast<float>(info->padded_width), static_cast<float>(info->padded_height),
                     !info->alpha});
  };
  for (const Candidate& c : fixed_rows) row(c.kind, c.path, c.linear);
  const std::uint32_t w = world_folder_number(map);
  // Both files go in under kind 130; if both load, the jpg row replaces the tga one.
  row(130, fmt::format("World{}\\leaf01.tga", w), false);
  row(130, fmt::format("World{}\\leaf01.jpg", w), false);
  row(131, fmt::format("World{}\\leaf02.jpg", w), false);
  row(132, map == 34 ? "World1\\rain011.tga" : "World1\\rain01.tga", false);
  row(133, "World1\\rain02.tga", false);
  row(134, "World10\\rain03.tga", false);
  row(2213, "Effect\\coll.jpg", true);
  row(2228, "Effect\\fi01.jpg", true);
  row(2229, "Effect\\fi02.tga", true);
  if (map == 38) row(2378, "Object39\\k_effect_01.JPG", true);
}

// A failed load leaves the table, and an older row of the kind, as it was.
void Effects::add_texture(TextureLoader& loader, std::int32_t kind, std::string_view path, bool linear) {
  const auto info = loader.load(path, linear ? 1 : 0, 0);
  if (!info) return;
  set_texture_row({kind, info->id, static_cast<float>(info->padded_width), static_cast<float>(info->padded_height),
                   !info->alpha});
}

void Effects::set_texture_row(const EffectTexture& row) {
  // The newest row of a kind goes last, as if the older one never was.
  std::erase_if(textures_, [&](const EffectTexture& t) { return t.kind == row.kind; });
  textures_.push_back(row);
}

// The pointer leads into textures_ and holds until the table next changes; null means the kind has
// no texture.
const EffectTexture* Effects::texture_row(std::int32_t kind) const {
  // Called twice for every sprite drawn: a plain scan over the array.
  const EffectTexture* row = textures_.data();
  for (const EffectTexture* end = row + textures_.size(); row != end; ++row) {
    if (row->kind == kind) return row;
  }
  return nullptr;
}

// Copies the sprite as given, alive flag included, so a sprite that is not alive leaves its slot
// free. When the pool is full the sprite is dropped and nothing is returned.
std::optional<std::size_t> Effects::write_sprite(const SpriteEffect& sprite) {
  const auto slot = first_free(sprites_, [](const SpriteEffect& s) { return !s.alive; });
  if (slot) sprites_[*slot] = sprite;
  return slot;
}

}  // namespace zarn_3d::effects
