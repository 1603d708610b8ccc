/*
 * Drives the sound manager with a hand-fed clock and checks which effects and tracks start, when
 * they end, and what reaches the log and the heard list. Most tests give it a FakeOutput and read
 * the players it made from the shared log; the others run without an output, where only the
 * manager's own state shows. The clock moves only through update, which takes an absolute time in
 * milliseconds and not a step, so a test can go to just before an end and then onto it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <kit/wav.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/sound/sound.hpp>
#include <zarn_client/log.hpp>

#include "fake_output.hpp"

namespace zarn_3d::test {
namespace {

using sound::MusicState;
using sound::Sound;
using zarn_client::log::Capture;
using zarn_client::log::Level;

constexpr std::string_view target = "zarn_3d::sound";
constexpr std::string_view click_path = "Data\\Sound\\iButtonClick.wav";
constexpr std::string_view theme = "data\\music\\main_theme.mp3";

// 100 ms at 22050 Hz.
zarn_client::Bytes tenth_of_a_second() { return wav_of_frames({22050, 1, 16}, 2205); }

class SoundTest : public testing::Test {
 protected:
  // Shared with the managers a test makes, so a file added after a manager was created is still
  // found when it is first loaded.
  std::shared_ptr<data::MemorySource> files = std::make_shared<data::MemorySource>();
  // Held by both the test and the FakeOutput, so players can be inspected after the manager has
  // let them go.
  std::shared_ptr<FakeLog> played = std::make_shared<FakeLog>();

  SoundTest() {
    files->add(click_path, tenth_of_a_second());
    // The fake output accepts bytes that do not start with "bad", so the track needs no real MP3
    // data.
    files->add(theme, std::string_view("ID3 a track"));
  }
  Sound with_fake() { return Sound::with_output(files, std::make_unique<FakeOutput>(played)); }
  Sound silent() { return Sound::create(files); }
};

TEST_F(SoundTest, BuiltInTableHoldsEveryRowSortedAndUnderTheSoundFolder) {
  EXPECT_TRUE(std::ranges::is_sorted(sound::SOUND_FILES, std::less<>{}, &sound::SoundFile::id));
  // The sort check lets equal neighbours pass; this one rules out duplicate ids. Looking at
  // neighbours is enough because the table is sorted.
  EXPECT_EQ(std::ranges::adjacent_find(sound::SOUND_FILES, {}, &sound::SoundFile::id), sound::SOUND_FILES.end());
  for (const auto& f : sound::SOUND_FILES) {
    EXPECT_TRUE(f.path.starts_with("Data\\Sound\\") && f.path.ends_with(".wav")) << f.path;
    // No built-in id may lie in the map range, or forget_map_sounds would cover it too.
    EXPECT_TRUE(f.id < sound::first_map_sound || f.id > sound::last_map_sound) << f.id;
  }
  Sound s = silent();
  EXPECT_EQ(s.path(0), "Data\\Sound\\aWind.wav");
  EXPECT_EQ(s.path(8), "Data\\Sound\\pWalk(Soil).wav");
  EXPECT_EQ(s.path(736), "Data\\Sound\\Darklord_firescream.wav");
  // An id with no row in the table; the unknown id test below relies on 24 as well.
  EXPECT_EQ(s.path(24), std::nullopt);
}

TEST_F(SoundTest, OneCopyPerIdUntilItHasPlayedOut) {
  // Each case ends the first copy its own way, then asks again.
  struct Case {
    const char* name;
    // Gets both the manager and the first player, so a case can end the copy by the clock or by an
    // empty queue. The lambdas capture nothing, which lets them convert to this plain function
    // pointer.
    void (*end_first)(Sound&, FakePlayer&);
    bool second_starts;
  };
  const Case cases[] = {
      {"same frame", [](Sound&, FakePlayer&) {}, false},
      {"just before its end", [](Sound& s, FakePlayer&) { s.update(99.9f); }, false},
      {"clock at its end", [](Sound& s, FakePlayer&) { s.update(100.0f); }, true},
      {"player ran dry early", [](Sound&, FakePlayer& p) { p.queued = 0; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log outlives each case's manager; without this, effects[0] would be the player of an
    // earlier case.
    played->effects.clear();
    Sound s = with_fake();
    s.play_effect(25, false);
    ASSERT_EQ(played->effects.size(), 1u);
    c.end_first(s, *played->effects[0]);
    s.play_effect(25, false);
    // The click lasts 2205 / 22050 s = 100 ms. At 99.9 the second request is dropped; at 100.0 it
    // starts, and so it does at time 0 once the player reports nothing queued.
    EXPECT_EQ(played->effects.size(), c.second_starts ? 2u : 1u);
    if (c.second_starts) {
      // Replacing a copy must also destroy its old handle, whichever of the two ways it ended.
      EXPECT_TRUE(played->effects[0]->dropped);
    }
    EXPECT_EQ(s.playing_count(), 1u);
  }
}

TEST_F(SoundTest, UpdateEndsFinishedCopiesAndStopsTheirPlayers) {
  files->add("Data\\Sound\\aWind.wav", wav_of_frames({22050, 1, 16}, 22050));  // one second
  Sound s = with_fake();
  s.play_effect(25, false);
  s.play_effect(0, false);
  // At 500 ms the 100 ms click is long over, while the one-second file is only halfway through.
  s.update(500);
  EXPECT_FALSE(s.is_playing(25));
  EXPECT_TRUE(played->effects[0]->stopped);
  EXPECT_TRUE(s.is_playing(0));
  EXPECT_FALSE(played->effects[1]->stopped);
}

TEST_F(SoundTest, LoopStartsOnceAndEndsOnlyWhenStopped) {
  Sound s = with_fake();
  s.play_effect(25, true);
  // Ten thousand times the click's length: the clock must not end a loop.
  s.update(1e6f);
  s.play_effect(25, true);
  // A one-shot request for an id that is looping is dropped too, and does not turn the loop into a
  // one-shot.
  s.play_effect(25, false);
  ASSERT_EQ(played->effects.size(), 1u);
  EXPECT_TRUE(played->effects[0]->looped);
  EXPECT_TRUE(s.is_playing(25));

  s.stop(25);
  EXPECT_TRUE(played->effects[0]->stopped);
  s.play_effect(25, true);
  EXPECT_EQ(played->effects.size(), 2u);
}

TEST_F(SoundTest, SilentRunStillDecodesTimesAndHears) {
  Sound s = silent();
  EXPECT_FALSE(s.has_output());
  // Moves the clock before the start, so the test shows that an effect is timed from when it
  // began: 1000 + 100 = 1100.
  s.update(1000);
  s.play_effect(25, false);
  EXPECT_TRUE(s.is_playing(25));
  s.play_effect(25, false);  // dropped: its 100 ms are not over
  s.update(1099);
  EXPECT_TRUE(s.is_playing(25));
  s.update(1100);
  EXPECT_FALSE(s.is_playing(25));
  s.play_effect(25, false);
  // Three requests but two heard, because the dropped one is not counted.
  EXPECT_EQ(s.heard_text(), "iButtonClick \u00d72");
}

TEST_F(SoundTest, EffectsSwitchedOffPlayAndHearNothing) {
  Sound s = with_fake();
  s.play_effect(25, true);
  s.set_effects(false);
  EXPECT_TRUE(played->effects[0]->stopped);
  EXPECT_EQ(s.playing_count(), 0u);
  s.play_effect(0, false);
  s.play_effect(25, false);
  EXPECT_EQ(played->effects.size(), 1u);
  // The one entry is the loop from before the switch; the two requests made while effects were off
  // add nothing.
  EXPECT_EQ(s.heard_count(), 1u);

  s.set_effects(true);
  s.play_effect(25, false);
  EXPECT_EQ(played->effects.size(), 2u);
}

TEST_F(SoundTest, StopEffectsStopsEveryPlayerButNotTheMusic) {
  files->add("Data\\Sound\\aWind.wav", tenth_of_a_second());
  Sound s = with_fake();
  s.play_music(theme);
  s.play_effect(25, false);
  s.play_effect(0, true);
  s.stop_effects();
  // One player is a one-shot and the other a loop; both must be stopped.
  EXPECT_TRUE(played->effects[0]->stopped && played->effects[1]->stopped);
  EXPECT_EQ(s.playing_count(), 0u);
  EXPECT_FALSE(played->music[0]->stopped);
  EXPECT_EQ(s.music_state(), MusicState::Playing);
}

TEST_F(SoundTest, VolumeAndFocusActOnEffectPlayersOnly) {
  files->add("Data\\Sound\\aWind.wav", tenth_of_a_second());
  Sound s = with_fake();
  // The volume a manager starts with, before a level has been set.
  EXPECT_FLOAT_EQ(s.volume(), 0.5f);
  s.play_music(theme);
  s.play_effect(25, true);
  EXPECT_FLOAT_EQ(played->effects[0]->volume, 0.5f);

  struct Step {
    std::uint8_t level;
    float volume;
  };
  // A level is tenths of full volume, capped at 1: 3 gives 0.3, while 10 and 255 both give 1.0.
  // The loop that is already sounding must follow each step at once.
  for (const Step step : {Step{255, 1.0f}, Step{10, 1.0f}, Step{3, 0.3f}, Step{0, 0.0f}, Step{7, 0.7f}}) {
    s.set_volume(step.level);
    EXPECT_FLOAT_EQ(s.volume(), step.volume) << int{step.level};
    EXPECT_FLOAT_EQ(played->effects[0]->volume, step.volume) << int{step.level};
  }

  // Losing focus mutes the players instead of stopping them, so the loops are still there when
  // focus returns and go back to the last level set, 7, which is 0.7.
  s.set_focus(false);
  EXPECT_FLOAT_EQ(played->effects[0]->volume, 0.0f);
  s.play_effect(0, true);  // started while the window is in the background
  EXPECT_FLOAT_EQ(played->effects[1]->volume, 0.0f);
  s.set_focus(true);
  EXPECT_FLOAT_EQ(played->effects[0]->volume, 0.7f);
  EXPECT_FLOAT_EQ(played->effects[1]->volume, 0.7f);
  // The record's starting value of -1 is still there, so neither the volume steps nor the focus
  // changes reached the music player.
  EXPECT_FLOAT_EQ(played->music[0]->volume, -1.0f) << "music plays at the player's full volume";
}

TEST_F(SoundTest, RegisterKeepsTheFirstPathUntilForgotten) {
  files->add("Data\\Sound\\short.wav", wav_of_frames({22050, 1, 16}, 100));
  files->add("Data\\Sound\\long.wav", wav_of_frames({22050, 1, 16}, 1000));
  Sound s = with_fake();
  s.register_sound(25, "Data\\Sound\\short.wav");
  EXPECT_EQ(s.path(25), click_path) << "a built-in id keeps its path";

  s.register_sound(300, "Data\\Sound\\short.wav");
  // Ignored, because id 300 already has a path; only forget makes room for another.
  s.register_sound(300, "Data\\Sound\\long.wav");
  EXPECT_EQ(s.path(300), "Data\\Sound\\short.wav");
  s.play_effect(300, false);
  ASSERT_EQ(played->effects.size(), 1u);
  const std::size_t short_size = played->effects[0]->samples->data.size();

  s.forget(300);
  EXPECT_TRUE(played->effects[0]->stopped);
  EXPECT_EQ(s.path(300), std::nullopt);
  s.play_effect(300, false);
  EXPECT_EQ(played->effects.size(), 1u) << "a forgotten id is unknown";

  s.register_sound(300, "Data\\Sound\\long.wav");
  s.play_effect(300, false);
  ASSERT_EQ(played->effects.size(), 2u);
  // Both files go through the same conversion, so 1000 frames give ten times the samples of 100. A
  // buffer kept from before the forget would still have the short size.
  EXPECT_EQ(played->effects[1]->samples->data.size(), short_size * 10) << "the new file was decoded";
}

TEST_F(SoundTest, ForgetMapSoundsClearsExactlyTheMapRange) {
  files->add("Data\\Sound\\map.wav", tenth_of_a_second());
  Sound s = with_fake();
  // 160 and 449 are the two ends of the range, 159 and 450 the ids just outside it. 159 has a
  // built-in path, so registering it changes nothing; 153 shows that a registered id below the
  // range survives.
  for (std::uint16_t id : {153, 159, 160, 300, 449, 450}) s.register_sound(id, "Data\\Sound\\map.wav");
  s.play_effect(160, true);
  s.forget_map_sounds();
  EXPECT_TRUE(played->effects[0]->stopped);
  EXPECT_EQ(s.path(160), std::nullopt);
  EXPECT_EQ(s.path(300), std::nullopt);
  EXPECT_EQ(s.path(449), std::nullopt);
  EXPECT_EQ(s.path(159), "Data\\Sound\\aChaosEnd.wav") << "built in";
  EXPECT_EQ(s.path(153), "Data\\Sound\\map.wav");
  EXPECT_EQ(s.path(450), "Data\\Sound\\map.wav");
}

TEST_F(SoundTest, BrokenEffectIsLoggedOnceAndStaysSilentUntilForgotten) {
  struct Case {
    const char* name;
    // No value means the file must be absent from the source.
    std::optional<zarn_client::Bytes> file;
    // When empty, only the start of the log line is checked, since the rest is the decoder's own
    // wording.
    std::string message;
  };
  zarn_client::Bytes truncated = tenth_of_a_second();
  // 30 bytes is less than the 44 of a plain PCM WAV header, so the cut leaves no samples.
  truncated.resize(30);
  const Case cases[] = {
      {"missing", std::nullopt, "no such data file: Data\\Sound\\x.wav"},
      {"not a wav", zarn_client::Bytes{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"cut short", truncated, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.file) {
      files->add("Data\\Sound\\x.wav", *c.file);
    } else {
      files->remove("Data\\Sound\\x.wav");
    }
    Capture logs;
    Sound s = with_fake();
    s.register_sound(500, "Data\\Sound\\x.wav");
    s.play_effect(500, false);
    // Asks again to show that the failure is remembered: a second attempt to load would log a
    // second line.
    s.play_effect(500, false);
    const auto lines = logs.messages(target);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("sound Data\\Sound\\x.wav not loaded: ")) << lines[0];
    if (!c.message.empty()) {
      EXPECT_EQ(lines[0], "sound Data\\Sound\\x.wav not loaded: " + c.message);
    }
    EXPECT_TRUE(logs.contains(Level::warn, target, lines[0]));
    EXPECT_FALSE(s.is_playing(500));
    EXPECT_EQ(s.heard_count(), 0u);

    // The file is good now, yet the id stays silent until forget clears the failure. Forget drops
    // the path as well, so the id is registered again before the last play.
    files->add("Data\\Sound\\x.wav", tenth_of_a_second());
    s.play_effect(500, false);
    EXPECT_FALSE(s.is_playing(500)) << "a failure is remembered";
    s.forget(500);
    s.register_sound(500, "Data\\Sound\\x.wav");
    s.play_effect(500, false);
    EXPECT_TRUE(s.is_playing(500));
  }
}

TEST_F(SoundTest, UnknownIdDoesNothingQuietly) {
  Capture logs;
  Sound s = with_fake();
  // Unlike a file that fails to load, an id without a path leaves no warning.
  s.play_effect(24, false);
  EXPECT_TRUE(played->effects.empty());
  EXPECT_EQ(s.heard_count(), 0u);
  EXPECT_TRUE(logs.messages(target).empty());
}

TEST_F(SoundTest, MusicPlaysOneTrackAndRepeatsIt) {
  files->add("data\\music\\other.mp3", std::string_view("ID3 another"));
  Capture logs;
  Sound s = with_fake();
  s.play_music(theme);
  // Asking for the track that is already playing must neither restart it nor add a player.
  s.play_music(theme);
  ASSERT_EQ(played->music.size(), 1u);
  EXPECT_EQ(s.music_state(), MusicState::Playing);
  EXPECT_EQ(std::string(played->music[0]->file.begin(), played->music[0]->file.end()), "ID3 a track");
  EXPECT_TRUE(logs.contains(Level::info, target, "music: data\\music\\main_theme.mp3"));

  s.update(10);
  EXPECT_EQ(played->music.size(), 1u);
  // An empty queue is how the manager learns that a track is over; the restart then comes with the
  // next update, as a new player given the same file.
  played->music[0]->queued = 0;  // the track ended
  s.update(20);
  ASSERT_EQ(played->music.size(), 2u);
  EXPECT_TRUE(played->music[0]->dropped);
  EXPECT_EQ(s.music_state(), MusicState::Playing);

  s.play_music("data\\music\\other.mp3");
  ASSERT_EQ(played->music.size(), 3u);
  // Index 1 is the restarted theme, the player that was sounding when the other track was asked
  // for.
  EXPECT_TRUE(played->music[1]->stopped);
  EXPECT_EQ(s.music_path(), "data\\music\\other.mp3");
  EXPECT_EQ(s.heard_text(), "main_theme.mp3 \u00d71, other.mp3 \u00d71") << "a restart is not heard again";
}

TEST_F(SoundTest, StoppingMusic) {
  Sound s = with_fake();
  s.play_music(theme);
  // Names a track that is not the current one, so the theme must play on.
  s.stop_track("data\\music\\other.mp3");
  EXPECT_EQ(s.music_state(), MusicState::Playing);
  s.stop_track(theme);
  EXPECT_EQ(s.music_state(), MusicState::NoTrack);
  EXPECT_TRUE(played->music[0]->stopped);

  s.play_music(theme);
  EXPECT_EQ(played->music.size(), 2u) << "after a stop the same path starts again";
  s.set_music(false);
  EXPECT_EQ(s.music_state(), MusicState::NoTrack);
  EXPECT_TRUE(played->music[1]->stopped);
  // A request made while music is off is not kept, which is why switching it on again still finds
  // no track.
  s.play_music(theme);
  EXPECT_EQ(s.music_state(), MusicState::NoTrack);
  s.set_music(true);
  EXPECT_EQ(s.music_state(), MusicState::NoTrack) << "switching music on starts nothing by itself";
  s.play_music(theme);
  EXPECT_EQ(played->music.size(), 3u);
}

TEST_F(SoundTest, TrackThatCannotPlayIsSilentAndNotRetried) {
  files->add("data\\music\\bad.mp3", std::string_view("bad bytes"));
  struct Case {
    const char* name;
    bool output;
    std::string path;
    std::string warning;  // empty: none
  };
  const Case cases[] = {
      {"no output", false, std::string(theme), ""},
      {"missing", true, "data\\music\\gone.mp3",
       "music data\\music\\gone.mp3 not loaded: no such data file: data\\music\\gone.mp3"},
      {"not decodable", true, "data\\music\\bad.mp3",
       "music data\\music\\bad.mp3 not decoded: no decoder for this stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    played->music.clear();
    Capture logs;
    Sound s = c.output ? with_fake() : silent();
    s.play_music(c.path);
    // The same path again must not cause another attempt; the exact comparison of the log lines
    // below would show a second warning.
    s.play_music(c.path);
    EXPECT_EQ(s.music_state(), MusicState::Silent);
    EXPECT_TRUE(played->music.empty());
    if (c.warning.empty()) {
      EXPECT_TRUE(logs.messages(target).empty());
    } else {
      EXPECT_EQ(logs.messages(target), std::vector<std::string>{c.warning});
      EXPECT_TRUE(logs.contains(Level::warn, target, c.warning));
    }
    // A silent track has no player, and update must not take that for a track that ended and start
    // it again.
    s.update(100);
    EXPECT_EQ(s.music_state(), MusicState::Silent);
    // The expected name is what follows the last backslash. The track is listed once despite two
    // requests, and even though nothing sounded.
    EXPECT_EQ(s.heard_text(), std::string(c.path.substr(c.path.rfind('\\') + 1)) + " \u00d71");
  }
}

TEST_F(SoundTest, HeardTextCountsNamesInTheOrderFirstHeard) {
  files->add("Data\\Sound\\map.wav", tenth_of_a_second());
  Sound s = silent();
  EXPECT_EQ(s.heard_text(), "");
  s.play_music(theme);
  for (int i = 0; i < 3; ++i) {
    s.play_effect(25, false);
    // Moves the clock to 100, 200 and 300, each the exact end of the copy just started, so the
    // next request is not dropped.
    s.update(static_cast<float>(i + 1) * 100);
  }
  EXPECT_EQ(s.heard_text(), "main_theme.mp3 \u00d71, iButtonClick \u00d73");

  s.register_sound(200, "Data\\Sound\\map.wav");
  s.play_effect(200, false);
  s.forget_map_sounds();
  // A path without a backslash is listed whole.
  s.play_music("nofolder.mp3");
  EXPECT_EQ(s.heard_text(), "main_theme.mp3 \u00d71, iButtonClick \u00d73, map \u00d71, nofolder.mp3 \u00d71")
      << "a forgotten id keeps its name";
}

TEST_F(SoundTest, HeardListStopsAtItsCapacity) {
  Sound s = silent();
  // Plays ten more than the list can hold, each after the one before has ended, so only the
  // capacity can keep the count down.
  for (std::size_t i = 0; i < sound::heard_capacity + 10; ++i) {
    s.play_effect(25, false);
    s.update(static_cast<float>(i + 1) * 100);
  }
  EXPECT_EQ(s.heard_count(), sound::heard_capacity);
  EXPECT_EQ(s.heard_text(), "iButtonClick \u00d74096");
}

TEST_F(SoundTest, EffectNamesDropOnlyAWavEnding) {
  Sound s = silent();
  // Only a lower-case ".wav" at the end is dropped: "long.WAV" keeps its ending and "wav" has no
  // dot to match. The folder goes in either case. The ids differ, so all four can start at the
  // same clock time.
  const std::pair<std::uint16_t, const char*> names[] = {
      {501, "Sound\\x.wav"}, {502, "Sound\\long.WAV"}, {503, "plain"}, {504, "wav"}};
  for (const auto& [id, path] : names) {
    files->add(path, tenth_of_a_second());
    s.register_sound(id, path);
    s.play_effect(id, false);
  }
  EXPECT_EQ(s.heard_text(), "x \u00d71, long.WAV \u00d71, plain \u00d71, wav \u00d71");
}

}  // namespace
}  // namespace zarn_3d::test
