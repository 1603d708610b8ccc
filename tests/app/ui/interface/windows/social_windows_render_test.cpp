// The party, skill, guild, guild master, shop, warehouse and trade windows
// through the whole interface and the real renderer with the installed CJK
// font: writer-made pictures, our own texts.

#include <gtest/gtest.h>

#include <memory>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

#include <kit/fonts.hpp>
#include <kit/gl.hpp>
#include <kit/item_windows.hpp>
#include <kit/monsters.hpp>
#include <kit/textures.hpp>

#include "../item_kit.hpp"

namespace zarn_3d::ui::interface {
namespace {

using item_kit::at;
using item_kit::item;
using test::Rgba;

// A 256 x 256 icon sheet: every 32 x 36 cell framed in its own colour.
zarn_client::Bytes icon_sheet(std::uint8_t base) {
  // Three bytes a pixel, appended row by row from the top, so the buffer ends up exactly as large
  // as the reserve: 256 x 256 x 3 = 196608 bytes.
  std::vector<std::uint8_t> px;
  px.reserve(256 * 256 * 3);
  for (std::uint32_t y = 0; y < 256; ++y)
    for (std::uint32_t x = 0; x < 256; ++x) {
      // Cells are numbered in rows of eight: the pixel (70, 40) lies in column 2 of row 1, so c =
      // 8 + 2 = 10. Seven full rows take 252 lines; the last four lines belong to a cut-off eighth
      // row, which brings c up to 63.
      const std::uint32_t c = (y / 36) * 8 + x / 32;
      // Two pixels on each side of a cell make its frame, so neighbouring cells meet in a line
      // four pixels wide and an icon cut from the wrong place shows at once.
      const bool edge = x % 32 < 2 || x % 32 > 29 || y % 36 < 2 || y % 36 > 33;
      // The red value stays within 40 to 219: cell 10 gives 370 % 180 = 10, so 50, and its blue is
      // 200 - 25 = 175. Blue never drops below 91. Green may pass 255 and wrap in the cast: with
      // base 200, cell 19 gives 257, stored as 1.
      const auto v = static_cast<std::uint8_t>(40 + (c * 37) % 180);
      if (edge)
        px.insert(px.end(), {230, 220, 180});
      else
        px.insert(px.end(), {v, static_cast<std::uint8_t>(base + c * 3), static_cast<std::uint8_t>(200 - v / 2)});
    }
  return test::write_ozj(test::write_jpeg(256, 256, 3, px));
}

// Two halves, the normal state above the pressed one.
zarn_client::Bytes two_state_button(std::uint16_t w, std::uint16_t h) {
  std::vector<std::uint8_t> stored;
  for (std::uint16_t y = 0; y < h; ++y)
    for (std::uint16_t x = 0; x < w; ++x) {
      // With h = 32 the loop's rows 0 to 15 are the bottom of the finished picture, the pressed
      // half. Testing for the upper half here would swap the two states in every button picture.
      const bool lower = y < h / 2;  // stored bottom row first
      // Bytes go in as blue, green, red, alpha, the order glass() uses too: the upper half is (40,
      // 90, 160) in RGB and the lower (60, 90, 30), both opaque.
      stored.insert(stored.end(), {static_cast<std::uint8_t>(lower ? 30 : 160), 90,
                                   static_cast<std::uint8_t>(lower ? 60 : 40), 255});
    }
  return test::write_ozt(w, h, stored);
}

// A .ozt of one colour that lets what lies below show through.
zarn_client::Bytes glass(std::uint16_t w, std::uint16_t h, Rgba c) {
  std::vector<std::uint8_t> stored;
  // Widening w first keeps the product unsigned; two 16-bit factors would be multiplied as int and
  // could overflow. One flat colour makes the row order of the format irrelevant here.
  for (std::uint32_t i = 0; i < std::uint32_t{w} * h; ++i) stored.insert(stored.end(), {c.b, c.g, c.r, c.a});
  return test::write_ozt(w, h, stored);
}
// SetUp stores pictures under both paths, but only the sale question test loads them over the
// usual box textures; the other tests keep the opaque boxes.
constexpr std::string_view glass_body = "Interface\\test_glass_body.tga";
constexpr std::string_view glass_strip = "Interface\\test_glass_strip.tga";

// Entries that are not set stay empty strings, so a window that asks for an unlisted number draws
// no words. A new text needs its number here before it can appear in a golden picture.
text_table::TextTable texts() {
  std::vector<std::string> t(2400);
  // at() checks the index: a number of 2400 or more throws instead of writing past the table.
  const auto set = [&t](std::size_t n, std::string text) { t.at(n) = std::move(text); };
  set(30, "演示镇");
  set(32, "试炼林");
  set(33, "晨雾谷");
  set(180, "战盟");
  set(181, "要建立战盟吗?");
  set(182, "战盟名");
  set(183, "选择颜色");
  set(184, "画出标志");
  set(185, "你还没有加入战盟");
  set(186, "向战盟长申请");
  set(187, "或者去建立一个");
  set(188, "解散");
  set(189, "离开");
  set(190, "队伍");
  // Seven lines numbered from 1: entry 191 ends in 1 and entry 197 in 7, so a line drawn in the
  // wrong place can be told by its digit.
  for (std::size_t k = 191; k <= 197; ++k) set(k, "队伍说明第" + std::to_string(k - 190) + "行");
  set(221, "关闭");
  set(223, "物品栏");
  set(224, "金币");
  set(226, "交易");
  set(227, "放入金币");
  set(228, "确认");
  set(229, "取消交易");
  set(230, "商店");
  set(231, "购买");
  set(232, "出售");
  set(233, "修理");
  set(234, "仓库");
  set(235, "存入金币");
  set(236, "取出金币");
  set(237, "全部修理");
  set(239, "修理费");
  set(240, "未锁");
  set(242, "锁定");
  set(266, "保管费");
  set(365, "请仔细确认");
  set(366, "对方放入的物品");
  set(367, "和金币数量");
  set(368, "对方等级");
  set(369, "%d 以上");
  set(370, "注意");
  set(371, "物品有变动");
  set(372, "请再次确认");
  set(373, "交易内容");
  set(374, "确定要交易吗?");
  set(418, "%s 邀请你入队");
  set(422, "请输入金额");
  set(425, "同意吗?");
  set(536, "这件物品很贵重");
  set(537, "确定要卖出吗?");
  set(538, "卖出后不能买回");
  set(946, "信息");
  set(1002, "关闭");
  set(1022, "服务器");
  set(1256, "积分: %d");
  // The same scheme for eleven rules: 1257 becomes rule 1 and 1267 rule 11.
  for (std::size_t k = 1257; k <= 1267; ++k) set(k, "战盟规则第" + std::to_string(k - 1256) + "条");
  set(1300, "盟主");
  set(1301, "副盟主");
  set(1302, "战队长");
  set(1303, "建立战盟");
  set(1304, "加入联盟");
  set(1305, "确定");
  set(1306, "返回");
  set(1307, "职位");
  set(1308, "任命");
  set(1309, "开除");
  set(1310, "成员: %d 人");
  set(1321, "联盟");
  set(1323, "战盟公告");
  set(1330, "成员");
  set(1332, "战盟信息");
  set(1352, "规则");
  set(1361, "无");
  set(1362, "成员: %d / %d 人");
  set(1389, "名字");
  set(1623, "税率 %d%%");
  // The table is written to an in-memory file and read back, so the windows get their texts from
  // the real loader, format strings such as "%d%%" included.
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

// SetUp fills an in-memory file source, makes a headless context from it and loads the item table
// and models. A test then loads the fonts, puts an Interface into the wanted state by hand and
// compares what draw() or draw_with_models() returns with a golden picture. load_fonts must run
// before either of them, since both use the fonts optional without checking it.
class SocialWindowsRender : public testing::Test {
 protected:
  void SetUp() override {
    auto files = std::make_shared<data::MemorySource>();
    test::add_inventory_pictures(*files);
    const auto framed = [&](std::string_view name, std::uint16_t w, std::uint16_t h, Rgba fill, Rgba edge) {
      files->add(std::string("Interface\\") + std::string(name), test::framed_jpg(w, h, fill, edge));
    };
    const Rgba back{22, 20, 28, 255}, gold{150, 120, 70, 255};
    framed("Item_Back01.jpg", 256, 256, back, gold);
    framed("Item_Back02.jpg", 256, 256, back, gold);
    framed("Trading_line.jpg", 256, 16, {120, 100, 60, 255}, {200, 170, 100, 255});
    framed("Message_box.jpg", 256, 64, {40, 50, 90, 255}, {90, 100, 150, 255});
    framed("Message_box1.jpg", 256, 64, {30, 40, 70, 255}, {30, 40, 70, 255});
    framed("Message_box2.jpg", 256, 8, {150, 130, 80, 255}, {150, 130, 80, 255});
    framed("ok.jpg", 128, 32, {40, 110, 40, 255}, {120, 200, 120, 255});
    framed("ok2.jpg", 128, 32, {90, 200, 90, 255}, {200, 250, 200, 255});
    framed("cancel.jpg", 128, 32, {120, 40, 40, 255}, {200, 120, 120, 255});
    framed("cancel2.jpg", 128, 32, {220, 90, 90, 255}, {250, 200, 200, 255});
    framed("exit_02.jpg", 32, 32, {230, 120, 60, 255}, {250, 220, 200, 255});
    // All of these share one size and one border, so the fill alone tells a button's states apart.
    // Two equal fills would let a wrong state pass unseen.
    const std::pair<const char*, Rgba> buttons[] = {
        {"buy_01", {50, 90, 50, 255}},      {"buy_02", {90, 200, 90, 255}},    {"sell_01", {90, 70, 40, 255}},
        {"sell_02", {200, 160, 80, 255}},   {"Money_01", {150, 130, 40, 255}}, {"Money_02", {240, 220, 90, 255}},
        {"lock_01", {70, 70, 110, 255}},    {"lock_02", {140, 140, 230, 255}}, {"lock_03", {110, 40, 40, 255}},
        {"lock_04", {230, 90, 90, 255}},    {"accept_box01", {60, 60, 60, 255}},
        {"accept_box02", {60, 200, 220, 255}}, {"win_scrollbar", {100, 90, 80, 255}}};
    for (const auto& [name, fill] : buttons) framed(std::string(name) + ".jpg", 32, 32, fill, {235, 230, 220, 255});
    files->add("Interface\\win_button.tga", two_state_button(64, 32));
    files->add(std::string(glass_body), glass(64, 64, {30, 40, 70, 150}));
    files->add(std::string(glass_strip), glass(64, 8, {150, 130, 80, 150}));
    // The base changes only the green channel, so the same cell has the same red and blue in all
    // three sheets: cell 0 has green 40, 120 or 200. That is enough to show an icon taken from the
    // wrong sheet.
    files->add("Interface\\Skill.jpg", icon_sheet(40));
    files->add("Interface\\Skill2.jpg", icon_sheet(120));
    files->add("Interface\\command.jpg", icon_sheet(200));
    files->add("Interface\\FontTest.tga", test::digit_atlas());
    for (auto& [path, bytes] : test::window_item_files()) files->add(path, bytes);
    auto made = Ctx::new_headless(files);
    // A machine without OpenGL skips these tests, unless ZARN_REQUIRE_GL is on, which turns the
    // missing context into a failure. Both macros return from SetUp, and the test framework then
    // leaves out the test body, so no test meets an empty ctx.
    if (!made) {
      if (test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << gfx::debug_form(made.error());
      GTEST_SKIP() << "no headless OpenGL context on this machine; GL tests skipped";
    }
    ctx.emplace(std::move(*made));
    table = items::ItemTable::load(*files);
    // The models are loaded with the context's texture loader, so this has to follow the emplace
    // above.
    for (const auto& w : test::window_items()) character::load_item_model(models, ctx->texture_context(), w.group, w.index);
  }

  Interface make() { return Interface::create(ctx->texture_context()); }

  // The whole interface with the pointer at (x, y) of the 640 x 480 screen.
  test::Picture draw(Interface& ui, std::uint32_t w, std::uint32_t h, std::array<float, 2> at,
                     const HeroSkills& hero = {}) {
    gfx::DrawList list = gfx::DrawList::for_target(w, h, w, h);
    FrameInput in;
    // Tests give the pointer in 640 x 480 units whatever the target size: (600, 92) at 800 x 600
    // becomes (750, 115). Tests pass (-1, -1) to keep it off the screen, so that nothing is under
    // the pointer.
    in.mouse = {at[0] * static_cast<float>(w) / 640, at[1] * static_cast<float>(h) / 480};
    HudStatus hud;
    hud.level = 100;
    // No drawer is passed here, so the item models come from the separate dialog call below;
    // draw_with_models hands its drawer in instead. The name, level and amounts are constants
    // because they end up in the golden pictures.
    ui.draw(list, *fonts, t, in, {static_cast<float>(w), static_cast<float>(h)}, hud, inventory, 3'456'789, table,
            "勇者", 1000, nullptr, hero);
    // The clock is fixed at 0, so the time of the run does not enter the picture through it.
    item_models::ItemModelDrawer drawer{.models = models, .pose = pose, .random = random, .rows = rows, .clock = 0};
    drawer.begin(list, {-1, -1});
    ui.draw_dialog_item_models(drawer, list, table);
    // This comes after all the text has been laid down and before the list is rendered; glyphs
    // first met in this frame would otherwise not be in their texture when the list samples it.
    fonts->flush_glyph_uploads(ctx->gfx);
    return test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)};
  }

  // The same through the interface's own item-model pass: the worn items,
  // the dialog's grids, the carried item on the pointer, the quick items.
  test::Picture draw_with_models(Interface& ui, std::uint32_t w, std::uint32_t h, std::array<float, 2> at) {
    gfx::DrawList list = gfx::DrawList::for_target(w, h, w, h);
    FrameInput in;
    in.mouse = {at[0] * static_cast<float>(w) / 640, at[1] * static_cast<float>(h) / 480};
    HudStatus hud;
    hud.level = 100;
    // The drawer must exist before ui.draw, which takes its address and makes the item-model calls
    // itself; here the test neither begins the drawer nor calls the dialog pass.
    item_models::ItemModelDrawer drawer{.models = models, .pose = pose, .random = random, .rows = rows, .clock = 0};
    ui.draw(list, *fonts, t, in, {static_cast<float>(w), static_cast<float>(h)}, hud, inventory, 3'456'789, table,
            "勇者", 1000, &drawer);
    fonts->flush_glyph_uploads(ctx->gfx);
    return test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)};
  }

