// The chat, the notices, the move list and the options window through the
// real renderer with the installed CJK font, drawn by the interface in its
// order over plain writer-made pictures and our own texts.

#include <gtest/gtest.h>

#include <memory>

#include <fmt/format.h>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

#include <kit/fonts.hpp>
#include <kit/gl.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::ui::interface {
namespace {

// Builds the strings by index, since the interface looks its words up by number. Entries not set
// here stay empty strings, and the size of 1100 leaves room for the highest index used, 1002.
// SetUp writes the result as a text table file and loads it back, so the tests read it through the
// real loader.
std::vector<std::string> words() {
  std::vector<std::string> t(1100);
  t[37] = "练习平原";
  t[55] = "云上高原";
  t[260] = "/move";
  t[385] = "选项";
  t[386] = "自动攻击";
  t[387] = "密语提示";
  t[388] = "关闭";
  t[389] = "音量";
  t[933] = "移动";
  t[934] = "地点";
  t[935] = "等级";
  t[936] = "费用";
  t[1002] = "关闭";
  return t;
}

// googletest builds a new fixture for each test, so a test starts with its own context and an
// interface without chat lines or notices. ctx is declared before ui and is therefore destroyed
// after it, which keeps the context alive while ui lets go of what it made from the texture
// context.
class ChatRender : public testing::Test {
 protected:
  void SetUp() override {
    auto files = std::make_shared<data::MemorySource>();
    files->add("Interface\\dialogue1.jpg", test::solid_ozj(256, 32, 60, 50, 40));
    files->add("Interface\\dialogue2.jpg", test::solid_ozj(256, 32, 40, 50, 70));
    files->add("Interface\\dialogue2_1.jpg", test::solid_ozj(16, 16, 200, 160, 40));
    files->add("Interface\\Message_box.jpg", test::solid_ozj(256, 64, 40, 50, 90));
    files->add(text_table::text_file, text_table::write_text_table(words()));
    files->add(move_list::file, move_list::write_move_list(std::vector<move_list::MoveDestination>{
                                    {"地下城3", 50, 1000}, {"云上高原", 180, 50000}, {"幽暗森林2", 120, 8000}}));
    texts = text_table::load_text_table(*files);
    auto made = Ctx::new_headless(files);
    // FAIL and GTEST_SKIP both return from SetUp, and googletest then leaves the test body out.
    // That is why the tests dereference ctx without a check. Setting ZARN_REQUIRE_GL turns a
    // silent skip into a failure.
    if (!made) {
      if (test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << gfx::debug_form(made.error());
      GTEST_SKIP() << "no headless OpenGL context on this machine; GL tests skipped";
    }
    ctx.emplace(std::move(*made));
    ui = Interface::create(ctx->texture_context());
  }

  // Call this after the drawing: laying out text can add glyphs, and these must be uploaded before
  // the list that uses them is rendered.
  test::Picture render(gfx::DrawList& list, text::Fonts& fonts) {
    fonts.flush_glyph_uploads(ctx->gfx);
    return test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)};
  }
  // Draws one frame whose input holds nothing but the mouse position, with no keys or typed text.
  // The screen size comes from the list, so a test sets it once, in for_target.
  void draw(gfx::DrawList& list, text::Fonts& fonts, std::array<float, 2> mouse, const HudStatus& hud = {},
            std::uint32_t money = 0, float clock = 0) {
    FrameInput in;
    in.mouse = mouse;
    ui.draw(list, fonts, texts, in, {list.logical_width, list.logical_height}, hud, {}, money, items::ItemTable{},
            "勇者", clock);
  }

  std::optional<Ctx> ctx;
  Interface ui;
  text_table::TextTable texts;
};

