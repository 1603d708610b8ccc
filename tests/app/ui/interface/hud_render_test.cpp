// The bottom bar, the character window and the event-run windows through the
// real renderer with the installed CJK font, over the demo's writer-made
// pictures and texts.

#include <gtest/gtest.h>

#include <memory>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/app/ui/interface/windows/castle_run.hpp>
#include <zarn_3d/app/ui/interface/windows/character_window.hpp>
#include <zarn_3d/app/ui/interface/hud.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>

#include <kit/demo/hud.hpp>
#include <kit/fonts.hpp>
#include <kit/gl.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::ui::interface {
namespace {

// Draws the windows directly from their loaded parts, without an Interface object. ctx is declared
// first and so destroyed last, after the parts that were loaded through its texture context.
class HudRender : public testing::Test {
 protected:
  void SetUp() override {
    test::demo::DemoFiles demo;
    test::demo::add_bottom_bar(demo);
    test::demo::add_character_window(demo);
    auto files = std::make_shared<data::MemorySource>();
    // The demo's files go into the same memory source as the message box pictures added below, and
    // the context then loads from that one source.
    for (const auto& [path, bytes] : demo.files()) files->add(path, bytes);
    files->add("Interface\\Message_box.jpg", test::solid_ozj(256, 64, 40, 50, 90));
    files->add("Interface\\Message_box1.jpg", test::solid_ozj(256, 64, 30, 40, 70));
    files->add("Interface\\Message_box2.jpg", test::solid_ozj(256, 8, 150, 130, 80));
    files->add("Interface\\ok.jpg", test::solid_ozj(128, 32, 40, 110, 40));
    files->add("Interface\\ok2.jpg", test::solid_ozj(128, 32, 90, 200, 90));
    files->add("Interface\\exit_01.jpg", test::solid_ozj(32, 32, 150, 40, 40));
    const auto t = test::demo::hud_texts();
    // The map is ordered, so its last key is the highest text number, and one more than that is
    // the size needed to index it: a highest number of 900 needs 901 entries. Numbers the demo
    // does not name stay empty. The map must not be empty, as its last element is read.
    std::vector<std::string> table(t.rbegin()->first + 1);
    for (const auto& [n, text] : t) table[n] = text;
    files->add(text_table::text_file, text_table::write_text_table(table));
    texts = text_table::load_text_table(*files);
    auto made = Ctx::new_headless(files);
    // As both macros return from SetUp, the loading below and the test body run only with a
    // context. ZARN_REQUIRE_GL makes a missing one a failure instead of a skip.
    if (!made) {
      if (test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << gfx::debug_form(made.error());
      GTEST_SKIP() << "no headless OpenGL context on this machine; GL tests skipped";
    }
    ctx.emplace(std::move(*made));
    // The parts need the texture context, so they can only be loaded once ctx is filled.
    hud = Hud::load(ctx->texture_context());
    level = LevelSet::load(ctx->texture_context());
    frame = msg_box::WindowFrame::load(ctx->texture_context());
    boxes = msg_box::BoxSet::load(ctx->texture_context());
  }

  // Uploads the glyphs gathered while drawing before the list that refers to them is rendered, so
  // the drawing must be finished by then.
  test::Picture render(gfx::DrawList& list, text::Fonts& fonts) {
    fonts.flush_glyph_uploads(ctx->gfx);
    return test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)};
  }

  // The calls add to one list, so their order decides what lies on top where parts overlap;
  // changing it can change the golden pictures. The open windows and the three counts concern
  // draw_main alone, while the others work from the status and the mouse.
  void draw_bar(gfx::DrawList& list, text::Fonts& fonts, std::array<float, 2> mouse, const HudStatus& s,
                const HudWindows& windows, const std::array<std::uint32_t, 3>& counts) {
    hud.draw_frame(list);
    hud.draw_experience(fonts, texts, list, mouse, s);
    hud.draw_ag_gauge(fonts, texts, list, mouse, s);
    hud.draw_main(fonts, texts, list, mouse, s, windows, counts);
    hud.draw_sd_gauge(fonts, texts, list, mouse, s);
  }

  std::optional<Ctx> ctx;
  Hud hud;
  LevelSet level;
  msg_box::WindowFrame frame;
  msg_box::BoxSet boxes;
  text_table::TextTable texts;
};

TEST_F(HudRender, BottomBar) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  // A picture that did not load stops the test here with its index, which says more than a golden
  // picture that differs.
  for (std::size_t k = 0; k < hud.textures.size(); ++k) ASSERT_TRUE(hud.textures[k]) << k;
  {
    // The sample hero at half life, the character and inventory windows
    // open, the hint of the life orb.
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    // A copy of the sample, so the changes made here do not reach the second picture, which takes
    // its own.
    auto s = HudStatus::sample();
    s.tile_x = 130;
    s.tile_y = 125;
    // The flags stand in the order party, character, inventory and then move list and guild, so
    // this lights the second and third. The next picture lights the other three, and between them
    // each button is seen both lit and unlit. The counts likewise include a zero and a number of
    // two digits.
    draw_bar(list, fonts, {120, 460}, s, {0, 1, 1, 0, 0}, {15, 0, 3});
    test::expect_golden("hud_bar_800x600", render(list, fonts));
  }
  {
    // The green orb, the party, move list and guild lit, the AG hint.
    gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
    auto s = HudStatus::sample();
    s.life_orb_green = true;
    s.exp = 345000;
    draw_bar(list, fonts, {556, 450}, s, {1, 0, 0, 1, 1}, {0, 7, 0});
    test::expect_golden("hud_bar_1024x768", render(list, fonts));
  }
}

