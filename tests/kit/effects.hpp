#pragma once

// Test kit for the effect pools: a texture loader over a table in memory
// (each load recorded with its filter and address mode), and the two
// SceneRandom helpers that force a draw: the state after n steps, and a
// state whose next value is the one wanted. Header-only, no gtest.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/scene_random.hpp>

namespace zarn_3d::test {

struct MemoryImage {
  std::uint32_t width = 32, height = 32;  // as uploaded
  bool alpha = false;
  bool decodes = true;  // false: the file exists but does not load
};

class MemoryTextureLoader final : public effects::TextureLoader {
 public:
  using Image = MemoryImage;
  struct Load {
    std::string path;
    std::uint8_t filter = 0, address = 0;
    friend bool operator==(const Load&, const Load&) = default;
  };

  MemoryTextureLoader& add(std::string_view path, Image image = {}) {
    images_[std::string(path)] = image;
    return *this;
  }
  bool exists(std::string_view path) const override { return images_.contains(std::string(path)); }
  std::optional<texture::TextureInfo> load(std::string_view path, std::uint8_t filter,
                                           std::uint8_t address) override {
    loads.push_back({std::string(path), filter, address});
    const auto it = images_.find(std::string(path));
    if (it == images_.end() || !it->second.decodes) return std::nullopt;
    auto& id = ids_[it->first];
    if (id == 0) id = next_id_++;
    const Image& i = it->second;
    return texture::TextureInfo{id, i.width, i.height, i.width, i.height, i.alpha};
  }
  // The id the path was given, 0 before its first load.
  gfx::TextureId id_of(std::string_view path) const {
    const auto it = ids_.find(std::string(path));
    return it == ids_.end() ? 0 : it->second;
  }

  std::vector<Load> loads;

 private:
  std::map<std::string, Image> images_;
  std::map<std::string, gfx::TextureId> ids_;
  gfx::TextureId next_id_ = 1;
};

// The generator after n steps from `seed`.
constexpr SceneRandom state_after(std::uint32_t seed, std::uint64_t n) {
  SceneRandom r{seed};
  for (std::uint64_t k = 0; k < n; ++k) r.next();
  r.draws = 0;
  return r;
}

// 214013 is odd, so it has an inverse mod 2^32 (Newton's iteration doubles
// the correct low bits each round).
constexpr std::uint32_t inverse_of_multiplier() {
  std::uint32_t x = 214013u;
  for (int k = 0; k < 5; ++k) x *= 2u - 214013u * x;
  return x;
}
static_assert(214013u * inverse_of_multiplier() == 1u);

// A state whose next value is `value` (0..32767).
constexpr std::uint32_t seed_for(std::int32_t value) {
  const std::uint32_t wanted = static_cast<std::uint32_t>(value & 0x7fff) << 16;
  return (wanted - 2531011u) * inverse_of_multiplier();
}
static_assert(SceneRandom{seed_for(12345)}.next() == 12345);

}  // namespace zarn_3d::test
