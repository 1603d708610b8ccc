#pragma once

// A BMD model with its textures loaded: posed for an action and frame
// (animate: one bone matrix per bone), skinned into world space (transform)
// and drawn into the frame's draw list. One Model serves every instance of
// its kind; each instance keeps its own ModelPose. Main thread only.

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/core/data/bmd.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::model {

using bmd::Quat;
using bmd::Vec3;
using gfx::TextureId;
using Color = std::array<float, 4>;

// An affine 3 x 4 matrix in rows (r00 r01 r02 t0 / ...): R·p + T.
struct BoneMatrix {
  std::array<std::array<float, 4>, 3> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

  static constexpr BoneMatrix identity() { return {}; }
  Vec3 translation() const { return {m[0][3], m[1][3], m[2][3]}; }
  friend bool operator==(const BoneMatrix&, const BoneMatrix&) = default;
};

// R = Rz(z)·Ry(y)·Rx(x) from degrees; no translation.
BoneMatrix rotation_from_angles(const Vec3& degrees);
// The rotation of a quaternion (not normalised first) with a translation.
BoneMatrix matrix_from_quaternion(const Quat& q, const Vec3& translation);

Vec3 transform_by_bone(const Vec3& p, const BoneMatrix& b);
Vec3 rotate_by_bone(const Vec3& v, const BoneMatrix& b);
Vec3 unrotate_by_bone(const Vec3& v, const BoneMatrix& b);
BoneMatrix compose_bones(const BoneMatrix& a, const BoneMatrix& b);
// Each bone's translation · scale + position; an index beyond the list
// gives the position.
std::array<Vec3, 2> bone_points(std::array<std::size_t, 2> indices, std::span<const BoneMatrix> bones, float scale,
                                const Vec3& position);
// The same for the point 5 units along each bone's local x axis.
std::array<Vec3, 2> bone_points_offset(std::array<std::size_t, 2> indices, std::span<const BoneMatrix> bones,
                                       float scale, const Vec3& position);

// Spherical interpolation from a to b by f along the shorter arc; not
// renormalised.
Quat slerp(const Quat& a, const Quat& b, float f);

// The animation state of one instance: what Model::animate reads.
struct ActionState {
  std::uint64_t action = 0;
  std::uint64_t previous_action = 0;
  float frame = 0;           // position in keys
  float previous_frame = 0;

  // A different action starts at frame 0 and keeps the one it replaces for
  // blending; the same action goes on where it is.
  void set(std::uint64_t next) {
    if (next == action) return;
    previous_action = action;
    previous_frame = frame;
    action = next;
    frame = 0;
  }
  friend bool operator==(const ActionState&, const ActionState&) = default;
};

// One instance's posed bones and skinned meshes. The lists keep their
// storage between calls, so a pose that has served its largest model does not
// allocate again; the per-mesh lists never shrink, so a pose shared by models
// of different mesh counts keeps them all (entries past the model drawn last
// hold stale data).
struct ModelPose {
  std::vector<BoneMatrix> bones;
  std::vector<std::vector<Vec3>> vertices;  // per mesh, world space
  std::vector<std::vector<float>> lights;   // per mesh, one per normal
  std::vector<std::vector<Vec3>> normals;   // per mesh, rotated, not renormalised
  std::vector<gfx::Vertex> scratch;         // the drawing code's vertex buffer
};

// Render flags of a ModelDraw.
namespace flag {
inline constexpr std::uint32_t SOLID = 0x1;
inline constexpr std::uint32_t TRANSLUCENT = 0x2;
inline constexpr std::uint32_t ENV_A = 0x4;
inline constexpr std::uint32_t ENV_D = 0x8;
inline constexpr std::uint32_t MULTIPLY = 0x10;
inline constexpr std::uint32_t ADDITIVE = 0x40;
inline constexpr std::uint32_t DARKEN = 0x80;
inline constexpr std::uint32_t SHINE_ALT = 0x100;
inline constexpr std::uint32_t ENV_WAVE = 0x200;
inline constexpr std::uint32_t WOBBLE = 0x400;
inline constexpr std::uint32_t ENV_TILT = 0x800;
inline constexpr std::uint32_t ENV_SPIN = 0x1000;
inline constexpr std::uint32_t NO_DEPTH_TEST = 0x2000;
inline constexpr std::uint32_t ENV_SPIN_FAST = 0x4000;
inline constexpr std::uint32_t ENV_NORMAL = 0x8000;
inline constexpr std::uint32_t ENV_C = 0x10000;
inline constexpr std::uint32_t ENV_TIME = 0x20000;
inline constexpr std::uint32_t EFFECTS =
    ENV_A | ENV_D | ENV_WAVE | ENV_TILT | ENV_SPIN | ENV_SPIN_FAST | ENV_NORMAL | ENV_C | ENV_TIME;
}  // namespace flag

struct TextureOverride {
  TextureId id = gfx::white_texture;
  bool alpha = false;  // the texture has an alpha channel
  friend bool operator==(const TextureOverride&, const TextureOverride&) = default;
};

// How one instance is drawn this time.
struct ModelDraw {
  std::optional<TextureId> skin;  // replaces class-1 (skin) textures
  std::optional<TextureId> hair;  // replaces class-2 (hair) textures
  std::optional<std::int32_t> bright_mesh;  // replaces the model's for this draw
  std::optional<TextureId> effect_a, effect_b, effect_c, effect_d;
  std::optional<TextureOverride> texture_override;  // one texture for every mesh
  std::uint32_t flags = 0;
  float alpha = 1;              // below 0.99 is translucent
  std::int32_t blend_mesh = -1;  // the texture number drawn as shine; -1 none, -2 or less every mesh
  float blend_light = 1;
  std::array<float, 2> scroll{};
  std::int32_t hidden_mesh = -1;
  Vec3 light{1, 1, 1};
  float time = 0;  // the effect clock in milliseconds
  std::uint32_t highlight = 0;
  bool lit = false;  // use the pose's per-normal light
};

// An entry of the caller's effect texture set; alpha byte 2 means empty.
struct EffectTexture {
  TextureId id = gfx::white_texture;
  std::uint8_t alpha = 2;
  friend bool operator==(const EffectTexture&, const EffectTexture&) = default;
};
using EffectTextureSet = std::array<EffectTexture, 5>;

struct EffectTexturePass {
  std::uint32_t flags = 0;
  float alpha = 1;
  std::int32_t blend_mesh = -1;
  float blend_light = 1;
  std::array<float, 2> scroll{};
  std::int32_t hidden_mesh = -1;
  std::uint32_t kind = 0;  // which effect texture overrides the model's
};

// (alpha_test off, depth_test on, depth_write on, cull on, Opaque).
inline constexpr gfx::RenderState default_state{false, true, true, true, 0};

struct MeshTriangles {
  std::span<const bmd::BmdTriangle> triangles;
  std::span<const Vec3> vertices;
};

// What "Item\partCharge2\" textures fall back to when the file is absent.
inline constexpr std::string_view item_charge_folder = "Item\\partCharge2\\";

// The texture file a stored name stands for: the last path component with
// a stored .tga/.ozt extension made ".tga" and any other ".jpg".
std::string resolve_texture_name(std::string_view stored);
// 1 skin ("ski", "level"), 2 hair ("hair"), 0 anything else.
std::uint8_t texture_class(std::string_view resolved);

class Model {
 public:
  bmd::Bmd bmd;
  std::vector<std::optional<TextureId>> textures;  // per mesh
  std::vector<bool> texture_alpha;                 // per mesh
  std::vector<std::uint8_t> texture_class;         // per mesh
  std::int32_t bright_mesh = -1;
  std::int32_t head_bone = -1;
  Vec3 base_angles{};  // degrees; only turns the light direction

  // Path = folder + file. Errors are "{path}: {cause}".
  static std::expected<Model, std::string> load(texture::TextureContext ctx, std::string_view folder,
                                                std::string_view file, std::string_view texture_folder,
                                                bool repeat, bool smooth);
  // Textures from the model's own folder, repeating, unsmoothed.
  static std::expected<Model, std::string> load(texture::TextureContext ctx, std::string_view folder,
                                                std::string_view file);
  static std::expected<Model, std::string> load(texture::TextureContext ctx, std::string_view folder,
                                                std::string_view file, bool repeat, bool smooth);
  // With the "Item\partCharge2\" fallback to "Item\".
  static std::expected<Model, std::string> load_item(texture::TextureContext ctx, std::string_view folder,
                                                     std::string_view file, std::string_view texture_folder,
                                                     bool repeat, bool smooth);
  static Model from_bmd(bmd::Bmd bmd);

  // Fills pose.bones. root goes before every root bone; head angles
  // (degrees about x and z) turn head_bone; z_offset lifts bone 0 while the
  // action locks its position.
  void animate(ModelPose& pose, const ActionState& state, const BoneMatrix& root,
               std::array<float, 2> head_angles = {0, 0}, float z_offset = 0) const;
  void animate_rotated(ModelPose& pose, const ActionState& state, const Vec3& angles,
                       std::array<float, 2> head_angles = {0, 0}, float z_offset = 0) const;
  // Only the first `count` bones (all of them when the model has fewer):
  // each equals what animate gives it, since a bone reads only the bones
  // computed before it. For callers that read a few low bones many times.
  void animate_first_bones(ModelPose& pose, const ActionState& state, const BoneMatrix& root,
                           std::size_t count) const;

  // Fills the pose's vertices, lights and normals. bones is usually
  // pose.bones; worn parts pass the wearer's skeleton.
  void transform(std::span<const BoneMatrix> bones, float bone_scale, float scale, const Vec3& position, bool lit,
                 ModelPose& pose) const;
  void transform(std::span<const BoneMatrix> bones, float scale, const Vec3& position, bool lit,
                 ModelPose& pose) const {
    transform(bones, 1, scale, position, lit, pose);
  }

  MeshTriangles mesh_triangles(const ModelPose& pose, std::size_t mesh) const;

  // Drawing. The pose must have been transformed for this model.
  void draw(gfx::DrawList& list, ModelPose& pose, const ModelDraw& d, const Vec3& light) const;
  void draw_with_own_light(gfx::DrawList& list, ModelPose& pose, const ModelDraw& d) const {
    draw(list, pose, d, d.light);
  }
  void draw_mesh(gfx::DrawList& list, ModelPose& pose, std::size_t mesh, const ModelDraw& d) const;
  void draw_mesh_tinted(gfx::DrawList& list, ModelPose& pose, std::size_t mesh, const ModelDraw& d,
                        const Vec3& light, std::optional<Color> colour) const;
  void transform_and_draw(gfx::DrawList& list, std::span<const BoneMatrix> bones, ModelPose& pose,
                          const Vec3& light, float bone_scale, float scale, const Vec3& position,
                          const ModelDraw& d) const;
  void transform_and_draw_additive(gfx::DrawList& list, std::span<const BoneMatrix> bones, ModelPose& pose,
                                   const Vec3& light, float bone_scale, float scale, const Vec3& position,
                                   const ModelDraw& d) const;
  void draw_with_overrides(gfx::DrawList& list, ModelPose& pose, const ModelDraw& d,
                           std::optional<std::int32_t> hidden_mesh, std::optional<std::int32_t> bright_mesh,
                           std::optional<float> scroll_v) const;

  // One mesh: chooses texture, state, coordinates and colours and pushes one
  // batch. light, colour and state are the caller's working values and may
  // be changed for this mesh.
  void render_mesh(gfx::DrawList& list, ModelPose& pose, std::size_t mesh, std::int32_t blend_mesh,
                   const ModelDraw& d, Vec3& light, Color& colour, gfx::RenderState& state) const;

  // The flat shadow on the ground below reference (the instance position).
  // Meshes with texture number skip_texture (signed) or index skip_mesh are
  // left out; -1 for neither.
  void push_shadow(gfx::DrawList& list, ModelPose& pose, std::int32_t skip_texture, std::int32_t skip_mesh,
                   const Vec3& reference, std::int32_t map, gfx::RenderState state, const Color& colour) const;
  void draw_shadow(gfx::DrawList& list, ModelPose& pose, std::int32_t skip_texture, std::int32_t skip_mesh,
                   const Vec3& reference, std::int32_t map) const;
  void draw_shadow_alpha(gfx::DrawList& list, ModelPose& pose, std::int32_t skip_texture,
                         std::int32_t skip_mesh, const Vec3& reference, std::int32_t map, float alpha) const;

 private:
  void animate_impl(ModelPose& pose, const ActionState& state, const BoneMatrix& root,
                    std::array<float, 2> head_angles, float z_offset, std::size_t limit) const;
  void render_mesh_impl(gfx::DrawList& list, ModelPose& pose, std::size_t mesh, std::int32_t blend_mesh,
                        const ModelDraw& d, Vec3& light, Color& colour, gfx::RenderState& state,
                        const Color* forced) const;
  void draw_one(gfx::DrawList& list, ModelPose& pose, std::size_t mesh, const ModelDraw& d, const Vec3& light,
                const Color* forced) const;
};

// Loads or logs "model not loaded: {error}" at WARN and gives nothing.
std::optional<Model> load_or_warn(std::expected<Model, std::string> loaded);

// Model::draw_mesh over one model, pose and list, for callers that walk the
// meshes themselves.
inline auto draw_mesh_lit(const Model& model, gfx::DrawList& list, ModelPose& pose) {
  return [&model, &list, &pose](std::size_t mesh, const ModelDraw& d) { model.draw_mesh(list, pose, mesh, d); };
}

// The ModelDraw an effect pass draws with: the base draw with the pass's
// fields and the chosen texture override.
ModelDraw effect_pass_draw(const ModelDraw& base, const EffectTextureSet& set, const EffectTexturePass& pass);
void draw_model_with_effect_texture(const Model& model, gfx::DrawList& list, ModelPose& pose, const ModelDraw& base,
                                    const Vec3& light, const EffectTextureSet& set, const EffectTexturePass& pass);
void draw_mesh_with_effect_texture(const Model& model, gfx::DrawList& list, ModelPose& pose, const ModelDraw& base,
                                   const Vec3& light, const EffectTextureSet& set, const EffectTexturePass& pass,
                                   std::size_t mesh, std::optional<Color> colour);

}  // namespace zarn_3d::model