TEST_F(HudRender, CharacterWindowForClassesOneAndFour) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  // Both pictures below depend on these textures, so a failed load ends the test before anything
  // is drawn.
  ASSERT_TRUE(frame.upper && level.plus);
  {
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    const auto s = HudStatus::sample();
    CharacterTotals totals{26, 45, 0, 0, 15, 15};
    // The level pictures and the status are passed by address, so both must live until the call
    // returns.
    CharacterWindow::draw(list, fonts, texts, {frame.upper, frame.lower, &level, &s, totals, "勇者", {580, 180}, true, 0});
    test::expect_golden("character_window_class1_800x600", render(list, fonts));
  }
  {
    gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
    // Starts again from the sample and changes the class, tier, command and points. The name,
    // mouse position, flag and last number of the call differ from the first picture too, so the
    // pair covers the flag's two values.
    auto s = HudStatus::sample();
    s.hero_class = 4;
    s.tier = 3;
    s.command = 80;
    s.points = 5;
    CharacterTotals totals{30, 47, 0, 0, 10, 6};
    CharacterWindow::draw(list, fonts, texts,
                          {frame.upper, frame.lower, &level, &s, totals, "Knight7", {480, 400}, false, 4712.4f});
    test::expect_golden("character_window_class4_1024x768", render(list, fonts));
  }
}

TEST_F(HudRender, EventBoxStatusAndResults) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  {
    // The castle: its event box, the weapon count and the won result.
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    castle_run::EventBox box{1, 12, 0};
    castle_run::draw_event_box(box, fonts, list, texts, 5000);
    castle_run::draw_castle_status({300, 5, 40, 5}, fonts, list, texts, 1234);
    // The three kinds of run go through the same RunResult: form() gives the box and lines() the
    // words, so draw_run_result needs no knowledge of the run. The last field marks the run as
    // won, and the chaos result below has it false.
    const RunResult result{CastleResult{600, 3000, 50000, true}};
    msg_box::draw_run_result(boxes, list, fonts, result.form(), result.lines(texts, "勇者"), {0, 0});
    test::expect_golden("event_castle_800x600", render(list, fonts));
  }
  {
    // The chaos run with its count not known yet, and the lost result.
    gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
    castle_run::EventBox box{1, 15, 0};
    castle_run::draw_event_box(box, fonts, list, texts, 12000);
    // The call draws as well as returning a value, so taking the check away would also take the
    // status out of the picture. The 0xFFFF, the largest 16-bit number, stands for the count that
    // is not known.
    EXPECT_EQ(castle_run::draw_chaos_status({1200, 0xFFFF, 36, 7}, fonts, list, texts, 0), 3);
    const RunResult result{ChaosResult{23, 3000, 0, false}};
    msg_box::draw_run_result(boxes, list, fonts, result.form(), result.lines(texts, "勇者"), {300, 200});
    test::expect_golden("event_chaos_1024x768", render(list, fonts));
  }
  {
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    // The first row bears the same name that is passed to lines() as the hero's, so the picture
    // has the hero's own row beside three others. The names mix Chinese and Latin letters and the
    // numbers have three to five digits, which tries the columns at several widths.
    const RunResult result{SquareResult{{{"勇者", {410, 8200, 4100}},
                                         {"恶魔猎手", {980, 1225, 9800}},
                                         {"Knight7", {655, 13100, 6550}},
                                         {"小法师", {220, 4400, 2200}}},
                                        "3"}};
    msg_box::draw_run_result(boxes, list, fonts, result.form(), result.lines(texts, "勇者"), {0, 0});
    test::expect_golden("event_square_result_800x600", render(list, fonts));
  }
}

TEST_F(HudRender, EntryDialogs) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  {
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    // Both entry dialogs are static functions of Interface, so they need no interface object and
    // draw from this fixture's frame and box. The mouse is given directly and no FrameInput is
    // involved.
    Interface::draw_square_entry(list, fonts, texts, frame, boxes.box, {300, 240}, false, 1);
    test::expect_golden("square_entry_800x600", render(list, fonts));
  }
  {
    gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
    Interface::draw_castle_entry(list, fonts, texts, frame, boxes.box, {300, 215}, false, 1, 100);
    test::expect_golden("castle_entry_1024x768", render(list, fonts));
  }
}

}  // namespace
}  // namespace zarn_3d::ui::interface
