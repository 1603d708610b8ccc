// The message boxes through the real renderer with the installed CJK font,
// over plain writer-made pictures and our own texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>

#include <kit/fonts.hpp>
#include <kit/gl.hpp>
#include <kit/quads.hpp>
#include <kit/tables.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::ui::interface::msg_box {
namespace {

// A BGRA .ozt of two halves: the normal state above, the pressed one below.
zarn_client::Bytes two_state_button(std::uint16_t w, std::uint16_t h) {
  std::vector<std::uint8_t> stored;
  for (std::uint16_t y = 0; y < h; ++y)
    for (std::uint16_t x = 0; x < w; ++x) {
      const bool lower = y < h / 2;  // stored bottom row first
      stored.insert(stored.end(), {static_cast<std::uint8_t>(lower ? 30 : 160), 90,
                                   static_cast<std::uint8_t>(lower ? 60 : 40), 255});
    }
  return test::write_ozt(w, h, stored);
}

class MessageBoxRender : public testing::Test {
 protected:
  void SetUp() override {
    auto files = std::make_shared<data::MemorySource>();
    files->add("Interface\\Message_box.jpg", test::solid_ozj(256, 64, 40, 50, 90));
    files->add("Interface\\Message_box1.jpg", test::solid_ozj(256, 64, 30, 40, 70));
    files->add("Interface\\Message_box2.jpg", test::solid_ozj(256, 8, 150, 130, 80));
    files->add("Interface\\ok.jpg", test::solid_ozj(128, 32, 40, 110, 40));
    files->add("Interface\\ok2.jpg", test::solid_ozj(128, 32, 90, 200, 90));
    files->add("Interface\\cancel.jpg", test::solid_ozj(128, 32, 120, 40, 40));
    files->add("Interface\\cancel2.jpg", test::solid_ozj(128, 32, 220, 90, 90));
    files->add("Interface\\win_button.tga", two_state_button(64, 32));
    std::vector<std::string> t(1100);
    t[228] = "确定";
    t[418] = "%s 想和你交易";
    t[419] = "同意吗?";
    t[381] = "离开游戏";
    t[382] = "选择服务器";
    t[383] = "选择角色";
    t[384] = "关闭";
    t[385] = "设置";
    t[1037] = "是";
    t[1038] = "否";
    files->add(text_table::text_file, text_table::write_text_table(t));
    texts = text_table::load_text_table(*files);
    auto made = Ctx::new_headless(files);
    if (!made) {
      if (test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << gfx::debug_form(made.error());
      GTEST_SKIP() << "no headless OpenGL context on this machine; GL tests skipped";
    }
    ctx.emplace(std::move(*made));
    boxes = BoxSet::load(ctx->texture_context());
    frames = FrameSet::load(ctx->texture_context());
  }

  test::Picture render(gfx::DrawList& list, text::Fonts& fonts) {
    fonts.flush_glyph_uploads(ctx->gfx);
    return test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)};
  }

  std::optional<Ctx> ctx;
  BoxSet boxes;
  FrameSet frames;
  text_table::TextTable texts;
};

TEST_F(MessageBoxRender, QuestionAndTradeRequest) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  ASSERT_TRUE(boxes.box && boxes.ok_hover && boxes.cancel && frames.button);
  {
    // Three lines, one empty: sized for two, the buttons below the third,
    // the first held.
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    const MessageBox box{{"勇者 请求加入战盟", "", "Join?"}, 1, 0};
    box.draw(frames, list, fonts, texts, {0, 0});
    test::expect_golden("msg_box_question_800x600", render(list, fonts));
  }
  {
    gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
    draw_trade_request(boxes, list, fonts, texts, "勇者", {240, 100});
    test::expect_golden("msg_box_trade_request_1024x768", render(list, fonts));
  }
}

TEST_F(MessageBoxRender, TextBoxesLongMessageAndRunResult) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  {
    // The 3-row box with Cancel hovered, then the 4-row one below it.
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    draw_text_box(boxes, list, fonts, {{"卖出这件物品?", {1, 1, 1, 1}, 320, 120}, {"1,000", {1, 0.8f, 0.2f, 1}, 320, 140}},
                  {340, 195}, TextBoxForm::Rows3);
    test::expect_golden("msg_box_text_box_3_800x600", render(list, fonts));
  }
  {
    gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
    draw_text_box(boxes, list, fonts, center_message_lines({"距离开始还有 10 分钟", "Enter now?"}), {240, 230},
                  TextBoxForm::Rows4);
    test::expect_golden("msg_box_text_box_4_1024x768", render(list, fonts));
  }
  {
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    const std::string text =
        "The square opens at the full hour; bring a ticket of your level and wait by the gate. 入场券不足时不能进入。";
    draw_lines(boxes, list, fonts, wrap_text(text, 7, 50), {300, 210});
    test::expect_golden("msg_box_long_message_800x600", render(list, fonts));
  }
  {
    gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
    const std::vector<RunLine> lines{{"成绩", 0, 0, {1, 0.8f, 0.2f, 1}, 80, 1},
                                     {"勇者", 1, 240, {1, 1, 1, 1}, 110, 0},
                                     {"1,200", 1, 360, {0, 1, 0, 1}, 110, 0}};
    draw_run_result(boxes, list, fonts, 2, lines, {0, 0});
    test::expect_golden("msg_box_run_result_1024x768", render(list, fonts));
  }
}

