#pragma once

// A 3D scene's effects: fixed pools of camera-facing sprite effects,
// one-frame sprite requests and trails, allocated once when the scene is
// built and never grown; the effect texture table that maps a kind to a
// texture; the queues of sound ids and of model-effect moves the scene
// drains; and the scene's little weather state (wind, rain, weather mode).
//
// Creating takes the first slot in index order that is not alive and
// overwrites all of it; a full pool makes the creation do nothing, and then
// nothing is drawn from the scene's SceneRandom either. Every random number
// is one step of that SceneRandom, in a fixed order per kind: one state
// feeds every visual of the scene, so the order is part of what it shows.
// Main thread only; nothing here allocates after construction except the
// two queues, which grow only past their largest tick so far.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/points.hpp>
#include <zarn_3d/core/map/leaves.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::terrain {
struct Terrain;
}
namespace zarn_3d::objects {
struct MapObject;
}

namespace zarn_3d::effects {

using Vec3 = std::array<float, 3>;
// The kind of a sprite effect, trail or ground mark; as a rule the kind of
// its texture row.
using EffectKind = std::uint32_t;
// Three rows of four: rotation in the first three columns.
using Mat34 = std::array<std::array<float, 4>, 3>;

// Rz(z) . Ry(y) . Rx(x) of three angles in degrees: how every effect turns
// a vector given in its own frame into the world.
Mat34 rotation_from_angles(const Vec3& degrees);
// The matrix's rotation applied to v (the fourth column is not used).
inline Vec3 rotate(const Mat34& m, const Vec3& v) { return gfx::point_to_world(v, m, {0, 0, 0}); }

// The folder number of a map's world files: 12 for maps 11 to 17, 25 for
// 24 to 29 and 36, else the map index + 1.
std::uint32_t world_folder_number(std::uint8_t map);

// What a trail or model effect follows.
struct EffectTarget {
  enum Tag : std::uint16_t { Entity = 0, ModelEffect = 1, None = 2 };
  Tag tag = None;
  std::uint16_t id = 0;    // a character or monster (Entity)
  std::uint64_t slot = 0;  // a model effect slot (ModelEffect)
  friend bool operator==(const EffectTarget&, const EffectTarget&) = default;
};

struct SpriteEffect {
  std::optional<std::uint64_t> owner_object{};  // the map object whose clouds these are
  std::optional<std::uint16_t> follow_id{};     // a character whose action the update asks about
  EffectKind kind = 0;
  EffectKind texture_kind = 0;  // the texture row drawn
  std::uint32_t sub_kind = 0;
  float scale = 1;
  Vec3 position{};
  Vec3 angle{};  // degrees; the update turns velocity by them
  Vec3 light{};
  float alpha = 0;
  std::int32_t life = 0;  // ticks left
  float rotation = 0;     // spin of the quad, degrees
  std::int32_t frame = 0;
  float gravity = 0;
  Vec3 velocity{};
  std::int32_t counter = 0;
  Vec3 extra{};
  Vec3 origin{};
  bool alive = false;
  bool moves = true;
  float created = 0;  // the clock at creation, ms; read by nothing but inspection
};

// One cross-section of a trail's tail: points 0 and 1 span the local x
// axis, 2 and 3 the local z axis, `width` / 2 either side of the head.
struct JointSegment {
  std::array<Vec3, 4> points{};
};

// A trail: a head that moves by its kind's rules and a tail of up to 50
// cross-sections, newest at index 0, drawn as one or two ribbons.
struct Joint {
  static constexpr std::size_t tail_size = 50;

  EffectTarget target;
  std::uint64_t max_segments = 0;  // at most 50
  std::array<JointSegment, tail_size> tail{};
  EffectKind kind = 0;
  EffectKind texture_kind = 0;
  std::uint32_t sub_kind = 0;
  float width = 0;
  Vec3 position{};  // the head
  Vec3 start_position{};
  Vec3 angle{};  // degrees
  Vec3 light{};
  Vec3 target_position{};
  std::int32_t segment_count = 0;  // quads of the ribbon; -1 before the first push of some kinds
  std::int32_t life = 0;
  float speed = 0;
  Vec3 aux{};
  std::int32_t aux_int = 0;
  float phase = 0;
  float climb = 0;
  std::int16_t variant = -1;
  bool alive = false;
  bool arrived = false;
  bool grows = true;
  bool scroll = false;
  std::uint8_t blend = 1;
  std::uint8_t faces = 3;  // bit 0: ribbon through points 2, 3; bit 1: through points 0, 1
  std::uint8_t delay = 0;
  std::uint8_t option = 0;

