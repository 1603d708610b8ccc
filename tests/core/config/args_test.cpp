/*
 * Feeds plain argument lists to the command-line reader and checks what comes back: an Args value
 * for an accepted line, or a CommandLineExit with a code and a text for a usage error or a help
 * request. The first tests follow options into their fields, the middle ones pin the error texts,
 * and the last ones cover help and read_lenient, which yields plain Args even where read_args
 * would exit. The lists hold no program name, so the first element is already an option.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zarn_3d/core/config/args.hpp>

namespace zarn_3d::args {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Taking a vector by value gives a braced list in a test its type, so read({}) means an empty
// command line.
std::expected<Args, CommandLineExit> read(std::vector<std::string> arguments) { return read_args(arguments); }

TEST(CommandLine, NoArgumentsGiveTheDefaults) {
  auto a = read({});
  ASSERT_TRUE(a);
  // This comparison would still hold if a default were changed on both sides, so the lines below
  // pin the literal values as well.
  EXPECT_EQ(*a, Args::defaults());
  EXPECT_EQ(a->scale, 1.0f);
  EXPECT_EQ(a->after, 0.5f);
  EXPECT_FALSE(a->server);
  EXPECT_TRUE(a->spawn.empty());
}

TEST(CommandLine, PlayerOptionsLongShortAndEquals) {
  struct Case {
    std::vector<std::string> argv;
    // A pointer to member lets one loop check a different field in each row; it works only for
    // fields that are optional strings.
    std::optional<std::string> Args::*field;
    std::string want;
  };
  // An equals sign with nothing behind it still gives a value, so --server= stores an empty string
  // and does not leave the field unset. Only the first equals sign splits: --password=a=b stores
  // a=b.
  std::vector<Case> cases{
      {{"--server", "host:1"}, &Args::server, "host:1"},
      {{"-s", "host:2"}, &Args::server, "host:2"},
      {{"--server=host:3"}, &Args::server, "host:3"},
      {{"--server="}, &Args::server, ""},
      {{"-u", "account"}, &Args::username, "account"},
      {{"--username", "账号"}, &Args::username, "账号"},
      {{"-p", "secret"}, &Args::password, "secret"},
      {{"--password=a=b"}, &Args::password, "a=b"},
      {{"-c", "Hero"}, &Args::character, "Hero"},
      {{"--create", "New"}, &Args::create, "New"},
  };
  for (const auto& c : cases) {
    auto a = read(c.argv);
    ASSERT_TRUE(a) << c.argv[0] << ": " << a.error().text;
    // An unset optional never equals a string, so this also fails if the option was accepted but
    // not stored, even in the row that wants an empty string.
    EXPECT_EQ((*a).*(c.field), c.want) << c.argv[0];
  }
}

TEST(CommandLine, DevelopmentOptionsAreReadThroughTheirParsers) {
  // --screenshot has to be on this line, since --width and --height are refused without it.
  auto a = read({"--data-dir", "/x/data", "--font", "f.ttc#1,2", "--scale", "2", "--offline", "0,135,125", "--kill-at",
                 "3", "--weather", "2", "--level-up-at", "1.5", "--swing-at", "2", "--volume", "10", "--screenshot",
                 "out.png", "--after", "0", "--width", "640", "--height", "480", "--every", "0.25", "--mouse",
                 "512,300", "--alt", "--demo-interface", "--demo-trade", "--demo-party", "--demo-guild", "--lockstep"});
  ASSERT_TRUE(a) << a.error().text;
  EXPECT_EQ(a->data_dir, std::filesystem::path("/x/data"));
  // The font text is kept whole; the reader does not split off the part behind the #.
  EXPECT_EQ(a->font, std::filesystem::path("f.ttc#1,2"));
  EXPECT_EQ(a->scale, 2.0f);
  EXPECT_EQ(a->offline, (OfflineSpot{0, 135, 125}));
  EXPECT_EQ(a->kill_at, 3.0f);
  EXPECT_EQ(a->weather, 2);
  EXPECT_EQ(a->level_up_at, 1.5f);
  EXPECT_EQ(a->swing_at, 2.0f);
  EXPECT_EQ(a->volume, 10);
  EXPECT_EQ(a->screenshot, std::filesystem::path("out.png"));
  // Zero counts as a given value here and must not fall back to the default of 0.5.
  EXPECT_EQ(a->after, 0.0f);
  EXPECT_EQ(a->width, 640u);
  EXPECT_EQ(a->height, 480u);
  EXPECT_EQ(a->every, 0.25f);
  EXPECT_EQ(a->mouse, (WindowPoint{512, 300}));
  EXPECT_TRUE(a->alt && a->demo_interface && a->demo_trade && a->demo_party && a->demo_guild && a->lockstep);
}

TEST(CommandLine, RepeatableOptionsKeepCommandLineOrder) {
  // The two --spawn options are separated by --cast and written in different forms, yet must end
  // up in one vector in the order given. --stroll uses the equals form because its value begins
  // with '-'.
  auto a = read({"--spawn", "3@135,125", "--cast", "0x04@1", "--spawn=7@140,130", "--stroll=-6,0@1", "--act",
                 "128@1", "--monster-cast", "3@1", "--raven", "0@1", "--castle", "gate@12", "--castle", "won@13",
                 "--dress", "1@135,123,3=0-0", "--drop", "zen=5@1,1", "--click", "1,2@3", "--rclick", "4,5@6",
                 "--type", "hi@1", "--whisper", "a>b@2", "--keys", "12@3", "--press", "v@1", "--press", "shift+f3@2"});
  ASSERT_TRUE(a) << a.error().text;
  EXPECT_EQ(a->spawn, (std::vector<SpawnSpec>{{3, 135, 125}, {7, 140, 130}}));
  EXPECT_EQ(a->stroll, (std::vector<StrollAt>{{-6, 0, 1}}));
  // The number before the @ may be hexadecimal: 0x04@1 gives {4, 1}.
  EXPECT_EQ(a->cast, (std::vector<SkillAt>{{4, 1}}));
  EXPECT_EQ(a->act.size(), 1u);
  EXPECT_EQ(a->monster_cast.size(), 1u);
  EXPECT_EQ(a->raven.size(), 1u);
  // Stops the test on a wrong size, because the next line reads element 1.
  ASSERT_EQ(a->castle.size(), 2u);
  EXPECT_EQ(a->castle[1].step.kind, CastleStepKind::Won);
  EXPECT_EQ(a->dress.size(), 1u);
  EXPECT_EQ(a->drop.size(), 1u);
  EXPECT_EQ(a->click.size(), 1u);
  EXPECT_EQ(a->rclick.size(), 1u);
  EXPECT_FALSE(a->rclick[0].right);  // main marks them
  EXPECT_EQ(a->typed.size(), 1u);
  EXPECT_EQ(a->whisper[0].whisper_to, "a");
  EXPECT_FALSE(a->typed[0].bare || a->whisper[0].bare);
  // The part before the @ stays text, so 12 is kept as a string while 3 becomes a number.
  EXPECT_EQ(a->keys, (std::vector<LineAt>{{"12", std::nullopt, 3, true}}));
  // Letters are stored as capitals, v becoming U'V', and a leading shift+ sets the last member.
  EXPECT_EQ(a->press, (std::vector<KeyAt>{{UiKey::letter(U'V'), 1, false}, {UiKey::of(UiKeyKind::F3), 2, true}}));
}

TEST(CommandLine, UsageErrorsExitWithTwo) {
  struct Case {
    std::vector<std::string> argv;
    std::string says;
  };
  // Limits are probed one step outside, such as 11 for a volume up to 10. A repeatable option
  // takes one value for each time it is named, so in `--spawn 3@1,1 7@1,1` the second value is a
  // stray argument and is reported as such.
  std::vector<Case> cases{
      {{"--nonsense"}, "--nonsense"},
      {{"stray"}, "stray"},
      {{"--server"}, "--server"},
      {{"--server", "a:1", "--server", "b:2"}, "--server"},
      {{"--alt", "--alt"}, "--alt: given more than once"},
      {{"--volume", "11"}, "--volume: `11`: expected an integer from 0 to 10"},
      {{"--weather", "3"}, "--weather: `3`: expected an integer from 0 to 2"},
      {{"--width", "1024"}, "--width requires --screenshot"},
      {{"--height", "768"}, "--height requires --screenshot"},
      {{"--screenshot", "a.png", "--width", "16385"}, "expected an integer from 0 to 16384"},
      {{"--offline", "0,135"}, "--offline: `0,135`: expected map,x,y"},
      {{"--spawn", "3@1,1", "--spawn", "x"}, "`x`: expected class@x,y"},
      {{"--spawn", "3@1,1", "7@1,1"}, "7@1,1"},
      {{"--press", "f1@1"}, "`f1@1`: expected letter@seconds"},
      {{"--scale", "nan"}, "`nan`: expected a finite decimal number"},
      {{"--server", std::string("\xff\xfe")}, "not valid UTF-8"},
      // A value that begins with '-' stands only after '='.
      {{"--stroll", "-6,0@1"}, "--stroll: needs a value; a value that begins with '-' is written --stroll=-6,0@1"},
      {{"-s", "-u"}, "-s: needs a value"},
      {{"--offline", "0,135,125", "--spawn", "-3@1,1"}, "--spawn: needs a value"},
  };
  for (const auto& c : cases) {
    auto a = read(c.argv);
    ASSERT_FALSE(a) << c.argv[0];
    EXPECT_EQ(a.error().code, 2) << c.argv[0];
    EXPECT_THAT(a.error().text, HasSubstr(c.says));
    // The usage line follows whichever message was given, so a caller can print the text as it
    // stands.
    EXPECT_THAT(a.error().text, HasSubstr("Usage: zarn-3d"));
  }
}

TEST(CommandLine, PathsNeedNotBeUnicode) {
  // The byte 0xff cannot occur in UTF-8. --data-dir must carry it through unchanged, while
  // --server refuses such bytes as a usage error.
  auto a = read({"--data-dir", std::string("d\xff")});
  ASSERT_TRUE(a) << a.error().text;
  EXPECT_EQ(a->data_dir->string(), std::string("d\xff"));
}

TEST(CommandLine, HelpListsOnlyThePlayerOptions) {
  auto a = read({"--help"});
  // Help arrives through the error branch too; only its code of 0 tells it from a usage error with
  // code 2.
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error().code, 0);
  const auto& help = a.error().text;
  EXPECT_EQ(help, help_text());
  EXPECT_THAT(help, HasSubstr("Zarn Online 4.61r client"));
  for (auto shown : {"-s,--server", "-u,--username", "-p,--password", "-c,--character", "--font", "--volume", "--help"}) {
    EXPECT_THAT(help, HasSubstr(shown));
  }
  // These options are accepted by the reader but left out of the help text, so adding one to the
  // help would break this loop.
  for (auto hidden : {"--offline", "--data-dir", "--screenshot", "--create", "--spawn", "--press", "--alt", "--width"}) {
    EXPECT_THAT(help, Not(HasSubstr(hidden)));
  }
  EXPECT_EQ(read({"-h"}).error().code, 0);
}

TEST(CommandLine, PackagedRunsKeepOnlyPlayerOptions) {
  auto kept = read_lenient({"--server", "127.0.0.1:55901", "--offline", "0,135,125", "-u", "a", "-p", "b", "-c", "c",
                            "--font", "f.ttf", "--volume", "3", "--data-dir", "/x", "--screenshot", "s.png"});
  // The fields not set here keep their defaults, so the valid --offline, --data-dir and
  // --screenshot values must have been discarded without spoiling the rest.
  Args want;
  want.server = "127.0.0.1:55901";
  want.username = "a";
  want.password = "b";
  want.character = "c";
  want.font = std::filesystem::path("f.ttf");
  want.volume = 3;
  EXPECT_EQ(kept, want);

  // Any reading error, a help request included, drops the whole line.
  for (std::vector<std::string> argv : {std::vector<std::string>{"--server", "127.0.0.1:55901", "--nonsense"},
                                        std::vector<std::string>{"--help"},
                                        std::vector<std::string>{"--server", "a:1", "--volume", "11"}}) {
    EXPECT_EQ(read_lenient(argv), Args::defaults()) << argv[0];
  }
}

}  // namespace
}  // namespace zarn_3d::args