  void load_fonts(const std::string& path) { fonts.emplace(text::load_fonts(ctx->gfx, path, 1)); }

  // Members are destroyed in reverse order, so ctx, declared first, outlives the fonts and models
  // that were made with it. Moving it below them would end the context too early.
  std::optional<Ctx> ctx;
  std::optional<text::Fonts> fonts;
  character::PlayerModels models;
  item_draw::ItemInstance pose;
  SceneRandom random;
  std::vector<character::table::ItemDisplay> rows = test::window_display_rows();
  items::ItemTable table;
  text_table::TextTable t = texts();
  // The record in slot 12 is the one that the sale question tests put on the pointer, so its place
  // in the inventory belongs to their pictures too.
  std::vector<SlotItem> inventory{at(12, item(0, 0)), at(20, item(14, 0)), at(30, item(6, 0))};
};

// Tenths follow from life: 800 of 1000 is 8, 120 of 600 is 2. The third member breaks that on
// purpose: a maximum of 0 has no quotient, and 15 tenths lies above a full gauge.
std::vector<PartyMember> party() {
  return {{.name = "勇者", .life = 800, .life_max = 1000, .map = 0, .x = 130, .y = 125, .life_tenths = 8},
          {.name = "小明", .life = 120, .life_max = 600, .map = 2, .x = 40, .y = 201, .life_tenths = 2},
          {.name = "阿花", .life = 900, .life_max = 0, .in_view = 0, .map = 3, .x = 7, .y = 99, .life_tenths = 15}};
}

