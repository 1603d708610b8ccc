// The item windows through the real renderer with the installed CJK font:
// writer-made item models and pictures, our own texts.

#include <gtest/gtest.h>

#include <memory>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>
#include <zarn_3d/app/ui/interface/items/tooltip.hpp>
#include <zarn_3d/app/ui/item_name.hpp>

#include <kit/fonts.hpp>
#include <kit/gl.hpp>
#include <kit/item_windows.hpp>

#include "../item_kit.hpp"

namespace zarn_3d::ui::interface {
namespace {

using namespace item_kit;
using inventory::InventoryDraw;
using inventory::InventoryWindow;

// Gives each test a headless context, the pictures and item models it needs, and one hero's
// belongings. A test fills a DrawList with windows, models and texts, passes it to render and
// compares the picture with a stored one. Everything but the font comes from files built in
// memory.
class ItemWindowsRender : public testing::Test {
 protected:
  void SetUp() override {
    auto files = std::make_shared<data::MemorySource>();
    test::add_inventory_pictures(*files);
    test::add_side_frame_pictures(*files);
    for (auto& [path, bytes] : test::window_item_files()) files->add(path, bytes);
    auto made = Ctx::new_headless(files);
    if (!made) {
      // FAIL and GTEST_SKIP both return from SetUp, and GoogleTest then leaves out the test body,
      // so no test reaches an empty ctx. With ZARN_REQUIRE_GL on, a missing context counts as a
      // failure instead of a skip.
      if (test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << gfx::debug_form(made.error());
      GTEST_SKIP() << "no headless OpenGL context on this machine; GL tests skipped";
    }
    // Has to come before the loads below, which take their texture context from it.
    ctx.emplace(std::move(*made));
    table = items::ItemTable::load(*files);
    window = InventoryWindow::load(ctx->texture_context());
    frame = {texture::load_texture_info(ctx->texture_context(), test::frame_top_path),
             texture::load_texture_info(ctx->texture_context(), test::frame_bottom_path)};
    for (const auto& w : test::window_items()) character::load_item_model(models, ctx->texture_context(), w.group, w.index);
  }

  test::Picture render(gfx::DrawList& list, text::Fonts& fonts) {
    // Glyphs gather in the fonts while a list is being filled, so they are uploaded just before
    // drawing. Call render after the last text has been added, or that text would miss its glyphs.
    fonts.flush_glyph_uploads(ctx->gfx);
    return test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)};
  }

  // The clock is in milliseconds and sets how far a hovered item has turned, so a fixed value
  // keeps the picture the same on each run.
  item_models::ItemModelDrawer drawer(float clock = 0) {
    return {.models = models, .pose = pose, .random = random, .rows = rows, .clock = clock};
  }

  // The hero's things: five worn items and a full row of the bag.
  std::vector<SlotItem> inventory() const {
    // The level sits above the three lowest option bits: 7 << 3 is +7 and 9 << 3 is +9. Bag slots
    // follow 12 + row * 8 + col, so 17 is cell (5, 0), 36 is (0, 3) and 67 is (7, 6). The order
    // matters too: the tooltip test takes the armour as element 2.
    return {
        at(0, item(0, 0, 7 << 3)), at(1, item(6, 0)),       at(3, item(8, 1, 9 << 3 | 0x04 | 0x02, 0x21, 1)),
        at(7, item(12, 0)),        at(10, item(13, 8)),     at(12, item(0, 0)),
        at(13, item(14, 13)),      at(14, item(14, 0)),     at(15, item(14, 0)),
        at(17, item(6, 0)),        at(12 + 3 * 8, item(8, 1)), at(12 + 6 * 8 + 7, item(14, 13)),
    };
  }