TEST_F(ChatRender, TheSevenKindsAndTheOpenBar) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  const std::array<std::pair<std::string, ChatKind>, 7> lines{{{"甲", ChatKind::Whisper},
                                                             {"", ChatKind::System},
                                                             {"", ChatKind::Failure},
                                                             {"乙", ChatKind::Normal},
                                                             {"丙", ChatKind::Party},
                                                             {"丁", ChatKind::Guild},
                                                             {"戊", ChatKind::Alliance}}};
  // Lines are cut when they are added, with the width given here. The 1024 pixel picture below
  // thus shows lines that were measured for 800.
  const auto font = chat::font_context(fonts, 800);
  // The text carries the number of its kind, so a line in the golden picture can be traced back to
  // its enum value.
  for (const auto& [sender, kind] : lines)
    chat::add_chat_line(ui.chat, sender, "第" + std::to_string(static_cast<int>(kind)) + "种 Kind", kind, font);
  ui.chat_bar.open = true;
  ui.chat_bar.message = "你好 hello";
  // Filled and empty slots are mixed, and the chosen slot 1 holds the same name as the whisper
  // field, as it does after a name is set in play.
  ui.chat_bar.slots = {"甲", "乙", "", "丁", ""};
  ui.chat_bar.slot = 1;
  ui.chat_bar.whisper_name = "乙";
  {
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    draw(list, fonts, {0, 0}, {}, 0, 400);  // the caret shows
    test::expect_golden("chat_kinds_bar_800x600", render(list, fonts));
  }
  // Only the newest six show: the hero's own whisper, drained from its
  // queue, pushes the oldest line out.
  ui.whisper_queue.push_back("第0种 Kind");
  ui.chat_bar.focus = chat::Focus::WhisperName;
  ui.chat_bar.whisper_mode = false;
  {
    gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
    draw(list, fonts, {0, 0}, {}, 0, 0);
    test::expect_golden("chat_bar_whisper_name_1024x768", render(list, fonts));
  }
}

TEST_F(ChatRender, NoticesAndTheMoveList) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  notice::add_notice(ui.notices, "双倍经验活动开始");
  // An empty notice between two with text, so the pictures also pin what happens to the lines
  // around it.
  notice::add_notice(ui.notices, "");
  notice::add_notice(ui.notices, "Server notice: double drops");
  // A fixed tick, set before the first draw, keeps the notices' look independent of how long the
  // test has run.
  ui.notices.ticks = 7;
  ui.flags.move_list = 1;
  HudStatus hud;
  hud.level = 150;
  hud.hero_class = 4;
  for (const auto& [w, h, mouse] : {std::tuple{800u, 600u, std::array<float, 2>{60, 62}},
                                   std::tuple{1024u, 768u, std::array<float, 2>{60, 70}}}) {
    gfx::DrawList list = gfx::DrawList::for_target(w, h, w, h);
    // Level 150 and money 9000 lie between the entries' numbers: 50 and 1000, and 120 and 8000,
    // are below them, while 180 and 50000 are above. The picture therefore has entries on both
    // sides of both limits.
    draw(list, fonts, mouse, hud, 9000);
    test::expect_golden(fmt::format("notices_move_list_{}x{}", w, h), render(list, fonts));
  }
}

TEST_F(ChatRender, TheOptionPages) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  // These settings are made once and stay for the three pages below, which are drawn from the same
  // interface with only the page changed.
  ui.options.volume = 6;
  ui.options.camera_distance = 950;
  ui.options.width = 1280;
  ui.options.height = 800;
  struct Case {
    std::uint8_t page;
    std::uint32_t w, h;
    std::array<float, 2> mouse;  // logical pixels
    const char* name;
  };
  for (const auto& c : {Case{options::page::main, 800, 600, {400, 120}, "options_main_800x600"},
                        Case{options::page::sound, 1024, 768, {500, 232}, "options_sound_1024x768"},
                        Case{options::page::display, 800, 600, {390, 160}, "options_display_800x600"}}) {
    ui.options_page = c.page;
    gfx::DrawList list = gfx::DrawList::for_target(c.w, c.h, c.w, c.h);
    draw(list, fonts, c.mouse);
    test::expect_golden(c.name, render(list, fonts));
  }
}

}  // namespace
}  // namespace zarn_3d::ui::interface
