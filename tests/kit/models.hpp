#pragma once

// Small BMD models made by code: boxes on bones, and a two-bone model whose
// second bone moves between its keys.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <zarn_3d/core/data/bmd.hpp>

namespace zarn_3d::test {

// A box of half sizes `half` about `centre`, all on one bone: 8 vertices,
// 6 outward normals, 4 corners of texture, 6 counter-clockwise quads.
inline bmd::BmdMesh box_mesh(std::array<float, 3> centre, std::array<float, 3> half, std::int16_t bone,
                             std::string texture, std::uint16_t number) {
  bmd::BmdMesh m;
  for (int i = 0; i < 8; ++i) {
    m.vertices.push_back({{centre[0] + (i & 1 ? half[0] : -half[0]), centre[1] + (i & 2 ? half[1] : -half[1]),
                           centre[2] + (i & 4 ? half[2] : -half[2])},
                          bone});
  }
  const std::array<std::array<float, 3>, 6> normals{{{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}};
  for (const auto& n : normals) m.normals.push_back({n, bone, 0});
  m.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Corner codes: bit 0 +x, bit 1 +y, bit 2 +z.
  const std::array<std::array<std::int16_t, 4>, 6> faces{{{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5},
                                                           {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}}};
  for (std::int16_t f = 0; f < 6; ++f) {
    bmd::BmdTriangle t;
    t.corners = 4;
    t.vertex = faces[static_cast<std::size_t>(f)];
    t.normal = {f, f, f, f};
    t.texcoord = {0, 1, 2, 3};
    m.triangles.push_back(t);
  }
  m.texture_name = std::move(texture);
  m.texture_flags = bmd::texture_flags(m.texture_name);
  m.texture = number;
  return m;
}

// A cube of half size `half`.
inline bmd::BmdMesh box_mesh(std::array<float, 3> centre, float half, std::int16_t bone, std::string texture,
                             std::uint16_t number) {
  return box_mesh(centre, {half, half, half}, bone, std::move(texture), number);
}

inline bmd::BoneActionKeys keys(std::vector<bmd::Vec3> positions, std::vector<bmd::Vec3> rotations) {
  bmd::BoneActionKeys k;
  k.positions = std::move(positions);
  k.rotations = std::move(rotations);
  k.quaternions = bmd::bone_rotations_to_quaternions(k.rotations);
  return k;
}

// Box 0 (texture "red.jpg") on the root bone at the origin; box 1
// ("blue.jpg") on a child bone that stands at (60, 0, 0) at key 0 and at
// (60, 80, 0), turned 0.5 rad about z, at key 1.
inline bmd::Bmd two_boxes() {
  bmd::Bmd b;
  b.name = "TwoBoxes";
  b.meshes.push_back(box_mesh({0, 0, 0}, 20, 0, "red.jpg", 0));
  b.meshes.push_back(box_mesh({0, 0, 0}, 15, 1, "blue.jpg", 1));
  b.actions.push_back({2, false, {}, 0, false});
  b.bones.push_back({"Root", false, -1, {keys({{-40, 0, 0}, {-40, 0, 0}}, {{0, 0, 0}, {0, 0, 0}})}});
  b.bones.push_back({"Arm", false, 0, {keys({{100, 0, 0}, {100, 80, 0}}, {{0, 0, 0}, {0, 0, 0.5f}})}});
  return b;
}

}  // namespace zarn_3d::test
