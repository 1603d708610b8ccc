// The whole login window through the real renderer at 1024 x 768, over
// generated pictures and the installed CJK font.

#include <gtest/gtest.h>

#include <memory>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/app/ui/login_window.hpp>

#include <kit/fonts.hpp>
#include <kit/gl.hpp>
#include <kit/login_assets.hpp>

#include "login_kit.hpp"

namespace zarn_3d::ui {
namespace {

using namespace test_kit;

class LoginWindowRender : public testing::Test {
 protected:
  void SetUp() override {
    auto files = std::make_shared<data::MemorySource>();
    test::add_login_window_pictures(*files);
    auto made = Ctx::new_headless(files);
    if (!made) {
      if (test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << gfx::debug_form(made.error());
      GTEST_SKIP() << "no headless OpenGL context on this machine; GL tests skipped";
    }
    ctx.emplace(std::move(*made));
  }

  test::Picture frame(LoginWindow& window, text::Fonts& fonts, const FrameInput& input, float clock_ms) {
    gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
    window.frame(fonts, texts, input, list, ctx->sound, clock_ms);
    fonts.flush_glyph_uploads(ctx->gfx);
    return test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)};
  }

  std::optional<Ctx> ctx;
  text_table::TextTable texts = test::login_window_text_table();
};

TEST_F(LoginWindowRender, BoxAndListPictures) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  LoginWindow window = LoginWindow::load(*ctx, "天织 entry 1");
  ASSERT_TRUE(window.textures.box && window.textures.field && window.textures.deco && window.textures.message);
  ASSERT_TRUE(window.server_list.box_texture);
  EXPECT_EQ(window.buttons.ok.texture, window.buttons.message_ok.texture);
  EXPECT_NE(window.buttons.ok.blend, 2);

  // The box: a typed account, a masked password with the caret, the
  // pointer over OK.
  window.set_account("player", "密码ab");
  test::expect_golden("login_window_box", frame(window, fonts, at(ok_x, ok_y), 100));

  // The list with the first server selected, under a notice with the
  // pointer on its OK.
  window.set_servers({"天织", "a1b2c3d4", "e5f6a7b8"});
  window.server_list.selected = true;
  window.server_list.selected_index = 0;
  window.show_notice({"The server did not answer", "try again later"});
  test::expect_golden("login_window_list", frame(window, fonts, at(message_ok_x, message_ok_y), 100));
}

}  // namespace
}  // namespace zarn_3d::ui
