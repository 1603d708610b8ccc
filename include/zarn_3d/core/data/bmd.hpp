#pragma once

// BMD model files: meshes (vertices, normals, texture coordinates, triangles,
// texture name), actions with their key counts, and bones with one position
// and one rotation key per action and key. Version 0x0A stores the body
// plainly, version 0x0C scrambles it with the terrain files' 16-byte table.
//
// Pure byte work: nothing here touches files, textures or the renderer. The
// writer beside the reader makes the files tests, fuzz corpora and tools need.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_client/bytes.hpp>

namespace zarn_3d::bmd {

using zarn_client::Bytes;
using zarn_client::ByteView;

using Vec3 = std::array<float, 3>;
using Quat = std::array<float, 4>;  // x, y, z, w

inline constexpr std::uint8_t version_plain = 0x0A;
inline constexpr std::uint8_t version_scrambled = 0x0C;

struct BmdVertex {
  Vec3 position{};
  std::int16_t bone = 0;
  friend bool operator==(const BmdVertex&, const BmdVertex&) = default;
};

struct BmdNormal {
  Vec3 normal{};
  std::int16_t bone = 0;
  std::int16_t vertex = 0;  // the vertex it was made for; kept, never used for drawing
  friend bool operator==(const BmdNormal&, const BmdNormal&) = default;
};

// Three corners, or four for a quad. The indices are stored values: whoever
// uses them checks them against the lists.
struct BmdTriangle {
  std::uint8_t corners = 3;
  std::array<std::int16_t, 4> vertex{};
  std::array<std::int16_t, 4> normal{};
  std::array<std::int16_t, 4> texcoord{};
  friend bool operator==(const BmdTriangle&, const BmdTriangle&) = default;
};

// Letters after the first underscore of a texture name: R draws the mesh as
// its own blend mesh, H hides it, S lets its texture scroll, N keeps effect
// passes off it.
struct TextureFlags {
  bool r = false, h = false, s = false, n = false;
  friend bool operator==(const TextureFlags&, const TextureFlags&) = default;
};

struct BmdMesh {
  std::vector<BmdVertex> vertices;
  std::vector<BmdNormal> normals;
  std::vector<std::array<float, 2>> texcoords;
  std::vector<BmdTriangle> triangles;
  std::string texture_name;
  std::optional<TextureFlags> texture_flags;
  // The mesh whose texture this one uses; the top bit set means none.
  std::uint16_t texture = 0;
  // Set by loaders on meshes that effect-texture passes must leave alone.
  bool no_effects = false;
  friend bool operator==(const BmdMesh&, const BmdMesh&) = default;
};

struct BmdAction {
  std::uint32_t key_count = 0;
  bool lock_position = false;
  std::vector<Vec3> locked_positions;  // read and kept; animation does not use them
  float speed = 0;         // not in the file: set by the model's owner
  bool play_once = false;  // not in the file: set by the model's owner
  friend bool operator==(const BmdAction&, const BmdAction&) = default;
};

// One action's keys of one bone; all three lists have the action's key count.
struct BoneActionKeys {
  std::vector<Vec3> positions;
  std::vector<Vec3> rotations;  // Euler angles in radians
  std::vector<Quat> quaternions;
  friend bool operator==(const BoneActionKeys&, const BoneActionKeys&) = default;
};

struct BmdBone {
  std::string name;
  bool dummy = false;
  std::int16_t parent = -1;  // -1 for a root and for every dummy
  std::vector<BoneActionKeys> keys;  // one per action; empty for a dummy
  friend bool operator==(const BmdBone&, const BmdBone&) = default;
};

struct Bmd {
  std::string name;
  std::vector<BmdMesh> meshes;
  std::vector<BmdAction> actions;
  std::vector<BmdBone> bones;
  friend bool operator==(const Bmd&, const Bmd&) = default;
};

// The model, or a short error text ("bmd: truncated at byte 40", the offset
// counting from the first body byte).
std::expected<Bmd, std::string> read_bmd(ByteView bytes);

std::optional<TextureFlags> texture_flags(std::string_view texture_name);

// Rz(z)·Ry(y)·Rx(x) as a quaternion, in f32.
Quat bone_rotation_to_quaternion(const Vec3& rotation);
std::vector<Quat> bone_rotations_to_quaternions(std::span<const Vec3> rotations);

// The file read_bmd reads back (counts from the list lengths; texts cut to
// 32 bytes; key lists shorter than the action's key count filled with
// zeros). Version 0x0C scrambles the body.
Bytes write_bmd(const Bmd& bmd, std::uint8_t version = version_plain);

}  // namespace zarn_3d::bmd