// The boxes come last and in a fixed order, so a later box covers an earlier
// one: trade request, question, fortress answer, run box, result box.
TEST_F(MessageBoxRender, InterfaceDrawsItsBoxesInOrder) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  Interface ui;
  ui.textures.boxes = boxes;
  ui.textures.frames = frames;
  ui.trade_request = "勇者";
  ui.question = Question{{{"x"}, 0, held::none}, question::Notice{}};
  ui.fortress_answer = FortressAnswer{{"y"}, 12};
  ui.run_box = std::uint64_t{228};
  ui.result_box = ResultBox{ChaosResult{}};
  ui.push_text(228);
  gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
  FrameInput in;
  ui.draw(list, fonts, texts, in, {800, 600}, {}, {}, 0, items::ItemTable{}, "勇者", 1500);
  EXPECT_EQ(ui.clock, 1500);
  EXPECT_TRUE(ui.text_queue.empty());
  ASSERT_EQ(ui.chat.size(), 1u);
  EXPECT_EQ(ui.chat[0].text, "确定");

  // The box pictures' quads in drawing order, glyphs left out, first of each run.
  const std::vector<std::pair<gfx::TextureId, const char*>> named{
      {boxes.box->id, "box"},     {boxes.ok->id, "ok"},         {boxes.ok_hover->id, "ok"},
      {boxes.cancel->id, "cancel"}, {boxes.strip->id, "strip"}, {boxes.body->id, "body"},
      {frames.button->id, "button"}};
  std::vector<std::string> order;
  for (const auto& q : test::list_quads(list)) {
    const auto it = std::ranges::find_if(named, [&](const auto& n) { return n.first == q.texture; });
    if (it == named.end()) continue;
    if (order.empty() || order.back() != it->second) order.emplace_back(it->second);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"box", "ok", "cancel",                            // trade request
                                             "strip", "body", "strip", "button",               // question
                                             "strip", "body", "strip", "ok", "cancel",         // fortress answer
                                             "strip", "body", "strip", "ok",                   // run box
                                             "strip", "body", "strip", "ok"}));                // result box
  test::expect_golden("interface_boxes_800x600", render(list, fonts));

  // A screen without area draws nothing at all.
  gfx::DrawList empty = gfx::DrawList::for_target(800, 600, 800, 600);
  ui.draw(empty, fonts, texts, in, {0, 0}, {}, {}, 0, items::ItemTable{}, "勇者", 0);
  EXPECT_TRUE(test::list_quads(empty).empty());
}

