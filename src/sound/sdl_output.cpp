// The real output: SDL_mixer on the default device with f32 samples. Each
// effect player owns one mixer channel while it lives; the music player is
// SDL_mixer's one music stream. The capture tap is the mixer's post-mix hook.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include <zarn_3d/sound/sound.hpp>

namespace zarn_3d::sound {

namespace {

// SDL_mixer is one per process.
std::atomic<bool> device_in_use{false};

// Channels grow by doubling from 32 (64, 128 and so on) and stop at 4096. A device buffer of 1024
// frames lasts about 21 ms at 48000 Hz.
constexpr int first_channels = 32;
constexpr int max_channels = 4096;
constexpr int chunk_frames = 1024;

class SdlOutput;

// A channel of -1 with no chunk is a player with nothing to play: its methods skip the mixer and
// queued() gives 0. The player calls back into its owner when it goes, so it must be destroyed
// before the output.
class EffectPlayer final : public Player {
 public:
  EffectPlayer(SdlOutput& owner, int channel, Mix_Chunk* chunk, SharedSamples samples)
      : owner_(owner), channel_(channel), chunk_(chunk), samples_(std::move(samples)) {}
  ~EffectPlayer() override;
  void set_volume(float volume) override {
    // Rounded onto the mixer's whole steps of 0 to 128: 0.5 becomes 64, and a volume above 1
    // counts as 1.
    if (channel_ >= 0) Mix_Volume(channel_, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  }
  std::size_t queued() const override { return channel_ >= 0 && chunk_ && Mix_Playing(channel_) ? 1 : 0; }
  void stop() override {
    if (channel_ >= 0) Mix_HaltChannel(channel_);
  }

 private:
  SdlOutput& owner_;
  int channel_;
  Mix_Chunk* chunk_;       // a header over samples_, which it does not own
  SharedSamples samples_;  // kept while the channel may read them
};

class MusicPlayer final : public Player {
 public:
  MusicPlayer(SdlOutput& owner, data::Bytes file) : owner_(owner), file_(std::move(file)) {}
  ~MusicPlayer() override;
  // Kept out of the constructor because it can fail. A player whose start failed can still be
  // destroyed: the destructor frees the music only if it was loaded.
  std::expected<void, std::string> start();
  void set_volume(float volume) override;
  std::size_t queued() const override;
  void stop() override;

 private:
  SdlOutput& owner_;
  data::Bytes file_;  // the stream decodes from it while it plays
  Mix_Music* music_ = nullptr;
};

class SdlOutput final : public Output {
 public:
  static std::expected<std::unique_ptr<Output>, std::string> open();
  ~SdlOutput() override;

  OutputFormat format() const override { return format_; }
  std::unique_ptr<Player> play_effect(SharedSamples samples, bool looped, float volume) override;
  std::expected<std::unique_ptr<Player>, std::string> play_music(data::Bytes file) override;
  CaptureState& capture() override { return *capture_; }

  // The channel must be halted before it comes back here, since the next take_channel() hands out
  // the last one returned.
  void release_channel(int channel) { free_channels_.push_back(channel); }
  // The music started last, or null once its player stopped it. It is only compared with a
  // player's own music and is not owned here.
  Mix_Music* current_music = nullptr;

 private:
  SdlOutput() = default;
  int take_channel();
  static void post_mix(void* tap, Uint8* stream, int length);

