// Skinning throughput of Model::transform: a 30-bone model of 5,000
// vertices (and as many normals) posed by Model::animate, with and without
// per-normal light. Needs no graphics context.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include <zarn_3d/gfx/render/model.hpp>

namespace {

using namespace zarn_3d;

constexpr int bone_count = 30;
// Split evenly over five meshes below, so it has to stay a multiple of 5 for the reported
// throughput to be right.
constexpr int vertex_count = 5000;

bmd::Bmd thirty_bones() {
  bmd::Bmd b;
  // The action's 8 keys match the 8 positions and rotations pushed for each bone, and the 8.0 at
  // which the frame wraps in the benchmarks.
  b.actions.push_back({8, false, {}, 0, false});
  for (int i = 0; i < bone_count; ++i) {
    // Each bone's parent is the one before it, giving a single chain 30 deep; bone 0 gets -1 and
    // is the root.
    bmd::BmdBone bone{"b", false, static_cast<std::int16_t>(i - 1), {}};
    bmd::BoneActionKeys k;
    for (int key = 0; key < 8; ++key) {
      k.positions.push_back({10, 0, 0});
      k.rotations.push_back({0.05f * float(key), 0.02f * float(i), 0.1f});
    }
    // Derived from the rotations, so it must follow the loop that fills them.
    k.quaternions = bmd::bone_rotations_to_quaternions(k.rotations);
    bone.keys.push_back(std::move(k));
    b.bones.push_back(std::move(bone));
  }
  // Five meshes of 1,000 vertices each, spread over the bones.
  for (int m = 0; m < 5; ++m) {
    bmd::BmdMesh mesh;
    for (int v = 0; v < vertex_count / 5; ++v) {
      // Consecutive vertices sit on different bones, and each mesh starts 7 bones further on: mesh
      // 2, vertex 20 gives 34 % 30 = bone 4.
      const auto bone = static_cast<std::int16_t>((m * 7 + v) % bone_count);
      const float t = float(v) * 0.01f;
      mesh.vertices.push_back({{std::cos(t) * 20, std::sin(t) * 20, float(v % 50)}, bone});
      mesh.normals.push_back({{std::cos(t), std::sin(t), 0}, bone, static_cast<std::int16_t>(v)});
    }
    b.meshes.push_back(std::move(mesh));
  }
  return b;
}

void transform(benchmark::State& state) {
  const model::Model m = model::Model::from_bmd(thirty_bones());
  model::ModelPose pose;
  const bool lit = state.range(0) != 0;
  float frame = 0;
  for (auto _ : state) {
    // Must come before transform, which reads the bones this leaves in the pose.
    m.animate(pose, {0, 0, frame, frame}, model::BoneMatrix::identity());
    m.transform(pose.bones, 1, {100, 200, 0}, lit, pose);
    benchmark::DoNotOptimize(pose.vertices.back().back());
    // Steps by a fraction of a key so that the pose changes each time, and wraps at 8: 7.77 goes
    // on to 0.14.
    frame = std::fmod(frame + 0.37f, 8.0f);
  }
  state.SetItemsProcessed(state.iterations() * vertex_count);
  state.counters["vertices/s"] = benchmark::Counter(double(state.iterations()) * vertex_count, benchmark::Counter::kIsRate);
}
BENCHMARK(transform)->ArgName("lit")->Arg(0)->Arg(1);

// The same posing without the skinning; subtracting it from the transform times leaves the cost of
// the vertices.
void animate_only(benchmark::State& state) {
  const model::Model m = model::Model::from_bmd(thirty_bones());
  model::ModelPose pose;
  float frame = 0;
  for (auto _ : state) {
    m.animate(pose, {0, 0, frame, frame}, model::BoneMatrix::identity());
    benchmark::DoNotOptimize(pose.bones.back());
    frame = std::fmod(frame + 0.37f, 8.0f);
  }
}
BENCHMARK(animate_only);

}  // namespace
