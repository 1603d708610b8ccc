/*
 * Lays out the paged options window, turns a click on it into an answer value and draws it. One
 * set of row tables serves both hit testing and drawing, so what is drawn and what reacts stay in
 * step. A click works on a copy of the settings record and returns the resulting group of values;
 * nothing is stored until apply writes that answer into a record. Page switches and closing come
 * back as answers too, so the caller keeps the current page and passes it in.
 */
#include <zarn_3d/app/ui/interface/options.hpp>

#include <cmath>

#include <fmt/format.h>

#include <zarn_client/forms.hpp>

namespace zarn_3d::ui::interface::options {

namespace {

constexpr float column_left = 260, column_right = 380, first_row = 30;
constexpr float cells_left = 270;
constexpr auto box_state = gfx::state::alpha_test_blend;
constexpr auto add_state = 0x2'0001'0001ull;  // alpha test, depth write, additive
constexpr draw::Color white{1, 1, 1, 1};

// Sliders get the taller sizes. The tops in the tables below are written by hand to match, 30
// units on after a plain row and 52 after a slider: Volume at 120 is followed by Whisper at 172.
// Changing a row's kind or place means shifting the tops after it.
constexpr Row row(RowKind kind, float top) {
  const bool slider = kind == RowKind::Volume || kind == RowKind::CameraDistance || kind == RowKind::WindowSize ||
                      kind == RowKind::ViewRange;
  return {kind, top, slider ? 52.0f : 30.0f, slider ? 44.0f : 22.0f};
}

using K = RowKind;
constexpr std::array<Row, 5> main_rows{row(K::Title, 30), row(K::AutoAttack, 60), row(K::SoundPage, 90),
                                       row(K::DisplayPage, 120), row(K::Close, 150)};
constexpr std::array<Row, 6> sound_rows{row(K::Title, 30),   row(K::Music, 60),   row(K::Effects, 90),
                                        row(K::Volume, 120), row(K::Whisper, 172), row(K::Back, 202)};
constexpr std::array<Row, 7> display_rows{row(K::Title, 30),      row(K::CameraDistance, 60), row(K::WindowSize, 112),
                                          row(K::FullScreen, 164), row(K::FreeView, 194),      row(K::ViewRange, 224),
                                          row(K::Back, 276)};

struct Slider {
  std::size_t cells;
  float step, width;
};
// The cell counts must match the value tables below, because click indexes volumes, distances,
// sizes and ranges with the cell number and does no further range check.
Slider slider_of(RowKind kind) {
  switch (kind) {
    case K::Volume: return {5, 20, 18};
    case K::CameraDistance: return {7, 14, 12};
    default: return {4, 25, 22};
  }
}

constexpr std::array<std::uint8_t, 5> volumes{2, 4, 6, 8, 10};
constexpr std::array<float, 7> distances{800, 900, 1000, 1100, 1200, 1300, 1400};
constexpr std::array<std::array<std::uint32_t, 2>, 4> sizes{{{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}}};
constexpr std::array<float, 4> ranges{1, 2, 3, 4};

// The pointer leads into the static row tables, which lets draw recognise the hovered row by
// comparing addresses.
const Row* row_at(std::uint8_t page, float y) {
  for (const auto& r : page_rows(page))
    if (y >= r.top && y < r.top + r.height) return &r;
  return nullptr;
}

// Cells are hit only in the band from 20 to 38 units below the row's top, edges included, and the
// gaps between cells hit nothing. Volume cells are 18 wide and 20 apart, so x 295 falls in cell 1
// (290 to 308) and x 289 in none.
std::optional<std::size_t> cell_at(const Row& r, std::array<float, 2> m) {
  if (!(m[1] >= r.top + 20 && m[1] <= r.top + 38)) return std::nullopt;
  const auto s = slider_of(r.kind);
  for (std::size_t j = 0; j < s.cells; ++j) {
    const float left = cells_left + s.step * static_cast<float>(j);
    if (m[0] >= left && m[0] <= left + s.width) return j;
  }
  return std::nullopt;
}

// A tie keeps the lower index, since a later value must be strictly closer: 850 lies 50 from both
// 800 and 900 and gives cell 0.
template <std::size_t N>
std::size_t nearest(const std::array<float, N>& values, float v) {
  std::size_t best = 0;
  for (std::size_t j = 1; j < N; ++j)
    if (std::fabs(values[j] - v) < std::fabs(values[best] - v)) best = j;
  return best;
}

const char* on_off(bool v) { return v ? "On" : "Off"; }

std::string label_of(RowKind kind, std::uint8_t page, const OptionsRecord& r, const text_table::TextTable& texts) {
  switch (kind) {
    case K::SoundPage: return "声音";
    case K::DisplayPage: return "画面";
    case K::Title: return page == page::sound ? "声音" : page == page::display ? "画面" : std::string{texts.get(385)};
    case K::AutoAttack: return fmt::format("{}  {}", texts.get(386), on_off(r.auto_attack));
    case K::Music: return fmt::format("{}  {}", "音乐", on_off(r.music));
    case K::Effects: return fmt::format("{}  {}", "音效", on_off(r.effects));
    case K::Volume: return fmt::format("{}  {}%", texts.get(389), r.volume * 10);
    case K::Whisper: return fmt::format("{}  {}", texts.get(387), on_off(r.whisper));
    case K::CameraDistance: return fmt::format("{}  {:.0f}", "视角距离", r.camera_distance);
    case K::WindowSize: return fmt::format("{}  {}x{}", "窗口大小", r.width, r.height);
    case K::FullScreen: return fmt::format("{}  {}", "全屏", on_off(r.full_screen));
    case K::FreeView: return fmt::format("{}  {}", "视角拖动", on_off(r.free_view));
    case K::ViewRange: return fmt::format("{}  {:.0f}", "视野范围", r.view_range);
    case K::Back: return "返回";
    case K::Close: return std::string{texts.get(388)};
  }
  return {};
}

// The candidate record's answer: sound first, then view, else nothing.
OptionsAnswer changed(const OptionsRecord& now, const OptionsRecord& next) {
  // A click alters at most one group, so stopping at the first group that differs loses nothing.
  // Choosing the value already set leaves both records equal and ends as Nothing. auto_attack is
  // not compared because click answers it directly.
  if (now.music != next.music || now.effects != next.effects || now.whisper != next.whisper ||
      now.volume != next.volume)
    return answer::Sound{next.music, next.effects, next.whisper, next.volume};
  if (now.width != next.width || now.height != next.height || now.camera_distance != next.camera_distance ||
      now.view_range != next.view_range || now.full_screen != next.full_screen || now.free_view != next.free_view)
    return answer::View{next.width, next.height, next.camera_distance, next.view_range, next.full_screen,
                        next.free_view};
  return answer::Nothing{};
}

}  // namespace

// An unknown page gives an empty span, which makes row_at find no row, contains answer false and
// draw show no rows.
std::span<const Row> page_rows(std::uint8_t page) {
  switch (page) {
    case page::main: return main_rows;
    case page::sound: return sound_rows;
    case page::display: return display_rows;
    default: return {};
  }
}

bool is_slider(RowKind kind) {
  return kind == K::Volume || kind == K::CameraDistance || kind == K::WindowSize || kind == K::ViewRange;
}

std::optional<std::size_t> current_cell(RowKind slider, const OptionsRecord& r) {
  switch (slider) {
    case K::Volume:
      if (r.volume < 2) return std::nullopt;
      // Odd volumes round down to the cell below and large ones stop at the last: 2 gives 0, 5
      // gives 1, 12 gives 4. The test above keeps 0 and 1 from reaching the subtraction and leaves
      // the slider unlit.
      return std::min<std::size_t>((r.volume - 2) / 2, 4);
    case K::CameraDistance: return nearest(distances, r.camera_distance);
    case K::ViewRange: return nearest(ranges, r.view_range);
    case K::WindowSize:
      // Tested from the largest down, and both sides must reach the size: 1600 by 900 fails the
      // first two on height and gives 1. A window short of 1024 by 768 on either side counts as
      // cell 0.
      if (r.width >= 1600 && r.height >= 1200) return 3;
      if (r.width >= 1280 && r.height >= 1024) return 2;
      if (r.width >= 1024 && r.height >= 768) return 1;
      return 0;
    default: return std::nullopt;
  }
}

std::string debug_form(const OptionsAnswer& a) {
  namespace d = zarn_client::debug;
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        // The last else stands for Close, so a new alternative needs a branch before it to be
        // printed under its own name.
        if constexpr (std::is_same_v<T, answer::Outside>) return "Outside";
        else if constexpr (std::is_same_v<T, answer::Nothing>) return "Nothing";
        else if constexpr (std::is_same_v<T, answer::Page>) return d::Tuple("Page").field(v.page).finish();
        else if constexpr (std::is_same_v<T, answer::Sound>)
          return d::Struct("Sound")
              .field("music", v.music)
              .field("effects", v.effects)
              .field("whisper", v.whisper)
              .field("volume", v.volume)
              .finish();
        else if constexpr (std::is_same_v<T, answer::View>)
          return d::Struct("View")
              .field("width", v.width)
              .field("height", v.height)
              .field("camera_distance", v.camera_distance)
              .field("view_range", v.view_range)
              .field("full_screen", v.full_screen)
              .field("free_view", v.free_view)
              .finish();
        else if constexpr (std::is_same_v<T, answer::AutoAttack>) return d::Tuple("AutoAttack").field(v.on).finish();
        else return "Close";
      },
      a);
}

