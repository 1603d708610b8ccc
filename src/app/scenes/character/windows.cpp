/*
 * Lays out, hit-tests and draws the flat parts of the character screen: a modal message box, a row
 * of buttons near the bottom, and a name label over each character. The load functions fetch the
 * pictures once. Each input call moves its buttons to fit the window size and then tests them. The
 * draw calls are const and show the buttons wherever input last put them, so input must run first
 * in a frame and be given the same size as the draw list. The labels have no state and borrow
 * their picture from the button row.
 */
#include <zarn_3d/app/scenes/character/windows.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/sound/sound.hpp>

namespace zarn_3d::scenes::character {

namespace {

constexpr draw::Color level_colour{1.0f, 0.8509804f, 0.1529412f, 1.0f};
constexpr draw::Color strip_colour{0, 0, 0, 143.0f / 255};

float text_size(const gfx::DrawList& list) { return static_cast<float>(draw::ui_text_size(list)); }

// A picture that cannot be loaded becomes an empty optional, which the callers store as it is and
// carry on loading.
std::optional<TextureInfo> load_picture(Ctx& ctx, std::string_view path) {
  return texture::load_texture_info(ctx.texture_context(), path);
}

void place(draw::Button& b, float x, float y) {
  b.x = x;
  b.y = y;
}

// The message box's top-left.
std::array<float, 2> box_origin(float w, float h) {
  // Flooring keeps the box on whole pixels when the spare space is odd. Input and draw both start
  // from this corner, so the clickable areas stay under the pictures.
  return {std::floor((w - CharacterMessageBox::width) / 2), std::floor((h - CharacterMessageBox::height) / 2)};
}

}  // namespace

// ---- message box

CharacterMessageBox CharacterMessageBox::load(Ctx& ctx) {
  CharacterMessageBox b;
  b.back = load_picture(ctx, "Interface\\message_back.tga");
  b.code_back = load_picture(ctx, "Interface\\delete_secret_number.tga");
  b.ok = ui::make_button(load_picture(ctx, ui::login_paths::ok_button), 54, 30);
  b.cancel = ui::make_button(load_picture(ctx, ui::login_paths::cancel_button), 54, 30);
  return b;
}

// Typed text is cleared first so that a code from an earlier box cannot show up in this one. The
// text always becomes a single line, which draw centres; a longer list has to be put in lines
// directly.
void CharacterMessageBox::open(std::string line, std::uint16_t k, BoxStyle s) {
  code.text.clear();
  lines = std::vector<std::string>{std::move(line)};
  kind = k;
  style = s;
}

// Returns at most one answer a frame and leaves the box open, so closing it is up to the caller. A
// Plain box returns before the keys are looked at and cannot be answered here at all.
BoxAnswer CharacterMessageBox::input(const FrameInput& input, float w, float h, sound::Sound& sound) {
  if (!is_open()) return BoxAnswer::Nothing;
  const auto [x0, y0] = box_origin(w, h);
  switch (style) {
    case BoxStyle::Plain: return BoxAnswer::Nothing;
    case BoxStyle::Ok: place(ok, x0 + 149, y0 + 72); break;
    case BoxStyle::OkCancel:
      place(ok, x0 + 98, y0 + 72);
      place(cancel, x0 + 200, y0 + 72);
      break;
    case BoxStyle::Code:
      place(ok, x0 + 209, y0 + 72);
      place(cancel, x0 + 264, y0 + 72);
      code.x = x0 + 42;
      code.y = y0 + 84;
      // Editing comes before the Enter test below, so the text already holds this frame's typing
      // when Ok is returned.
      code.edit(input);
      break;
  }
  // Wraps every real answer, from key or mouse alike, so that each makes one click sound and
  // Nothing stays silent.
  auto answer = [&](BoxAnswer a) {
    sound.play_effect(ui::click_sound, false);
    return a;
  };
  const bool enter = input.has_key(UiKeyKind::Enter), escape = input.has_key(UiKeyKind::Escape);
  // With a single button there is nothing to cancel, so Escape counts as Ok too.
  if (style == BoxStyle::Ok) {
    if (enter || escape) return answer(BoxAnswer::Ok);
    if (ui::click_button(ok, input, input.mouse)) return answer(BoxAnswer::Ok);
    return BoxAnswer::Nothing;
  }
  // Keys are taken before the mouse, and Enter wins if both keys arrive in one frame.
  if (enter) return answer(BoxAnswer::Ok);
  if (escape) return answer(BoxAnswer::Cancel);
  // Both buttons see the frame, so a press on one and a release on the
  // other clears both marks.
  const bool ok_clicked = ui::click_button(ok, input, input.mouse);
  const bool cancel_clicked = ui::click_button(cancel, input, input.mouse);
  if (ok_clicked) return answer(BoxAnswer::Ok);
  if (cancel_clicked) return answer(BoxAnswer::Cancel);
  return BoxAnswer::Nothing;
}

void CharacterMessageBox::draw(text::Fonts& fonts, const FrameInput& input, gfx::DrawList& list,
                               float clock_ms) const {
  if (!is_open()) return;
  list.push_text_view();
  const float size = text_size(list);
  const auto [x0, y0] = box_origin(list.logical_width, list.logical_height);
  ui::draw_picture(list, back, x0, y0, width, height);
  const auto& l = *lines;
  if (l.size() == 1) {
    fonts.push_text(list, std::round(x0 + (width - fonts.text_width(l[0], size)) / 2), y0 + 38, l[0], size,
                    draw::white);
  } else {
    // Two or more lines are left-aligned instead of centred, at y0 + 32 and y0 + 51. Lines after
    // the second are not drawn, and an empty list draws no text.
    for (std::size_t k = 0; k < std::min<std::size_t>(l.size(), 2); ++k) {
      fonts.push_text(list, x0 + 25, y0 + 32 + 19 * static_cast<float>(k), l[k], size, draw::white);
    }
  }
  const auto pointer = ui::pixel_button_pointer(list, input.mouse);
  if (style == BoxStyle::Code) {
    ui::draw_picture(list, code_back, x0 + 32, y0 + 76, 171, 23);
    code.draw(fonts, list, size, true, clock_ms);
  }
  if (style != BoxStyle::Plain) ok.draw(list, pointer);
  if (style == BoxStyle::OkCancel || style == BoxStyle::Code) cancel.draw(list, pointer);
}

// ---- button row

CharacterButtonRow CharacterButtonRow::load(Ctx& ctx) {
  CharacterButtonRow r;
  r.deco = load_picture(ctx, ui::login_paths::deco);
  r.label_box = load_picture(ctx, "Interface\\character_ex.tga");
  r.create = ui::make_button(load_picture(ctx, "Interface\\b_create.tga"), 54, 30);
  r.menu = ui::make_button(load_picture(ctx, ui::login_paths::menu_button), 54, 30);
  r.connect = ui::make_button(load_picture(ctx, "Interface\\b_connect.tga"), 54, 30);
  r.remove = ui::make_button(load_picture(ctx, "Interface\\b_delete.tga"), 54, 30);
  return r;
}

float CharacterButtonRow::top(float screen_height) { return std::floor(0.945f * screen_height) - 54; }

RowButton CharacterButtonRow::input(const FrameInput& input, float w, float h, sound::Sound& sound) {
  const float t = top(h);
  place(create, 22, t);
  place(menu, 77, t);
  place(connect, w - 131, t);
  place(remove, w - 76, t);
  RowButton found = RowButton::Nothing;
  // Every button sees the frame, so the marks of the others clear too.
  for (auto [button, answer] : {std::pair{&connect, RowButton::Connect}, std::pair{&menu, RowButton::Menu},
                                std::pair{&create, RowButton::Create}, std::pair{&remove, RowButton::Delete}}) {
    // Dropping the mark of a disabled button keeps an old press from turning into a click once the
    // button is enabled again.
    if (!button->enabled) button->pressed = 0;
    // click_button stands on the left of the && so that it still runs after a hit. The list order
    // decides ties: Connect, Menu, Create, then Delete.
    if (ui::click_button(*button, input, input.mouse) && found == RowButton::Nothing) found = answer;
  }
  if (found != RowButton::Nothing) sound.play_effect(ui::click_sound, false);
  return found;
}

void CharacterButtonRow::draw(const FrameInput& input, gfx::DrawList& list) const {
  list.push_text_view();
  const float w = list.logical_width, bottom = std::floor(0.945f * list.logical_height);
  ui::draw_picture(list, deco, w - 189, bottom - 100, 189, 103);
  // The strip keeps the same 22 margin on both sides as the outer buttons, hence the width of w -
  // 44.
  draw::fill_rect(list, gfx::state::alpha_blend, gfx::Rect{22, bottom - 21, w - 44, 21}, strip_colour);
  const auto pointer = ui::pixel_button_pointer(list, input.mouse);
  for (const auto* b : {&create, &menu, &connect, &remove}) b->draw(list, pointer);
}

// ---- name labels

std::size_t class_title_text(std::uint8_t class_byte) {
  // The top three bits pick the class, capped at 4 to stay inside the table. Bit 0x08 is tested
  // first and beats 0x10, which counts only for classes 0 to 2. So 0x28 gives 1668, 0x30 gives 26,
  // and 0x70 falls through to 23.
  const std::size_t c = std::min(class_byte >> 5, 4);
  if (class_byte & 0x08) {
    constexpr std::array<std::size_t, 5> third{1669, 1668, 1670, 1671, 1672};
    return third[c];
  }
  if ((class_byte & 0x10) && class_byte < 0x60) return 25 + c;
  return 20 + c;
}

// Points are in a 640 by 480 space and are scaled to the window. At 1024 by 768 the point (320,
// 240) becomes (512, 384), and the 118 by 54 box starts at (453, 330), centred above the point
// with its bottom edge on it. Later labels cover earlier ones where they overlap.
void draw_name_labels(const CharacterButtonRow& row, text::Fonts& fonts, const text_table::TextTable& texts,
                      gfx::DrawList& list, std::span<const NameLabel> labels) {
  list.push_text_view();
  const float size = text_size(list);
  const float w = list.logical_width, h = list.logical_height;
  for (const auto& l : labels) {
    const float ax = std::trunc(l.point[0] * w / 640), ay = std::trunc(l.point[1] * h / 480);
    const float left = ax - 59, top = ay - 54;
    ui::draw_picture(list, row.label_box, left, top, 118, 54);
    auto centred = [&](std::string_view text, float y, draw::Color colour) {
      fonts.push_text(list, std::round(left + (118 - fonts.text_width(text, size)) / 2), y, text, size, colour);
    };
    centred(l.name, top + 7, draw::white);
    centred(fmt::format("{} {}", texts.get(class_title_text(l.class_byte)), l.level), top + 39, level_colour);
  }
}

}  // namespace zarn_3d::scenes::character