  // The cross-section of the head with rotation m at the current width.
  JointSegment section(const Mat34& m) const;
  // A new newest cross-section; the count grows up to max_segments - 1
  // (never past 49, and not at all for a trail of length 0).
  void push_segment(const Mat34& m);
};

// A weapon's smear: two edges of recent blade points, newest at index 0.
struct Blur {
  static constexpr std::size_t edge_size = 30;

  std::int32_t texture = 0;  // 3: the row of kind 2098, else of kind 1972 + texture
  std::int32_t life = 0;
  std::int32_t point_count = 0;  // goes below 0 while the owner stops feeding it
  Vec3 light{};
  std::array<Vec3, edge_size> edge_a{};
  std::array<Vec3, edge_size> edge_b{};
  std::int32_t sub_key = 0;
  std::uint16_t owner_key = 0;
  std::uint16_t no_fade = 0;
  bool alive = false;

  // One more pair at the front; at most 29 count while 30 are stored.
  void push_points(const Vec3& a, const Vec3& b, const Vec3& colour, std::int32_t texture_selector);
};

// A borrowed callable for the length of one call; allocates nothing.
template <class Sig>
class Lookup;
template <class R, class... A>
class Lookup<R(A...)> {
 public:
  template <class F>
    requires std::is_invocable_r_v<R, const F&, A...> && (!std::is_same_v<std::remove_cvref_t<F>, Lookup>)
  Lookup(const F& f)  // converts from any such callable
      : object_(&f), call_([](const void* o, A... a) -> R { return (*static_cast<const F*>(o))(a...); }) {}
  // Answers nothing: a value-initialised R.
  Lookup() : object_(nullptr), call_([](const void*, A...) -> R { return R{}; }) {}
  R operator()(A... a) const { return call_(object_, a...); }

 private:
  const void* object_;
  R (*call_)(const void*, A...);
};

// What a trail reads of a live model effect.
struct ModelEffectState {
  EffectTarget target;  // what the model effect follows (tag and id)
  Vec3 position{};
  Vec3 base{};
  Vec3 angle2{};
  Vec3 point_a{};
  Vec3 point_b{};
  std::uint32_t sub_kind = 0;
  std::uint16_t kind = 0;
  std::uint8_t flag_ce = 0;
};

// What the trail update reads of the scene, for one call.
struct JointContext {
  SceneRandom& random;
  Lookup<std::optional<Vec3>(EffectTarget)> locate{};
  Lookup<std::optional<Vec3>(std::uint16_t)> character_point{};
  Lookup<std::optional<ModelEffectState>(std::uint64_t)> model_effect_state{};
  Lookup<std::optional<std::uint64_t>(std::uint16_t)> action_of{};
  Lookup<std::uint32_t(std::uint16_t)> character_flags{};
  // (point, radius, mode, excluded id): someone within the radius in x and y.
  Lookup<bool(Vec3, float, std::uint16_t, std::uint16_t)> anyone_near{};
  terrain::Terrain* terrain = nullptr;
  float time = 0;
  std::int32_t tick = 0;
};

// A model effect a trail asks the scene to create after the update.
struct JointSpawn {
  Vec3 position{};
  Vec3 angle{};
  Vec3 light{};
  std::uint16_t kind = 0;
  std::int32_t sub_kind = 0;
  friend bool operator==(const JointSpawn&, const JointSpawn&) = default;
};

// A billboard drawn once, at the next draw of the requests.
struct SpriteRequest {
  EffectKind kind = 0;     // the texture row
  std::uint32_t blend = 0;  // 0 (or any other value) additive, 1 darkening, 2 alpha, 3 soft additive
  float scale = 1;
  Vec3 position{};
  Vec3 light{};
  float rotation = 0;  // degrees
  bool pending = false;
};

// A model effect's new place, carried by a trail for the world tick.
struct ModelEffectMove {
  std::uint64_t slot = 0;
  Vec3 position{};
  bool keep = true;           // false: the model effect ends after the move
  bool restore_fade = false;  // fade back to 1 once its age is 6 or more
  bool level = false;         // angles x and y to 0
  friend bool operator==(const ModelEffectMove&, const ModelEffectMove&) = default;
};

// Sound ids queued by effects, objects and monsters, once per event; the
// world scene moves them into its own queue once a frame.
class SoundQueue {
 public:
  void push(std::uint16_t id) { ids_.push_back(id); }
  const std::vector<std::uint16_t>& ids() const { return ids_; }
  // Keeps the storage for the next frame.
  void clear() { ids_.clear(); }