TEST_F(SocialWindowsRender, PartyWindowAndInvitation) {
  ZARN_NEED_CJK_FONT(path);
  load_fonts(path);
  auto ui = make();
  // Checked before drawing, so a picture that failed to load is reported as such and not as a
  // puzzling difference from the golden picture.
  ASSERT_TRUE(ui.textures.exit_box.button && ui.textures.exit_box.strip);
  ui.flags.party = 1;
  // The second argument holds the inviting player's name and puts the invitation on the screen;
  // the next test passes nullopt and has none.
  ui.set_party(party(), std::string{"路人"}, "勇者");
  ui.set_overhead_markers({{200, 150, 8}, {320, 260, 2}});
  // The leader's pointer on the second member's button.
  test::expect_golden("party_window_800x600", draw(ui, 800, 600, {600, 92}));
}

TEST_F(SocialWindowsRender, MemberListGuildInformationAndSkillPopup) {
  ZARN_NEED_CJK_FONT(path);
  load_fonts(path);
  auto ui = make();
  // The hero is now the second member, and flags.party stays unset, so the members appear in their
  // list without the party window. No invitation is pending.
  ui.set_party(party(), std::nullopt, "小明");
  // The third value is in tenths: the first gauge stands at 8, while 12 lies above full and tests
  // the upper end of the overhead gauge.
  ui.set_overhead_markers({{200, 150, 8}, {320, 260, 12}});
  GuildSnapshot g;
  g.name = "演示盟";
  g.score = 1200;
  g.members = {{"勇者", 1, 0, guild_title::master}, {"小明", 0, 0, 0}};
  g.member_limit = 10;
  g.is_master = 1;
  // The mark is 8 x 8 colour numbers, row k / 8 and column k % 8. Their sum makes diagonal
  // stripes: cell 10 is row 1, column 2, so colour 3. The largest sum is 14, so the colours run
  // from 0 to 14.
  for (std::size_t k = 0; k < 64; ++k) g.mark[k] = static_cast<std::uint8_t>((k / 8 + k % 8) % 16);
  ui.guild = g;
  ui.flags.guild = 1;
  ui.guild_view.tab = 0;
  HeroSkills hero;
  hero.skills = {1, 7, 19, 57, 60, 113, 30};
  // Both hotkeys name skills from the list above; the remaining entries of the array keep their
  // defaults.
  hero.hotkeys[1] = 7;
  hero.hotkeys[4] = 57;
  hero.has_raven = true;
  hero.level = 100;
  hero.energy = 20;  // too little for skill 30
  ui.skill_bar.popup_open = 1;
  ui.skill_bar.selected = 1;
  // The pointer on the first overhead gauge shows its percentage.
  // The bar draws the skill in hand and the open popup.
  test::expect_golden("member_list_guild_skills_1024x768", draw(ui, 1024, 768, {190, 150}, hero));
}

