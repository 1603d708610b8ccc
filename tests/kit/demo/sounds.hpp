#pragma once

// The sounds the demo plays, by the sound table's paths: the town's wind,
// the hero's steps on grass, the interface's clicks and windows, the
// pick-up and the blows; and the voices of the demo's monster and NPC types, by
// their sound sets. Each is a short tone of its own pitch made by code (the
// wind a second of soft noise), so a recording of the demo has a sound
// where the game has one.

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/core/creatures/monster/table.hpp>

#include <kit/demo/files.hpp>
#include <kit/wav.hpp>

namespace zarn_3d::test::demo {

struct DemoSound {
  std::string_view name;  // under "Data\Sound\", without ".wav"
  float pitch;            // Hz; 0 for noise
  float seconds;
};

inline constexpr DemoSound demo_sounds[] = {
    {"aWind", 0, 1.0f},           {"pWalk(Grass)", 180, 0.08f}, {"iButtonClick", 1200, 0.05f},
    {"iButtonError", 300, 0.15f}, {"iCreateWindow", 660, 0.12f}, {"pGetItem", 880, 0.1f},
    {"pDropItem", 440, 0.1f},     {"eSwingWeapon1", 250, 0.15f}, {"eMeleeHit1", 150, 0.1f},   {"iWhisper", 990, 0.12f},
    {"iRedCastle", 520, 0.5f},    {"eBow", 700, 0.1f},           {"eMeleeHit2", 160, 0.1f},
    {"eMeleeHit3", 170, 0.1f},    {"eMeleeHit4", 140, 0.1f},     {"eMeleeHit5", 130, 0.1f},
    {"eMissileHit1", 600, 0.08f}, {"eMissileHit2", 620, 0.08f},  {"eMissileHit3", 640, 0.08f},
    {"eMissileHit4", 660, 0.08f}, {"pHeartBeat", 60, 0.3f},      {"pWalk(Soil)", 160, 0.08f},
    {"eExplosion", 0, 0.4f},      {"eBlastPoison_2", 210, 0.3f}, {"pEnergy", 800, 0.3f},
};

inline std::string sound_path(std::string_view name) { return "Data\\Sound\\" + std::string(name) + ".wav"; }

// A tone that fades out, or noise from a fixed seed, at 22050 Hz mono.
inline Bytes demo_sound(const DemoSound& s) {
  const WavFormat format{22050, 1, 16};
  const auto frames = static_cast<std::size_t>(s.seconds * static_cast<float>(format.rate));
  std::vector<float> samples(frames);
  std::uint32_t seed = 7;
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(format.rate);
    if (s.pitch > 0) {
      const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(frames);
      samples[i] = 0.3f * fade * std::sin(6.2831853f * s.pitch * t);
    } else {
      seed = seed * 1664525u + 1013904223u;
      samples[i] = 0.08f * (static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f);
    }
  }
  return write_wav(format, samples);
}

// Every file of the types' sound sets, each once: a low voice, deeper for
// the later files of a set (idle, attack, death).
inline void add_monster_sounds(DemoFiles& files, std::span<const std::uint16_t> types) {
  for (const auto type : types) {
    const auto* set = monster::table::sound_set(type);
    if (!set) continue;
    for (std::size_t k = 0; k < set->files.size(); ++k) {
      const auto& f = set->files[k];
      if (files.contains(f.path)) continue;
      const DemoSound voice{"", 150.0f - 12.0f * static_cast<float>(k) + static_cast<float>(f.id % 7) * 9.0f,
                            k + 1 == set->files.size() ? 0.6f : 0.3f};
      files.add(std::string(f.path), demo_sound(voice));
    }
  }
}

inline void add_sounds(DemoFiles& files) {
  for (const auto& s : demo_sounds) files.add(sound_path(s.name), demo_sound(s));
}

}  // namespace zarn_3d::test::demo
