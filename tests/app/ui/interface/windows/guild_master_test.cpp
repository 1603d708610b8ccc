/*
 * Checks how a guild is founded: the name and mark rules, the dialog driven frame by frame, and
 * the same steps through Interface. State is split in two: the dialog holds page, name and error
 * and starts anew on each visit, while GuildMasterWindow holds the word filter, mark and colour
 * and outlives it. Page 0 introduces, page 1 edits the name and mark, and page 2 confirms. The
 * steps between pages are driven by a press frame followed by a release frame.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/data/text.hpp>
#include <zarn_3d/app/ui/interface/windows/guild_master.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

namespace zarn_3d::ui::interface::guild_master {
namespace {

text_table::TextTable texts() {
  std::vector<std::string> t(1400);
  t[390] = "名字太短";
  t[391] = "名字里有不能用的字";
  t[392] = "名字里有禁用的词";
  t[426] = "请画出战盟标志";
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

// The filter is given GBK bytes, and both words must exist in that encoding, since the conversion
// results are dereferenced directly. Each list gets one word, and a name containing either is
// forbidden.
filter::WordFilter words() { return filter::WordFilter({*data::to_gbk("坏蛋")}, {*data::to_gbk("傻瓜")}); }

GuildMark painted() {
  GuildMark m{};
  m[10] = 4;
  return m;
}

// A good name still fails while no cell of the mark is painted. Banned words are found inside
// longer names too. The bytes ff fe are not valid UTF-8 and give bad_character, not too_short,
// although there are only two of them.
TEST(GuildMasterCheck, NamesAndMarks) {
  const auto t = texts();
  const auto w = words();
  struct Case {
    const char* name;
    GuildMark mark;
    std::uint8_t code;
  };
  const Case cases[] = {
      {"演示盟", painted(), error::passed},        {"演示盟", GuildMark{}, error::empty_mark},
      {"ab", painted(), error::too_short},         {"", painted(), error::too_short},
      {"abcd", painted(), error::passed},          {"演　", painted(), error::bad_character},  // a full-width space
      {"演示盟！", painted(), error::bad_character}, {"a b", painted(), error::bad_character},
      {"大坏蛋", painted(), error::forbidden},      {"傻瓜们", painted(), error::forbidden},
      {"\xff\xfe", painted(), error::bad_character},
  };
  for (const auto& c : cases) EXPECT_EQ(GuildMasterWindow::check_name(c.name, c.mark, w, t), c.code) << c.name;
}

FrameInput frame(std::string text = {}, std::vector<UiKey> keys = {}) {
  FrameInput in;
  in.text = std::move(text);
  in.keys = std::move(keys);
  return in;
}
FrameInput at(float x, float y, bool pressed, bool released = false) {
  FrameInput in;
  in.mouse = {x, y};
  in.left_pressed = pressed;
  in.left_released = released;
  in.left_down = pressed;
  return in;
}

// Keeps the dialog, the lasting window state and the sounds together, so that a test can send
// frames one after another. The mouse position is passed on unscaled.
struct Master {
  dialog::GuildMaster d;
  GuildMasterWindow w;
  text_table::TextTable t = texts();
  std::vector<std::uint32_t> sounds;
  Master() { w.words = words(); }
  GuildMasterInput in(const FrameInput& f, bool text = true) {
    return GuildMasterWindow::input(d, w, f, text, f.mouse[0], f.mouse[1], t, sounds);
  }
  // last keeps the answer to the release frame; the answer to the press is dropped.
  void press_release(float x, float y) {
    in(at(x, y, true));
    last = in(at(x, y, false, true));
  }
  GuildMasterInput last;
};

// Chinese characters take two GBK bytes each, so four of them fill the limit of eight and a
// following x is refused. Two Backspace keys in one frame remove one whole character, not one
// byte.
TEST(GuildMasterInput, TypingKeepsEightGbkBytesAndOneBackspaceAFrame) {
  Master m;
  m.press_release(500, 100);
  EXPECT_EQ(m.last, GuildMasterInput{input::Begin{}});
  EXPECT_TRUE(m.d.name_focus());
  m.in(frame("一二三四五"));
  EXPECT_EQ(m.d.name, "一二三四");
  m.in(frame("x"));
  EXPECT_EQ(m.d.name, "一二三四");
  m.in(frame("", {UiKey::of(UiKeyKind::Backspace), UiKey::of(UiKeyKind::Backspace)}));
  EXPECT_EQ(m.d.name, "一二三");
  m.in(frame("a\x01\x7f\xc2\x85z"));  // controls and 127 to 159 never enter
  EXPECT_EQ(m.d.name, "一二三az");
  m.in(frame("", {}), false);
  m.in(frame("q"), false);  // the chat has the keyboard
  EXPECT_EQ(m.d.name, "一二三az");
  dialog::GuildMaster empty;
  empty.page = 1;
  GuildMasterWindow::input(empty, m.w, frame("", {UiKey::of(UiKeyKind::Backspace)}), true, 0, 0, m.t, m.sounds);
  EXPECT_EQ(empty.name, "");
}

TEST(GuildMasterInput, PaintErasePaletteAndTheMarkKeptBetweenVisits) {
  Master m;
  m.d.page = 1;
  m.in(at(470, 285, true));  // swatch 8
  EXPECT_EQ(m.w.colour, 8);
  // The grid starts at 500, 100 with cells of 15, so this point lies in column 2, row 3, which is
  // cell 3 * 8 + 2 = 26. Holding the button without a new press is enough to paint.
  FrameInput paint = at(500 + 15 * 2 + 1, 100 + 15 * 3 + 14, false);
  paint.left_down = true;
  EXPECT_EQ(m.in(paint), GuildMasterInput{input::Ignored{}});
  EXPECT_EQ(m.w.mark[3 * 8 + 2], 8);
  paint.right_down = true;  // both buttons erase
  m.in(paint);
  EXPECT_EQ(m.w.mark[3 * 8 + 2], 0);
  // paint itself is replaced here, so the later m.in(paint) colours the corner cell 63 again with
  // no right button held.
  m.in(paint = [] {
    auto f = at(500 + 15 * 7, 100 + 15 * 7, false);
    f.left_down = true;
    return f;
  }());
  EXPECT_EQ(m.w.mark[63], 8);
  FrameInput right = at(500 + 15 * 7, 100 + 15 * 7, false);
  right.right_down = true;
  m.in(right);
  EXPECT_EQ(m.w.mark[63], 0);
  m.in(paint);
  // A new visit starts on page 0 with an empty name but the same mark.
  m.d = {};
  EXPECT_EQ(m.w.mark[63], 8);
  EXPECT_EQ(m.w.colour, 8);
}

// An open error swallows a click elsewhere and clears at its own button, which sets it back to
// 255. OK has the same position on pages 1 and 2, so two identical clicks first lead to the
// confirm page and then create the guild.
TEST(GuildMasterInput, ErrorsBlockUntilTheirButtonThenConfirmCreates) {
  Master m;
  m.press_release(500, 100);
  m.in(frame("演示盟"));
  m.press_release(550, 365);  // OK with an empty mark
  EXPECT_EQ(m.d.error, error::empty_mark);
  EXPECT_EQ(m.in(at(400, 100, true)), GuildMasterInput{input::Handled{}});  // not the box's button
  EXPECT_EQ(m.d.error, error::empty_mark);
  m.in(at(290, 100, true));
  EXPECT_EQ(m.d.error, 255);
  m.w.mark = painted();
  m.press_release(550, 365);
  EXPECT_EQ(m.d.page, 2);
  EXPECT_FALSE(m.d.name_focus());
  m.in(frame("x"));
  EXPECT_EQ(m.d.name, "演示盟");
  m.press_release(550, 365);
  EXPECT_EQ(m.last, GuildMasterInput{(input::Create{"演示盟", painted()})});
}

TEST(GuildMasterInput, BackToTheIntroductionReleasesTheKeyboard) {
  Master m;
  m.press_release(500, 100);
  m.in(frame("天"));
  m.press_release(500, 365);  // back
  EXPECT_EQ(m.d.page, 0);
  EXPECT_EQ(m.d.name, "");
  EXPECT_FALSE(m.d.name_focus());
  EXPECT_EQ(m.in(at(480, 400, true)), GuildMasterInput{input::Close{}});
}

TEST(GuildMasterInterface, FoundingThroughTheInterface) {
  const auto t = texts();
  Interface ui;
  ui.guild_master.words = words();
  ui.guild_master.mark = painted();
  ui.open_guild_master();
  const auto in = [&](const FrameInput& f) { return ui.input(f, {640, 480}, {}, {}, t); };
  in(at(500, 100, true));
  auto out = in(at(500, 100, false, true));
  ASSERT_TRUE(out.guild);
  EXPECT_TRUE(std::holds_alternative<guild_request::BeginGuild>(*out.guild));
  // While the name has the keyboard the hotkeys are letters of the name.
  out = in(frame("Gi天", {UiKey::letter(U'G'), UiKey::letter(U'I')}));
  EXPECT_EQ(ui.flags, (WindowFlags{.alone = 1}));
  EXPECT_EQ(std::get<dialog::GuildMaster>(ui.dialog).name, "Gi天");
  in(at(550, 365, true));
  in(at(550, 365, false, true));
  in(at(550, 365, true));
  // Cleared after the press, so the sounds compared below come from the release frame alone.
  ui.sounds.clear();
  out = in(at(550, 365, false, true));
  ASSERT_TRUE(out.guild);
  // made refers into out, so it must be used before out is assigned again.
  const auto& made = std::get<guild_request::MakeGuild>(*out.guild);
  EXPECT_EQ(made.name, "Gi天");
  EXPECT_EQ(made.mark, painted());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ui.dialog));
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25, 28}));

  // Back on page 0 the G key is a hotkey again.
  ui.open_guild_master();
  in(at(500, 100, true));
  in(at(500, 100, false, true));
  in(at(500, 365, true));
  in(at(500, 365, false, true));
  out = in(frame("G", {UiKey::letter(U'G')}));
  EXPECT_EQ(out.report_window, window_kind::guild_master);
  EXPECT_EQ(ui.flags.guild, 1);
}

}  // namespace
}  // namespace zarn_3d::ui::interface::guild_master

namespace zarn_3d::ui::interface::guild_master {
namespace {

// An area is given only on page 1, while the name is being typed and no error is open. The scale
// is 800 / 640 = 1.25, so x 641.25 is 513 in window units.
TEST(GuildMasterIme, TheAreaFollowsTheFieldOnTheEditorOnly) {
  text::Fonts fonts(text::Faces{}, {1, 2}, 1);  // no face: the name measures 0
  Interface ui;
  ui.open_guild_master();
  auto& d = std::get<dialog::GuildMaster>(ui.dialog);
  EXPECT_EQ(ui.ime_area(fonts, {800, 600}), std::nullopt);
  d.naming = 1;
  d.page = 1;
  EXPECT_EQ(ui.ime_area(fonts, {800, 600}), (std::array<float, 2>{641.25f, 88}));
  d.error = error::too_short;
  EXPECT_EQ(ui.ime_area(fonts, {800, 600}), std::nullopt);
  d.error = 255;
  d.page = 2;
  EXPECT_EQ(ui.ime_area(fonts, {800, 600}), std::nullopt);
}

}  // namespace
}  // namespace zarn_3d::ui::interface::guild_master

namespace zarn_3d::ui::interface::guild_master {
namespace {

// One press is enough here: the dialog, the flags and the report all change in that frame, without
// waiting for a release.
TEST(GuildMasterInterface, TheCloseButtonReportsTheWindow) {
  Interface ui;
  ui.open_guild_master();
  const auto out = ui.input(at(480, 400, true), {640, 480}, {}, {}, {});
  EXPECT_EQ(out.report_window, window_kind::guild_master);
  EXPECT_EQ(out.hold, 2);
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25, 28}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ui.dialog));
  EXPECT_EQ(ui.flags, WindowFlags{});
}

}  // namespace
}  // namespace zarn_3d::ui::interface::guild_master