TEST_F(SocialWindowsRender, GuildMembers) {
  ZARN_NEED_CJK_FONT(path);
  load_fonts(path);
  auto ui = make();
  GuildSnapshot g;
  g.name = "演示盟";
  g.score = 77;
  const char* names[] = {"勇者", "小明", "阿花", "大山", "小雨"};
  const std::uint8_t titles[] = {guild_title::master, guild_title::assistant, guild_title::battle_master, 0, 0};
  // Names and titles repeat every five members, and the index is appended to keep the names apart:
  // member 5 is the first name again with a 5. Twenty-two members are there to give the scrolled
  // list below enough rows.
  for (std::size_t i = 0; i < 22; ++i)
    g.members.push_back({std::string(names[i % 5]) + std::to_string(i), static_cast<std::uint8_t>(i % 2),
                         static_cast<std::uint8_t>(i % 4), titles[i % 5]});
  g.is_master = 1;
  ui.guild = g;
  ui.flags.guild = 1;
  ui.guild_view.scroll = 1;
  ui.guild_view.selected = 3;
  test::expect_golden("guild_members_800x600", draw(ui, 800, 600, {617, 115}));
}

TEST_F(SocialWindowsRender, GuildMasterEditor) {
  ZARN_NEED_CJK_FONT(path);
  load_fonts(path);
  auto ui = make();
  ui.open_guild_master();
  // The reference stays good for both pictures because nothing replaces the dialog in between.
  // std::get throws if another kind of dialog is open.
  auto& d = std::get<dialog::GuildMaster>(ui.dialog);
  d.page = 1;
  d.naming = 1;
  d.name = "演示盟";
  ui.guild_master.colour = 5;
  // Only every third diagonal is painted, so the editor shows both painted and untouched cells.
  // Cell 10 is row 1, column 2, sum 3, and gets 4 + 0 = 4; the painted colours stay within 4 to
  // 13.
  for (std::size_t k = 0; k < 64; ++k)
    if ((k / 8 + k % 8) % 3 == 0) ui.guild_master.mark[k] = static_cast<std::uint8_t>(4 + k % 10);
  test::expect_golden("guild_master_editor_800x600", draw(ui, 800, 600, {560, 365}));
  // The name and the mark carry over from the first picture; only the page and the error change.
  d.page = 2;
  d.error = 255;
  test::expect_golden("guild_master_confirm_1024x768", draw(ui, 1024, 768, {-1, -1}));
}