 private:
  std::vector<std::uint16_t> ids_;
};

// One row of the effect texture table: at most one row per kind.
struct EffectTexture {
  std::int32_t kind = 0;
  gfx::TextureId texture = gfx::white_texture;
  float width = 0, height = 0;  // texels as uploaded (padded)
  bool additive = false;        // no alpha channel: drawn additively
  friend bool operator==(const EffectTexture&, const EffectTexture&) = default;
};

// Where effect textures come from: the texture cache over the data
// source, or (in tests) a table in memory.
class TextureLoader {
 public:
  virtual ~TextureLoader() = default;
  virtual bool exists(std::string_view path) const = 0;
  // filter: 0 nearest, 1 linear; address: 0 clamp, 1 repeat. None when the
  // file did not load (the loader has logged why).
  virtual std::optional<texture::TextureInfo> load(std::string_view path, std::uint8_t filter,
                                                   std::uint8_t address) = 0;
};

class ContextTextureLoader final : public TextureLoader {
 public:
  explicit ContextTextureLoader(texture::TextureContext ctx) : ctx_(ctx) {}
  bool exists(std::string_view path) const override;
  std::optional<texture::TextureInfo> load(std::string_view path, std::uint8_t filter,
                                           std::uint8_t address) override;

 private:
  texture::TextureContext ctx_;
};

// A character's current action by object id, as the scene answers it; a
// borrowed callable, valid for the call it is handed to. Allocates nothing.
class ActionLookup {
 public:
  template <class F>
    requires std::is_invocable_r_v<std::optional<std::uint64_t>, const F&, std::uint16_t> &&
             (!std::is_same_v<std::remove_cvref_t<F>, ActionLookup>)
  ActionLookup(const F& f)  // converts from any such callable
      : object_(&f), call_([](const void* o, std::uint16_t id) -> std::optional<std::uint64_t> {
          return (*static_cast<const F*>(o))(id);
        }) {}
  // Knows nobody.
  ActionLookup() : object_(nullptr), call_([](const void*, std::uint16_t) -> std::optional<std::uint64_t> {
    return std::nullopt;
  }) {}
  std::optional<std::uint64_t> operator()(std::uint16_t id) const { return call_(object_, id); }

 private:
  const void* object_;
  std::optional<std::uint64_t> (*call_)(const void*, std::uint16_t);
};

// The billboard axes of a frame: the first two rows of the view matrix's
// rotation.
struct BillboardAxes {
  Vec3 right{}, up{};
};
BillboardAxes billboard_axes(const gfx::Mat4& view);

// A quad through `centre` in the plane of right and up, turned by
// `rotation` degrees, with the texture rectangle (u, v, du, dv); vertex
// alpha 1 when additive, else the colour's red.
void draw_billboard(const BillboardAxes& axes, gfx::DrawList& list, gfx::TextureId texture, bool additive,
                    std::uint64_t state, const Vec3& centre, float width, float height, const Vec3& colour,
                    float rotation, const std::array<float, 4>& rect);

class Effects {
 public:
  static constexpr std::size_t sprite_slots = 3000;
  static constexpr std::size_t request_slots = 1000;
  static constexpr std::size_t joint_slots = 500;
  static constexpr std::size_t blur_slots = 100;

