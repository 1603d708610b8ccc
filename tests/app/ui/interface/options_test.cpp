// The options window: its extent per page, what a click on each row
// answers, the sliders' current cells, and what the interface does with the
// answer.

#include <gtest/gtest.h>

#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/options.hpp>

namespace zarn_3d::ui::interface::options {
namespace {

// The probes pin a rectangle whose left and top edges count as inside and whose right and bottom
// edges do not: x runs from 260 up to but not including 380, and y from 30 up to the page's own
// bottom. On the main page y 171 is still inside and 172 is out.
TEST(OptionsWindow, EachPageEndsBelowItsLastRow) {
  for (const auto& [p, bottom] : {std::pair{page::main, 172.0f}, std::pair{page::sound, 224.0f},
                                 std::pair{page::display, 298.0f}}) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(OptionsWindow::contains(p, {260, 30}));
    EXPECT_TRUE(OptionsWindow::contains(p, {379, bottom - 1}));
    EXPECT_FALSE(OptionsWindow::contains(p, {300, bottom}));
    EXPECT_FALSE(OptionsWindow::contains(p, {380, 40}));
    EXPECT_FALSE(OptionsWindow::contains(p, {259, 40}));
    EXPECT_FALSE(OptionsWindow::contains(p, {300, 29}));
  }
  // The same point lies inside all three open pages, so a closed window has to be told apart by
  // its page and not by the position.
  EXPECT_FALSE(OptionsWindow::contains(page::closed, {300, 40}));
}

TEST(OptionsWindow, WhatEachRowAnswers) {
  const OptionsRecord r;  // music and effects on, whisper off, volume 5, 1024 x 768
  struct Case {
    std::uint8_t page;
    std::array<float, 2> at;
    OptionsAnswer answer;
  };
  // A Sound or View answer carries the whole group of settings: the clicked row's field has its
  // new value and the others are copied from the record. With volume 5, the cell at x 270 answers
  // volume 2 and the one at x 350 answers 10, while music, effects and whisper stay as they were.
  // A click that hits the window but changes nothing is Nothing, whereas a point between rows or
  // past the right edge is Outside.
  const std::vector<Case> cases{
      {page::main, {300, 35}, answer::Nothing{}},                 // the title
      {page::main, {300, 65}, answer::AutoAttack{false}},
      {page::main, {300, 95}, answer::Page{page::sound}},
      {page::main, {300, 125}, answer::Page{page::display}},
      {page::main, {300, 155}, answer::Close{}},
      {page::main, {300, 85}, answer::Outside{}},                 // between rows
      {page::main, {380, 65}, answer::Outside{}},
      {page::sound, {300, 65}, answer::Sound{false, true, false, 5}},
      {page::sound, {300, 95}, answer::Sound{true, false, false, 5}},
      {page::sound, {300, 125}, answer::Nothing{}},               // the volume's label
      {page::sound, {270, 140}, answer::Sound{true, true, false, 2}},
      {page::sound, {350, 158}, answer::Sound{true, true, false, 10}},
      {page::sound, {289, 140}, answer::Nothing{}},               // between two cells
      {page::sound, {300, 175}, answer::Sound{true, true, true, 5}},
      {page::sound, {300, 205}, answer::Page{page::main}},
      {page::display, {270, 80}, answer::View{1024, 768, 800, 2, false, false}},
      {page::display, {345, 132}, answer::View{1600, 1200, 1000, 2, false, false}},
      {page::display, {300, 165}, answer::View{1024, 768, 1000, 2, true, false}},
      {page::display, {300, 195}, answer::View{1024, 768, 1000, 2, false, true}},
      {page::display, {270, 244}, answer::View{1024, 768, 1000, 1, false, false}},
      {page::display, {295, 244}, answer::Nothing{}},             // range 2 is already set
      {page::display, {300, 280}, answer::Page{page::main}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.page} << " at " << c.at[0] << ", " << c.at[1]);
    EXPECT_EQ(debug_form(OptionsWindow::click(c.page, c.at, r)), debug_form(c.answer));
  }
}