TEST_F(SocialWindowsRender, ShopWithTheSellQuestion) {
  ZARN_NEED_CJK_FONT(path);
  load_fonts(path);
  auto ui = make();
  ui.open_shop({at(0, item(0, 0)), at(2, item(6, 0)), at(16, item(14, 0)), at(27, item(8, 1)), at(5, item(13, 8))}, 5, 243);
  // The carried record names slot 12 of the inventory, as a real pick-up would. 9 << 3 is 72,
  // which puts nine above the three lowest bits of that byte.
  ui.carry.take(carry::source::inventory, at(12, item(0, 0, 9 << 3)));
  std::get<dialog::Shop>(ui.dialog).confirm_sell = true;
  test::expect_golden("shop_sell_question_1024x768", draw(ui, 1024, 768, {380, 370}));
  // The same interface serves the second picture, so the question and the carried item must go
  // first, or they would still be drawn over the repair state.
  std::get<dialog::Shop>(ui.dialog).confirm_sell = false;
  ui.carry.clear();
  ui.repair_mode = 1;
  std::get<dialog::Shop>(ui.dialog).mode = 2;
  test::expect_golden("shop_repairing_800x600", draw(ui, 800, 600, {290, 370}));
}

// The sale question is one box over the shop. An opaque box drawn twice
// looks like one, the second hiding the first whole; so here its body and
// strips are see-through, and a second box would shade the shop below twice
// as dark and lay its words over the first box's words. The pointer rests
// on Cancel.
TEST_F(SocialWindowsRender, TheShopsSaleQuestionIsOneBoxOverTheShop) {
  ZARN_NEED_CJK_FONT(path);
  load_fonts(path);
  auto ui = make();
  // make() has already given the interface its usual box textures, so the see-through ones must be
  // set afterwards. They last only as long as this interface.
  ui.textures.boxes.body = texture::load_texture_info(ctx->texture_context(), glass_body);
  ui.textures.boxes.strip = texture::load_texture_info(ctx->texture_context(), glass_strip);
  ASSERT_TRUE(ui.textures.boxes.body && ui.textures.boxes.strip);
  ui.open_shop({at(0, item(0, 0)), at(2, item(6, 0)), at(16, item(14, 0)), at(102, item(8, 1))}, 5, 243);
  ui.carry.take(carry::source::inventory, at(12, item(0, 0, 9 << 3)));
  std::get<dialog::Shop>(ui.dialog).confirm_sell = true;
  test::expect_golden("shop_sale_question_once_800x600", draw_with_models(ui, 800, 600, {360, 200}));
}

