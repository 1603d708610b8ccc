/*
 * Builds the objects of one map: models into numbered slots, then the placed objects, then the
 * textures, sounds, smoke and water chosen by map number. WorldObjects::load runs these steps in
 * order on one WorldObjects value that the helpers fill in. Failures leave gaps and do not stop
 * the load: a model slot stays empty, a texture stays unset, and an unreadable placement list
 * counts as an empty one. Sounds are registered under fixed ids, often as runs in which a name's
 * place in its list decides its id.
 */
#include <zarn_3d/gfx/map/objects.hpp>

#include <array>
#include <string>

#include <fmt/format.h>

#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/gfx/map/water.hpp>
#include <zarn_client/log.hpp>

namespace zarn_3d::objects {
namespace {

spdlog::logger& objects_log() { return zarn_client::log::get("zarn_3d::objects"); }

ObjectTexture load_object_texture(texture::TextureContext ctx, std::string_view path, std::uint8_t filter,
                                  std::uint8_t address) {
  const texture::LoadResult r = texture::load_texture(ctx.cache, ctx.gfx, ctx.data, path, filter, address);
  if (!r.loaded) return std::nullopt;
  return model::TextureOverride{r.id, ctx.gfx.texture_info(r.id).alpha};
}

// Filter values and address values overlap (1 is both linear and repeat, 0 both clamp and
// nearest), so swapped arguments still compile; filter goes first.
constexpr std::uint8_t linear = 1, repeat = 1, clamp = 0, nearest = 0;

// Sounds first .. of one folder, one id per name in order.
void register_run(monster::table::SoundRegistry& sounds, std::uint16_t first, std::string_view folder,
                  std::span<const std::string_view> names) {
  for (std::size_t k = 0; k < names.size(); ++k) {
    // Ids follow the position in the list: in a run from 583 the third name becomes 585.
    // Reordering or inserting a name shifts the ids after it, and code that plays a sound by
    // number then gets another file.
    sounds.register_sound(static_cast<std::uint16_t>(first + k), fmt::format("{}{}.wav", folder, names[k]));
  }
}

// The five calls of each kind of creature, in the order its files are numbered.
std::vector<std::string> calls(std::span<const std::string_view> kinds, std::string_view dash) {
  std::vector<std::string> out;
  for (std::string_view k : kinds) {
    for (std::string_view call : {"idle1", "idle2", "attack1", "attack2"}) {
      std::string name = fmt::format("{}{}", k, call);
      // The dash goes in front of the last character, the digit: "perso_idle1" with "-0" becomes
      // "perso_idle-01". The death call has no digit and is added outside this loop unchanged.
      if (!dash.empty()) name.insert(name.size() - 1, dash);
      out.push_back(std::move(name));
    }
    out.push_back(fmt::format("{}death", k));
  }
  return out;
}

void register_names(monster::table::SoundRegistry& sounds, std::uint16_t first, std::string_view folder,
                    const std::vector<std::string>& names) {
  for (std::size_t k = 0; k < names.size(); ++k) {
    sounds.register_sound(static_cast<std::uint16_t>(first + k), fmt::format("{}{}.wav", folder, names[k]));
  }
}

void register_map33(monster::table::SoundRegistry& sounds) {
  constexpr std::string_view folder = "Data\\Sound\\w34\\";
  sounds.register_sound(582, "Data\\Sound\\w34\\aida_ambi.wav");
  // The hm_ group has six entries, so this list does not fit the five-call pattern of calls. The
  // ids run from 583 to 613.
  constexpr std::array<std::string_view, 31> names{
      "bg_idle1", "bg_idle2", "bg_attack1", "bg_attack2", "bg_death",   "dr_idle1",      "dr_idle2", "dr_attack1",
      "dr_attack2", "dr_death", "dt_idle1", "dt_idle2",   "dt_attack1", "dt_attack2",    "dt_death", "fo_idle1",
      "fo_idle2", "fo_attack1", "fo_attack2", "fo_death", "hm_idle1",   "hm_idle2",      "hm_attack1",
      "hm_firelay", "hm_bloodywind", "hm_death", "wq_idle1", "wq_idle2", "wq_attack1", "wq_attack2", "wq_death"};
  register_run(sounds, 583, folder, names);
}

void register_map34(monster::table::SoundRegistry& sounds) {
  constexpr std::array<std::string_view, 6> kinds{"ww_", "ww_s1_", "ww_s2_", "ww_s3_", "soram_", "balram_"};
  // Six kinds of five calls fill 528 to 557, so balram_ starts at 528 + 25 = 553.
  register_names(sounds, 528, "Data\\Sound\\w35\\", calls(kinds, ""));
}

void register_map37(monster::table::SoundRegistry& sounds) {
  // Some groups depart from the five-call pattern: gigan_ has one idle call, and kenta_ has a
  // skill in place of its second attack. The 39 names take ids 619 to 657.
  constexpr std::array<std::string_view, 39> names{
      "ber_idle-01",    "ber_idle-02",    "ber_attack-01",  "ber_attack-02",   "ber_death",       "gigan_idle-01",
      "gigan_attack-01", "gigan_attack-02", "gigan_death",  "geno_idle-01",    "geno_idle-02",    "geno_attack-01",
      "geno_attack-02", "geno_death",     "kenta_idle-01",  "kenta_idle-02",   "kenta_attack-01", "kenta_skill-01",
      "kenta_death",    "blade_idle-01",  "blade_idle-02",  "blade_attack-01", "blade_attack-02", "blade_death",
      "sati_idle-01",   "sati_idle-02",   "sati_attack-01", "sati_attack-02",  "sati_death",      "swolf_idle-01",
      "swolf_idle-02",  "swolf_attack-01", "swolf_attack-02", "swolf_death",   "ir_idle-01",      "ir_idle-02",
      "ir_attack-01",   "ir_attack-02",   "ir_death"};
  register_run(sounds, 619, "Data\\Sound\\w37\\", names);
}

void register_map38(monster::table::SoundRegistry& sounds) {
  constexpr std::string_view folder = "Data\\Sound\\w38\\";
  sounds.register_sound(658, "Data\\Sound\\w38\\kan_relic_gear.wav");
  sounds.register_sound(659, "Data\\Sound\\w38\\kan_relic_incubator.wav");
  sounds.register_sound(661, "Data\\Sound\\w38\\kan_relic_global.wav");
  constexpr std::array<std::string_view, 3> kinds{"perso_", "twin_", "dred_"};
  // Fifteen names fill 662 to 676; twin_idle-01 is the sixth and gets 667.
  register_names(sounds, 662, folder, calls(kinds, "-0"));
}

void register_map39(monster::table::SoundRegistry& sounds) {
  constexpr std::string_view folder = "Data\\Sound\\w39\\";
  sounds.register_sound(707, fmt::format("{}kan_boss_crystal.wav", folder));
  constexpr std::array<std::string_view, 4> names{"kan_boss_field", "kan_boss_gear", "kan_boss_incubator",
                                                  "kan_boss_global"};
  register_run(sounds, 709, folder, names);
}

void register_water(monster::table::SoundRegistry& sounds) {
  constexpr std::array<std::string_view, 15> names{
      "aAbyss",        "aAbyss01",         "aAbyss02",         "aAbyssWaterFall", "aAbyssStone",
      "mDeathBubble",  "mWarlordAmbient1", "mWarlordAmbient2", "mWarlordRoar",    "mWarlordSight",
      "mWarlordShudder", "mWarlordDestory", "eSkull",          "eGreatPoison",    "eGreatShield"};
  // Ids 467 to 481. The Abyss code pushes several of these by number, such as 470 for the fourth
  // name and 471 for the fifth, so the order must hold.
  register_run(sounds, 467, "Data\\Sound\\", names);
}

bool chrome_map(std::uint8_t map) { return map == 4 || map == 8 || (map >= 24 && map <= 30) || map == 36; }

void load_models(texture::TextureContext ctx, WorldObjects& w) {
  const std::uint32_t folder = terrain::world_folder(w.map);
  if (w.map == 30) {
    // Written by direct index, unlike load_model, which checks its slot; slot_count must therefore
    // make room for siege_slot on map 30.
    w.models[siege_slot] = model::load_or_warn(model::Model::load(ctx, "Monster\\", "Monster78.bmd", "Monster\\", true, false));
  }
  if (w.map == 0) {
    for (const ModelGroup& g : map0_model_groups) {
      for (std::size_t k = 1; k <= g.count; ++k) {
        // Files count from 1 and slots from the group's first: a group starting at 20 puts its
        // file 01 in slot 20 and file 03 in slot 22.
        load_model(ctx, w.models, folder, g.first + k - 1, fmt::format("{}{:02}.bmd", g.name, k));
      }
    }
    return;
  }
  for (std::size_t i = 0; i < model_slots; ++i) load_model(ctx, w.models, folder, i, fmt::format("Object{:02}.bmd", i + 1));
}

void load_assets(texture::TextureContext ctx, monster::table::SoundRegistry& sounds, WorldObjects& w) {
  const std::uint8_t map = w.map;
  if (chrome_map(map)) w.chrome = load_object_texture(ctx, "Effect\\Chrome01.jpg", linear, repeat);
  if (map == 33) register_map33(sounds);
  if (map == 34) register_map34(sounds);
  if (map == 31) sounds.register_sound(495, "Data\\Sound\\w31\\aW31.wav");
  if (is_maps11_17(map)) sounds.register_sound(139, "Data\\Sound\\iRedCastle.wav");
  if (is_maps18_23(map)) sounds.register_sound(153, "Data\\Sound\\iFortress.wav");
  if (map == 30) {
    sounds.register_sound(482, "Data\\Sound\\BattleCastle\\aSiegeAmbi.wav");
    w.flag_texture = load_object_texture(ctx, "Object31\\Flag.tga", linear, clamp);
  }
  if (map == 34) w.smoke = MapSmoke::load(ctx);
  if (is_maps37_39(map)) w.late_assets = load_maps37_39_assets(ctx, sounds, map);
  w.water = water::load(ctx, map);
  // The stones fall where the sea is; their list never outgrows its cap.
  if (w.water) w.debris.reserve(max_debris);
  if (w.water) register_water(sounds);
}

}  // namespace

void load_model(texture::TextureContext ctx, std::vector<std::optional<model::Model>>& slots, std::uint32_t folder,
                std::size_t slot, std::string_view file) {
  if (slot >= slots.size()) return;
  const std::string dir = fmt::format("Object{}\\", folder);
  // A file that is absent is passed over in silence, so a gap in the numbering brings no warning;
  // load_or_warn is reached for files that exist.
  if (!data::data_file_exists(ctx.data, dir + std::string(file))) return;
  if (auto loaded = model::load_or_warn(model::Model::load(ctx, dir, file, dir, true, false))) {
    slots[slot] = std::move(*loaded);
  }
}

Maps37To39Assets load_maps37_39_assets(texture::TextureContext ctx, monster::table::SoundRegistry& sounds,
                                       std::uint8_t map) {
  if (map == 37) register_map37(sounds);
  if (map == 38) register_map38(sounds);
  if (map == 39) register_map39(sounds);
  Maps37To39Assets a;
  a.chrome01 = load_object_texture(ctx, "Effect\\Chrome01.jpg", linear, repeat);
  a.chrome02 = load_object_texture(ctx, "Effect\\Chrome02.jpg", nearest, clamp);
  a.chrome06 = load_object_texture(ctx, "Effect\\Chrome06.jpg", nearest, clamp);
  a.shiny01 = load_object_texture(ctx, "Effect\\Shiny01.jpg", linear, clamp);
  if (map == 39) a.tower = load_object_texture(ctx, "Object40\\Mtowereffe.JPG", linear, clamp);
  return a;
}

WorldObjects WorldObjects::load(texture::TextureContext ctx, monster::table::SoundRegistry& sounds,
                                std::uint8_t map) {
  WorldObjects w;
  // Both load_models and load_assets read the map from w, so it is set first.
  w.map = map;
  // The slots must exist before load_models, since load_model drops a slot past the end and the
  // siege model is stored by index.
  w.models.resize(slot_count(map));
  load_models(ctx, w);
  auto placements = read_placements(ctx.data, map);
  if (!placements) {
    objects_log().warn("object list of map {} not loaded: {}", map, placements.error());
    // The warning comes first, as emplace discards the error; the empty list then gives the
    // dereference below a value to read.
    placements.emplace();
  }
  PlacedObjects placed = place_objects(map, *placements);
  w.objects = std::move(placed.objects);
  w.type79_points = std::move(placed.type79_points);
  load_assets(ctx, sounds, w);
  return w;
}

}  // namespace zarn_3d::objects