// The interface loads its pictures and tables in one order: the bar, the
// chat, the window frame, the inventory, the level box, the skill and set
// tables, the skill bar, the shop, the warehouse, the chaos machine with its
// recipes, the harmony button, the guild master's word lists, the trade,
// the exit box, the guild window, the question box's frame, the message
// boxes and the move list. Each is named by a file only it reads first.
TEST(InterfaceCreate, LoadsInItsOrder) {
  auto files = std::make_shared<test::CountingSource>();
  auto made = Ctx::new_headless(files);
  if (!made) {
    if (test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << gfx::debug_form(made.error());
    GTEST_SKIP() << "no headless OpenGL context on this machine; GL tests skipped";
  }
  Ctx ctx = std::move(*made);
  const auto before = files->reads().size();
  [[maybe_unused]] const auto ui = Interface::create(ctx.texture_context());
  const auto reads = files->reads();
  const std::vector<std::string> markers{
      "Interface\\Menu01_new.jpg", "Interface\\dialogue1.jpg",   "Interface\\Item_Back01.jpg",
      "Interface\\Item_box.jpg",   "Interface\\Level_box.jpg",   "Local\\skill.bmd",
      "Local\\ItemSetType.bmd",    "Interface\\Skill.jpg",       "Interface\\buy_01.jpg",
      "Interface\\lock_01.jpg",    "Interface\\mix_button1.jpg", "Local\\Mix.bmd",
      "Interface\\win_button.tga", "Local\\FilterName.bmd",      "Interface\\accept_box01.jpg",
      "Interface\\exit_02.jpg",    "Interface\\win_scrollbar.jpg", "Interface\\Message_box1.jpg",
      "Interface\\ok.jpg",         "Local\\movereq.bmd"};
  std::vector<std::string> first;
  for (std::size_t i = before; i < reads.size(); ++i) {
    if (std::ranges::find(markers, reads[i]) == markers.end()) continue;
    if (std::ranges::find(first, reads[i]) == first.end()) first.push_back(reads[i]);
  }
  EXPECT_EQ(first, markers);
}

// The shop's sale question is one box over the shop: its pictures drawn
// once, as the text box alone draws them.
TEST_F(MessageBoxRender, TheShopsSaleQuestionIsDrawnOnce) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  Interface ui;
  ui.textures.boxes = boxes;
  ui.open_shop({}, 1, 0);
  std::get<dialog::Shop>(ui.dialog).confirm_sell = true;
  FrameInput in;
  gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
  ui.draw(list, fonts, texts, in, {800, 600}, {}, {}, 0, items::ItemTable{}, "勇者", 0);

  const std::array<std::string, 3> question{"", "", ""};
  std::vector<QuestionLine> lines;
  for (auto& l : items::tooltip::info_box_lines(0, question)) lines.push_back({std::move(l.text), l.colour, l.x, l.y});
  gfx::DrawList alone = gfx::DrawList::for_target(800, 600, 800, 600);
  draw_text_box(boxes, alone, fonts, lines, {0, 0}, TextBoxForm::Rows3);
  const auto count = [&](const gfx::DrawList& l) {
    std::size_t n = 0;
    for (const auto& q : test::list_quads(l)) n += q.texture == boxes.body->id || q.texture == boxes.strip->id;
    return n;
  };
  ASSERT_GT(count(alone), 0u);
  EXPECT_EQ(count(list), count(alone));
}

// Escape's game menu over the world: five rows on the box picture, the
// one under the mouse lit a second time additively, each with its label.
TEST_F(MessageBoxRender, TheWorldGameMenuLightsTheRowUnderTheMouse) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  Interface ui;
  ui.textures.boxes = boxes;
  ui.game_menu = 1;
  FrameInput in;
  in.mouse = {300.5f * 800 / 640, 130.5f * 600 / 480};  // the character-list row
  gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
  ui.draw(list, fonts, texts, in, {800, 600}, {}, {}, 0, items::ItemTable{}, "勇者", 0);
  std::size_t rows = 0;
  for (const auto& q : test::list_quads(list)) rows += q.texture == boxes.box->id;
  EXPECT_EQ(rows, 6u) << "five rows and the lit one again";
  test::expect_golden("world_game_menu_800x600", render(list, fonts));

  // Closed, nothing of it is drawn.
  ui.game_menu = 0;
  gfx::DrawList closed = gfx::DrawList::for_target(800, 600, 800, 600);
  ui.draw(closed, fonts, texts, in, {800, 600}, {}, {}, 0, items::ItemTable{}, "勇者", 0);
  for (const auto& q : test::list_quads(closed)) EXPECT_NE(q.texture, boxes.box->id);
}

// The tooltip of the bag item under the mouse shows only while nothing is
// carried; in repair mode it is the repair cost, which marks the mode 2.
TEST_F(MessageBoxRender, TheTooltipShowsOnlyWithNothingCarried) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  data::MemorySource files;
  files.add(items::item_file,
            test::write_item_file({{items::item_number(0, 1),
                                    test::ItemRow{}.u8(items::row::width, 1).u8(items::row::height, 1).durability(30)}}));
  const auto table = items::ItemTable::load(files);
  zarn_client::ItemData sword;
  sword.index = 1;
  sword.durability = 10;
  const std::vector<SlotItem> bag{{12, sword}};
  FrameInput in;
  in.mouse = {(475.5f) * 800 / 640, (210.5f) * 600 / 480};
  const auto drawn = [&](Interface& ui) {
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    ui.draw(list, fonts, texts, in, {800, 600}, {}, bag, 0, table, "勇者", 0);
    return list.vertices.size();
  };

  Interface idle;
  idle.flags.inventory = 1;
  Interface carrying = idle;
  carrying.carry.take(carry::source::inventory, {13, sword});
  EXPECT_GT(drawn(idle), drawn(carrying));

  idle.repair_mode = carrying.repair_mode = 1;
  drawn(idle);
  drawn(carrying);
  EXPECT_EQ(idle.repair_mode, 2);
  EXPECT_EQ(carrying.repair_mode, 1);
}

}  // namespace
}  // namespace zarn_3d::ui::interface::msg_box
