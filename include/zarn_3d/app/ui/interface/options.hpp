#pragma once

// The in-game options window: a column of rows in the middle of the screen
// on three pages (main, sound, display). A click answers what changed; the
// interface stores it in its options record and hands it to the world
// scene, which passes it to the application to apply and save.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

namespace zarn_3d::ui::interface::options {

// The settings in force; the application overwrites the whole record right
// after building each world scene.
struct OptionsRecord {
  bool music = true;
  bool effects = true;
  bool whisper = false;
  std::uint8_t volume = 5;  // 0..10
  std::uint32_t width = 1024;
  std::uint32_t height = 768;
  float camera_distance = 1000;
  float view_range = 2;
  bool full_screen = false;
  bool free_view = false;
  bool auto_attack = true;
  friend bool operator==(const OptionsRecord&, const OptionsRecord&) = default;
};

namespace page {
inline constexpr std::uint8_t main = 0, sound = 1, display = 2, closed = 255;
}

namespace answer {
struct Outside {
  friend bool operator==(const Outside&, const Outside&) = default;
};
struct Nothing {
  friend bool operator==(const Nothing&, const Nothing&) = default;
};
struct Page {
  std::uint8_t page = 0;
  friend bool operator==(const Page&, const Page&) = default;
};
struct Sound {
  bool music = true, effects = true, whisper = false;
  std::uint8_t volume = 5;
  friend bool operator==(const Sound&, const Sound&) = default;
};
struct View {
  std::uint32_t width = 1024, height = 768;
  float camera_distance = 1000, view_range = 2;
  bool full_screen = false, free_view = false;
  friend bool operator==(const View&, const View&) = default;
};
struct AutoAttack {
  bool on = true;
  friend bool operator==(const AutoAttack&, const AutoAttack&) = default;
};
struct Close {
  friend bool operator==(const Close&, const Close&) = default;
};
}  // namespace answer
using OptionsAnswer = std::variant<answer::Outside, answer::Nothing, answer::Page, answer::Sound, answer::View,
                                   answer::AutoAttack, answer::Close>;
std::string debug_form(const OptionsAnswer& a);

// The kinds of row a page lists.
enum class RowKind : std::uint8_t {
  SoundPage = 1,
  DisplayPage = 2,
  Title = 3,
  AutoAttack = 4,
  Music = 6,
  Effects = 7,
  Volume = 8,
  Whisper = 9,
  CameraDistance = 10,
  WindowSize = 11,
  FullScreen = 12,
  FreeView = 13,
  ViewRange = 14,
  Back = 15,
  Close = 16,
};

struct Row {
  RowKind kind;
  float top = 0;     // start of the row
  float step = 30;   // to the next row's start
  float height = 22;  // the part that takes the mouse
};
// The rows of a page from y 30; empty for a page that does not exist.
std::span<const Row> page_rows(std::uint8_t page);
bool is_slider(RowKind kind);

// A slider's filled cells go up to its current cell; none for a volume of
// 0 or 1, which shows all cells empty.
std::optional<std::size_t> current_cell(RowKind slider, const OptionsRecord& record);

struct OptionsWindow {
  static OptionsAnswer click(std::uint8_t page, std::array<float, 2> mouse, const OptionsRecord& record);
  static bool contains(std::uint8_t page, std::array<float, 2> mouse);
  // `box` is the single message box's picture behind every row.
  static void draw(draw::DrawList& list, draw::Fonts& fonts, const text_table::TextTable& texts,
                   const std::optional<texture::TextureInfo>& box, std::uint8_t page, const OptionsRecord& record,
                   std::array<float, 2> mouse);
};

// The record with the answer's values in it (nothing else changes).
void apply(OptionsRecord& record, const OptionsAnswer& a);

}  // namespace zarn_3d::ui::interface::options