// Outside means the click hit no row, while Nothing means it hit one without changing a setting,
// as on the title or between slider cells. The record itself is left alone; toggles and sliders
// edit a copy that changed then compares with it.
OptionsAnswer OptionsWindow::click(std::uint8_t page, std::array<float, 2> m, const OptionsRecord& record) {
  if (!(m[0] >= column_left && m[0] < column_right)) return answer::Outside{};
  const Row* r = row_at(page, m[1]);
  if (!r) return answer::Outside{};
  OptionsRecord next = record;
  switch (r->kind) {
    case K::SoundPage: return answer::Page{page::sound};
    case K::DisplayPage: return answer::Page{page::display};
    case K::Title: return answer::Nothing{};
    case K::Back: return answer::Page{page::main};
    case K::Close: return answer::Close{};
    case K::AutoAttack: return answer::AutoAttack{!record.auto_attack};
    case K::Music: next.music = !next.music; break;
    case K::Effects: next.effects = !next.effects; break;
    case K::Whisper: next.whisper = !next.whisper; break;
    case K::FullScreen: next.full_screen = !next.full_screen; break;
    case K::FreeView: next.free_view = !next.free_view; break;
    case K::Volume:
    case K::CameraDistance:
    case K::WindowSize:
    case K::ViewRange: {
      const auto cell = cell_at(*r, m);
      if (!cell) return answer::Nothing{};
      if (r->kind == K::Volume) next.volume = volumes[*cell];
      if (r->kind == K::CameraDistance) next.camera_distance = distances[*cell];
      if (r->kind == K::WindowSize) {
        next.width = sizes[*cell][0];
        next.height = sizes[*cell][1];
      }
      if (r->kind == K::ViewRange) next.view_range = ranges[*cell];
      break;
    }
  }
  return changed(record, next);
}

