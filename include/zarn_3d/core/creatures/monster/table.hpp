#pragma once

// What the game's monster and NPC model types stand for: the model file and
// its texture folder, the action speeds and head bone set after loading, the
// extra textures some types need and their sound sets. Plain data, no GL:
// the model loader of the world scene reads it.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarn_3d::monster::table {

// "{stem}{number:02}.bmd".
std::string model_file_name(std::string_view stem, unsigned number);

struct ModelFile {
  std::string folder;  // "Monster\"
  std::string file;    // "Monster01.bmd"
  friend bool operator==(const ModelFile&, const ModelFile&) = default;
};

// Nothing for a type without a model (543, 556 and every type outside the
// table).
std::optional<ModelFile> model_file(std::uint16_t type);
// Where the type's textures come from on that map: the model's own folder
// but for the few types dressed differently on some maps.
std::string texture_folder(std::uint16_t type, std::uint8_t map);

// The playback speed of every action of a loaded model of the type (at least
// ten entries for monsters; action i takes entry i), or nothing for a type
// that keeps the speeds of its file.
std::optional<std::vector<float>> action_speeds(std::uint16_t type, std::size_t action_count);
// Monsters with more than six actions mark action 6 with a further flag.
bool marks_action_six(std::uint16_t type, std::size_t action_count);
// The bone that turns with the head angles, or nothing.
std::optional<std::int32_t> head_bone(std::uint16_t type);
// Textures loaded beside the model for its special passes.
std::span<const std::string_view> extra_textures(std::uint16_t type);

// The model types a class needs, in load order: its own type, then every
// body-part entry whose flag is 1. Player-part classes (model kind 2) need
// none here.
struct BodyPartEntry {
  std::uint16_t flag = 0;
  std::uint16_t type = 0;
};
struct ClassModels {
  std::uint16_t model_kind = 0;  // 0 monster, 1 skill, 2 player parts
  std::uint16_t model_type = 0;
  std::array<BodyPartEntry, 5> parts{};
};
std::vector<std::uint16_t> class_model_types(const ClassModels& c);

// Sounds: slot value s stands for sound id 210 + s; 65535 is no sound.
inline constexpr std::uint16_t no_sound = 65535;
inline constexpr std::uint16_t sound_id_base = 210;
using SoundSlots = std::array<std::uint16_t, 10>;  // idle 1, idle 2, attack 1, attack 2, death; twice

struct SoundFile {
  std::uint16_t id = 0;
  std::string_view path;  // "Data\Sound\mBull1.wav"
};

struct MonsterSoundSet {
  std::span<const SoundFile> files;
  SoundSlots slots{};
};

// Nothing for a type without a set.
const MonsterSoundSet* sound_set(std::uint16_t type);
// All no_sound for a type without a set.
SoundSlots monster_sounds(std::uint16_t type);

// Where sound files are registered. The first path registered for an id
// stays: later registrations of the id are ignored.
class SoundRegistry {
 public:
  virtual ~SoundRegistry() = default;
  virtual void register_sound(std::uint16_t id, std::string_view path) = 0;
};

// The id-to-file table a sound manager keeps.
class SoundFileTable final : public SoundRegistry {
 public:
  void register_sound(std::uint16_t id, std::string_view path) override;
  std::optional<std::string_view> path(std::uint16_t id) const;
  std::size_t size() const { return files_.size(); }

 private:
  std::map<std::uint16_t, std::string> files_;
};

// Registers the type's files in list order.
void register_sounds(SoundRegistry& sounds, std::uint16_t type);

}  // namespace zarn_3d::monster::table
