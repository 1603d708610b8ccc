/*
 * Checks the parsers that turn one command-line value, such as 0,135,125 or v@1, into a typed
 * result. All but the last two tests list inputs beside the expected value or the exact error text
 * and run them through check_all. An error repeats the faulty text between backticks and then says
 * what was expected or wrong, so a change to a parser's wording must be made in its table here as
 * well.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/config/args/values.hpp>

namespace zarn_3d::args {
namespace {

// want holds either the parsed value or the error text, so good and bad inputs can share one
// table.
template <class T>
struct Case {
  std::string_view value;
  std::expected<T, std::string> want;
};

// T has to be named at the call, as in check_all<SpawnSpec>, because it cannot be deduced from
// nested braces. EXPECT lets the remaining rows run after one fails.
template <class T, class F>
void check_all(F parse, std::initializer_list<Case<T>> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(parse(c.value), c.want) << "value: " << c.value;
  }
}

// The result converts to std::expected<T, std::string> whatever T is, so the same helper serves
// each table.
std::unexpected<std::string> err(std::string text) { return std::unexpected(std::move(text)); }

// The map must fit 0 to 255, so 256 is refused. Signs, exponents and a bare .5 are fine, but
// spaces, nan and inf are not. 1e39 fails because a float ends near 3.4e38. A fourth piece is
// dropped without an error.
TEST(OfflineSpot, ReadsMapAndTileAndIgnoresExtraPieces) {
  check_all<OfflineSpot>(parse_offline_spot,
                         {
                             {"0,135,125", OfflineSpot{0, 135, 125}},
                             {"0,135.5,125", OfflineSpot{0, 135.5f, 125}},
                             {"0,135,125,7", OfflineSpot{0, 135, 125}},
                             {"+3,-1e1,.5", OfflineSpot{3, -10, 0.5f}},
                             {"0,135", err("`0,135`: expected map,x,y")},
                             {"256,1,1", err("`256,1,1`: expected map,x,y")},
                             {"0, 135,125", err("`0, 135,125`: expected map,x,y")},
                             {"0,nan,1", err("`0,nan,1`: expected map,x,y")},
                             {"0,inf,1", err("`0,inf,1`: expected map,x,y")},
                             {"0,1e39,1", err("`0,1e39,1`: expected map,x,y")},
                         });
}

// Unlike the offline spot, a third number after the @ is an error. The class may go up to 65535,
// while tile numbers stop at 255.
TEST(SpawnSpec, ReadsClassAndTile) {
  check_all<SpawnSpec>(parse_spawn, {
                                        {"3@135,125", SpawnSpec{3, 135, 125}},
                                        {"65535@0,255", SpawnSpec{65535, 0, 255}},
                                        {"70000@1,1", err("`70000@1,1`: expected class@x,y")},
                                        {"3@135,256", err("`3@135,256`: expected class@x,y")},
                                        {"3@1,2,3", err("`3@1,2,3`: expected class@x,y")},
                                        {"-3@1,2", err("`-3@1,2`: expected class@x,y")},
                                        {"3@1", err("`3@1`: expected class@x,y")},
                                        {"3", err("`3`: expected class@x,y")},
                                    });
}

// The 0x prefix must be lower case, but the digits after it need not be, and a plus sign may
// follow it: 0x+1A is 1 * 16 + 10 = 26. Either notation must fit 0 to 255, so 0x100, which is 256,
// fails just as 300 does.
TEST(SkillAt, ReadsDecimalOrLowerCaseHexSkills) {
  check_all<SkillAt>(parse_skill_at, {
                                         {"0x04@1", SkillAt{4, 1}},
                                         {"4@1", SkillAt{4, 1}},
                                         {"0xff@0.5", SkillAt{255, 0.5f}},
                                         {"0x+1A@2", SkillAt{26, 2}},
                                         {"128@1", SkillAt{128, 1}},
                                         {"0x100@1", err("`0x100@1`: expected skill@seconds")},
                                         {"0X04@1", err("`0X04@1`: expected skill@seconds")},
                                         {"0x@1", err("`0x@1`: expected skill@seconds")},
                                         {"300@1", err("`300@1`: expected skill@seconds")},
                                         {"4@1@2", err("`4@1@2`: expected skill@seconds")},
                                         {"4@NaN", err("`4@NaN`: expected skill@seconds")},
                                     });
}

// Offsets have the range of a signed byte, so -128 passes and 128 does not.
TEST(StrollAt, ReadsSignedOffsets) {
  check_all<StrollAt>(parse_stroll, {
                                        {"6,0@1", StrollAt{6, 0, 1}},
                                        {"-6,-2@1.5", StrollAt{-6, -2, 1.5f}},
                                        {"-128,127@0", StrollAt{-128, 127, 0}},
                                        {"128,0@1", err("`128,0@1`: expected dx,dy@seconds")},
                                        {"6@1", err("`6@1`: expected dx,dy@seconds")},
                                        {"6,0", err("`6,0`: expected dx,dy@seconds")},
                                        {"6,0@-inf", err("`6,0@-inf`: expected dx,dy@seconds")},
                                    });
}

// The checks run in a fixed order: the @ must be there, then the word must be known, then the
// seconds must be a number. So chaos-fall4@x complains about the word and quotes only that, while
// gate@soon quotes the whole value. Numbered words count from 1 but are stored from 0: chaos-fall2
// gives 1.
TEST(CastleStepAt, ChecksTheWordBeforeTheSeconds) {
  check_all<CastleStepAt>(parse_castle_step_at,
                          {
                              {"gate@12", CastleStepAt{{CastleStepKind::Gate, 0}, 12}},
                              {"chaos-fall2@3", CastleStepAt{{CastleStepKind::ChaosFall, 1}, 3}},
                              {"chaos-arm3@0", CastleStepAt{{CastleStepKind::ChaosArm, 2}, 0}},
                              {"square-result@1", CastleStepAt{{CastleStepKind::SquareResult, 0}, 1}},
                              {"Gate@12", err("`Gate`: not a castle step")},
                              {"chaos-fall4@x", err("`chaos-fall4`: not a castle step")},
                              {"gate", err("`gate`: expected step@seconds")},
                              {"gate@soon", err("`gate@soon`: expected step@seconds")},
                          });
}

// Exactly two finite numbers are needed, and negative ones are allowed.
TEST(WindowPoint, ReadsTwoNumbers) {
  check_all<WindowPoint>(parse_window_point, {
                                                 {"512,300", WindowPoint{512, 300}},
                                                 {"-1.5,2e2", WindowPoint{-1.5f, 200}},
                                                 {"512", err("`512`: expected x,y")},
                                                 {"512,300,1", err("`512,300,1`: expected x,y")},
                                                 {"512,infinity", err("`512,infinity`: expected x,y")},
                                             });
}

TEST(Dress, ReadsClassPlaceAndItems) {
  // This has to be a std::string, because the rows join it to a literal with + and two literals
  // cannot be added.
  const std::string bad_tail = "`: expected class@x,y,dir=c-n,c-n,...";
  // Class 9 is not refused but comes back as 4. A number after the direction is ignored, as are
  // empty pieces between item commas, and spaces around pieces are trimmed. After an item, +7 is
  // the level, and the letters e and s each set one flag: 0-5e sets the first, 7-3s the second.
  // The whole part from the equals sign on may be left out.
  check_all<DressSpec>(parse_dress,
                       {
                           {"1@135,123,3=0-0,6-0,8-1",
                            DressSpec{1, 135, 123, 3, {{0, 0, 0, false, false}, {6, 0, 0, false, false}, {8, 1, 0, false, false}}}},
                           {"9@1,2,3", DressSpec{4, 1, 2, 3, {}}},
                           {"2@1,2,3,9=0-5+7es, ,0-5e", DressSpec{2, 1, 2, 3, {{0, 5, 7, true, true}, {0, 5, 0, true, false}}}},
                           {" 2 @ 1 , 2 , 3 = 7-3s ", DressSpec{2, 1, 2, 3, {{7, 3, 0, false, true}}}},
                           {"1@1,2", err("`1@1,2" + bad_tail)},
                           {"1@1,2,3=05", err("`1@1,2,3=05" + bad_tail)},
                           {"1@1,2,3=0-5+256", err("`1@1,2,3=0-5+256" + bad_tail)},
                           {"1,2,3=0-1", err("`1,2,3=0-1" + bad_tail)},
                       });
}

// The text before the @ decides the kind: zen= gives a Zen amount, which may not be negative, and
// anything else must read as an item with a level of at most 255.
TEST(Drop, ReadsItemsAndZen) {
  const std::string tail = "`: expected c-n[+level]@x,y or zen=amount@x,y";
  check_all<DropSpec>(parse_drop, {
                                      {"zen=5000@136,124", DropSpec{Zen{5000}, 136, 124}},
                                      {"0-5+7es@1,1", DropSpec{ItemSpec{0, 5, 7, true, true}, 1, 1}},
                                      {"14-13@2,3", DropSpec{ItemSpec{14, 13, 0, false, false}, 2, 3}},
                                      {"zen=-1@1,1", err("`zen=-1@1,1" + tail)},
                                      {"0-5+256@1,1", err("`0-5+256@1,1" + tail)},
                                      {"0-5@1", err("`0-5@1" + tail)},
                                      {"0-5", err("`0-5" + tail)},
                                  });
}

// Without a +held part the hold time is 0.1 seconds. A given hold must be finite like the other
// numbers.
TEST(Click, HoldsPointOneSecondUnlessTold) {
  const std::string tail = "`: expected x,y@seconds or x,y@seconds+held";
  check_all<ClickAt>(parse_click, {
                                      {"512,300@4", ClickAt{512, 300, 4, 0.1f, false}},
                                      {"512,300@4+3", ClickAt{512, 300, 4, 3, false}},
                                      {"512,300@4+nan", err("`512,300@4+nan" + tail)},
                                      {"512@4", err("`512@4" + tail)},
                                      {"512,300", err("`512,300" + tail)},
                                  });
}

// Splitting at the last @ lets the text hold one itself: a@b@6 is a@b at second 6. Spaces in the
// text are kept.
TEST(TypedLine, SplitsAtTheLastAt) {
  check_all<LineAt>(parse_typed_line, {
                                          {"a@b@6", LineAt{"a@b", std::nullopt, 6}},
                                          {" hello @1", LineAt{" hello ", std::nullopt, 1}},
                                          {"大家好@6", LineAt{"大家好", std::nullopt, 6}},
                                          {"hello", err("`hello`: expected text@seconds")},
                                          {"hello@later", err("`hello@later`: expected text@seconds")},
                                      });
}

// Later > signs belong to the text, so a>b>c@1 sends b>c to a. LineAt stores the text before the
// name, the reverse of how it is typed.
TEST(Whisper, SplitsNameAtTheFirstGreaterThan) {
  check_all<LineAt>(parse_whisper_line,
                    {
                        {"Archer7>hi there@2", LineAt{"hi there", "Archer7", 2}},
                        {"a>b>c@1", LineAt{"b>c", "a", 1}},
                        {"Archer7 hi@2", err("`Archer7 hi@2`: expected name>text@seconds")},
                        {"Archer7>hi", err("`Archer7>hi`: expected name>text@seconds")},
                    });
}

// Key names and the shift+ prefix ignore case and surrounding spaces, and a letter is stored as
// its capital. A letter outside plain ASCII, such as é, is refused, and so is f1, which the key
// table lacks.
TEST(Press, NamedKeysFollowTheKeyTable) {
  const std::string tail =
      "`: expected letter@seconds, digit@seconds, or a named key (space, f2, f3, enter, tab, up, down, printscreen, "
      "escape)@seconds";
  check_all<KeyAt>(parse_press,
                   {
                       {"v@1", KeyAt{UiKey::letter(U'V'), 1, false}},
                       {"2@1", KeyAt{UiKey::digit(2), 1, false}},
                       {"space@0.5", KeyAt{UiKey::of(UiKeyKind::Space), 0.5f, false}},
                       {"shift+f3@1", KeyAt{UiKey::of(UiKeyKind::F3), 1, true}},
                       {"SHIFT+ F2 @4", KeyAt{UiKey::of(UiKeyKind::F2), 4, true}},
                       {"PrintScreen@1", KeyAt{UiKey::of(UiKeyKind::PrintScreen), 1, false}},
                       {"enter@1", KeyAt{UiKey::of(UiKeyKind::Enter), 1, false}},
                       {"tab@1", KeyAt{UiKey::of(UiKeyKind::Tab), 1, false}},
                       {"up@1", KeyAt{UiKey::of(UiKeyKind::ArrowUp), 1, false}},
                       {"down@1", KeyAt{UiKey::of(UiKeyKind::ArrowDown), 1, false}},
                       {"escape@1", KeyAt{UiKey::of(UiKeyKind::Escape), 1, false}},
                       {"f1@1", err("`f1@1" + tail)},
                       {"vv@1", err("`vv@1" + tail)},
                       {"v", err("`v" + tail)},
                       {"é@1", err("`é@1" + tail)},
                   });
}

// A digit sits from bit 8 up and a letter from bit 32 up: digit 7 is 6 + 7 * 256 = 1798. The
// letter is widened to 64 bits before the shift, since a 32-bit value cannot be shifted by 32.
TEST(UiKeyCodes, KindInTheLowBytePayloadAbove) {
  EXPECT_EQ(UiKey::of(UiKeyKind::F3).code, 9u);
  EXPECT_EQ(UiKey::of(UiKeyKind::F2).code, 8u);
  EXPECT_EQ(UiKey::digit(7).code, 6u | (7u << 8));
  EXPECT_EQ(UiKey::letter(U'V').code, 4u | (std::uint64_t{'V'} << 32));
  EXPECT_EQ(UiKey::letter(U'V').letter_value(), U'V');
}

// Both ends of the range are allowed. A number too long for 64 bits gets the same message as one
// merely out of range.
TEST(PlainNumbers, RangesAndFiniteFloats) {
  EXPECT_EQ(parse_int_in("10", 0, 10), 10);
  EXPECT_EQ(parse_int_in("+0", 0, 10), 0);
  EXPECT_EQ(parse_int_in("11", 0, 10), err("`11`: expected an integer from 0 to 10"));
  EXPECT_EQ(parse_int_in("-1", 0, 2), err("`-1`: expected an integer from 0 to 2"));
  EXPECT_EQ(parse_int_in("99999999999999999999", 0, 2), err("`99999999999999999999`: expected an integer from 0 to 2"));
  EXPECT_EQ(parse_int_in("1.0", 0, 2), err("`1.0`: expected an integer from 0 to 2"));
  // Both 0.25 and -3 are exact in binary, so comparing with equality is sound.
  EXPECT_EQ(parse_finite("0.25"), 0.25f);
  EXPECT_EQ(parse_finite("-3"), -3.0f);
  for (std::string_view bad : {"nan", "inf", "-Infinity", "1e39", "", "1,5", " 1", "0x10"}) {
    // g++ 12 warns wrongly here (GCC bug 105329): the inlined std::string
    // replace that puts a one-letter literal in front looks to it like an
    // overlapping memcpy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    EXPECT_EQ(parse_finite(bad), err("`" + std::string(bad) + "`: expected a finite decimal number")) << bad;
#pragma GCC diagnostic pop
  }
}

}  // namespace
}  // namespace zarn_3d::args