  // No textures, map 0: effects live and update but draw nothing.
  Effects();
  // The scene's record with the effect texture table of `map`; files the
  // loader does not have leave their rows out.
  Effects(TextureLoader& loader, std::uint8_t map);

  // ---- textures ----
  // Loads `path` clamped (linear or nearest); when it loaded, replaces any
  // row of `kind`. A file that does not load changes nothing.
  void add_texture(TextureLoader& loader, std::int32_t kind, std::string_view path, bool linear);
  bool has_texture(std::int32_t kind) const { return texture_row(kind) != nullptr; }
  // Replaces the row of its kind, or adds it.
  void set_texture_row(const EffectTexture& row);
  const EffectTexture* texture_row(std::int32_t kind) const;
  const std::vector<EffectTexture>& textures() const { return textures_; }

  void queue_sound(std::uint16_t id) { sounds.push(id); }

  // ---- sprite effects ----
  // The slot taken, or none when all are alive. `time` is the scene clock
  // in ms.
  std::optional<std::size_t> create(SceneRandom& random, float time, EffectKind kind, const Vec3& position,
                                    const Vec3& angle, const Vec3& light, std::uint32_t sub_kind, float scale);
  // create, and the new sprite asks after that character's action.
  std::optional<std::size_t> create_following(SceneRandom& random, float time, EffectKind kind,
                                              const Vec3& position, const Vec3& angle, const Vec3& light,
                                              std::uint32_t sub_kind, float scale, std::uint16_t id);
  // create, owned by the map object at that index of the scene's list.
  std::optional<std::size_t> create_for_object(SceneRandom& random, float time, EffectKind kind,
                                               const Vec3& position, const Vec3& angle, const Vec3& light,
                                               std::uint32_t sub_kind, float scale, std::uint64_t object);

  // Where a map object burns or smokes: its place, angles and own light.
  struct ObjectFrame {
    Vec3 position{}, angles{}, light{};
  };
  // A fire (mode 0: kind 2002 now and then, and a glow on the ground within
  // 4 tiles every time when a terrain is given) or smoke (modes 1 and 2:
  // kind 2027 every other time or so) near a point in the object's own
  // frame, jittered by up to 8 units; other modes make nothing but the
  // jitter's draws.
  void emit_fire_smoke(SceneRandom& random, float time, terrain::Terrain* terrain, std::uint8_t mode,
                       const ObjectFrame& object, const Vec3& offset);
  // Twenty sparks 80 above the point and one flash written straight into
  // the next free slot.
  void create_explosion(SceneRandom& random, float time, const Vec3& position);
  // A spark flying from `from` to `to` in ten ticks; draws nothing.
  std::optional<std::size_t> create_homing_spark(SceneRandom& random, float time, const Vec3& from, float scale,
                                                 const Vec3& to, std::int32_t counter);

  // A record as the caller made it, in the first free sprite slot, without
  // a kind's set-up; none when the pool is full.
  std::optional<std::size_t> write_sprite(const SpriteEffect& sprite);

  // One 40 ms tick: the wind, then every live sprite ages, moves and takes
  // its kind's step. `objects` is the scene's map-object list (the clouds
  // of kind 2075 live while their object is in view and reset its state).
  void update(SceneRandom& random, terrain::Terrain* terrain, ActionLookup action_of, float time,
              std::span<objects::MapObject> objects);
  // The live sprites as billboards; mode 2 only those above z = 300.
  void draw(gfx::DrawList& list, const gfx::Mat4& view, float time, std::uint8_t mode) const;

  // ---- one-frame requests ----
  // Dropped silently when all 1000 are pending.
  void push_sprite_request(EffectKind kind, const Vec3& position, float scale, const Vec3& light, float rotation,
                           std::uint32_t blend);
  // push_sprite_request in the argument order the map objects' code uses;
  // the slot taken, or none.
  std::optional<std::size_t> request_sprite(EffectKind kind, std::uint32_t blend, float scale, const Vec3& position,
                                            const Vec3& light, float rotation);
  // Every pending request once, then frees them all.
  void draw_sprite_requests(gfx::DrawList& list, const gfx::Mat4& view);

