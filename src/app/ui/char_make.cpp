/*
 * Runs the window where a player picks a class, types a name and asks for a new character. load
 * fills the face models, textures and buttons, set_buttons opens the window and sets which classes
 * can be picked, and from then on tick, input, draw_preview and draw do nothing unless open is
 * set. class_index ties them together: it picks the face, its placement, the highlighted button
 * and the texts. input also places the buttons for the current size and draw reads those
 * positions, so input should run before draw.
 */
#include <zarn_3d/app/ui/char_make.hpp>

#include <cmath>

#include <fmt/format.h>

#include <zarn_client/log.hpp>
#include <zarn_client/unicode.hpp>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/sound/sound.hpp>

namespace zarn_3d::ui {

namespace unicode = zarn_client::unicode;

namespace {

// One row per class, in class_index order: how the face is turned, scaled and shifted in the
// preview, and four numbers that are only shown as text.
struct ClassLook {
  float angle_x = 0, angle_z = 0, scale = 1;
  model::Vec3 position{};
  std::array<std::string_view, 4> stats{};
};
constexpr std::array<ClassLook, char_make::classes> looks{{
    {0, -40, 5.9f, {0, 0, 0}, {"18", "18", "15", "30"}},
    {0, -12, 6.05f, {0, 0, 0}, {"28", "20", "25", "10"}},
    {8, 5, 9.1f, {4.8f, 0, 0}, {"22", "25", "20", "15"}},
    {8, -13, 6.0f, {0, 0, 1.8f}, {"26", "26", "26", "26"}},
    {8, -18, 6.0f, {0, 0, 0}, {"26", "20", "20", "15"}},
}};
// The class index that gets a fifth stat line, and for it a panel 96 high instead of 80.
constexpr std::size_t dl = 4;
constexpr draw::Color stat_colour{1.0f, 0.7058824f, 0.0f, 1.0f};
constexpr draw::Color panel_black{0, 0, 0, 143.0f / 255};

void place(draw::Button& b, float x, float y) {
  b.x = x;
  b.y = y;
}

// The preview's lens: 10 degrees, near 20, far 16128.7, from (10, -500, 48)
// looking along +y with +z up.
camera::Camera preview_camera() {
  camera::Camera c;
  c.position = {10, -500, 48};
  c.angles = {-90, 0, 0};
  c.fov = 10;
  c.view_distance = 16128.7f / 1.4f;
  return c;
}

}  // namespace

CharMake CharMake::load(Ctx& ctx) {
  CharMake p;
  for (std::size_t k = 0; k < char_make::classes; ++k) {
    auto m = model::Model::load(ctx.texture_context(), "Logo\\", fmt::format("NewFace{:02}.bmd", k + 1));
    if (m) {
      p.faces[k] = std::move(*m);
    } else {
      // A face that fails to load leaves its slot empty. tick and draw_preview test for that, so
      // the window still works without a preview.
      zarn_client::log::get("zarn_3d::ui::char_make").warn("{}", m.error());
    }
  }
  auto load = [&](std::string_view path) { return texture::load_texture_info(ctx.texture_context(), path); };
  p.name_box = load("Interface\\cha_id.tga");
  p.class_strip = load("Interface\\cha_bt.tga");
  for (auto& b : p.class_buttons) b = make_button(p.class_strip, 108, 26);
  p.ok = make_button(load(login_paths::ok_button), 54, 30);
  p.cancel = make_button(load(login_paths::cancel_button), 54, 30);
  return p;
}

// The corner that centres the window in a w by h area, cut to a whole unit. It can be negative
// when the area is smaller than the window.
std::array<float, 2> CharMake::origin(float w, float h) {
  return {std::trunc((w - width) / 2), std::trunc((h - height) / 2)};
}

// Starts the face on action 1, which tick plays through once before it settles on action 0.
void CharMake::choose(std::uint64_t k) {
  class_index = k;
  preview = model::ActionState{1, 0, 0, 0};
}

// n is the highest class index allowed, not a count: with n = 2, buttons 0, 1 and 2 are enabled.
// The result is n capped at 4, and a choice above it falls back to class 0.
std::uint64_t CharMake::set_buttons(std::uint64_t n) {
  open = true;
  for (std::size_t k = 0; k < class_buttons.size(); ++k) class_buttons[k].enabled = k <= n ? 1 : 0;
  highest = std::min<std::uint64_t>(n, 4);
  if (class_index > highest) choose(0);
  return highest;
}

// Moves the animation on by 0.3 of a key per call, so its speed depends on how often this is
// called.
void CharMake::tick() {
  if (!open || class_index >= faces.size() || !faces[class_index]) return;
  const auto& actions = faces[class_index]->bmd.actions;
  if (preview.action >= actions.size()) return;
  const auto& a = actions[preview.action];
  const auto k = static_cast<float>(a.key_count);
  if (a.key_count < 2) return;
  const float old_whole = std::floor(preview.frame);
  preview.frame += 0.3f;
  // The previous frame changes only when a whole key is crossed: 2.9 to 3.2 stores 2, while 2.3 to
  // 2.6 keeps the old value.
  if (std::floor(preview.frame) != old_whole) {
    preview.previous_action = preview.action;
    preview.previous_frame = old_whole;
  }
  if (preview.frame <= 0) preview.frame += k - 1;
  // The file's lock flag holds a face's action on its last key.
  if (a.lock_position) {
    if (preview.frame < k) return;
    // Just under the key count, so the whole part is still the last key: with 10 keys, 9.99 gives
    // key 9.
    preview.frame = k - 0.01f;
  } else {
    // The model format here carries no loop adjustment: it is 0.
    const float m = k;
    // With m = 10, action 1 ends at the first frame from 8 on, while action 0 passes through here
    // unchanged until it wraps, 10.2 becoming 0.2.
    if (preview.frame + 2 < m) return;
    const float whole = std::floor(preview.frame);
    preview.frame = std::fmod(whole, m) + (preview.frame - whole);
  }
  // Reached only once an action has ended. Its final frame is kept as the previous one, so action
  // 0 has a pose to blend from.
  if (preview.action != 0) {
    preview.previous_action = preview.action;
    preview.previous_frame = preview.frame;
    preview.action = 0;
    preview.frame = 0;
  }
}

void CharMake::layout(float w, float h) {
  const auto [x, y] = origin(w, h);
  for (std::size_t k = 0; k < class_buttons.size(); ++k) {
    // Rows 0 to 2 start at 157, 183 and 209. The second group starts at 246 instead of 235, which
    // leaves a gap of 11.
    const float row = k < 3 ? 157 + 26 * static_cast<float>(k) : 246 + 26 * static_cast<float>(k - 3);
    place(class_buttons[k], x + 346, y + row);
  }
  place(ok, x + 346, y + 325);
  place(cancel, x + 400, y + 325);
  name.x = x + 78;
  name.y = y + 338;
}

CharMakeResult CharMake::input(const FrameInput& input, float w, float h, sound::Sound& sound) {
  if (!open) return std::monostate{};
  // The click tests below read the button positions, so they must match this frame's size first.
  layout(w, h);
  name.edit(input);
  // edit limits the name by bytes; this limits it by display width. Characters vary in byte
  // length, so the walk finds where the last one starts before it is cut off.
  while (draw::width_units(name.text) > char_make::longest_name) {
    std::size_t pos = 0, last = 0;
    while (pos < name.text.size()) {
      last = pos;
      unicode::next(name.text, pos);
    }
    name.text.erase(last);
  }
  auto click = [&] { sound.play_effect(click_sound, false); };

  std::optional<std::uint64_t> candidate;
  // No early exit: click_button also clears each button's pressed state on release, so every
  // button has to see the input.
  for (std::size_t k = 0; k < class_buttons.size(); ++k) {
    if (click_button(class_buttons[k], input, input.mouse)) candidate = k;
  }
  if (candidate) click();
  // Clicking the class already chosen plays the sound but does not restart its animation.
  if (candidate && *candidate != class_index) choose(*candidate);

  const bool ok_clicked = click_button(ok, input, input.mouse);
  const bool cancel_clicked = click_button(cancel, input, input.mouse);
  bool submit = false;
  if (ok_clicked) {
    click();
    submit = true;
  } else if (cancel_clicked) {
    click();
    open = false;
    return std::monostate{};
  } else if (input.has_key(UiKeyKind::Enter)) {
    click();
    submit = true;
  } else if (input.has_key(UiKeyKind::Escape)) {
    click();
    open = false;
    return std::monostate{};
  }
  if (!submit) return std::monostate{};
  // The window stays open here, so the player can lengthen the name and try again.
  if (draw::width_units(name.text) < char_make::shortest_name) return char_make::ShowMessage{char_make::name_too_short};
  open = false;
  return char_make::CreateRequest{name.text, static_cast<std::uint8_t>(class_index)};
}

void CharMake::draw_preview(gfx::DrawList& list) {
  if (!open || class_index >= faces.size() || !faces[class_index]) return;
  const float w = list.logical_width, h = list.logical_height;
  if (!(w > 0 && h > 0)) return;
  const auto [x, y] = origin(w, h);
  // Converts the area from logical units to 640 by 480 units. 262400 is 410 * 640 and 160800 is
  // 335 * 480, so at 1280 by 960 the view is 205 by 167.
  const gfx::Rect rect{std::trunc(x * 640 / w), std::trunc(y * 480 / h), std::trunc(262400 / w),
                       std::trunc(160800 / h)};
  const auto cam = preview_camera();
  list.push_view(rect, cam.view_projection(rect.width / rect.height));
  const auto& face = *faces[class_index];
  const auto& look = looks[class_index];
  // The order matters: animating fills the bones in pose, the transform reads them, and the draw
  // uses the result.
  face.animate_rotated(pose, preview, {look.angle_x, 0, look.angle_z});
  face.transform(pose.bones, 1.0f, look.scale, look.position, false, pose);
  // Textured, blended where the face's texture has alpha.
  model::ModelDraw d;
  d.flags = model::flag::TRANSLUCENT;
  d.alpha = 1;
  face.draw(list, pose, d, {1.4f, 1.4f, 1.4f});
}

void CharMake::draw(text::Fonts& fonts, const text_table::TextTable& texts, const FrameInput& input,
                    gfx::DrawList& list, float clock_ms) const {
  if (!open) return;
  list.push_text_view();
  const float size = static_cast<float>(draw::ui_text_size(list));
  const auto [x, y] = origin(list.logical_width, list.logical_height);
  draw_picture(list, name_box, x, y + 317, 346, 38);
  const bool is_dl = class_index == dl;
  draw::fill_rect(list, gfx::state::alpha_blend, gfx::Rect{x + 346, y + 50, 108, is_dl ? 96.0f : 80.0f},
                  panel_black);
  draw::fill_rect(list, gfx::state::alpha_blend, gfx::Rect{x, y + 355, 454, 51}, panel_black);

  const auto mouse = input.mouse;
  for (std::size_t k = 0; k < class_buttons.size(); ++k) {
    const auto& b = class_buttons[k];
    const bool over = mouse[0] >= b.x && mouse[0] < b.x + b.w && mouse[1] >= b.y && mouse[1] < b.y + b.h;
    std::uint32_t frame = 0;
    // The strip holds four frames, each 26 high: idle, hovered, held and chosen. Chosen wins over
    // the rest, and a disabled button stays idle under the pointer.
    if (k == class_index) {
      frame = 3;
    } else if (b.enabled && over) {
      frame = input.left_down ? 2 : 1;
    }
    if (class_strip) draw::draw_texture_region(list, *class_strip, gfx::Rect{b.x, b.y, 108, 26}, 0, 26.0f * frame);
    const std::string_view label = texts.get(20 + k);
    fonts.push_text(list, std::round(b.x + (b.w - fonts.text_width(label, size)) / 2),
                    std::round(b.y + (b.h - size) / 2), label, size, draw::white);
  }
  const auto pointer = pixel_button_pointer(list, mouse);
  ok.draw(list, pointer);
  cancel.draw(list, pointer);

  // The index is clamped because, unlike tick and draw_preview, this method has not checked
  // class_index against the table.
  const auto& look = looks[std::min<std::size_t>(class_index, char_make::classes - 1)];
  for (std::size_t k = 0; k < 4; ++k) {
    const float row = y + 60 + 17 * static_cast<float>(k);
    fonts.push_text(list, x + 368, row, texts.get(1701 + k), size, draw::white);
    fonts.push_text(list, x + 428, row, look.stats[k], size, stat_colour);
  }
  if (is_dl) {
    // 128 is 60 + 17 * 4, the next row after the four above.
    fonts.push_text(list, x + 368, y + 128, texts.get(1738), size, draw::white);
    fonts.push_text(list, x + 422, y + 128, "25", size, stat_colour);
  }
  // Lines of at most 75 units: the wrap starts a new line at its width.
  const auto lines = draw::wrap_by_width_units(texts.get(1705 + class_index), 2, 76);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    fonts.push_text(list, x + 10, y + 367 + 19 * static_cast<float>(k), lines[k], size, draw::white);
  }
  name.draw(fonts, list, size, true, clock_ms);
}

}  // namespace zarn_3d::ui