// Treats the column from first_row to the foot of the last row as one solid rectangle, so the
// tables must keep their lowest row last.
bool OptionsWindow::contains(std::uint8_t page, std::array<float, 2> m) {
  const auto rows = page_rows(page);
  if (rows.empty()) return false;
  const float bottom = rows.back().top + rows.back().height;
  return m[0] >= column_left && m[0] < column_right && m[1] >= first_row && m[1] < bottom;
}

void OptionsWindow::draw(draw::DrawList& list, draw::Fonts& fonts, const text_table::TextTable& texts,
                         const std::optional<texture::TextureInfo>& box, std::uint8_t page, const OptionsRecord& record,
                         std::array<float, 2> m) {
  list.push_ui_view();
  const bool in_column = m[0] >= column_left && m[0] < column_right;
  const Row* hovered = in_column ? row_at(page, m[1]) : nullptr;
  for (const auto& r : page_rows(page)) {
    const gfx::Rect rect{column_left, r.top, column_right - column_left, r.height};
    const gfx::Rect part{0, 0, 0.83203125f, 1.0f};
    draw::push_rect(list, box, box_state, rect, part, white);
    if (&r == hovered) draw::push_rect(list, box, add_state, rect, part, {0.8f, 0.6f, 0.4f, 1});
    draw::draw_label(fonts, list, 320, r.top + 5, label_of(r.kind, page, record, texts), white, false);
    if (!is_slider(r.kind)) continue;
    draw::fill_rect(list, gfx::state::alpha_blend, {268, r.top + 18, 102, 22}, {0.2f, 0.2f, 0.2f, 1});
    draw::fill_rect(list, gfx::state::alpha_blend, {269, r.top + 19, 100, 20}, {0, 0, 0, 1});
    const auto s = slider_of(r.kind);
    const auto current = current_cell(r.kind, record);
    const auto under = &r == hovered ? cell_at(r, m) : std::nullopt;
    for (std::size_t j = 0; j < s.cells; ++j) {
      const gfx::Rect cell{cells_left + s.step * static_cast<float>(j), r.top + 20, s.width, 18};
      // Cells light up to and including the current one: volume 6 gives cell 2, so three cells are
      // lit.
      const bool filled = current && j <= *current;
      draw::fill_rect(list, gfx::state::alpha_blend, cell,
                      filled ? draw::Color{0.8f, 0.6f, 0.3f, 1} : draw::Color{0.24f, 0.18f, 0.09f, 1});
      // An empty optional compares unequal to any j, so no cell is brightened when the mouse is on
      // none.
      if (under == j) draw::fill_rect(list, add_state, cell, {0.3f, 0.25f, 0.2f, 1});
    }
  }
}

// Copies the whole group carried by the answer, which is why changed fills in the untouched values
// of the group too. Outside, Nothing, Page and Close leave the record as it is.
void apply(OptionsRecord& r, const OptionsAnswer& a) {
  if (const auto* s = std::get_if<answer::Sound>(&a)) {
    r.music = s->music;
    r.effects = s->effects;
    r.whisper = s->whisper;
    r.volume = s->volume;
  } else if (const auto* v = std::get_if<answer::View>(&a)) {
    r.width = v->width;
    r.height = v->height;
    r.camera_distance = v->camera_distance;
    r.view_range = v->view_range;
    r.full_screen = v->full_screen;
    r.free_view = v->free_view;
  } else if (const auto* t = std::get_if<answer::AutoAttack>(&a)) {
    r.auto_attack = t->on;
  }
}

}  // namespace zarn_3d::ui::interface::options