  // Declared first and so destroyed last: the window, frame and models loaded through the context
  // go before it does.
  std::optional<Ctx> ctx;
  items::ItemTable table;
  InventoryWindow window;
  inventory::SideFrame frame;
  character::PlayerModels models;
  item_draw::ItemInstance pose;
  SceneRandom random;
  std::vector<character::table::ItemDisplay> rows = test::window_display_rows();
  text_table::TextTable texts = test::item_window_text_table();
};

TEST_F(ItemWindowsRender, InventoryWithWornAndBagItemsMoneyAndButtons) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  // Stops here when a picture did not load, which is easier to read than a difference in the final
  // image.
  ASSERT_TRUE(std::ranges::all_of(window.textures.slots, [](const auto& t) { return t.has_value(); }));
  ASSERT_TRUE(window.textures.cells.empty && window.textures.cells.filled && window.textures.money);
  const auto items = inventory();
  struct Shown {
    float x;
    std::uint16_t level;
    std::uint32_t money;
    bool trade, repair;
    // {-1, -1} lies outside every part of the window, so nothing is hovered.
    std::array<float, 2> mouse;
  };
  // Puts several windows into one picture. The windows go into the list first and the item models
  // after them, so that the models lie over the cells. The list of windows must not be empty,
  // since its last entry supplies the pointer.
  const auto picture = [&](std::uint32_t w, std::uint32_t h, std::initializer_list<Shown> shown) {
    gfx::DrawList list = gfx::DrawList::for_target(w, h, w, h);
    for (const Shown& s : shown) {
      InventoryDraw args;
      args.x = s.x;
      args.mouse = s.mouse;
      args.inventory = items;
      args.money = s.money;
      args.hero_level = s.level;
      args.trade_open = s.trade;
      args.repair_mode = s.repair;
      window.draw(list, fonts, texts, frame, table, args);
    }
    // The item under the last window's pointer turns (300 ms: 135 degrees).
    auto d = drawer(300);
    // The drawer has a single pointer for the whole list, while each window got its own above.
    d.begin(list, std::data(shown)[shown.size() - 1].mouse);
    for (const Shown& s : shown) window.draw_equipment(d, list, s.x, items, table);
    return render(list, fonts);
  };
  // At 260 a level-6 hero with ten million (red); at 450 a level-50 hero
  // with 999,999 (green) in repair mode, the pointer on a bag shield.
  test::expect_golden("inventory_800x600",
                      picture(800, 600, {{260, 6, 10'000'000, false, false, {-1, -1}},
                                         {450, 50, 999'999, false, true, {450 + 15 + 110, 200 + 10}}}));
  // Level 5 sees only the close button, its label under the pointer; a
  // level-50 hero trading has no close button.
  test::expect_golden("inventory_1024x768", picture(1024, 768, {{260, 5, 1'234, false, false, {260 + 30, 400}},
                                                                {450, 50, 45'000, true, false, {-1, -1}}}));
}

TEST_F(ItemWindowsRender, ACarriedItemOverTheBagFitsIsBlockedOrMerges) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  const auto items = inventory();
  gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
  struct Carried {
    float x;
    ItemData item;
    std::array<int, 2> cell;  // the bag cell under the pointer
    grid::CellState want;
  };
  // A potion on a free cell, a sword over the shield, 14-13 on the bag sword.
  const Carried carried[] = {{70, item(14, 0), {5, 4}, grid::CellState::Fits},
                             {260, item(0, 0), {5, 1}, grid::CellState::Blocked},
                             {450, item(14, 13), {0, 1}, grid::CellState::Merge}};
  for (const Carried& c : carried) {
    const grid::ItemGrid bag = grid::bag_grid(c.x);
    // The middle of the cell: cell (5, 4) gives 5 * 20 + 10 = 110 and 4 * 20 + 10 = 90 from the
    // bag's corner.
    const float px = bag.x + static_cast<float>(c.cell[0]) * 20 + 10, py = bag.y + static_cast<float>(c.cell[1]) * 20 + 10;
    InventoryDraw args;
    args.x = c.x;
    args.mouse = {px, py};
    args.inventory = items;
    args.hero_level = 50;
    args.carried = carry::CarriedView{0, c.item};
    // Asks the grid with the same pointer, items and carried item the window is drawn with. A
    // wrong state is then reported by name and not only as a changed picture.
    const auto states = bag.cell_states(px, py, inventory::bag_items(items), table, true, args.carried);
    // States are stored row by row, eight to a row: cell (5, 1) is 13 and cell (0, 1) is 8. The
    // shield at (5, 0) reaches down into the first, the sword at (0, 0) into the second.
    EXPECT_EQ(states[static_cast<std::size_t>(c.cell[1] * 8 + c.cell[0])], c.want);
    window.draw(list, fonts, texts, frame, table, args);
  }
  auto d = drawer(400);
  // No pointer yet, and hovering is off, so the belongings stand still while the carried items are
  // placed.
  d.begin(list, {-1, -1});
  d.hover_off = true;
  for (const Carried& c : carried) window.draw_equipment(d, list, c.x, items, table);
  // A second loop, so that the carried items come after the belongings of all three windows and
  // are not covered by a later one.
  for (const Carried& c : carried) {
    const grid::ItemGrid bag = grid::bag_grid(c.x);
    // draw_item_at_cell gets no position of its own; it goes by the drawer's pointer, which must
    // be moved before each call.
    d.mouse = {bag.x + static_cast<float>(c.cell[0]) * 20 + 10, bag.y + static_cast<float>(c.cell[1]) * 20 + 10};
    item_models::draw_item_at_cell(d, list, grid::item_cell_size(table, c.item.group, c.item.index), c.item);
  }
  test::expect_golden("inventory_carry", render(list, fonts));
}

TEST_F(ItemWindowsRender, AChineseTooltipOfAnExcellentSetItemWithANeedShort) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  const auto items = inventory();
  gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
  const std::array<float, 2> mouse{450 + 80, 100};  // the worn armour
  InventoryDraw args;
  args.x = 450;
  args.mouse = mouse;
  args.inventory = items;
  args.money = 52'000;
  args.hero_level = 40;
  window.draw(list, fonts, texts, frame, table, args);
  auto d = drawer(0);
  d.begin(list, mouse);
  window.draw_equipment(d, list, 450, items, table);

  // The same point that hovers the armour in the drawing must also find it here, in slot 3; the
  // hit's anchor and height then place the tooltip.
  const auto hit = InventoryWindow::item_at(450, mouse[0], mouse[1], items, table);
  ASSERT_TRUE(hit);
  ASSERT_EQ(hit->slot, 3);
  const auto sets = test::item_window_sets({code(8, 1)});
  const skills::SkillTable skills;
  // Strength 200 falls short of the 213 the armour needs, which gives the requirement line its
  // special marking.
  const items::HeroNeeds hero{.level = 40, .strength = 200, .agility = 50, .vitality = 50, .energy = 50,
                              .hero_class = 1, .stage = 1};
  const auto lines = items::tooltip::item_tooltip_lines(items[2].item, {table, sets, texts, skills}, hero,
                                                        items::tooltip::TooltipPrice::Sell, 0);
  ASSERT_EQ(lines[3].text, "卓越的 青石 练习铠甲 +9");
  ASSERT_EQ(lines[9], (items::tooltip::TooltipLine{"需要力量: 213", 0, 2}));
  const auto [tx, ty] = items::tooltip::tooltip_position(1024, 768, lines, hit->anchor_x, hit->anchor_y, hit->height);
  // Added last, so the tooltip lies over the window and its models.
  tooltip::draw_tooltip_lines(fonts, list, lines, tx, ty);
  test::expect_golden("tooltip_set_item", render(list, fonts));
}

TEST_F(ItemWindowsRender, GroundLabels) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
  const struct {
    // The number packs group and index through code, and the option byte is built as for inventory
    // items: 3 << 3 | 0x04 is 28, which is +3 with luck.
    std::uint32_t number, option;
    std::uint8_t excellent;
    float x, y;
  } labels[] = {
      {code(0, 0), 9 << 3, 0x01, 320, 200},       // excellent +9: green
      {code(14, 13), 0, 0, 320, 240},             // a jewel: gold, bold
      {code(14, 0), 3 << 3 | 0x04, 0, 320, 280},  // +3 with luck: light blue
      {code(6, 0), 0, 0, 320, 320},               // plain: grey
  };
  // The labels stand 40 apart at one x, so each name and colour can be seen separately in a single
  // picture.
  for (const auto& l : labels) {
    item_name::draw_names(fonts, list, item_name::name_and_colour(l.number, l.option, l.excellent, table, texts), l.x,
                          l.y);
  }
  test::expect_golden("ground_labels", render(list, fonts));
}

}  // namespace
}  // namespace zarn_3d::ui::interface