TEST(OptionsWindow, TheCurrentCells) {
  OptionsRecord r;
  // The volume is halved and rounded down to find its cell, so 2 and 3 share cell 0 and 9 falls in
  // cell 3. Volumes 0 and 1 lie below the first cell and have none, which is why the expected
  // value is optional.
  for (const auto& [volume, cell] : std::vector<std::pair<int, std::optional<std::size_t>>>{
           {0, std::nullopt}, {1, std::nullopt}, {2, 0}, {3, 0}, {5, 1}, {6, 2}, {9, 3}, {10, 4}}) {
    r.volume = static_cast<std::uint8_t>(volume);
    EXPECT_EQ(current_cell(RowKind::Volume, r), cell) << volume;
  }
  // The step from cell 1 to cell 2 comes just after 950. Distances far off the scale still get a
  // cell, 100 the first and 5000 number 6, so this row has no empty result in these cases.
  const std::vector<std::pair<float, std::size_t>> distances{{950, 1}, {951, 2}, {100, 0}, {5000, 6}};
  for (const auto& [distance, cell] : distances) {
    r.camera_distance = distance;
    EXPECT_EQ(current_cell(RowKind::CameraDistance, r), cell) << distance;
  }
  // Both dimensions have to be large enough for a cell. 1920x1080 is wider than 1600x1200 but not
  // as high, so it stays in cell 2, and 1000x800 drops to cell 0 because its width is short of
  // 1024.
  for (const auto& [w, h, cell] : std::vector<std::tuple<std::uint32_t, std::uint32_t, std::size_t>>{
           {1920, 1080, 2}, {1280, 800, 1}, {1000, 800, 0}, {1600, 1200, 3}, {1024, 768, 1}}) {
    r.width = w;
    r.height = h;
    EXPECT_EQ(current_cell(RowKind::WindowSize, r), cell) << w << "x" << h;
  }
  r.view_range = 2.5f;
  EXPECT_EQ(current_cell(RowKind::ViewRange, r), 1u);
}

// One Interface lives through the whole test, so each click acts on the page and the settings that
// the clicks before it left behind; reordering the steps changes which row a point hits.
TEST(OptionsWindow, TheInterfaceStoresAndHandsOnTheAnswer) {
  Interface ui;
  ui.options_page = page::sound;
  ui.options.volume = 6;
  FrameInput in;
  in.left_pressed = in.left_down = true;
  const text_table::TextTable texts;
  // Volume 6's own cell: nothing changes, no sound, but the press is taken.
  in.mouse = {310, 140};
  auto out = ui.input(in, {640, 480}, {}, {}, texts);
  EXPECT_FALSE(out.sound);
  EXPECT_TRUE(ui.sounds.empty());
  EXPECT_EQ(ui.press_used, 1);

  in.mouse = {350, 140};
  out = ui.input(in, {640, 480}, {}, {}, texts);
  EXPECT_EQ(out.sound, (answer::Sound{true, true, false, 10}));
  EXPECT_EQ(ui.options.volume, 10);
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25}));

  in.mouse = {300, 205};  // back
  ui.input(in, {640, 480}, {}, {}, texts);
  EXPECT_EQ(ui.options_page, page::main);
  // This point is the auto attack row only because the click before it went back to the main page;
  // on the sound page the same spot toggles the music.
  in.mouse = {300, 65};
  out = ui.input(in, {640, 480}, {}, {}, texts);
  EXPECT_EQ(out.auto_attack, 0);
  EXPECT_FALSE(ui.options.auto_attack);
  in.mouse = {300, 155};
  ui.input(in, {640, 480}, {}, {}, texts);
  EXPECT_EQ(ui.options_page, page::closed);

  // Carrying an item, the window takes no click.
  ui.options_page = page::display;
  ui.carry.source = 0;
  // This is the full screen row, which answers a View when nothing is carried, so an empty result
  // here comes from the carried item and not from a miss.
  in.mouse = {300, 165};
  out = ui.input(in, {640, 480}, {}, {}, texts);
  EXPECT_FALSE(out.view);
  EXPECT_FALSE(ui.options.full_screen);
}

}  // namespace
}  // namespace zarn_3d::ui::interface::options