  OutputFormat format_;
  std::shared_ptr<CaptureState> capture_ = std::make_shared<CaptureState>();
  std::unique_ptr<CaptureTap> tap_;
  int channel_count_ = 0;
  std::vector<int> free_channels_;
  // Tells the destructor whether there is a mixer to close. When open() fails before this is set,
  // it has undone its own steps already.
  bool mixer_open_ = false;
};

// Halting comes first, so the mixer no longer reads the chunk when it is freed. Mix_FreeChunk
// frees only the header here; the samples go with samples_, after this body.
EffectPlayer::~EffectPlayer() {
  if (channel_ >= 0) {
    Mix_HaltChannel(channel_);
    owner_.release_channel(channel_);
  }
  if (chunk_) Mix_FreeChunk(chunk_);
}

std::expected<void, std::string> MusicPlayer::start() {
  if (file_.size() > static_cast<std::size_t>(INT_MAX)) return std::unexpected("the file is too large");
  // The reader works on file_ in place without copying it, so file_ must stay unchanged until the
  // music is freed. The 1 passed to the loader makes SDL_mixer close the reader, also when loading
  // fails.
  SDL_RWops* rw = SDL_RWFromConstMem(file_.data(), static_cast<int>(file_.size()));
  if (!rw) return std::unexpected(std::string(SDL_GetError()));
  music_ = Mix_LoadMUS_RW(rw, 1);
  if (!music_) return std::unexpected(std::string(Mix_GetError()));
  if (Mix_PlayMusic(music_, 0) < 0) return std::unexpected(std::string(Mix_GetError()));
  // Claimed only once playback has begun. From here on an older player's stop() and set_volume()
  // do nothing and its queued() gives 0.
  owner_.current_music = music_;
  return {};
}

MusicPlayer::~MusicPlayer() {
  // Stopping before the free also clears current_music, so the owner keeps no pointer to freed
  // music.
  stop();
  if (music_) Mix_FreeMusic(music_);
}

// The one music stream belongs to the newest player; an older one must not
// halt or turn down its successor.
void MusicPlayer::set_volume(float volume) {
  if (music_ && owner_.current_music == music_) {
    Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  }
}

// Mix_PlayingMusic() speaks for the one shared stream, so ownership is checked first: a replaced
// player reports 0 even while its successor is heard.
std::size_t MusicPlayer::queued() const { return music_ && owner_.current_music == music_ && Mix_PlayingMusic() ? 1 : 0; }

void MusicPlayer::stop() {
  if (music_ && owner_.current_music == music_) {
    Mix_HaltMusic();
    owner_.current_music = nullptr;
  }
}

std::expected<std::unique_ptr<Output>, std::string> SdlOutput::open() {
  // The exchange tests and claims in one step, so of two callers at once only one goes on. The
  // failing paths below give the claim back.
  if (device_in_use.exchange(true)) return std::unexpected("the audio output is open already");
  std::unique_ptr<SdlOutput> out(new SdlOutput());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    device_in_use = false;
    return std::unexpected(std::string(SDL_GetError()));
  }
  // Without MP3 support a track fails to decode later, with its own message.
  Mix_Init(MIX_INIT_MP3);
  SDL_AudioSpec wanted{};
  // Used when SDL cannot tell the default device's own rate and channels. Asking for the device's
  // own values spares a conversion where they are known.
  int rate = 48000;
  int channels = 2;
  if (SDL_GetDefaultAudioInfo(nullptr, &wanted, 0) == 0 && wanted.freq > 0 && wanted.channels > 0) {
    rate = wanted.freq;
    channels = wanted.channels;
  }
  if (Mix_OpenAudioDevice(rate, AUDIO_F32SYS, channels, chunk_frames, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) < 0) {
    // Copied before the shutdown calls, which may change SDL's stored error text.
    std::string why = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_in_use = false;
    return std::unexpected(why);
  }
  out->mixer_open_ = true;
  int got_rate = 0;
  Uint16 got_format = 0;
  int got_channels = 0;
  // The device may have been opened with another rate or channel count than asked for, so format_
  // takes what was really given; effects are decoded to it.
  Mix_QuerySpec(&got_rate, &got_format, &got_channels);
  if (got_format != AUDIO_F32SYS || got_rate <= 0 || got_channels <= 0) {
    return std::unexpected("the device gave no 32-bit float output");  // the destructor closes it
  }
  out->format_ = {static_cast<std::uint32_t>(got_rate), static_cast<std::uint16_t>(got_channels)};
  out->channel_count_ = Mix_AllocateChannels(first_channels);
  // Pushed from the highest down, so channel 0 lies at the back and is taken first.
  for (int c = out->channel_count_ - 1; c >= 0; --c) out->free_channels_.push_back(c);
  Mix_VolumeMusic(MIX_MAX_VOLUME);
  // The tap must exist before the hook is set, since the audio thread may call post_mix at once.
  out->tap_ = std::make_unique<CaptureTap>(out->capture_);
  Mix_SetPostMix(&SdlOutput::post_mix, out->tap_.get());
  return std::unique_ptr<Output>(std::move(out));
}

SdlOutput::~SdlOutput() {
  if (mixer_open_) {
    Mix_SetPostMix(nullptr, nullptr);  // taken under the device lock: the tap is no longer running
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // Given back last, so that another open() cannot start while this mixer is still closing.
  device_in_use = false;
}

void SdlOutput::post_mix(void* tap, Uint8* stream, int length) {
  if (length <= 0) return;
  // The length is in bytes: 1024 stereo frames arrive as 8192 bytes and are fed on as 2048
  // interleaved floats.
  static_cast<CaptureTap*>(tap)->feed(
      std::span<const float>(reinterpret_cast<const float*>(stream), static_cast<std::size_t>(length) / sizeof(float)));
}

// Gives -1 when all the channels are in use and no more can be had. Growing from 32 to 64 pushes
// 63 down to 32, so 32 is handed out next; channels already playing keep their numbers.
int SdlOutput::take_channel() {
  if (free_channels_.empty() && channel_count_ < max_channels) {
    const int grown = Mix_AllocateChannels(std::min(channel_count_ * 2, max_channels));
    for (int c = grown - 1; c >= channel_count_; --c) free_channels_.push_back(c);
    channel_count_ = std::max(channel_count_, grown);
  }
  if (free_channels_.empty()) return -1;
  const int channel = free_channels_.back();
  free_channels_.pop_back();
  return channel;
}

std::unique_ptr<Player> SdlOutput::play_effect(SharedSamples samples, bool looped, float volume) {
  const std::size_t bytes = samples->data.size() * sizeof(float);
  // An empty sound, or more than every channel at once: a player that has
  // nothing to play, so the manager counts it as finished.
  if (bytes == 0 || bytes > UINT32_MAX) return std::make_unique<EffectPlayer>(*this, -1, nullptr, std::move(samples));
  const int channel = take_channel();
  if (channel < 0) return std::make_unique<EffectPlayer>(*this, -1, nullptr, std::move(samples));
  // SDL_mixer takes the samples in place, without a copy, and only reads them, which is why the
  // const can be cast away. The player holds the shared samples for as long as the channel may use
  // them.
  auto* memory = reinterpret_cast<Uint8*>(const_cast<float*>(samples->data.data()));
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(memory, static_cast<Uint32>(bytes));
  auto player = std::make_unique<EffectPlayer>(*this, channel, chunk, std::move(samples));
  if (!chunk) return player;
  // Set before playing starts: the channel still has the volume of its last user, and the first
  // buffer could be mixed with that.
  player->set_volume(volume);
  Mix_PlayChannel(channel, chunk, looped ? -1 : 0);
  return player;
}

std::expected<std::unique_ptr<Player>, std::string> SdlOutput::play_music(data::Bytes file) {
  auto player = std::make_unique<MusicPlayer>(*this, std::move(file));
  // On failure the player is dropped here, which frees whatever music it had loaded.
  if (auto started = player->start(); !started) return std::unexpected(started.error());
  return std::unique_ptr<Player>(std::move(player));
}

}  // namespace

std::expected<std::unique_ptr<Output>, std::string> open_default_output() { return SdlOutput::open(); }

}  // namespace zarn_3d::sound
