// The world's frame: the camera drag, the world brought up to date (from
// the view or the offline script), the focus, input, the 3D pass, sounds,
// the hover refresh and the 2D pass, in that order; and the cursor kind the
// application draws after it.

#include <cmath>

#include <zarn_3d/app/scenes/world/interface_links.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace {

constexpr auto long_press = std::chrono::milliseconds(250);

std::array<float, 2> to_640(const FrameInput& input, std::array<float, 2> screen) {
  return {input.mouse[0] * 640 / screen[0], input.mouse[1] * 480 / screen[1]};
}

void clear_right(FrameInput& in) {
  in.right_down = false;
  in.right_pressed = false;
}

}  // namespace

FrameInput WorldScene::camera_drag_step(const FrameInput& input, std::array<float, 2> screen, bool on_interface) {
  FrameInput out = input;
  // Nothing to measure the mouse against on an empty screen.
  if (!camera_drag || screen[0] <= 0 || screen[1] <= 0) return out;
  const auto at = to_640(input, screen);
  using Phase = DragState::Phase;
  if (drag.phase == Phase::Idle) {
    if (!input.right_pressed || on_interface) return out;
    if (!(at[1] < 432 && at[0] < static_cast<float>(world_width(interface)))) return out;
    drag.phase = Phase::Pressed;
    drag.last = at;
    drag.pressed_at = clock();
  }
  switch (drag.phase) {
    case Phase::Pressed:
      if (!input.right_down) {
        // A short click reaches the world on its release.
        drag.phase = Phase::Idle;
        out.right_down = false;
        out.right_pressed = true;
      } else if (std::max(std::fabs(at[0] - drag.last[0]), std::fabs(at[1] - drag.last[1])) >= 4) {
        drag.phase = Phase::Dragging;
        drag.last = at;
        clear_right(out);
      } else if (clock() - drag.pressed_at < long_press) {
        clear_right(out);
      } else {
        drag.phase = Phase::LongPress;
        out.right_down = true;
        out.right_pressed = true;
      }
      break;
    case Phase::Dragging:
      if (input.right_down) {
        camera_yaw = std::fmod(camera_yaw + (at[0] - drag.last[0]) * -0.4f, 360.0f);
        if (camera_yaw < 0) camera_yaw += 360;
        if (at[1] != drag.last[1]) {
          float from = 0;
          if (camera_pitch) {
            from = *camera_pitch;
          } else {
            const camera::Camera cam = update_camera();
            from = camera::Camera::elevation_angle(cam.position, focus);
          }
          camera_pitch = std::clamp(from + (at[1] - drag.last[1]) * 0.4f, 15.0f, 80.0f);
        }
        drag.last = at;
      } else {
        drag.phase = Phase::Idle;
      }
      clear_right(out);
      break;
    case Phase::LongPress:
      if (!input.right_down) drag.phase = Phase::Idle;
      break;
    case Phase::Idle:
      break;
  }
  return out;
}

void WorldScene::run_frame(const FrameArgs& args) {
  const std::array<float, 2> screen{args.list.logical_width, args.list.logical_height};
  // 1. camera drag: one under way turns the camera first. A right press
  // starts one only after the world is brought up to date (below), and only
  // where the interface's hit test, seeing what the interface's phase will,
  // leaves the mouse to the world: a press on a box, the skill list or the
  // minimap stays the interface's until its button comes up, as it does
  // without the free camera. Nothing in between reads the input.
  const bool drag_idle = drag.phase == DragState::Phase::Idle;
  FrameInput input = drag_idle ? args.input : camera_drag_step(args.input, screen, false);
  // 2, 3. the hero's status record and the chat
  chat_phase(args);

  // 4. the world from the server or the offline driver
  if (args.view) {
    sync_view(args.ctx, *args.view, args.events, args.clock_ms);
    event_passes(args.events, {*args.view, args.texts, args.fonts, screen[0]});
  } else {
    offline_step(args.ctx, args.clock_ms);
  }

  if (drag_idle) {
    const bool on_interface =
        camera_drag && args.input.right_pressed &&
        ui::interface::interface_hit_test(interface, screen, args.input, build_hero_skills(args.view));
    input = camera_drag_step(args.input, screen, on_interface);
  }
  const FrameArgs with_input{args.ctx,     input,     args.list,   args.fonts,
                             args.session, args.view, args.events, args.clock_ms, args.texts};

  // 5. focus
  if (hero) {
    focus = {hero->x, hero->y, hero->z};
  } else if (free_camera) {
    const float x = ((*free_camera)[0] + 0.5f) * 100, y = ((*free_camera)[1] + 0.5f) * 100;
    focus = {x, y, terrain ? terrain->height_at(x, y) : 0};
  } else {
    return;
  }

  // 6, 7. interface and hero control
  interface_phase(with_input);
  // The world input reads and clears `ticked`.
  world_input(with_input);
  ticked = false;

  // 8. the 3D pass
  draw_world(args.ctx, args.list, args.clock_ms);
  // 9. sounds and music
  collect_sounds();
  sound_step(args.ctx.sound);
  // 10. hover
  hover_refresh(with_input);
  // 11. the 2D pass
  draw_overlays(with_input);
  draw_interface(with_input);
}

void WorldScene::frame(app::SceneFrame& f, app::SceneRequests& out) {
  if (!options_taken) {
    // What the application set after building the scene.
    options_taken = true;
    camera_distance = camera_target_distance = link.options.view.camera_distance;
    view_range = link.options.view.view_range;
    camera_drag = link.options.view.camera_drag;
    auto_attack = link.options.auto_attack ? 1 : 0;
    interface.options = options_record(link.options);
    if (!auto_attack) auto_attack_mode = 2;
  }
  show_names = link.show_names;
  take_remembered_skill(link, interface);
  run_frame(FrameArgs{f.ctx, f.input, f.list, &f.fonts, &f.session, f.view, f.events, f.clock_ms, &f.texts});
  give_skill_in_hand(link, interface, build_hero_skills(f.view).skills);
  // What the frame asked of the application; the menu value 3 is no request.
  if (requests.menu && static_cast<std::uint8_t>(*requests.menu) != 3) out.menu = requests.menu;
  if (requests.view) out.view = requests.view;
  if (requests.sound) out.sound = requests.sound;
  if (requests.auto_attack) out.auto_attack = requests.auto_attack;
  requests = {};
  link.show_names = show_names;
}

std::uint8_t WorldScene::cursor_kind(const FrameInput& input) const {
  const auto idle = [&]() -> std::uint8_t {
    if (interface.repair_mode == 1) return 5;
    if (interface.repair_mode != 0) return 9;
    if (input.left_down) return ground_blocked ? 8 : 1;
    return 0;
  };
  if (hover.ground_item) return 3;
  if (hover.npc) return 4;
  if (hover.object && *hover.object < objects.objects.size()) {
    constexpr std::array<std::uint64_t, 4> seat_types{133, 60, 91, 38};
    if (map <= 3) return objects.objects[*hover.object].type == seat_types[map] ? 6 : 7;
    return 7;
  }
  if (hero_in_safe_zone()) return idle();
  if (hover.target_kind == 0xffff) return idle();
  if (hover.target_kind == entity_kind::player) return 0;
  const auto m = monsters.find(hover.target_id);
  if (m == monsters.end()) return 0;
  const auto c = m->second.class_row.class_number;
  return in_range(c, 100, 110) || in_range(c, 201, 259) ? 0 : 2;
}

}  // namespace zarn_3d::scenes::world
