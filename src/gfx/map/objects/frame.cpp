/*
 * Map objects are faded, animated and drawn here, with the map's own hooks called at set points.
 * `draw` decides which objects are visible, and both the next `update` and the second pass rely on
 * that flag, so an object out of view neither fades nor animates. One pose buffer in the world is
 * shared by all objects: it is animated, transformed by `draw_object` and drawn before the next
 * object overwrites it. Hooks may replace the default model draw or add effects after it.
 */
#include <zarn_3d/gfx/map/objects.hpp>

#include <algorithm>
#include <limits>

#include <zarn_3d/gfx/map/objects/routines.hpp>

namespace zarn_3d::objects {
namespace {

constexpr float shown_alpha = 0.01f;

bool holds_model(const WorldObjects& w, std::uint64_t type) {
  // A type past the table and an empty slot both count as no model, so callers need just a null
  // test.
  return type < w.models.size() && w.models[static_cast<std::size_t>(type)].has_value();
}

model::Model* model_of(WorldObjects& w, std::uint64_t type) {
  return holds_model(w, type) ? &*w.models[static_cast<std::size_t>(type)] : nullptr;
}

// Maps 18 to 23: each type-3 object a tick takes one of the pick's shares,
// or all of them when the event starts.
void arm_type3(WorldObjects& w, MapObject& o, std::int32_t& n) {
  ++w.tick_count;
  // With 3 shares, the first three type-3 objects get states 0, 0 and 1: the last share alone sets
  // state 1. When the event starts, one object gets state 1 and clears the start, so later ones in
  // the same tick go back to the shares.
  if (w.event.start == 0) {
    if (n > 0) {
      o.countdown = 10;
      o.state = n == 1 ? 1 : 0;
      --n;
    }
  } else {
    o.countdown = 10;
    o.state = 1;
    w.event.start = 0;
  }
}

void ambience_sounds(WorldObjects& w, effects::Effects& effects, float time) {
  if (w.map == 33) effects.sounds.push(582);
  if (w.map == 9) w.map9_active = true;
  if (w.map == 31) {
    // The ambience is a long loop: queued once, then again every five minutes.
    if (w.ambience_played != 1 || time - w.ambience_time > 300000) {
      effects.sounds.push(495);
      w.ambience_played = 1;
      w.ambience_time = time;
    }
  }
}

ObjectModelPass model_pass_of(const WorldObjects& w, const terrain::Terrain* terrain, float time) {
  ObjectModelPass pass;
  pass.chrome = w.chrome;
  // An index past the loaded frames leaves the water override unset instead of reading beyond the
  // list.
  if (w.water && terrain && terrain->water_frame < terrain->water_frames.size()) {
    pass.water = model::TextureOverride{terrain->water_frames[terrain->water_frame].texture, false};
  }
  pass.time = time;
  pass.map = w.map;
  pass.flag_texture = w.flag_texture;
  // This points into the world, so the pass must not outlive it or a change of its late assets.
  pass.late_assets = w.late_assets ? &*w.late_assets : nullptr;
  pass.map30_flag = w.map30_flag;
  return pass;
}

bool is_late_type(const MapRoutines& r, std::uint64_t type) {
  return std::ranges::find(r.late_types, type) != r.late_types.end();
}

}  // namespace

const MapRoutines& WorldObjects::map_routines() const { return routines ? *routines : routines_for(map); }

void WorldObjects::update(const Vec3& reference, std::uint64_t hero_action, float time, std::uint8_t area,
                          SceneRandom& random, terrain::Terrain* terrain, effects::Effects& effects,
                          model_effects::ModelEffects* model_effects, float& wind) {
  const MapRoutines& r = map_routines();
  TickSounds sounds;
  UpdateArgs args{*this, reference, hero_action, time, area, random, terrain, effects, model_effects, wind, sounds};

  std::int32_t n = r.before ? r.before(args) : 0;
  // The count is cleared after the `before` hook, which can therefore still read how many type-3
  // objects the last tick had.
  tick_count = 0;

  bool any_visible = false;
  for (MapObject& o : objects) {
    if (!o.visible) continue;
    any_visible = true;
    if (r.before_fade) r.before_fade(o, args);
    // Fading comes before the alpha test, so an object that becomes visible enough in this tick is
    // animated and ticked in it too.
    fade(o);
    if (o.alpha >= shown_alpha) {
      model::Model* m = model_of(*this, o.type);
      if (m) {
        const float speed = map == 8 && o.type == 8 ? o.anim_speed * 4 : o.anim_speed;
        animation_step(o.action, m->bmd.actions, speed);
      }
      // The model may be null here, so a tick hook must allow for that.
      if (r.tick) r.tick(o, m, args);
    }
    // This runs for objects still too faint for the tick hook as well.
    if (r.after_fade) r.after_fade(o, n, args);
    if (is_maps18_23(map) && o.type == 3) arm_type3(*this, o, n);
  }
  if (any_visible) ambience_sounds(*this, effects, time);
  if (r.after_loop) r.after_loop(args);
  // The lowest value is left alone because taking one more from it would overflow.
  if (event.countdown != std::numeric_limits<std::int32_t>::min()) --event.countdown;
  // Sounds gathered by the hooks are queued last, after `after_loop` has had its chance to add
  // some.
  for (std::uint16_t id : sounds.ids()) effects.sounds.push(id);
}

void WorldObjects::draw(gfx::DrawList& list, const terrain::Terrain* terrain, const camera::ViewVolume& view,
                        SceneRandom& random, effects::Effects& effects, model_effects::ModelEffects* model_effects,
                        float time, std::uint32_t ticks) {
  // The counter runs from 1 to 40 and wraps: three ticks from 39 give 40, 1 and 2. It advances
  // even when there are no objects.
  for (std::uint32_t k = 0; k < ticks; ++k) {
    ++bob_counter;
    if (bob_counter >= 41) bob_counter = 1;
  }
  if (objects.empty()) return;
  const MapRoutines& r = map_routines();
  const float slack = map == 10 ? -10.0f : 0.0f;
  const std::uint8_t code = hero_info ? class_code(hero_info->class_byte) : 0;
  const std::uint16_t threshold = code == 3 || code == 4 ? 33 : 50;
  const ObjectModelPass model_pass = model_pass_of(*this, terrain, time);
  ObjectEffectPass effect_pass{random, effects, model_effects, ticks, time, alt_effects};

  for (std::size_t i = 0; i < objects.size(); ++i) {
    MapObject& o = objects[i];
    o.visible = block_in_view(view, o.position) && point_in_view(view, o.position, o.view_margin + slack);
    if (!o.visible) continue;
    // The object stays marked visible, so `update` still handles it although a hero below the
    // level does not see it.
    if (map == 2 && o.type == 100 && hero_info && hero_info->level < threshold) continue;

    const model::Model* m = model_of(*this, o.type);
    std::optional<PosedModel> posed;
    if (m && o.alpha >= shown_alpha) {
      m->animate_rotated(pose, o.action, o.angles);
      posed.emplace(PosedModel{*m, pose.bones, o.scale, o.position});
      // State -2 suppresses the model but not the pose, which the effect hook below still
      // receives.
      if (o.effect_state != -2) {
        if (const auto d = draw_object(*m, o, terrain, view, pose)) {
          ModelPassArgs margs{*this, *m, list, pose, *d, model_pass, effect_pass, terrain};
          // A model hook that returns true has taken over the drawing; otherwise the plain draw
          // follows.
          if (!(r.model && r.model(o, margs))) m->draw(list, pose, *d, d->light);
        }
      }
    }
    // The number is drawn even when the map has no effect hook, so the random sequence does not
    // depend on one. A draw of 47 gives 0.87, within a range of 0.70 to 0.99.
    const std::int32_t flicker_draw = random.next();
    const float flicker = static_cast<float>(flicker_draw % 30 + 70) * 0.01f;
    if (r.effect) {
      std::uint32_t keys = 0;
      if (m && o.action.action < m->bmd.actions.size()) {
        keys = m->bmd.actions[static_cast<std::size_t>(o.action.action)].key_count;
      }
      EffectArgs eargs{*this, posed ? &*posed : nullptr, i, flicker, keys, terrain, effect_pass};
      r.effect(o, eargs);
    }
  }
}

void WorldObjects::draw_second_pass(gfx::DrawList& list, const terrain::Terrain* terrain,
                                    const camera::ViewVolume& view, effects::Effects& effects, float time) {
  if (!late_assets) return;
  const MapRoutines& r = map_routines();
  if (!r.late) return;
  for (MapObject& o : objects) {
    // The visibility comes from `draw`, which must run first in the frame.
    if (!o.visible || !is_late_type(r, o.type) || o.alpha < shown_alpha || o.effect_state == -2) continue;
    const model::Model* m = model_of(*this, o.type);
    if (!m) continue;
    // The shared pose holds whatever was drawn last, so each object is posed again.
    m->animate_rotated(pose, o.action, o.angles);
    if (const auto d = draw_object(*m, o, terrain, view, pose)) {
      LateArgs args{*this, *m, list, pose, *d, *late_assets, effects, time};
      r.late(o, args);
    }
  }
}

std::optional<model::ModelDraw> draw_object(const model::Model& model, const MapObject& o,
                                            const terrain::Terrain* terrain, const camera::ViewVolume& view,
                                            model::ModelPose& pose) {
  // The box grows with scales above 1 but does not shrink below it: scale 2 reaches 2400 sideways,
  // while 0.5 keeps 1200.
  const float s = std::max(o.scale, 1.0f);
  const Vec3& p = o.position;
  if (!camera::Camera::box_visible(view, {p[0] + 1200 * s, p[1] + 1200 * s, p[2] + 2500 * s},
                                   {p[0] - 1200 * s, p[1] - 1200 * s, p[2] - 2500 * s})) {
    return std::nullopt;
  }
  Vec3 light = o.light;
  if (terrain) {
    // An unlit object takes a tenth of the ground light: 0.2 of its own with 0.5 from the ground
    // gives 0.25.
    const float k = o.lit ? 1.0f : 0.1f;
    const terrain::Rgb ground = terrain->light_at(p[0], p[1]);
    for (std::size_t c = 0; c < 3; ++c) light[c] += k * ground[c];
  }
  // The bones must already be animated by the caller. A culled object returns earlier and leaves
  // the pose untransformed.
  model.transform(pose.bones, 1.0f, o.scale, p, o.lit, pose);
  model::ModelDraw d;
  d.flags = model::flag::TRANSLUCENT;
  d.alpha = o.alpha;
  d.blend_mesh = o.blend_mesh;
  d.blend_light = o.blend_light;
  d.scroll = {o.scroll_u, o.scroll_v};
  d.hidden_mesh = o.effect_state;
  d.light = light;
  d.time = 0;
  d.highlight = 0;
  d.lit = o.lit;
  return d;
}

void draw_debris(WorldObjects& world, gfx::DrawList& list, const terrain::Terrain* terrain,
                 const camera::ViewVolume& view, float time) {
  const model::Model* m = model_of(world, 9);
  if (!m) return;
  const ObjectModelPass pass = model_pass_of(world, terrain, time);
  for (Debris& d : world.debris) {
    const Vec3& p = d.object.position;
    // This smaller box is tested first, which spares the animation for pieces out of view.
    if (!camera::Camera::box_visible(view, {p[0] + 400, p[1] + 400, p[2] + 400}, {p[0] - 400, p[1] - 400, p[2] - 400})) {
      continue;
    }
    m->animate_rotated(world.pose, d.object.action, d.object.angles);
    if (const auto drawn = draw_object(*m, d.object, terrain, view, world.pose)) {
      draw_glow(d.object, *m, list, world.pose, *drawn, pass);
    }
  }
}

}  // namespace zarn_3d::objects
