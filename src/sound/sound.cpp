/*
 * Keeps track of which effects and which music track are on and how loud the effects are, with or
 * without an audio output. Playing an effect looks up its path, decodes the file on first use into
 * a cache, hands the samples to the output and notes when the sound will end. The regular update
 * moves the clock, drops finished effects and starts an ended track again. Without an output,
 * effects still end by the clock, while a chosen track stays silent. The state lives in one Impl,
 * and capturing passes the sending end of a sample channel to the output's tap.
 */
#include <zarn_3d/sound/sound.hpp>

#include <algorithm>
#include <map>
#include <variant>

#include <zarn_client/log.hpp>

#include "decode.hpp"

namespace zarn_3d::sound {

namespace {

spdlog::logger& sound_log() { return zarn_client::log::get("zarn_3d::sound"); }

struct Loaded {
  SharedSamples samples;
  float length_ms = 0;
};
// Cached like a loaded sound, so a bad file is read and warned of once and not at each play.
struct Failed {
  std::string error;
};
using CachedSound = std::variant<Loaded, Failed>;

struct PlayingSound {
  bool timed = true;  // false for a loop, which ends only when stopped
  // On the clock given to update(): a 250 ms sound begun at 1000 ends at 1250.
  float end_ms = 0;
  std::unique_ptr<Player> player;  // none without an output
};

struct HeardMusic {
  std::string path;
};
struct HeardEffect {
  std::uint16_t id = 0;
};
using HeardEntry = std::variant<HeardMusic, HeardEffect>;

std::map<std::uint16_t, std::string> builtin_table() {
  std::map<std::uint16_t, std::string> table;
  for (const auto& f : SOUND_FILES) table.emplace(f.id, std::string(f.path));
  return table;
}

// The result is a view into path and lives no longer than the text behind it. A path without a
// backslash comes back whole.
std::string_view after_last_backslash(std::string_view path) {
  const auto cut = path.rfind('\\');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

struct Sound::Impl {
  // Declared first so it goes last: players are dropped before their output.
  std::unique_ptr<Output> output;
  std::vector<HeardEntry> heard;
  // Stays set after the music stops, so only together with music does it tell whether a track is
  // chosen.
  std::string music_path;
  MusicState music = MusicState::NoTrack;
  std::unique_ptr<Player> music_player;  // only while music is Playing
  data::SharedSource data;
  std::map<std::uint16_t, std::string> paths = builtin_table();
  // Unlike paths, this keeps an id after forget(), so heard_text() can still name a sound that was
  // heard and then forgotten.
  std::map<std::uint16_t, std::string> names = builtin_table();
  std::map<std::uint16_t, CachedSound> cache;
  std::map<std::uint16_t, PlayingSound> playing;
  float volume = 0.5f;
  // The clock of the last update(). An effect started between two updates is timed from the
  // earlier one.
  float now = 0;
  bool effects_on = true;
  bool focused = true;
  bool music_on = true;

  // Either sign is enough: the time is up, or the player has nothing left. A loop without an
  // output has neither and lasts until stopped; a loop that got no channel has an empty player and
  // is dropped at the next update.
  bool finished(const PlayingSound& p) const {
    return (p.timed && p.end_ms <= now) || (p.player && p.player->queued() == 0);
  }
  // Without focus effects go on playing at volume 0, so they end on time and are heard again if
  // focus returns before that.
  float effect_volume() const { return focused ? volume : 0.0f; }

  void hear(HeardEntry entry) {
    // Once full, the list keeps its oldest entries and later ones are dropped.
    if (heard.size() < heard_capacity) heard.push_back(std::move(entry));
  }

  // The decoded sound of id, read and decoded on first use; nothing when
  // it failed now or earlier (logged once).
  const Loaded* cached(std::uint16_t id, const std::string& path) {
    // A Failed entry gives null here without another read. A pointer to a Loaded entry stays good
    // until forget() erases that id, as map entries do not move.
    if (auto it = cache.find(id); it != cache.end()) return std::get_if<Loaded>(&it->second);
    auto bytes = data::read_data_file(*data, path);
    std::expected<DecodedSound, std::string> decoded = std::unexpected(std::string());
    if (bytes) {
      std::optional<OutputFormat> target;
      // Cached samples are already in the output's format, so playing them again needs no
      // conversion.
      if (output) target = output->format();
      decoded = decode_wav(*bytes, target);
    } else {
      decoded = std::unexpected(to_string(bytes.error()));
    }
    if (!decoded) {
      sound_log().warn("sound {} not loaded: {}", path, decoded.error());
      cache.insert_or_assign(id, Failed{decoded.error()});
      return nullptr;
    }
    auto samples = std::make_shared<const Samples>(std::move(decoded->samples));
    auto [it, _] = cache.insert_or_assign(id, Loaded{std::move(samples), decoded->length_ms});
    return &std::get<Loaded>(it->second);
  }

  void stop_music_player() {
    if (music_player) music_player->stop();
    music_player.reset();
  }

  // A track is decoded while it plays, so nothing of it is cached.
  void start_music(const std::string& path) {
    // Set first, so each early return below leaves the track chosen but silent. play_music() then
    // takes the same path as already on and does not try the file again.
    music = MusicState::Silent;
    if (!output) return;
    auto bytes = data::read_data_file(*data, path);
    if (!bytes) {
      sound_log().warn("music {} not loaded: {}", path, bytes.error());
      return;
    }
    auto player = output->play_music(std::move(*bytes));
    if (!player) {
      sound_log().warn("music {} not decoded: {}", path, player.error());
      return;
    }
    sound_log().info("music: {}", path);
    music_player = std::move(*player);
    music = MusicState::Playing;
  }
};

Sound::Sound(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Sound::Sound(Sound&&) noexcept = default;
Sound& Sound::operator=(Sound&&) noexcept = default;
Sound::~Sound() = default;

Sound Sound::create(data::SharedSource data) {
  auto impl = std::make_unique<Impl>();
  impl->data = std::move(data);
  return Sound(std::move(impl));
}

// The output is in place before any effect can be decoded, so the cache gets its format from the
// start.
Sound Sound::with_output(data::SharedSource data, std::unique_ptr<Output> output) {
  Sound sound = create(std::move(data));
  sound.impl_->output = std::move(output);
  return sound;
}

Sound Sound::open(data::SharedSource data) {
  Sound sound = create(std::move(data));
  // A missing device is no error for the caller: the sound works on without an output.
  auto output = open_default_output();
  if (output) {
    sound.impl_->output = std::move(*output);
  } else {
    sound_log().warn("no sound output: {}", output.error());
  }
  return sound;
}

void Sound::play_effect(std::uint16_t id, bool looped) {
  Impl& s = *impl_;
  if (!s.effects_on) return;
  // A copy still playing is left alone, so one id never sounds twice at once. One that is finished
  // but not yet removed by update() may be replaced at once.
  if (auto it = s.playing.find(id); it != s.playing.end() && !s.finished(it->second)) return;
  const auto path = s.paths.find(id);
  if (path == s.paths.end()) return;
  const Loaded* sound = s.cached(id, path->second);
  if (!sound) return;
  std::unique_ptr<Player> player;
  if (s.output) player = s.output->play_effect(sound->samples, looped, s.effect_volume());
  // Replacing the entry drops (and so stops) the finished copy's player.
  s.playing.insert_or_assign(id, PlayingSound{!looped, s.now + sound->length_ms, std::move(player)});
  // Noted only after the sound was loaded, but also without an output. Calls turned away above
  // leave no trace.
  s.hear(HeardEffect{id});
}

void Sound::stop(std::uint16_t id) {
  auto it = impl_->playing.find(id);
  if (it == impl_->playing.end()) return;
  if (it->second.player) it->second.player->stop();
  impl_->playing.erase(it);
}

void Sound::stop_effects() {
  for (auto& [id, p] : impl_->playing) {
    if (p.player) p.player->stop();
  }
  impl_->playing.clear();
}

void Sound::register_sound(std::uint16_t id, std::string_view path) {
  // The first path for an id stands, built-in ones included, until forget() removes it.
  if (impl_->paths.contains(id)) return;
  impl_->paths.emplace(id, std::string(path));
  impl_->names.insert_or_assign(id, std::string(path));
}

void Sound::forget(std::uint16_t id) {
  stop(id);
  impl_->paths.erase(id);
  // Must go along with the path: the cache is looked up by id alone, so an id registered again
  // with another file would still play the old sound.
  impl_->cache.erase(id);
}

void Sound::forget_map_sounds() {
  // The counter is wider than an id so that it can pass the last one: a 16-bit counter wraps from
  // 65535 to 0, and a range ending there would never finish.
  for (std::uint32_t id = first_map_sound; id <= last_map_sound; ++id) forget(static_cast<std::uint16_t>(id));
}

void Sound::play_music(std::string_view path) {
  Impl& s = *impl_;
  if (!s.music_on) return;
  // Asking again for the chosen track does not restart it. After stop_music() the state is
  // NoTrack, so the same path does start again.
  if (s.music != MusicState::NoTrack && s.music_path == path) return;
  s.stop_music_player();
  s.music = MusicState::NoTrack;
  s.music_path = std::string(path);
  s.start_music(s.music_path);
  // Noted even if the track could not be played. The repeats that update() starts are not noted
  // again.
  s.hear(HeardMusic{s.music_path});
}

void Sound::stop_track(std::string_view path) {
  // Stopping a track that has already been replaced leaves the new one playing.
  if (impl_->music != MusicState::NoTrack && impl_->music_path == path) stop_music();
}

void Sound::stop_music() {
  impl_->stop_music_player();
  impl_->music = MusicState::NoTrack;
}

void Sound::update(float clock_ms) {
  Impl& s = *impl_;
  // Set before the sweep, since finished() compares end times with it.
  s.now = clock_ms;
  std::erase_if(s.playing, [&](auto& entry) {
    if (!s.finished(entry.second)) return false;
    if (entry.second.player) entry.second.player->stop();
    return true;
  });
  if (s.music == MusicState::Playing && s.music_player && s.music_player->queued() == 0) {
    // The ended track starts again from its file; SDL_mixer has one music
    // stream, so the old player goes first.
    s.stop_music_player();
    // If the file can no longer be read or decoded, the state is left Silent and later updates do
    // not try again.
    s.start_music(s.music_path);
  }
}

void Sound::set_volume(std::uint8_t level) {
  // Levels run from 0 to 10: 7 gives 0.7, and 25 is cut to 10 and gives 1.0.
  impl_->volume = static_cast<float>(std::min<std::uint8_t>(level, 10)) / 10.0f;
  apply_volume();
}

void Sound::set_effects(bool on) {
  impl_->effects_on = on;
  // Switching effects back on does not bring back the stopped ones; they must be played again.
  if (!on) stop_effects();
}

void Sound::set_music(bool on) {
  impl_->music_on = on;
  // Here too, switching on starts nothing: calls to play_music() made while off were ignored and
  // are not remembered.
  if (!on) stop_music();
}

void Sound::set_focus(bool focused) {
  if (focused == impl_->focused) return;
  impl_->focused = focused;
  apply_volume();
}

// Reaches effects only. The music player's volume is not touched, so neither the level nor the
// focus changes how loud the music is.
void Sound::apply_volume() {
  const float v = impl_->effect_volume();
  for (auto& [id, p] : impl_->playing) {
    if (p.player) p.player->set_volume(v);
  }
}

std::optional<Capture> Sound::start_capture() {
  if (!impl_->output) return std::nullopt;
  const OutputFormat format = impl_->output->format();
  CaptureState& capture = impl_->output->capture();
  auto [sender, receiver] = sample_channel();
  {
    std::lock_guard lock(capture.lock);
    // Put in place before active is set, so the tap finds a sender for its first full block. If a
    // capture is already running, assigning over its sender closes that stream.
    capture.sender = std::move(sender);
  }
  capture.active.store(true, std::memory_order_release);
  return Capture{std::move(receiver), format.sample_rate, format.channels};
}

void Sound::stop_capture() {
  if (!impl_->output) return;
  CaptureState& capture = impl_->output->capture();
  // Switched off first, so the tap throws away its partly filled block at the next sample it sees.
  // Those last samples do not reach the receiver.
  capture.active.store(false, std::memory_order_release);
  std::optional<SampleSender> gone;
  {
    std::lock_guard lock(capture.lock);
    gone = std::move(capture.sender);
    // Moving from an optional leaves it holding an emptied sender, so it is reset for the tap to
    // see that there is none.
    capture.sender.reset();
  }
  // gone closes the stream here, outside the lock.
}

bool Sound::has_output() const { return impl_->output != nullptr; }

// Lists names in the order first heard, each with its count, such as "step ×3, theme.mp3 ×1".
// Counting goes by the shortened name, so files of the same name in different folders are added
// together.
std::string Sound::heard_text() const {
  std::vector<std::pair<std::string, std::size_t>> counts;
  for (const auto& entry : impl_->heard) {
    std::string name;
    if (const auto* m = std::get_if<HeardMusic>(&entry)) {
      name = after_last_backslash(m->path);
    } else {
      const auto id = std::get<HeardEffect>(entry).id;
      const auto it = impl_->names.find(id);
      if (it == impl_->names.end()) {
        name = "?";
      } else {
        std::string_view n = after_last_backslash(it->second);
        // Only effects lose their ending: "step.wav" becomes "step", while a music name keeps its
        // own.
        if (n.size() > 3 && n.ends_with(".wav")) n.remove_suffix(4);
        name = n;
      }
    }
    auto same = std::ranges::find(counts, name, &std::pair<std::string, std::size_t>::first);
    if (same == counts.end()) {
      counts.emplace_back(std::move(name), 1);
    } else {
      ++same->second;
    }
  }
  std::string text;
  for (const auto& [name, count] : counts) {
    if (!text.empty()) text += ", ";
    text += name + " \u00d7" + std::to_string(count);
  }
  return text;
}

float Sound::volume() const { return impl_->volume; }
// A finished effect still counts as playing until the next update() removes it.
bool Sound::is_playing(std::uint16_t id) const { return impl_->playing.contains(id); }
std::size_t Sound::playing_count() const { return impl_->playing.size(); }

std::optional<std::string> Sound::path(std::uint16_t id) const {
  const auto it = impl_->paths.find(id);
  if (it == impl_->paths.end()) return std::nullopt;
  return it->second;
}

MusicState Sound::music_state() const { return impl_->music; }
std::string Sound::music_path() const { return impl_->music_path; }
std::size_t Sound::heard_count() const { return impl_->heard.size(); }

}  // namespace zarn_3d::sound