  // ---- trails ----
  // The slot taken, or none when the pool is full or the kind and sub-kind
  // have no set-up (the slot stays free then).
  std::optional<std::size_t> create_joint(SceneRandom& random, EffectKind kind, const Vec3& head,
                                          const Vec3& target_position, const Vec3& angle, std::uint32_t sub_kind,
                                          EffectTarget target, float width);
  std::optional<std::size_t> create_joint_with_life(SceneRandom& random, EffectKind kind, const Vec3& head,
                                                    const Vec3& target_position, const Vec3& angle,
                                                    std::uint32_t sub_kind, EffectTarget target, float width,
                                                    std::int32_t life);
  // Kind 2061 sub-kind 3, following nothing.
  std::optional<std::size_t> create_thunder_joint(SceneRandom& random, const Vec3& head, const Vec3& target_position,
                                                  const Vec3& angle, float width, std::int32_t life);
  // Kind 2056 aimed at its own head.
  std::optional<std::size_t> create_flare_joint(SceneRandom& random, const Vec3& head, const Vec3& angle,
                                                std::uint32_t sub_kind, EffectTarget target, float width,
                                                std::int16_t variant, std::uint8_t option, const Vec3& colour);
  // Kind 2057 sub-kind 7 aimed at its own head, option 1.
  std::optional<std::size_t> create_rising_joint(SceneRandom& random, const Vec3& head, const Vec3& angle,
                                                 EffectTarget target, float width, std::int16_t life);
  // A live trail of the kind following the target (tag 2 matches nothing).
  bool has_joint(EffectKind kind, EffectTarget target, bool match_sub_kind, std::uint32_t sub_kind) const;
  // Ends those trails; a target of tag 2 ends every trail of the kind.
  void retire_joints(EffectKind kind, EffectTarget target, bool match_sub_kind, std::uint32_t sub_kind);
  // One tick of every live trail in slot order. The spawn list is the
  // scene's to turn into model effects; its storage is kept for the next
  // call, so the view lasts until then.
  std::span<const JointSpawn> update_joints(JointContext& ctx);
  void draw_joints(gfx::DrawList& list, float time) const;
  std::vector<Joint>& joints() { return joints_; }

  // ---- weapon blurs ----
  // Feeds the owner's blur (and sub-key, when above 0), or starts one in
  // the first free slot; a full pool drops a new blur.
  void add_blur(std::uint16_t owner_key, std::uint16_t no_fade, const Vec3& a, const Vec3& b, const Vec3& colour,
                std::int32_t texture, bool short_life, std::int32_t sub_key);
  void update_blurs();
  void draw_blurs(gfx::DrawList& list) const;
  const std::vector<Blur>& blurs() const { return blurs_; }
  std::vector<Blur>& blurs() { return blurs_; }

  const std::vector<SpriteEffect>& sprites() const { return sprites_; }
  std::vector<SpriteEffect>& sprites() { return sprites_; }
  const std::vector<SpriteRequest>& sprite_requests() const { return requests_; }
  const std::vector<Joint>& joints() const { return joints_; }

  leaves::LeafPool leaves{};
  SoundQueue sounds;
  std::vector<ModelEffectMove> model_moves;
  std::array<float, 2> wind{};
  std::array<float, 2> wind_velocity{};
  std::int32_t rain = 0;     // 0 to 100
  std::int32_t weather = 2;  // map 34: 0 clear, 1 rain, 2 fog
  std::uint8_t map = 0;
  // For the tests of code that makes effects: creation fills only the
  // common set-up and queues no sound, drawing nothing from the random
  // state, so the caller's own draws and arguments can be read back alone.
  bool record_only = false;

 private:
  std::vector<SpriteEffect> sprites_;
  std::vector<SpriteRequest> requests_;
  std::vector<Joint> joints_;
  std::vector<Blur> blurs_;
  std::vector<JointSpawn> spawns_;
  std::vector<EffectTexture> textures_;
  // Every request below it is pending: only the draw frees requests, and it
  // frees them all, so the first free slot is never below it.
  std::size_t request_floor_ = 0;
};

}  // namespace zarn_3d::effects
