// Effects decode into the output's format once, and every copy shares the
// buffer; the length that times a copy is the file's own.

#include <gtest/gtest.h>

#include <kit/wav.hpp>
#include <zarn_3d/data/memory.hpp>
#include <zarn_3d/sound.hpp>

#include "fake_output.hpp"

namespace zarn_3d::test {
namespace {

using sound::Sound;

TEST(SoundDecode, EveryPcmLayoutBecomesFloatInTheOutputFormat) {
  struct Case {
    WavFormat format;
  };
  const Case cases[] = {
      {{11025, 1, 8}},
      {{22050, 1, 16}},
      {{22050, 2, 16}},
      {{44100, 2, 16}},
      {{48000, 1, 32}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format.rate << " Hz, " << c.format.channels << " channels, "
                                    << c.format.bits << " bits");
    auto files = std::make_shared<data::MemorySource>();
    files->add("Data\\Sound\\x.wav", wav_of_frames(c.format, c.format.rate / 10, 0.5f));  // 100 ms
    auto played = std::make_shared<FakeLog>();
    Sound s = Sound::with_output(files, std::make_unique<FakeOutput>(played));
    s.register_sound(500, "Data\\Sound\\x.wav");
    s.play_effect(500, false);
    ASSERT_EQ(played->effects.size(), 1u);
    const sound::Samples& got = *played->effects[0]->samples;
    EXPECT_EQ(got.sample_rate, FakeOutput::fake_format.sample_rate);
    EXPECT_EQ(got.channels, FakeOutput::fake_format.channels);
    ASSERT_EQ(got.data.size() % 2, 0u);
    EXPECT_NEAR(static_cast<double>(got.data.size()) / 2, 4410.0, 4.0);
    const float middle = got.data[got.data.size() / 2];
    EXPECT_NEAR(middle, 0.5f, 0.02f);

    // Timed by the file: finished at 100 ms, not before.
    s.update(99.5f);
    EXPECT_TRUE(s.is_playing(500));
    s.update(100.0f);
    EXPECT_FALSE(s.is_playing(500));

    // A second copy plays the same buffer.
    s.play_effect(500, false);
    ASSERT_EQ(played->effects.size(), 2u);
    EXPECT_EQ(played->effects[1]->samples.get(), played->effects[0]->samples.get());
  }
}

TEST(SoundDecode, EmptySoundIsFinishedAtOnce) {
  auto files = std::make_shared<data::MemorySource>();
  files->add("Data\\Sound\\x.wav", write_wav({22050, 1, 16}, {}));
  Sound s = Sound::create(files);
  s.register_sound(500, "Data\\Sound\\x.wav");
  s.play_effect(500, false);
  EXPECT_TRUE(s.is_playing(500)) << "until the next update";
  s.update(0);
  EXPECT_FALSE(s.is_playing(500));
}

}  // namespace
}  // namespace zarn_3d::test
