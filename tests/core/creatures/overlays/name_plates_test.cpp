/*
 * Checks how speech text is measured, split and timed, and how a pool of 100 plates is shared
 * between owners. set_text finds the owner's plate or takes one that has run out, push_speech
 * fills its two lines, and tick counts the timers down. The timers alone decide whether a plate is
 * in use, so several tests set them by hand to reach a state. New owners take the lowest unused
 * slot in a fresh pool, which the fixed indices rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <zarn_3d/core/creatures/name_plates.hpp>

namespace zarn_3d::name_plates {
namespace {

const std::string ten(10, 'a');
// Ten characters of width 2.
const std::string ten_wide = "\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07\u4e08\u4e09";

TEST(SpeechWidth, AsciiCountsOneAndEveryOtherCharacterTwo) {
  EXPECT_EQ(text_width(""), 0u);
  EXPECT_EQ(text_width(ten), 10u);
  EXPECT_EQ(text_width(ten_wide), 20u);
  EXPECT_EQ(text_width("a\u00e9b"), 4u);
  EXPECT_EQ(text_width("\xff"), 2u);  // a stray byte counts as one character
}

// The space stays at the head of the second part. Without a space near the middle the cut falls
// two columns past it: twenty letters have their middle at 10 and split 12 and 8. Columns count,
// not bytes: the 18 bytes of the wide case are six characters of three bytes, again 12 columns.
TEST(SpeechLines, SplitBeforeASpaceNearTheMiddleOrTwoPastIt) {
  struct Case {
    std::string text, first, second;
  };
  for (const Case& c : {
           Case{"hello there my friend", "hello there", " my friend"},
           Case{std::string(20, 'a'), std::string(12, 'a'), std::string(8, 'a')},
           Case{ten_wide, ten_wide.substr(0, 18), ten_wide.substr(18)},
           Case{"ab", "", "ab"},
       }) {
    const auto [first, second] = split_speech_lines(c.text);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}

TEST(Speech, WidthNineteenStaysOnOneLineAndTwentySplits) {
  NamePlate p;
  NamePlates::push_speech(p, std::string(19, 'x'), false);
  EXPECT_EQ(p.line1, std::string(19, 'x'));
  EXPECT_TRUE(p.line2.empty());
  EXPECT_EQ(p.speech_timer2, 0);

  NamePlate q;
  // The first half goes to line2 and the rest to line1, the same places an older and a newer
  // speech take. Both timers come from the width of the whole text, 20, not from the 12 or 8
  // columns of each line.
  NamePlates::push_speech(q, std::string(20, 'x'), false);
  EXPECT_EQ(q.line2, std::string(12, 'x'));
  EXPECT_EQ(q.line1, std::string(8, 'x'));
  EXPECT_EQ(q.speech_timer1, 200);
  EXPECT_EQ(q.speech_timer2, 200);
}

// The times fit 160 ticks plus two for each column: width 10 gives 180 and width 20 gives 200. A
// held speech takes 1000 whatever its width.
TEST(Speech, TenCharactersShowForOneHundredEightyTicksAndAHeldSpeechForAThousand) {
  EXPECT_EQ(speech_ticks(ten, false), 180);
  EXPECT_EQ(speech_ticks(ten, true), 1000);
  EXPECT_EQ(speech_ticks(ten_wide, false), 200);
}

TEST(Speech, ASecondSpeechMovesTheFirstUpWithItsTimeLeft) {
  NamePlate p;
  NamePlates::push_speech(p, "first", false);
  // A value that no fresh speech would get, so finding it in speech_timer2 proves that the
  // remaining time moved along with the text.
  p.speech_timer1 = 37;
  NamePlates::push_speech(p, "second", false);
  EXPECT_EQ(p.line2, "first");
  EXPECT_EQ(p.speech_timer2, 37);
  EXPECT_EQ(p.line1, "second");
  EXPECT_EQ(p.speech_timer1, 172);
}

TEST(Plates, AHoveredOwnerKeepsItsPlateAndANewOneShowsAHundredTicks) {
  NamePlates plates;
  plates.set_text(entity_kind::player, 7, "Alba", 2, Prefix{"[Wolves] ", 1}, std::nullopt);
  const NamePlate& p = plates.plates[0];
  EXPECT_EQ(p.name, "Alba");
  EXPECT_EQ(p.prefix, "[Wolves] ");
  EXPECT_EQ(p.prefix_flag, 1);
  EXPECT_EQ(p.show_timer, 100);
  EXPECT_EQ(p.owner, (EntityKey{entity_kind::player, 7}));

  // The same owner again without a speech: the plate is reused, its timer is set to the short 10,
  // and the absent prefix clears the old one.
  plates.set_text(entity_kind::player, 7, "Alba", 3, std::nullopt, std::nullopt);
  EXPECT_EQ(p.show_timer, 10);
  EXPECT_EQ(p.name_colour, 3);
  EXPECT_EQ(p.prefix, std::nullopt);

  plates.set_text(entity_kind::player, 7, "Alba", 3, std::nullopt, Speech{"hi", false});
  EXPECT_EQ(p.line1, "hi");
  EXPECT_EQ(plates.plates[1].name, std::nullopt);

  // The hero's plate is found whatever id it was set with.
  plates.set_text(entity_kind::hero, 1, "Hero", 0, std::nullopt, std::nullopt);
  // A call with a speech leaves show_timer alone. It is still 100 from the call before, where a
  // repeat without a speech would have set it to 10.
  plates.set_text(entity_kind::hero, 2, "Hero", 0, std::nullopt, Speech{"yes", true});
  EXPECT_EQ(plates.plates[1].line1, "yes");
  EXPECT_EQ(plates.plates[1].show_timer, 100);
  EXPECT_EQ(plates.plates[2].name, std::nullopt);
}

TEST(Plates, TheHundredAndFirstOwnerGetsNoPlateUntilOneRunsOut) {
  NamePlates plates;
  for (std::uint16_t id = 0; id < 100; ++id) plates.set_text(entity_kind::monster, id, "Gloop", 0, {}, {});
  plates.set_text(entity_kind::monster, 100, "Late", 0, {}, {});
  EXPECT_TRUE(std::ranges::none_of(plates.plates, [](const NamePlate& p) { return p.name == "Late"; }));

  // With its speech timers already at 0, this makes slot 42 the one free plate. The new owner
  // comes with a speech, so show_timer stays 0 and the speech timer keeps the plate in use.
  plates.plates[42].show_timer = 0;
  plates.set_text(entity_kind::monster, 100, "Late", 0, {}, Speech{"here", false});
  EXPECT_EQ(plates.plates[42].name, "Late");
  EXPECT_EQ(plates.plates[42].owner.id, 100);
  EXPECT_EQ(plates.plates[42].show_timer, 0);
  EXPECT_EQ(plates.plates[42].line1, "here");
  EXPECT_TRUE(plates.plates[42].line2.empty());
}

TEST(Plates, TheTickCountsDownAndSilencesPlatesWhoseOwnersAreGone) {
  NamePlates plates;
  plates.set_text(entity_kind::monster, 1, "A", 0, {}, {});
  plates.set_text(entity_kind::hero, 0, "B", 0, {}, Speech{"hello", false});
  plates.set_text(entity_kind::player, 3, "C", 0, {}, {});
  // The hero is present under id 99 while its plate was set with 0, and it still counts as
  // present. Player 3 is missing, so its plate drops to 0 at once instead of to 99.
  const std::vector<EntityKey> present{{entity_kind::monster, 1}, {entity_kind::hero, 99}};
  plates.tick(present);
  EXPECT_EQ(plates.plates[0].show_timer, 99);
  EXPECT_EQ(plates.plates[1].speech_timer1, 169);
  EXPECT_EQ(plates.plates[2].show_timer, 0);
  plates.tick({});
  EXPECT_EQ(plates.plates[0].show_timer, 0);
  EXPECT_EQ(plates.plates[1].speech_timer1, 0);
  EXPECT_EQ(plates.plates[0].name, "A");  // a plate is never freed, only run out
}

TEST(PlateColours, ByFlagAndNameColour) {
  EXPECT_EQ(box_colour(1), (Color{60.0f / 255, 100.0f / 255, 0, 150.0f / 255}));
  EXPECT_EQ(box_colour(0), (Color{20.0f / 255, 50.0f / 255, 80.0f / 255, 150.0f / 255}));
  EXPECT_EQ(balloon_colour(0), (Color{10.0f / 255, 30.0f / 255, 50.0f / 255, 150.0f / 255}));
  EXPECT_EQ(prefix_colour(1), (Color{200.0f / 255, 1, 0, 1}));
  EXPECT_EQ(name_colour(4), (Color{1, 150.0f / 255, 60.0f / 255, 1}));
  EXPECT_EQ(name_colour(6), (Color{1, 0, 0, 1}));
  // Arguments 9 and 10 sit on both sides of the step from half to full opacity.
  EXPECT_FLOAT_EQ(speech_colour(9)[3], 128.0f / 255);
  EXPECT_FLOAT_EQ(speech_colour(10)[3], 1);
}

}  // namespace
}  // namespace zarn_3d::name_plates
