// The move list: the file and our own places, the layout by width, who may
// go where, and what a click and the drawing show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/move_list.hpp>

#include <kit/fonts.hpp>
#include <kit/quads.hpp>

namespace zarn_3d::ui::interface::move_list {
namespace {

std::uint16_t code(std::uint16_t group, std::uint16_t index) { return static_cast<std::uint16_t>(group * 512 + index); }

// The rules and the drawing look texts up by number, so the table must reach past 1002. Entries
// not set here stay empty.
text_table::TextTable texts() {
  std::vector<std::string> t(1100);
  t[37] = "练习平原";
  t[55] = "云上高原";
  t[260] = "/move";
  t[933] = "移动";
  t[934] = "地点";
  t[935] = "等级";
  t[936] = "费用";
  t[1002] = "关闭";
  return text_table::TextTable(std::move(t));
}

MoveList from_file(zarn_client::Bytes bytes) {
  data::MemorySource files;
  files.add(file, std::move(bytes));
  return load_move_list(files);
}

std::vector<std::string> names(const MoveList& l) {
  std::vector<std::string> out;
  for (const auto& p : l.places) out.push_back(p.name);
  return out;
}

HeroSummary hero(std::uint16_t level, std::uint32_t money, std::uint8_t hero_class = 1) {
  HeroSummary h;
  h.level = level;
  h.money = money;
  h.hero_class = hero_class;
  return h;
}

TEST(MoveListFile, OnlyWholeRecordsAreReadAndOurPlacesComeLast) {
  std::vector<MoveDestination> seven;
  for (int i = 0; i < 7; ++i) seven.push_back({"地点" + std::to_string(i), 10u * i, 100u * i});
  auto bytes = write_move_list(seven);
  // Only the first byte of the count is changed, which is enough for a number below 256. The
  // loader must go by the bytes that are there, not by the count.
  bytes[0] = 10;                              // the count says ten
  bytes.insert(bytes.end(), 40, 0x11);        // and half a record follows
  const auto list = from_file(bytes);
  // Seven from the file and three of our own; that this equals the false count of ten is chance.
  // Without their anchors our places go to the end in a fixed order.
  ASSERT_EQ(list.places.size(), 10u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(list.places[i], seven[i]);
  EXPECT_EQ(list.places[7], (MoveDestination{"狼魂要塞", 300, 500000}));
  EXPECT_EQ(list.places[8], (MoveDestination{"翡翠湖", 50, 3000}));
  EXPECT_EQ(list.places[9], (MoveDestination{"失落沼泽", 200, 5000}));
}

TEST(MoveListFile, OurPlacesFollowTheirAnchors) {
  const std::vector<MoveDestination> places{{"甲", 1, 1}, {"幽暗森林2", 2, 2}, {"乙", 3, 3}, {"地下城3", 4, 4}, {"丙", 5, 5}};
  // Two places share the anchor 幽暗森林2 and follow it as 失落沼泽, then 狼魂要塞; 翡翠湖 follows 地下城3.
  EXPECT_EQ(names(from_file(write_move_list(places))),
            (std::vector<std::string>{"甲", "幽暗森林2", "失落沼泽", "狼魂要塞", "乙", "地下城3", "翡翠湖", "丙"}));
}

TEST(MoveListFile, NamesInEveryEncodingAndBrokenFiles) {
  const std::vector<MoveDestination> places{{"地下城3", 120, 9000}, {"Lake 湖", 7, 8}};
  for (const auto e : {NameEncoding::Gbk, NameEncoding::Utf8Bom, NameEncoding::Utf16LeBom}) {
    SCOPED_TRACE(static_cast<int>(e));
    const auto list = from_file(write_move_list(places, e));
    // Two read and three added. 地下城3 is an anchor, so 翡翠湖 is put in at index 1 and the second
    // place of the file moves to index 2.
    ASSERT_EQ(list.places.size(), 5u);
    EXPECT_EQ(list.places[0], places[0]);
    EXPECT_EQ(list.places[2], places[1]);
  }
  // A name that fills all 32 bytes has no end marker.
  const auto full = from_file(write_move_list(std::vector<MoveDestination>{{std::string(40, 'x'), 1, 1}}));
  // The writer cuts the 40 letters to the field's 32, and the reader has to stop there without
  // running on into the numbers.
  EXPECT_EQ(full.places[0].name, std::string(32, 'x'));

  const std::vector<std::string> ours{"狼魂要塞", "翡翠湖", "失落沼泽"};
  data::MemorySource none;
  EXPECT_EQ(names(load_move_list(none)), ours);
  // Three bytes are too short for the count itself. As with a missing file, the list still offers
  // our three places.
  EXPECT_EQ(names(from_file({1, 0, 0})), ours);
  EXPECT_EQ(names(from_file({0xff, 0xff, 0xff, 0xff})), ours);  // a huge count and no records
}

TEST(MoveListLayout, NarrowerOnWiderScreens) {
  struct Case {
    float width;
    std::uint32_t size;
    float row, window;
  };
  const std::vector<Case> cases{{640, 10, 12, 190}, {800, 10, 10, 170}, {1024, 11, 8, 150}, {1280, 12, 8, 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const auto l = layout_for(c.width);
    EXPECT_EQ(l.size, c.size);
    EXPECT_EQ(l.row, c.row);
    EXPECT_EQ(l.width, c.window);
  }
  MoveList list;
  list.places.resize(2);  // at 640: y up to 2 x 12 + 61
  // The window runs from 1 to below 191 across and to below 2 x 12 + 61 = 85 down, so 190 and 84
  // are the last points inside. Only the number of places matters here, not what they hold.
  EXPECT_TRUE(list.contains({1, 1}, 640));
  EXPECT_TRUE(list.contains({190, 84}, 640));
  EXPECT_FALSE(list.contains({191, 10}, 640));
  EXPECT_FALSE(list.contains({10, 85}, 640));
  EXPECT_FALSE(list.contains({0, 10}, 640));
}

TEST(MoveListRules, MgAndDlNeedTwoThirdsOfTheLevel) {
  const MoveDestination place{"狼魂要塞", 300, 0};
  for (const auto& [cls, shown] : {std::pair{3, 200u}, std::pair{4, 200u}, std::pair{1, 300u}}) {
    const auto h = hero(200, 0, static_cast<std::uint8_t>(cls));
    // Classes 3 and 4 need 300 x 2 / 3 = 200, which a hero of level 200 just meets; class 1 needs
    // the full 300. The division rounds down, so 301 below also gives 200.
    EXPECT_EQ(MoveList::required_level(place, h), shown);
    EXPECT_EQ(MoveList::usable(place, h), shown == 200);
  }
  EXPECT_EQ(MoveList::required_level({"x", 301, 0}, hero(1, 0, 4)), 200u);
}

TEST(MoveListRules, TheGearThatForbidsAPlace) {
  const auto t = texts();
  HeroSummary walker = hero(400, 0);
  // This place needs wings, and the walker has none. The last argument is true for the drawing and
  // false for the click.
  EXPECT_TRUE(MoveList::forbidden(walker, "云上高原", t, true));
  EXPECT_FALSE(MoveList::forbidden(walker, "翡翠湖", t, true));

  HeroSummary winged = walker;
  winged.wings = true;
  winged.wings_code = code(12, 38);
  EXPECT_FALSE(MoveList::forbidden(winged, "云上高原", t, false));
  // Ring 13-41 forbids the click but not the drawing.
  winged.ring2 = true;
  winged.ring2_code = code(13, 41);
  EXPECT_FALSE(MoveList::forbidden(winged, "云上高原", t, true));
  // Wings do not outweigh the ring: 13-41 refuses the click although the row is drawn as open,
  // while 13-10 refuses both.
  EXPECT_TRUE(MoveList::forbidden(winged, "云上高原", t, false));
  winged.ring2_code = code(13, 10);
  EXPECT_TRUE(MoveList::forbidden(winged, "云上高原", t, true));

  // A flying mount serves as wings; mount 13-2 never does.
  HeroSummary rider = walker;
  rider.mount = true;
  rider.mount_code = code(13, 37);
  EXPECT_FALSE(MoveList::forbidden(rider, "云上高原", t, false));
  rider.mount_code = code(13, 2);
  rider.wings = true;
  rider.wings_code = code(13, 30);
  // The rider now has wings as well, and mount 13-2 still keeps the place shut. The same gear is
  // used for the names below, which match text 37 alone or with a 2 or 3 after it.
  EXPECT_TRUE(MoveList::forbidden(rider, "云上高原", t, false));
  for (const auto& [place, no] : std::vector<std::pair<std::string, bool>>{
           {"练习平原", true}, {"练习平原2", true}, {"练习平原3", true}, {"练习平原4", false}, {"练习", false}})
    EXPECT_EQ(MoveList::forbidden(rider, place, t, false), no) << place;

  // Without the texts no place is named by them, an empty name neither.
  const text_table::TextTable none;
  // A text that is not there reads as empty, so an empty name would equal it and the walker
  // without wings would be refused.
  EXPECT_FALSE(MoveList::forbidden(walker, "", none, false));
}

class MoveListClick : public testing::Test {
 protected:
  // Each row tests another limit: the first costs 1000, the second needs wings, and the third
  // needs level 500. At 640 the rows cover y 38 to 50, 50 to 62 and 62 to 74, and the close bar 78
  // to 90.
  MoveList list{{{"地下城", 10, 1000}, {"云上高原", 10, 0}, {"翡翠湖", 500, 0}}};
  text_table::TextTable t = texts();
  // Row k (from 1) at 640: k x 12 + 26, 12 high; the close bar 12 above 3 x 12 + 54.
  static std::array<float, 2> row(int k) { return {50, static_cast<float>(k * 12 + 26 + 5)}; }
};

TEST_F(MoveListClick, AUsableRowGivesTheCommand) {
  // Level 10 and money 1000 are exactly what the place asks, so both limits are inclusive. The
  // command is text 260, a space and the name.
  EXPECT_EQ(list.click(640, row(1), hero(10, 1000), t), (MoveAnswer{answer::Command{"/move 地下城"}}));
}

TEST_F(MoveListClick, TooLittleMoneyOrLevelDoesNothing) {
  // NotOnWindow is also the answer for a row the hero cannot use, and it leaves the list open.
  EXPECT_EQ(list.click(640, row(1), hero(10, 999), t), (MoveAnswer{answer::NotOnWindow{}}));
  EXPECT_EQ(list.click(640, row(3), hero(10, 999), t), (MoveAnswer{answer::NotOnWindow{}}));
}

TEST_F(MoveListClick, AForbiddenPlaceClosesWithoutACommand) {
  // Level and money suffice here, so the missing wings decide. Nothing means that the list closes
  // with no command to send.
  EXPECT_EQ(list.click(640, row(2), hero(10, 0), t), (MoveAnswer{answer::Nothing{}}));
}

TEST_F(MoveListClick, TheCloseBarTheGapsAndTheEdges) {
  const auto h = hero(10, 1000);
  // Lower edges are exclusive: 78 is on the bar and 90 is past it. Across, the columns run from 3
  // to below 188, so 187 still hits the first row and 2 and 188 miss.
  EXPECT_EQ(list.click(640, {10, 78}, h, t), (MoveAnswer{answer::Nothing{}}));        // close bar 78..90
  EXPECT_EQ(list.click(640, {10, 90}, h, t), (MoveAnswer{answer::NotOnWindow{}}));    // below it
  EXPECT_EQ(list.click(640, {10, 75}, h, t), (MoveAnswer{answer::NotOnWindow{}}));    // between rows and bar
  EXPECT_EQ(list.click(640, {10, 70}, h, t), (MoveAnswer{answer::NotOnWindow{}}));    // a row out of reach
  EXPECT_EQ(list.click(640, {10, 30}, h, t), (MoveAnswer{answer::NotOnWindow{}}));    // the headers
  EXPECT_EQ(list.click(640, {2, 40}, h, t), (MoveAnswer{answer::NotOnWindow{}}));     // left of the columns
  EXPECT_EQ(list.click(640, {188, 40}, h, t), (MoveAnswer{answer::NotOnWindow{}}));   // right of them
  EXPECT_EQ(list.click(640, {187, 40}, h, t), (MoveAnswer{answer::Command{"/move 地下城"}}));
  auto busy = h;
  busy.status = 6;
  // Status 6 stops the rows but not the close bar, so the list can still be closed.
  EXPECT_EQ(list.click(640, row(1), busy, t), (MoveAnswer{answer::NotOnWindow{}}));
  EXPECT_EQ(list.click(640, {10, 78}, busy, t), (MoveAnswer{answer::Nothing{}}));
}

TEST_F(MoveListClick, TheInterfaceClosesTheListOnAnyAnswerButNotOnTheWindow) {
  Interface ui;
  ui.move_list = list;
  ui.flags.move_list = 1;
  FrameInput in;
  in.left_pressed = in.left_down = true;
  in.mouse = {10, 70};
  auto out = ui.input(in, {640, 480}, {}, hero(10, 0), t);
  // y 70 is on the third row, whose level is out of reach: the press has no effect and the list
  // stays open.
  EXPECT_EQ(ui.flags.move_list, 1);
  in.mouse = row(2);
  out = ui.input(in, {640, 480}, {}, hero(10, 0), t);
  EXPECT_EQ(ui.flags.move_list, 0);
  EXPECT_FALSE(out.command_line);
  // The click before closed the list, so it is opened again; otherwise the next press would not
  // reach it.
  ui.flags.move_list = 1;
  in.mouse = row(1);
  out = ui.input(in, {640, 480}, {}, hero(10, 1000), t);
  EXPECT_EQ(out.command_line, "/move 地下城");
  EXPECT_EQ(ui.flags.move_list, 0);
  EXPECT_EQ(ui.press_started, 1);
}

TEST_F(MoveListClick, TheDrawingColoursWhatCannotBeUsed) {
  ZARN_NEED_CJK_FONT(path);
  auto fonts = test::fonts_without_gl(path);
  gfx::DrawList draw_list = gfx::DrawList::for_target(640, 480, 640, 480);
  // With 999 the first row is one short of its cost. The wings open the second row for drawing,
  // while ring 13-41 affects only its click.
  auto h = hero(10, 999);
  h.wings = true;
  h.wings_code = code(12, 1);
  h.ring1 = true;
  h.ring1_code = code(13, 41);
  list.draw(draw_list, fonts, t, row(2), h);

  // The glyph colours by row band.
  const auto colours_in = [&](float top) {
    std::vector<std::array<float, 4>> out;
    // Keeps the quads of the first two font atlases whose top lies in the 12-high band, which
    // leaves out the filled bars. The name's glyphs come first and the cost's last, so front and
    // back stand for the two columns.
    for (const auto& q : test::list_quads(draw_list))
      if ((q.texture == fonts.atlases()[0] || q.texture == fonts.atlases()[1]) && q.rect.y >= top &&
          q.rect.y < top + 12)
        out.push_back(q.color);
    return out;
  };
  const std::array<float, 4> white{1, 1, 1, 1}, dark{164 / 255.0f, 39 / 255.0f, 17 / 255.0f, 1},
      bright{1, 51 / 255.0f, 26 / 255.0f, 1};
  const auto first = colours_in(38);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), dark);  // the name: too little money
  EXPECT_EQ(first.back(), bright);  // the cost
  const auto second = colours_in(50);  // wings and ring 13-41: white, its click refused
  ASSERT_FALSE(second.empty());
  for (const auto& c : second) EXPECT_EQ(c, white);
  const auto third = colours_in(62);
  ASSERT_FALSE(third.empty());
  // Level 500 is out of reach, so this name is dark as well, although the place costs nothing.
  EXPECT_EQ(third.front(), dark);

  // The hovered usable row is lit under its text; the close bar sits on the panel.
  const auto quads = test::list_quads(draw_list);
  // The lit bar spans x 3 to 188, the same columns that take clicks. It shows even though ring
  // 13-41 would have this row's click refused.
  EXPECT_TRUE(std::ranges::any_of(quads, [](const test::Quad& q) {
    return q.rect == gfx::Rect{3, 50, 185, 12} && q.color == std::array<float, 4>{0.8f, 0.8f, 0.1f, 0.6f};
  }));
  EXPECT_TRUE(std::ranges::any_of(quads, [](const test::Quad& q) {
    return q.rect == gfx::Rect{3, 78, 185, 12} && q.color == std::array<float, 4>{0.6f, 0, 0, 1};
  }));
  // The panel is 3 x 12 + 60 = 96 high from y 1, so it ends at 97, the same limit that contains
  // uses for three places.
  EXPECT_TRUE(std::ranges::any_of(quads, [](const test::Quad& q) {
    return q.rect == gfx::Rect{1, 1, 190, 96} && q.color == std::array<float, 4>{0, 0, 0, 0.8f};
  }));
}

TEST(HeroSummaryBuild, FromTheWornSlots) {
  auto item = [](std::uint8_t slot, std::uint8_t group, std::uint8_t index) {
    zarn_client::SlotItem s{};
    s.slot = slot;
    s.item.group = group;
    s.item.index = index;
    return s;
  };
  const std::vector<zarn_client::SlotItem> inv{item(7, 12, 3), item(8, 13, 37), item(11, 13, 10), item(20, 14, 0)};
  // Slots 7, 8 and 11 fill wings, mount and ring2. The record in slot 20 lies in the bag and must
  // not count as worn, and ring1 stays unset because no record has its slot.
  const auto h = HeroSummary::build(80, 4, 1234, inv);
  EXPECT_TRUE(h.wings && h.mount && !h.ring1 && h.ring2);
  EXPECT_EQ(h.wings_code, code(12, 3));
  EXPECT_EQ(h.mount_code, code(13, 37));
  EXPECT_EQ(h.ring2_code, code(13, 10));
  EXPECT_EQ(h.money, 1234u);
  EXPECT_EQ(h.level, 80);
  EXPECT_EQ(h.hero_class, 4);
  EXPECT_EQ(h.status, 3);
}

}  // namespace
}  // namespace zarn_3d::ui::interface::move_list