TEST_F(SocialWindowsRender, Warehouse) {
  ZARN_NEED_CJK_FONT(path);
  load_fonts(path);
  auto ui = make();
  ui.open_warehouse(5);
  // The dialog must be open before it can take items. The records are deliberately not in slot
  // order: 3 comes after 40.
  ui.set_warehouse_items(std::vector<SlotItem>{at(0, item(0, 0)), at(9, item(14, 0)), at(40, item(8, 1)), at(3, item(14, 13))}, 150'000);
  test::expect_golden("warehouse_800x600", draw(ui, 800, 600, {390, 395}));
}

TEST_F(SocialWindowsRender, TradeWithTheConfirmBox) {
  ZARN_NEED_CJK_FONT(path);
  load_fonts(path);
  auto ui = make();
  zarn_client::TradeView v{"小明", 120};
  v.put_theirs(0, item(0, 0));
  v.put_theirs(3, item(14, 0));
  v.put_ours(8, item(6, 0));
  v.their_zen = 2'500'000;
  v.our_zen = 40'000;
  v.their_confirm = 1;
  ui.sync_trade(&v, std::nullopt);
  // Fetched only after the sync, since it is the sync with a view that opens the trade dialog. The
  // cooldown and the box are then set straight on the dialog, without clicks.
  auto& trade = std::get<dialog::Trade>(ui.dialog);
  trade.cooldown = 20;
  trade.confirm_box = true;
  test::expect_golden("trade_confirm_1024x768", draw(ui, 1024, 768, {240, 195}));
  // The second picture starts from the first one's dialog, so the box and the cooldown are taken
  // back before the money field is opened. A money_entry that holds a string is an open field.
  trade.confirm_box = false;
  trade.cooldown = 0;
  trade.money_entry = "1250";
  test::expect_golden("trade_money_800x600", draw(ui, 800, 600, {-1, -1}));
}

// An item lifted from the own trade box is drawn on the pointer only: its
// cells in the box show free, as every other box leaves its carried record
// out.
TEST_F(SocialWindowsRender, TradeWithAnItemLiftedFromTheOwnBox) {
  ZARN_NEED_CJK_FONT(path);
  load_fonts(path);
  auto ui = make();
  zarn_client::TradeView v{"小明", 120};
  v.put_theirs(0, item(0, 0));
  v.put_ours(8, item(6, 0));
  v.put_ours(3, item(14, 13));
  ui.sync_trade(&v, std::nullopt);
  // The synced view still lists the item in slot 8. Only the carry, with the trade as its source
  // and the same slot, tells the drawing to leave those cells free; the item in slot 3 must stay.
  ui.carry.take(carry::source::trade, at(8, item(6, 0)));
  // The pointer over the own box's empty lower rows.
  test::expect_golden("trade_own_item_lifted_800x600", draw_with_models(ui, 800, 600, {360, 320}));
}

}  // namespace
}  // namespace zarn_3d::ui::interface
