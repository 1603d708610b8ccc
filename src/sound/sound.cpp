// Interim: a manager that plays nothing and hears nothing, so the
// application can be built against the interface before the mixer lands.

#include <zarn_3d/sound.hpp>

namespace zarn_3d::sound {

struct Sound::Impl {
  data::SharedSource data;
};

Sound::Sound(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Sound::Sound(Sound&&) noexcept = default;
Sound& Sound::operator=(Sound&&) noexcept = default;
Sound::~Sound() = default;

Sound Sound::create(data::SharedSource data) { return Sound(std::make_unique<Impl>(Impl{std::move(data)})); }
Sound Sound::open(data::SharedSource data) { return create(std::move(data)); }

void Sound::play_effect(std::uint16_t, bool) {}
void Sound::stop(std::uint16_t) {}
void Sound::stop_effects() {}
void Sound::register_sound(std::uint16_t, std::string_view) {}
void Sound::forget(std::uint16_t) {}
void Sound::forget_map_sounds() {}
void Sound::play_music(std::string_view) {}
void Sound::stop_track(std::string_view) {}
void Sound::stop_music() {}
void Sound::update(float) {}
void Sound::set_volume(std::uint8_t) {}
void Sound::set_effects(bool) {}
void Sound::set_music(bool) {}
void Sound::set_focus(bool) {}
void Sound::apply_volume() {}
bool Sound::has_output() const { return false; }
std::string Sound::heard_text() const { return {}; }

}  // namespace zarn_3d::sound
