/*
 * Starts the offline world with one sample flag at a time and checks what that flag puts into the
 * interface: bag, chat, skill bar, trade, party or guild. Each test loads the fonts, takes the
 * options from town(), sets its flag if it has one, creates the scene and runs a few frames before
 * it looks at the scene's state. The test without flags is the baseline, showing that the same
 * town is empty by itself. Input goes in as FrameInput values, or as an interface action handed
 * straight to the scene, so no window or server takes part.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <kit/fonts.hpp>
#include <kit/quads.hpp>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace ui_if = ui::interface;

// The offline town with two dressed swordsmen, as the command line makes it.
start::StartOptions town() {
  start::StartOptions o;
  o.offline = args::OfflineSpot{0, 130, 130};
  // The two stand at 128 and 132, two to either side of the 130 in the spot; the tests find them
  // as players 0x4000 and 0x4001.
  for (const std::uint8_t x : {128, 132}) {
    args::DressSpec dress;
    dress.player_class = 1;
    dress.x = x;
    dress.y = 128;
    dress.items = {{0, 0, 0, false, false}};
    o.dress.push_back(dress);
  }
  return o;
}

// DEMO_FONTS must come first in a test: frames() dereferences both ctx and fonts without asking.
class DemoSamples : public WorldFixture {
 protected:
  // Frames with the fonts the chat lays its lines out with.
  void frames(WorldScene& s, int count, const FrameInput& input = idle()) {
    for (int i = 0; i < count; ++i) {
      gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
      // The last argument starts again from 0 with each call: a count of 3 passes 0, 20 and 40,
      // and a later call passes 0 once more.
      s.run_frame({*ctx, input, list, &*fonts, nullptr, nullptr, {}, 20.0f * static_cast<float>(i)});
    }
  }
  static FrameInput idle() {
    FrameInput input;
    input.mouse = FrameInput::outside;
    return input;
  }
  std::optional<text::Fonts> fonts;
};

// A macro and not a function, because its return has to leave the test body itself when there is
// no graphics context. It expands to several statements, so it cannot be the unbraced body of an
// if.
#define DEMO_FONTS()                                              \
  ZARN_NEED_CJK_FONT(font_path);                                  \
  if (!ctx) return;                                               \
  fonts.emplace(text::load_fonts(ctx->gfx, font_path, 1))

TEST_F(DemoSamples, WithoutTheFlagsTheStandInsStayEmpty) {
  DEMO_FONTS();
  const auto s = WorldScene::create_offline(*ctx, town());
  frames(*s, 2);
  EXPECT_TRUE(s->offline_inventory.empty());
  EXPECT_EQ(s->offline_money, 0u);
  EXPECT_TRUE(s->interface.chat.empty());
  EXPECT_FALSE(s->interface.trade_open());
  EXPECT_TRUE(s->interface.party.empty());
  EXPECT_FALSE(s->interface.guild);
  EXPECT_EQ(s->players.at(0x4000).name, "");
  EXPECT_FALSE(s->offline_hero);
  EXPECT_TRUE(s->build_hero_skills(nullptr).skills.empty());
}

TEST_F(DemoSamples, TheInterfaceSampleFillsTheBagTheMoneyAndTheChatOnce) {
  DEMO_FONTS();
  auto o = town();
  o.demo_interface = true;
  const auto s = WorldScene::create_offline(*ctx, o);
  frames(*s, 3);

  EXPECT_EQ(s->offline_inventory.size(), 23u);
  EXPECT_EQ(s->offline_money, 1234567u);
  // The set drops duplicates, so it reaches 23 only if no two of the 23 items share a slot; its
  // last element is then the highest slot in use.
  std::set<std::uint8_t> slots;
  for (const auto& i : s->offline_inventory) slots.insert(i.slot);
  EXPECT_EQ(slots.size(), 23u) << "one item a slot";
  EXPECT_LE(*slots.rbegin(), ui_if::inventory::last_bag_slot);
  const auto sword = std::ranges::find_if(s->offline_inventory, [](const auto& i) { return i.slot == 0; });
  ASSERT_NE(sword, s->offline_inventory.end());
  EXPECT_EQ(sword->item.group, 0);
  EXPECT_EQ(sword->item.level, 7);

  // Every kind of chat line, each once although three frames ran.
  std::multiset<ui_if::ChatKind> kinds;
  for (const auto& line : s->interface.chat) kinds.insert(line.kind);
  using K = ui_if::ChatKind;
  // A multiset ignores the order of the lines but counts repeats: a sample filled again on the
  // second or third frame would show each kind more than once.
  EXPECT_EQ(kinds, (std::multiset<K>{K::Whisper, K::System, K::Failure, K::Normal, K::Party, K::Guild, K::Alliance}));
  const auto party = std::ranges::find(s->interface.chat, K::Party, &ui_if::ChatLine::kind);
  EXPECT_EQ(party->sender, "远方客");
  EXPECT_EQ(party->text, "队伍集合,准备出发") << "the party mark is not shown";
  EXPECT_EQ(std::ranges::count(s->interface.notices.lines, std::string{"服务器将在十分钟后维护"}), 1);
  EXPECT_TRUE(s->pending_events.empty());
}

TEST_F(DemoSamples, TheInterfaceSampleGivesTheBarASwordsmansSkillsOnDigitKeys) {
  DEMO_FONTS();
  auto o = town();
  o.demo_interface = true;
  const auto s = WorldScene::create_offline(*ctx, o);
  // The world kit has no icon sheet: a stand-in shows where the icons go.
  constexpr gfx::TextureId sheet = 777;
  // Set before the first frame. The icons are picked out of the draw list by this id alone, so no
  // other quad may carry it.
  s->interface.skill_bar.textures.sheet = texture::TextureInfo{sheet, 256, 256, 256, 256};
  frames(*s, 1);

  const auto bar = s->build_hero_skills(nullptr);
  EXPECT_EQ(bar.skills, (std::vector<std::uint16_t>{19, 20, 21, 22, 23, 41, 48}));
  // The index is the digit and the value the skill, 0 for none: digit 1 holds 22, digit 2 holds
  // 41, digit 3 holds 48 and digit 5 holds 19.
  EXPECT_EQ(bar.hotkeys, (std::array<std::uint8_t, 10>{0, 22, 41, 48, 0, 19, 0, 0, 0, 0}));
  EXPECT_EQ(bar.level, 30);
  EXPECT_EQ(bar.energy, 20u);
  EXPECT_FALSE(bar.can_command) << "a swordsman";
  EXPECT_EQ(s->interface.skill_in_hand(bar.skills), 19) << "a fresh bar holds the first";

  // Each digit puts its skill in hand; one bound to nothing keeps the last.
  struct Case {
    std::uint8_t digit;
    std::uint16_t in_hand;
  };
  // The order matters: digit 4 is bound to nothing and follows digit 2, so 41 must stay in hand.
  // Digit 5 comes last and brings back 19, which differs from the 48 before it.
  for (const auto c : {Case{2, 41}, Case{4, 41}, Case{1, 22}, Case{3, 48}, Case{5, 19}}) {
    auto in = idle();
    in.keys = {UiKey::digit(c.digit)};
    frames(*s, 1, in);
    EXPECT_EQ(s->interface.skill_in_hand(bar.skills), c.in_hand) << "digit " << int{c.digit};
  }

  // A click on the skill in hand opens the row of all seven above the bar.
  auto click = idle();
  click.mouse = {320, 460};
  click.left_pressed = click.left_down = true;
  // Run by hand and not through frames(), which throws its draw lists away; the quads of this one
  // are read below.
  gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
  s->run_frame({*ctx, click, list, &*fonts, nullptr, nullptr, {}, 200.0f});
  EXPECT_EQ(s->interface.skill_bar.popup_open, 1);
  std::vector<std::array<float, 2>> icons;
  for (const auto& q : zarn_3d::test::list_quads(list))
    if (q.texture == sheet) icons.push_back({q.rect.x, q.rect.y});
  // One icon in the bar plus seven in the row. The bar's is drawn first, at y 444, and the row
  // lies above it at y 370.
  ASSERT_EQ(icons.size(), 8u) << "the skill in hand and the row";
  EXPECT_EQ(icons[0], (std::array<float, 2>{304, 444}));
  EXPECT_EQ(std::ranges::count_if(icons, [](const auto& p) { return p[1] == 370; }), 7);
}

TEST_F(DemoSamples, TheTradeSampleOpensTheTradeUntilItsWindowIsClosed) {
  DEMO_FONTS();
  auto o = town();
  o.demo_trade = true;
  const auto s = WorldScene::create_offline(*ctx, o);
  frames(*s, 2);
  ASSERT_TRUE(s->interface.trade_open());
  // The check before this must be fatal, as std::get throws if another dialog is held. The
  // reference points into the dialog, so it is not to be read after the close below.
  const auto& t = std::get<ui_if::dialog::Trade>(s->interface.dialog);
  EXPECT_EQ(t.partner_name, "红头发");
  EXPECT_EQ(t.partner.size(), 3u);
  EXPECT_EQ(t.own.size(), 2u);
  EXPECT_EQ(t.partner_money, 50000u);
  EXPECT_EQ(s->interface.trade_items().size(), 3u);

  // Nobody answers offline: the close ends the trade, and it stays ended.
  s->offline_action(ui_if::InterfaceAction::make(ui_if::action::close_window, ui_if::window_kind::trade), {});
  EXPECT_FALSE(s->offline_trade);
  // The trade flag was set for the whole scene, so two more frames would bring the window back if
  // the sample were filled in again.
  frames(*s, 2);
  EXPECT_FALSE(s->interface.trade_open());
}

TEST_F(DemoSamples, ThePartySampleListsThreeMembersWeLeadWithTheDressedPlayersInView) {
  DEMO_FONTS();
  auto o = town();
  o.demo_party = true;
  const auto s = WorldScene::create_offline(*ctx, o);
  frames(*s, 2);
  const auto& party = s->interface.party;
  ASSERT_EQ(party.size(), 3u);
  EXPECT_EQ(party[0].name, "勇者") << "we lead";
  EXPECT_EQ(party[1].name, "红头发");
  EXPECT_EQ(party[2].name, "远方客");
  // The second and third members bear the names of the two dressed players, which is what puts
  // them in view.
  EXPECT_EQ(party[1].in_view, 1);
  EXPECT_EQ(party[2].in_view, 1);
  EXPECT_EQ(party[0].in_view, 0) << "no hero stands in the offline world";
  EXPECT_EQ(party[1].life_tenths, 7);
  EXPECT_EQ(s->players.at(0x4000).name, "红头发");
  EXPECT_EQ(s->players.at(0x4001).name, "远方客");
  EXPECT_EQ(s->party_size, 3u);
}

TEST_F(DemoSamples, TheGuildSampleIsOursAndMarksBothDressedPlayersByTheirGuilds) {
  DEMO_FONTS();
  auto o = town();
  o.demo_guild = true;
  const auto s = WorldScene::create_offline(*ctx, o);
  frames(*s, 2);
  ASSERT_TRUE(s->interface.guild);
  const auto& g = *s->interface.guild;
  EXPECT_EQ(g.name, "演示盟");
  EXPECT_EQ(g.is_master, 1);
  ASSERT_EQ(g.members.size(), 4u);
  EXPECT_EQ(g.members[0].name, "勇者");
  EXPECT_EQ(g.members[0].title, ui_if::guild_title::master);
  EXPECT_EQ(g.members[1].name, "红头发");
  EXPECT_EQ(s->players.at(0x4000).name, "红头发");
  EXPECT_EQ(s->players.at(0x4001).name, "远方客");

  ASSERT_EQ(s->guild_marks.size(), 2u) << "ours and the other guild's";
  const auto ours = s->guild_marks.at(1).texture, theirs = s->guild_marks.at(2).texture;
  // The two marks must differ first; with one shared texture, the two checks below would pass
  // whichever guild each player was given.
  EXPECT_NE(ours, theirs);
  EXPECT_EQ(s->players.at(0x4000).guild_mark, ours);
  EXPECT_EQ(s->players.at(0x4001).guild_mark, theirs);
  EXPECT_EQ(s->chat_context(nullptr).guild_status, 1) << "a guild command sees the hero in a guild";
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
