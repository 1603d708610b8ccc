// Effects decode into the output's format once, and every copy shares the
// buffer; the length that times a copy is the file's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>

#include <SDL.h>

#include <kit/wav.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/sound/sound.hpp>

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

// SDL's allocations while it lives, through its own functions, so the
// biggest request shows.
class BiggestSdlAllocation {
 public:
  BiggestSdlAllocation() {
    biggest_ = 0;
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    SDL_SetMemoryFunctions(&on_malloc, &on_calloc, &on_realloc, free_);
  }
  ~BiggestSdlAllocation() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  static std::size_t biggest() { return biggest_; }

 private:
  static void* on_malloc(std::size_t n) {
    biggest_ = std::max(biggest_, n);
    return malloc_(n);
  }
  static void* on_calloc(std::size_t k, std::size_t n) {
    biggest_ = std::max(biggest_, k * n);
    return calloc_(k, n);
  }
  static void* on_realloc(void* p, std::size_t n) {
    biggest_ = std::max(biggest_, n);
    return realloc_(p, n);
  }
  static inline SDL_malloc_func malloc_ = nullptr;
  static inline SDL_calloc_func calloc_ = nullptr;
  static inline SDL_realloc_func realloc_ = nullptr;
  static inline SDL_free_func free_ = nullptr;
  static inline std::size_t biggest_ = 0;
};

// A chunk that says it is longer than the file (a data chunk of 2.6 GB in a
// file of 100 bytes) reads as the samples the file has, and nothing asks for
// the length it states.
TEST(SoundDecode, AChunkLongerThanItsFileReadsTheSamplesItHas) {
  // With its RIFF header and without it (SDL reads a file that starts at
  // "WAVE" too).
  for (const bool riff : {true, false}) {
    SCOPED_TRACE(riff ? "RIFF header" : "no RIFF header");
    auto wav = wav_of_frames({11025, 2, 8}, 32, 0.5f);
    if (!riff) wav.erase(wav.begin(), wav.begin() + 8);
    const auto data = std::ranges::search(wav, std::string_view("data")).begin();
    ASSERT_NE(data, wav.end());
    const std::array<std::uint8_t, 4> claimed{0x40, 0x00, 0x9F, 0x9F};
    std::ranges::copy(claimed, data + 4);

    auto files = std::make_shared<data::MemorySource>();
    files->add("Data\\Sound\\x.wav", wav);
    auto played = std::make_shared<FakeLog>();
    Sound s = Sound::with_output(files, std::make_unique<FakeOutput>(played));
    s.register_sound(500, "Data\\Sound\\x.wav");
    {
      BiggestSdlAllocation watch;
      s.play_effect(500, false);
      EXPECT_LT(BiggestSdlAllocation::biggest(), std::size_t{1} << 20);
    }
    ASSERT_EQ(played->effects.size(), 1u);
    const sound::Samples& got = *played->effects[0]->samples;
    // 32 frames at 11025 Hz in the output's rate and channels.
    const double frames = static_cast<double>(got.data.size()) / got.channels;
    EXPECT_NEAR(frames, 32.0 * got.sample_rate / 11025, 4.0);
  }
}

// One frame at 48000 Hz is less than one of the output's (44100 Hz): no samples, and
// nothing copied into a buffer that has none.
TEST(SoundDecode, LessThanAFrameOfTheOutputIsNoSamples) {
  auto files = std::make_shared<data::MemorySource>();
  files->add("Data\\Sound\\x.wav", wav_of_frames({48000, 2, 32}, 1, 0.5f));
  auto played = std::make_shared<FakeLog>();
  Sound s = Sound::with_output(files, std::make_unique<FakeOutput>(played));
  s.register_sound(500, "Data\\Sound\\x.wav");
  s.play_effect(500, false);
  ASSERT_EQ(played->effects.size(), 1u);
  EXPECT_TRUE(played->effects[0]->samples->data.empty());
}

}  // namespace
}  // namespace zarn_3d::test
