/*
 * Handles one map's objects by type: the tick adds sounds and ground light, two model functions
 * draw meshes in layers, and the effects function emits sprites, smoke and lightning. Layers are
 * built from copies of the caller's draw with other flags, light, scroll or texture, put down in a
 * chosen order. The tick and the effects function share effect_state: for type 54 the effects set
 * it to -1 and the next tick answers with light and sets it to -2. Both take their chances from
 * the shared random sequence.
 */
#include <algorithm>
#include <cmath>

#include "shared9_39.hpp"

namespace zarn_3d::objects {
namespace {

using maps::white;

constexpr std::uint32_t translucent = model::flag::TRANSLUCENT;
constexpr std::uint32_t additive = model::flag::ADDITIVE | model::flag::TRANSLUCENT;

// One mesh from a copy of the draw with other render flags.
void mesh_as(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose, const model::ModelDraw& d,
             std::size_t mesh, std::uint32_t flags) {
  model::ModelDraw out = d;
  out.flags = flags;
  model.draw_mesh(list, pose, mesh, out);
}

// A crystal's white light, its radius growing with the object's size. The
// radius is bounded: a damaged placement's scale of a million would light
// some 4e12 tiles in one tick. Past the grid's side a light only wraps
// round and adds up again, so the bound changes nothing a sound file holds.
constexpr float max_crystal_radius = 256;

void crystal_light(const MapObject& o, float d, float radius, terrain::Terrain* terrain) {
  // Not a number (a scale of NaN) lights nothing.
  if (!(radius > 0)) return;
  // The bound is applied before the conversion to a whole number, so a huge float never reaches
  // it. Type 45 at scale 4 asks for 0.5 * 4 + 1 = 3.
  maps::light_ground(terrain, o, {d, d, d}, whole_time(std::min(radius, max_crystal_radius)));
}

// The member pointer picks which texture to read, so one null test serves them all.
std::optional<model::TextureOverride> late_texture(const Maps37To39Assets* late,
                                                   std::optional<model::TextureOverride> Maps37To39Assets::*which) {
  return late ? late->*which : std::nullopt;
}

}  // namespace

void tick_map39(MapObject& o, SceneRandom& random, terrain::Terrain* terrain, TickSounds& sounds) {
  switch (o.type) {
    case 25: sounds.add(711); break;
    case 40:
    case 41:
    case 42: sounds.add(707); break;
    case 45:
      // State and light change on the same one-in-three draw. The strength takes a second draw and
      // is 0.9, 1.2, 1.5 or 1.8.
      if (random.next() % 3 == 0) {
        o.effect_state = -2;
        crystal_light(o, static_cast<float>(3 + random.next() % 4) * 0.3f, 0.5f * o.scale + 1, terrain);
      }
      break;
    case 48: o.effect_state = -2; break;
    case 50:
      // The strength here starts at 0, so a hit whose second draw divides by 10 adds a black
      // light. The radius grows with the full scale, not half of it as for types 45 and 54.
      if (random.next() % 3 == 0) crystal_light(o, static_cast<float>(random.next() % 10) * 0.2f, o.scale + 1, terrain);
      break;
    case 54:
      // Lit once each time its lightning has set the state back to -1.
      if (o.effect_state == -1) {
        o.effect_state = -2;
        crystal_light(o, static_cast<float>(3 + random.next() % 4) * 0.3f, 0.5f * o.scale + 1, terrain);
      }
      break;
    case 71: sounds.add(710); break;
    case 73: sounds.add(709); break;
    default: break;
  }
  // Added for an object of any type, after the type's own sound.
  sounds.add(712);
}

bool draw_map39_models(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                       const model::ModelDraw& d, const ObjectModelPass& pass) {
  const float time = pass.time;
  switch (o.type) {
    // Answers true without drawing, so type 0 puts nothing in the list here.
    case 0: return true;
    case 2: {
      // Mesh 0 goes down twice: first with the environment flag alone and the chrome texture, then
      // as a dim additive glow over it.
      model::ModelDraw chrome = d;
      chrome.flags = model::flag::ENV_A;
      chrome.texture_override = late_texture(pass.late_assets, &Maps37To39Assets::chrome02);
      model.draw_mesh(list, pose, 0, chrome);
      model::ModelDraw glow = d;
      glow.flags = additive;
      glow.light = {0.3f, 0.3f, 0.3f};
      model.draw_mesh(list, pose, 0, glow);
      return true;
    }
    case 15:
    case 16:
    case 17:
    case 33: {
      mesh_as(model, list, pose, d, 0, translucent);
      model::ModelDraw flow = d;
      flow.flags = o.type == 33 ? additive : translucent;
      flow.blend_mesh = 1;
      // Both branches scroll at the same rate and differ in where they start over: type 33 after
      // 2000 * 0.0005 = 1 unit, the others after 5.
      flow.scroll[1] = o.type == 33 ? -maps::time_in(time, 2000) * 0.0005f : -maps::time_in(time, 10000) * 0.0005f;
      model.draw_mesh(list, pose, 1, flow);
      return true;
    }
    case 40:
    case 41:
    case 42: {
      model::ModelDraw shell = d;
      shell.flags = model::flag::ENV_A;
      shell.light = {0.6f, 0.7f, 1.0f};
      model.draw_mesh(list, pose, 1, shell);
      model::ModelDraw flow = d;
      flow.flags = additive;
      flow.blend_mesh = 0;
      flow.light = {0.7f, 0.6f, 0.7f};
      // Very slow: the full period of 200000 covers only 2 units.
      flow.scroll[1] = -maps::time_in(time, 200000) * 0.00001f;
      model.draw_mesh(list, pose, 0, flow);
      return true;
    }
    case 43: {
      // The order of the layers is mesh 2, mesh 0 glowing with the tower texture, mesh 0 again
      // translucent without that override, then mesh 1 pulsing.
      mesh_as(model, list, pose, d, 2, translucent);
      model::ModelDraw tower = d;
      tower.flags = additive;
      tower.texture_override = late_texture(pass.late_assets, &Maps37To39Assets::tower);
      tower.blend_mesh = 0;
      tower.light = white;
      // Runs from -0.1 up towards 0.4; a time_in of 2500 gives 0.15.
      tower.scroll[1] = maps::time_in(time, 5000) * 0.0001f - 0.1f;
      model.draw_mesh(list, pose, 0, tower);
      mesh_as(model, list, pose, d, 0, translucent);
      model::ModelDraw pulse = d;
      pulse.flags = translucent;
      // Keeps the grey between 0.2 and 0.6.
      const float g = 0.4f + 0.2f * std::sin(time * 0.0015f);
      pulse.light = {g, g, g};
      model.draw_mesh(list, pose, 1, pulse);
      return true;
    }
    default: return false;
  }
}

void draw_late_map39(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                     const model::ModelDraw& d, float time) {
  // The glass towers: their frame meshes, then the glowing core mesh 0.
  auto frame_then_core = [&](std::initializer_list<std::size_t> frame) {
    for (std::size_t m : frame) mesh_as(model, list, pose, d, m, translucent);
    // The additive core comes last, so it is blended over the frame meshes already in the list.
    mesh_as(model, list, pose, d, 0, additive);
  };
  switch (o.type) {
    case 8: frame_then_core({1, 2, 3, 4, 5}); break;
    case 10: frame_then_core({1, 2, 3, 4, 5, 6, 7}); break;
    case 19:
    case 20: {
      // The mesh that flows is number 7 in one model and 6 in the other. It is hidden from the
      // body so that the flowing draw below is its only one.
      const std::int32_t mesh = o.type == 19 ? 7 : 6;
      model::ModelDraw body = d;
      body.hidden_mesh = mesh;
      model.draw(list, pose, body, body.light);
      model::ModelDraw flow = d;
      flow.flags = translucent;
      flow.blend_mesh = mesh;
      flow.scroll[1] = -maps::time_in(time, 10000) * 0.0001f;
      model.draw_mesh(list, pose, static_cast<std::size_t>(mesh), flow);
      break;
    }
    case 21: {
      model::ModelDraw glow = d;
      glow.flags = additive;
      // Keeps the glow between 0.3 and 0.7.
      const float g = 0.5f + 0.2f * std::sin(time * 0.002f);
      glow.light = {g, g, g};
      model.draw_mesh(list, pose, 0, glow);
      break;
    }
    case 24:
    case 25:
      for (std::size_t m : {0u, 2u, 3u}) mesh_as(model, list, pose, d, m, translucent);
      mesh_as(model, list, pose, d, 1, additive);
      break;
    case 73: {
      model::ModelDraw flow = d;
      flow.flags = additive;
      flow.blend_mesh = 0;
      const float s = maps::time_in(time, 10000) * 0.0002f;
      flow.scroll[1] = s;
      model.draw_mesh(list, pose, 0, flow);
      // The second layer slides along the other axis. The copy still holds the first layer's
      // scroll, so the caller's second value is put back; otherwise this layer would move on both
      // axes.
      flow.scroll = {s, d.scroll[1]};
      model.draw_mesh(list, pose, 0, flow);
      break;
    }
    default: break;
  }
}

void draw_map39_effects(MapObject& o, const PosedModel* posed, std::size_t owner, ObjectEffectPass& pass) {
  const float time = pass.time;
  SceneRandom& random = pass.random;
  switch (o.type) {
    case 1: cloud_burst(o, owner, 10, 1, {0, 0.03f, 0.04f}, pass); break;
    case 5: {
      if (!posed) break;
      const auto p = maps::bone_origin(*posed, 1);
      if (!p) break;
      // Swings between 0.5 and 1.5: u = 1.2 gives a scale of 0.5 and the colour 0.36, 0.6, 1.2.
      const float u = 1 + 0.5f * std::sin(time * 0.002f);
      const Vec3 colour{0.3f * u, 0.5f * u, u};
      const float scale = u / 2.4f;
      pass.effects.request_sprite(1957, 0, scale, *p, colour, 0);
      // The two sprites turn at different rates, the second at half the speed of the first: at
      // time 1000 they stand at 500 % 360 = 140 and at 250 degrees.
      pass.effects.request_sprite(2038, 0, scale, *p, colour, static_cast<float>(whole_time(0.5f * time) % 360));
      pass.effects.request_sprite(2038, 0, scale, *p, colour, static_cast<float>(whole_time(0.25f * time) % 360));
      break;
    }
    case 11: cloud_burst(o, owner, 10, 3, {0.1f, 0.1f, 0.1f}, pass); break;
    case 32:
      maps::each_tick(pass, [&](float t) {
        if (random.next() % 3 == 0) maps::spawn(pass, t, 2377, o, {0.4f, 0.6f, 0.7f}, 1, 1);
      });
      break;
    case 46: cloud_burst(o, owner, 20, 7, {0.25f, 0.25f, 0.25f}, pass); break;
    case 47:
    case 74:
      maps::each_tick(pass, [&](float) {
        // The width follows the object's size: a scale of 2 gives 30.
        if (random.next() % 5 == 0) maps::trail_at(pass, 2062, o, 11, 15 * o.scale);
      });
      break;
    case 48:
      maps::each_tick(pass, [&](float t) {
        if (random.next() % 3 == 0) maps::spawn(pass, t, 2075, o, o.light, 10, o.scale);
      });
      break;
    case 49: cloud_burst(o, owner, 10, 1, {0, 0.06f, 0.1f}, pass); break;
    case 50: cloud_burst(o, owner, 10, 4, {0.1f, 0.1f, 0.1f}, pass); break;
    case 52:
    case 53:
      maps::each_tick(pass, [&](float t) {
        if (random.next() % 3 != 0) return;
        const bool smoke = o.type == 53;
        // Written into the object itself, so the colour stays after this pass; a tick without a
        // hit leaves it as it was.
        o.light = smoke ? Vec3{0.3f, 0.3f, 0.3f} : Vec3{0.5f, 1.0f, 0.7f};
        maps::spawn(pass, t, smoke ? 2027 : 2298, o, o.light, smoke ? 46 : 1, o.scale);
      });
      break;
    case 54:
      maps::each_tick(pass, [&](float) {
        if (random.next() % 3 != 0) return;
        // Opens the gate that type 54 waits for in tick_map39. Several hits in one pass still
        // leave a single -1, so they bring one light between them.
        o.effect_state = -1;
        maps::trail_at(pass, 2061, o, 19, 10 * o.scale);
      });
      break;
    default: break;
  }
}

}  // namespace zarn_3d::objects
