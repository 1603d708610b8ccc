#pragma once

// The sound manager: effects by 16-bit id, one music track at a time, the
// player's switches and volume, the focus mute, and what was heard. Main
// thread only; the audio device pulls samples on its own thread.
//
// The header names no audio library: the output lives behind a pointer, so
// code that only asks for sounds does not see SDL.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <zarn_3d/data/source.hpp>
#include <zarn_3d/monster/table.hpp>

namespace zarn_3d::sound {

class Sound final : public monster::table::SoundRegistry {
 public:
  // Without an output: effects are still read, decoded, timed and heard.
  static Sound create(data::SharedSource data);
  // create, then the default audio device; without one the manager stays
  // silent and logs WARN "no sound output: {}".
  static Sound open(data::SharedSource data);

  Sound(Sound&&) noexcept;
  Sound& operator=(Sound&&) noexcept;
  ~Sound() override;

  void play_effect(std::uint16_t id, bool looped);
  void stop(std::uint16_t id);
  void stop_effects();
  // The first path registered for an id stays (built-in ids included).
  void register_sound(std::uint16_t id, std::string_view path) override;
  void forget(std::uint16_t id);
  // forget for 160..449.
  void forget_map_sounds();

  void play_music(std::string_view path);
  void stop_track(std::string_view path);
  void stop_music();

  // Once per frame with the game clock in milliseconds.
  void update(float clock_ms);

  void set_volume(std::uint8_t level);
  void set_effects(bool on);
  void set_music(bool on);
  void set_focus(bool focused);
  void apply_volume();

  bool has_output() const;
  // "{name} ×{count}, ..." in the order first heard.
  std::string heard_text() const;

  struct Impl;

 private:
  explicit Sound(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zarn_3d::sound
