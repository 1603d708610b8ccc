#pragma once

// The world scene: one map with its terrain, objects, characters, monsters,
// ground items and effect pools, stepped every 40 ms by `tick` and drawn once
// a frame by `frame`. Online it follows the client library's WorldView and
// events; offline (`--offline`) a scripted driver moves its players and
// monsters instead.
//
// The frame and the tick call each of their steps (the interface phase,
// the hero's control, the hover refresh, the skill visuals) through one
// entry point here, in their fixed order; a test may take any of them over
// through `seams`.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <zarn_client/client/events.hpp>
#include <zarn_client/client/view.hpp>

#include <zarn_3d/app/application/scene.hpp>
#include <zarn_3d/core/config/args/values.hpp>
#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/creatures/character.hpp>
#include <zarn_3d/core/creatures/companions.hpp>
#include <zarn_3d/core/creatures/damage_numbers.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/entity_key.hpp>
#include <zarn_3d/core/map/gates.hpp>
#include <zarn_3d/gfx/map/ground.hpp>
#include <zarn_3d/gfx/render/item_draw.hpp>
#include <zarn_3d/gfx/map/minimap.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/creatures/monster.hpp>
#include <zarn_3d/gfx/creatures/monster/load.hpp>
#include <zarn_3d/gfx/creatures/monster/marks.hpp>
#include <zarn_3d/core/creatures/name_plates.hpp>
#include <zarn_3d/core/map/path.hpp>
#include <zarn_3d/core/creatures/raven.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/app/scenes/world/interface_links.hpp>
#include <zarn_3d/app/scenes/world/interface_phase.hpp>
#include <zarn_3d/app/scenes/world/lookups.hpp>
#include <zarn_3d/app/scenes/world/play.hpp>
#include <zarn_3d/core/online/session/demo.hpp>
#include <zarn_3d/core/tables/skills.hpp>
#include <zarn_3d/core/config/start.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/world_feed.hpp>
#include <zarn_3d/gfx/map/objects.hpp>

namespace zarn_3d::scenes::world {

using character::Character;
using character::Gear;
using character::Vec3;
using monster::Monster;
using terrain::Tile;

// A monotonic instant for the camera drag's long press; tests inject theirs.
using Instant = std::chrono::steady_clock::time_point;
using MonotonicClock = std::function<Instant()>;

struct DragState {
  enum class Phase : std::uint8_t { Idle, Pressed, Dragging, LongPress };
  Phase phase = Phase::Idle;
  std::array<float, 2> last{};  // press or last drag position, 640 x 480 units
  Instant pressed_at{};
};

// A character drawn in the last 3D pass, with the box the mouse picks it by.
struct DrawnCharacter {
  std::uint16_t kind = 0;  // entity_kind: 0 monster, 1 player, 2 hero
  std::uint16_t id = 0;
  Vec3 position{};
  Vec3 box_min{};
  Vec3 box_max{};
  float scale = 1;
  bool dying = false;
  std::uint8_t group = 1;  // 1 player or hero, 2 attackable, 4 classes 201-259, 8 classes 100-110
  friend bool operator==(const DrawnCharacter&, const DrawnCharacter&) = default;
};

struct Hover {
  std::optional<std::size_t> object;
  std::optional<std::uint16_t> npc;
  std::optional<std::uint16_t> ground_item;
  std::uint16_t target_kind = 0xffff;  // 0xffff nothing, 0 a monster, 1 a player
  std::uint16_t target_id = 0;
};

// The visible world width in 640 units by the open side panels.
std::uint32_t world_width(const ui::interface::Interface& ui);

template <class T>
struct Due {
  T value{};
  float at_ms = 0;
};

// The offline driver's script, from the command line.
struct OfflineScript {
  std::vector<args::DropSpec> drops;
  std::optional<float> kill_at, swing_at, level_up_at;  // ms
  std::vector<Due<std::array<std::int8_t, 2>>> strolls;
  std::vector<Due<std::uint8_t>> casts, acts, monster_casts, raven_attacks;
  std::vector<Due<std::array<std::uint8_t, 2>>> castle_steps;  // step code, argument
};

struct FrameArgs {
  Ctx& ctx;
  const FrameInput& input;
  gfx::DrawList& list;
  text::Fonts* fonts = nullptr;
  session::Session* session = nullptr;
  const zarn_client::client::WorldView* view = nullptr;
  std::span<const zarn_client::client::ClientEvent> events{};
  float clock_ms = 0;
  const text_table::TextTable* texts = nullptr;
};

// The castle run's state of the view as the scene reads it.
session::CastleRunState castle_run_state(const zarn_client::proto::msg::CastleState& state);
// Sets (clear 0) or clears the change's attribute bits on every tile of its
// rectangles; a rectangle whose ends are the wrong way round changes nothing.
void apply_tile_change(terrain::Terrain& ground, const zarn_client::client::event::TerrainChanged& change);

// The guild title over a player's name, "[guild] rank", and whether the
// guild is the hero's own (`hero_guild`, none outside a guild); none for
// role 2 or a guild the list does not know.
struct GuildTitle {
  std::string text;
  bool own = false;
  friend bool operator==(const GuildTitle&, const GuildTitle&) = default;
};
std::optional<GuildTitle> guild_text(const std::map<std::uint32_t, zarn_client::client::GuildMark>& guilds,
                                     std::optional<std::uint32_t> hero_guild, std::uint32_t number,
                                     std::uint8_t role, const text_table::TextTable& texts);

// The pick box of a monster by its model type, as offsets from its position
// (min x, min y, max x, max y, height).
std::array<float, 5> monster_pick_box(std::uint16_t model_type);
// The clear colour of the frame by map.
std::array<float, 4> clear_colour(std::uint8_t map);
// The footstep sound id of the hero by map, area and its tile's attribute.
std::uint16_t footstep_sound(std::uint8_t map, std::uint8_t area, std::uint16_t attr);
// How far skill 61's bolt reaches into its target: by the monster's model
// type; 120 for player-model kinds and for targets that are no monster.
float bolt_reach(const monster::Monster* target);
// The straight walk of a stroll: the start tile, then one step toward the
// target on each axis, at most 16 tiles.
std::vector<Tile> stroll_path(Tile from, Tile to);
// The target of a stroll by (dx, dy), each coordinate kept in 0..255.
Tile stroll_target(Tile from, std::int8_t dx, std::int8_t dy);
// The facing angle from one point to another, degrees.
float facing_angle(float x0, float y0, float x1, float y1);
// The damage number's colour and size of a dealt hit by damage kind; a miss
// (damage 0) is grey.
std::array<float, 4> dealt_number_style(std::uint8_t kind, std::uint16_t damage);

// The damage number's colour and size of a hit the hero took; a miss is white.
std::array<float, 4> taken_number_style(std::uint8_t kind, std::uint16_t damage);
// The first sound id of a blow by the hands that strike it: 75 for group 4
// items in both hands, else 70.
std::uint16_t hit_sound_base(const Gear& gear);
// Whether the ray from start through end (not stopped at end) meets the box.
bool ray_hits_box(const Vec3& start, const Vec3& end, const Vec3& lo, const Vec3& hi);

class WorldScene final : public app::Scene {
 public:
  // Builds the scene of the map; never fails (a map without terrain gives a
  // scene without ground). The interface takes the harmony table of
  // `tables` (none: an empty one).
  static std::unique_ptr<WorldScene> create(Ctx& ctx, std::uint8_t map_number, const app::GameTables& tables = {});
  // The offline world of --offline: the start options' current options,
  // the spawned monsters named from the monster table, the dressed players
  // and the script.
  static std::unique_ptr<WorldScene> create_offline(Ctx& ctx, const start::StartOptions& options,
                                                    const app::GameTables& tables = {});
  // The samples of --demo-interface, --demo-trade, --demo-party and
  // --demo-guild in the offline stand-ins, with their items' models
  // (demo_samples.cpp).
  void add_demo_samples(Ctx& ctx, const start::StartOptions& options);
  // Loads the model a window draws the item by, once.
  void load_window_item_model(texture::TextureContext tc, const zarn_client::ItemData& item);

  // ---- app::Scene ----
  Kind kind() const override { return Kind::World; }
  void tick(float now) override;
  void frame(app::SceneFrame& frame, app::SceneRequests& requests) override;
  std::uint8_t cursor_kind(const FrameInput& input) const override;
  app::WorldLink* world() override { return &link; }
  // A map change: this world's chat, notices, result box, skill in hand and
  // minimap placement go to the next world; dialogs, side windows, pending
  // questions and the carried item stay behind.
  app::KeptInterface take_kept_interface() override;
  void restore_kept_interface(app::KeptInterface kept) override;
  // Where the input method's window goes: under the chat bar's caret.
  std::optional<std::array<float, 2>> ime_area(text::Fonts& fonts, gfx::DrawList& list) override {
    return interface.ime_area(fonts, {list.logical_width, list.logical_height});
  }

  // The frame with the parts the application hands in.
  void run_frame(const FrameArgs& args);

  // ---- construction helpers and small operations ----
  bool hero_in_safe_zone() const;
  void set_guild_member(std::uint16_t player_id, std::uint32_t guild, std::uint8_t role);
  void add_character(Ctx& ctx, std::uint16_t id, std::uint8_t class_byte, std::uint8_t x, std::uint8_t y,
                     std::uint8_t direction, const Gear& gear);
  void set_character_name(std::uint16_t id, const std::string& name);
  void add_monster(Ctx& ctx, std::uint16_t id, std::uint16_t monster_class, std::uint8_t x, std::uint8_t y,
                   const std::string& name);

  // ---- tick pieces ----
  void collect_sounds();
  void rebuild_path_grid();
  void set_character_path(std::uint16_t id, Tile to);

  // ---- lookups of the effects ----
  struct Pose {
    Vec3 position{};
    float heading = 0;
  };
  std::optional<Pose> entity_pose(std::uint16_t id) const;
  std::optional<Vec3> entity_position(std::uint16_t id) const;

  // ---- monster attacks and hit marks (attacks.cpp) ----
  // The hero, another player or a monster by object id, searched in that
  // order: where it stands and faces. The one lookup of an attack's target.
  std::optional<Pose> character_position(std::uint16_t id) const;
  // The attack steps the monsters reported this tick, turned into their
  // effects; the list is emptied.
  void spawn_attack_effects(float now);
  // After a body's update in the tick: blood under it when the frame's
  // events hit it (`bodies_hit`) or when its death just ended. A death may
  // shatter a monster (it is then gone); a hit that does not kill never
  // does.
  void leave_hit_marks(EntityKey key, bool death_ended);
  // A body an event hit with damage; once per body until the next tick.
  void note_body_hit(EntityKey key);

  // ---- frame pieces ----
  // Turns the camera with the right button and gives the input the rest of
  // the frame sees. A right press the interface's hit test puts on the
  // interface (`on_interface`) starts no drag: it stays the interface's.
  FrameInput camera_drag_step(const FrameInput& input, std::array<float, 2> screen, bool on_interface);
  void sync_view(Ctx& ctx, const zarn_client::client::WorldView& view,
                 std::span<const zarn_client::client::ClientEvent> events, float clock);
  void apply_events(std::span<const zarn_client::client::ClientEvent> events, float clock);
  // The passes after the events: a death or a placement closing the
  // dialog, the server's commands, chat balloons and the answers' messages.
  struct EventPassArgs {
    const zarn_client::client::WorldView& view;
    const text_table::TextTable* texts = nullptr;
    text::Fonts* fonts = nullptr;  // none: a marked chat line reaches no history
    float screen_width = 640;      // logical pixels
  };
  void event_passes(std::span<const zarn_client::client::ClientEvent> events, const EventPassArgs& a);
  void chat_pass(std::span<const zarn_client::client::ClientEvent> events, const EventPassArgs& a);
  void offline_step(Ctx& ctx, float clock);
  void monster_attack(std::uint16_t monster_id, std::uint64_t packed);
  void draw_world(Ctx& ctx, gfx::DrawList& list, float clock);
  // Map 34's sparkles over the water in view and the dust along the walls
  // of maps 18 to 23, once for every tick since the last frame.
  void ground_ambience(const camera::ViewVolume& volume, float clock);
  // The 2D pass over the world, under the interface: the smoke overlay,
  // the run windows, the hovered name, the ground labels, the plates, the
  // minimap and the party's gauges.
  void draw_overlays(const FrameArgs& a);
  void draw_hover_label(const FrameArgs& a, const text_table::TextTable& texts);
  // The player's (guild number, role), none outside a guild.
  std::optional<std::pair<std::uint32_t, std::uint8_t>> guild_member(std::uint16_t player_id) const;
  // Every ground item drawn this frame with its label point, but the
  // hovered one, by ascending ground id.
  std::vector<std::pair<std::uint16_t, ground::ScreenPoint>> ground_item_label_points() const;
  // The item's name on its box at `at` (640 x 480 units), without one at
  // the mouse (logical pixels); nothing for an id no longer on the ground.
  void draw_ground_item_label(text::Fonts& fonts, gfx::DrawList& list, const text_table::TextTable& texts,
                              std::uint16_t ground_id, std::optional<ground::ScreenPoint> at,
                              std::array<float, 2> mouse);
  // Where a party member's gauge goes (640 x 480 units): over the hero or
  // the first living player of that name as the last 3D pass drew them.
  std::optional<std::array<float, 2>> party_anchor(std::string_view name, const camera::Camera& cam, float w,
                                                   std::array<float, 2> screen) const;
  std::vector<ui::interface::OverheadMarker> party_anchors(const camera::Camera& cam, float w,
                                                           std::array<float, 2> screen) const;
  // The ground the camera sees in tile units, from the rays through the
  // world viewport's corners cut at the focus height; none when a corner
  // has no ray.
  std::optional<minimap::Outline> minimap_footprint(const camera::Camera& cam, float w,
                                                    std::array<float, 2> screen) const;
  void sound_step(sound::Sound& sound);

  // ---- event runs ----
  // The view's run states, then the frame's run events and terrain changes.
  void sync_runs(Ctx& ctx, const zarn_client::client::WorldView& view,
                 std::span<const zarn_client::client::ClientEvent> events, float clock);
  // The castle run's state: the status record and the carrier's item.
  void event_map_state(Ctx& ctx, const session::CastleRunState& state);
  // The run events and terrain changes in list order, with the windows' records.
  void set_attribute_rects(std::span<const zarn_client::client::ClientEvent> events, float clock);
  // One offline --castle step, as if the server had sent it.
  void demo_run_step(Ctx& ctx, const session::DemoStep& step, float clock);
  // The run windows over the world, under the interface.
  void draw_runs(const FrameArgs& a);

  // ---- camera ----
  camera::Camera update_camera() const;
  camera::ViewVolume view_volume(const camera::Camera& cam, float aspect) const;
  float aspect(std::array<float, 2> screen) const;
  std::optional<Tile> tile_under_mouse(std::array<float, 2> screen, std::array<float, 2> mouse) const;

  // A trail as a skill visual asks for it.
  struct JointRequest {
    effects::EffectKind kind = 0;
    Vec3 head{}, target_position{}, angle{};
    std::uint32_t sub_kind = 0;
    effects::EffectTarget target;
    float width = 0;
    friend bool operator==(const JointRequest&, const JointRequest&) = default;
  };
  // Where a skill shows from: the caster's position, heading (degrees) and
  // light.
  struct CasterRecord {
    Vec3 position{};
    float heading = 0;
    Vec3 light{};
  };

  // ---- seams: stand-ins a test sets ----
  // Each one set takes the place of the scene's own step (unset, the scene
  // runs its own), so a test can record the calls or cut a step out.
  struct Seams {
    std::function<void(WorldScene&, const FrameArgs&)> interface_phase, world_input, hover_refresh;
    std::function<void(WorldScene&, std::uint16_t id, bool appear)> teleport_visual;
    std::function<void(WorldScene&, std::uint16_t caster, std::uint8_t skill, std::uint32_t target)> skill_use;
    std::function<void(WorldScene&, EntityKey)> level_up_flourish;
    // The tick's ongoing skill effects of one character, and its skill
    // moments once the monsters have moved.
    std::function<void(WorldScene&, EntityKey)> skill_effects;
    std::function<void(WorldScene&)> skill_moments;
    // The player a trade, party or guild request goes to.
    std::function<std::optional<std::uint16_t>(const WorldScene&)> find_partner;
    // Trails made and ended; without them a trail is made in the effect
    // pools and an end retires the pools' trails that match it.
    std::function<void(WorldScene&, const JointRequest&)> joint;
    std::function<void(WorldScene&, effects::EffectKind, std::optional<std::uint32_t> sub_kind,
                       std::uint16_t follows)>
        end_joints;
    // Each shot as it is made.
    std::function<void(WorldScene&, EntityKey, bool flag, std::uint8_t skill)> shoot_arrows;
  };
  Seams seams;
  void interface_phase(const FrameArgs& a) {
    if (seams.interface_phase) {
      seams.interface_phase(*this, a);
      return;
    }
    if (a.view && a.session) {
      SessionRequests online(*a.session);
      run_interface_phase(a, &online);
    } else {
      run_interface_phase(a, nullptr);
    }
  }
  // The world input of the frame (a seam set by a test takes its place).
  void world_input(const FrameArgs& a);
  // What the mouse points at, from this frame's 3D pass (a seam set by a
  // test takes its place).
  void hover_refresh(const FrameArgs& a);
  void refresh_hover(const FrameInput& input, std::array<float, 2> screen, bool over_interface);
  // The first drawn ground item the ray hits, in ground id order; lights
  // every drawn item and the hit one brighter.
  std::optional<std::uint16_t> pick_ground_item(const Vec3& start, const Vec3& end);
  // The character at `id` fades in at once or out (a seam set by a test
  // takes its place).
  void teleport_visual(std::uint16_t id, bool appear);
  // A reported skill use (a seam set by a test takes its place of
  // `use_skill`): its sound, the caster's action and what it aims at.
  void skill_use(std::uint16_t caster, std::uint8_t skill, std::uint32_t target);
  void use_skill(std::uint16_t caster, std::uint8_t skill, std::uint32_t target);
  // At a skill's moment: what shows at the caster (`tile`: bit 0 a tile, x
  // and y in the next two bytes) and at the target (`attacker`: bit 0 a
  // monster, its class in bits 16 to 31, the model type in bits 32 to 47,
  // the event mark in bits 48 to 55).
  void skill_cast_effects(std::uint8_t skill, EntityKey caster, const CasterRecord& at, std::uint32_t weapon,
                          std::uint32_t tile, float clock);
  void skill_impact_effects(std::uint8_t skill, std::uint16_t target_id, const CasterRecord& at,
                            std::uint64_t attacker, const Pose& target, float clock);
  // ORs the bits into the hero's or a player's effect flags, else a
  // monster's status flags.
  void set_effect_bits(std::uint16_t id, std::uint32_t bits);
  // Five trails circling the object, unless its ring still runs.
  void start_ring_trails(std::uint16_t id, const Vec3& at, const Vec3& angle);
  void start_joint(const JointRequest& request);
  // Ends the trails of a kind (and sub-kind, none: any) that follow `follows`.
  void end_joints(effects::EffectKind kind, std::optional<std::uint32_t> sub_kind, std::uint16_t follows);
  bool joint_follows(effects::EffectKind kind, std::span<const std::uint32_t> sub_kinds, std::uint16_t id) const;
  // One model effect; `target` kind 0 is none.
  void model_effect(model_effects::ModelKind kind, const Vec3& at, const Vec3& angle, const Vec3& light,
                    std::uint32_t sub_kind, EntityKey target, std::uint32_t word = 0, bool with_effects = false);
  // 15 joints and a model effect around the character, and the fanfare.
  void level_up_flourish(EntityKey key);

  // The tick's attack and skill moments: one blow sound each, and the
  // skill's visuals at caster and target.
  void attack_moments();
  // The hero (tag 2) or a player (tag 1); none for a monster.
  Character* character_of(EntityKey key);
  std::uint16_t moment_object(EntityKey key) const;
  // Arrows by the shooter's action or skill; skill 24 shoots twice.
  void ranged_attack_visuals(EntityKey key, std::uint8_t skill);
  // A volley by the shooter's hands; the shooter turns to where it goes.
  void shoot_arrows(EntityKey key, bool flag, std::uint8_t skill);
  // Skill 61's bolts from the caster's body toward the object.
  void lightning_bolts(const Character& c, std::uint16_t object);
  // The effects a skill keeps making while it runs (the tick, hero first).
  void ongoing_skill_effects(EntityKey key, float now);
  // Sparks over the body points by the charge, and three strikes down.
  void body_spark_storm(const Character& c, EntityKey key, std::span<const Vec3> points, float now);
  // The tile's area number; none off the layer.
  std::optional<std::uint8_t> area_at(float x, float y) const;
  // The arrival effect once a placement stamp.
  void arrival_effect(std::uint64_t stamp);
  // The hero by its id, else a player.
  Character* character_by_id(std::uint16_t id);

  // ---- hero control ----
  struct WorldInput {
    const FrameInput& input;
    std::array<float, 2> screen{};
    bool over_interface = false;  // the mouse is over the interface
    bool text_focus = false;      // a text field has the keyboard
    const zarn_client::client::WorldView* view = nullptr;
    std::span<const zarn_client::SlotItem> inventory{};
    HeroRequests* requests = nullptr;  // none offline
    float clock_ms = 0;
  };
  void world_input(const WorldInput& in);
  void click_ground(std::array<float, 2> screen, const FrameInput& input, const zarn_client::client::HeroState* view_hero,
                    HeroRequests* requests);
  void walk(std::span<const Tile> path, HeroRequests* requests);
  // True when the hero may strike now.
  bool approach_and_attack(std::uint16_t monster_id, float range, const zarn_client::client::HeroState* view_hero,
                           HeroRequests* requests);
  void attack(std::uint16_t monster_id, HeroRequests* requests);
  // The hovered monster that may be attacked; none in a safe zone.
  std::optional<std::uint16_t> monster_attackable() const;
  void talk_to_npc(std::uint16_t npc, std::uint16_t hero_level, HeroRequests* requests);
  void pick_up(std::uint16_t ground_id, bool no_distance_check, HeroRequests* requests,
               std::span<const zarn_client::SlotItem> inventory);
  // The trade, party or guild partner: (found, player id).
  std::pair<bool, std::uint16_t> find_partner() const;
  // The reach of the hero's hands in tiles; 0 without a hero.
  float weapon_range() const;
  void take_seat(const SeatTarget& seat, HeroRequests* requests);
  // A path of at least two tiles over the path grid.
  std::optional<path::Path> find_path(Tile from, Tile to);
  // ---- casting ----
  // The charge's release and the selected skill, after the click actions.
  void skill_input(const WorldInput& in);
  struct CastKind {
    enum Kind : std::uint8_t { AtMonster = 0, AtCell = 1, Around = 2, Buff = 3, Summon = 4, Teleport = 5, Charge = 6 };
    Kind kind = AtMonster;
    std::uint16_t object = 0;
    Tile tile;
    friend bool operator==(const CastKind&, const CastKind&) = default;
  };
  std::optional<CastKind> skill_cast_kind(std::uint8_t skill, std::uint8_t class_byte, std::uint16_t target_kind,
                                          std::uint16_t target_id, std::uint16_t hero_object,
                                          std::optional<Tile> mouse_tile) const;
  void cast_at_target(std::uint16_t monster_id, std::uint8_t skill, std::uint16_t mana, HeroRequests* requests,
                      float clock_ms);
  void face_tile(Tile tile);
  // The hero's skill shown at once, and what it aims at.
  void hero_starts_skill(std::uint8_t skill, PendingAttack aim);
  // What auto-attack repeats after a cast of this skill.
  void choose_auto_attack_mode(std::uint8_t class_byte, std::uint8_t skill);
  // Where the hero's path search starts: the view's walk position, else
  // the hero's own tile.
  std::optional<Tile> walk_start(const zarn_client::client::HeroState* view_hero) const;

  // ---- the interface phase and drawing ----
  // The hero's status record for the interface, then the chat: the
  // frame's lines and notices, the world's own messages and the events the
  // scene made, before the world takes in the view.
  void chat_phase(const FrameArgs& a);
  // Hands the frame to the interface and carries out what it decided;
  // requests go to `net`, and only with a view (offline they are dropped).
  void run_interface_phase(const FrameArgs& a, Requests* net);
  // The interface over everything, then its sounds.
  void draw_interface(const FrameArgs& a);
  // The options window's view record: the camera's distance, reach and
  // free turn take it in the same frame.
  void apply_view_options(const ui::interface::options::answer::View& view);
  // What the interface reads of the hero this frame.
  ui::interface::HudStatus build_hud_status(const zarn_client::client::WorldView* view) const;
  ui::interface::HeroSkills build_hero_skills(const zarn_client::client::WorldView* view) const;
  // What a typed command is examined with: the map, the hero's level, the
  // trade partner under the mouse, the party and guild standing.
  ChatContext chat_context(const zarn_client::client::WorldView* view) const;
  void sync_guild(const FrameArgs& a, const zarn_client::client::WorldView* view, Requests* send,
                  const text_table::TextTable& texts);
  // The guild window's snapshot of `offline_guild`; none without one.
  std::optional<ui::interface::GuildSnapshot> offline_guild_snapshot() const;
  void send_action(Requests& send, ui::interface::InterfaceAction action);
  // Offline the scene's own bag takes the moves, the jewels and the uses.
  void offline_action(ui::interface::InterfaceAction action, const text_table::TextTable& texts);
  void apply_npc_window(const session::NpcWindowResult& record, const text_table::TextTable& texts);

  // ---- state ----
  app::WorldLink link;
  std::uint8_t map = 0;
  std::uint8_t map_number = 0;
  std::optional<terrain::Terrain> terrain;
  objects::WorldObjects objects;
  gates::GateTable gates;
  character::PlayerModels player_models;
  effects::Effects effects;
  model_effects::ModelEffects model_effects;
  // What the effect pools ask of the tick, rebuilt each tick (SceneLookups).
  EffectTables effect_tables;
  effects::GroundMarks ground_marks;  // blood under hit bodies, drawn after the ground
  damage_numbers::DamageNumbers damage_numbers;
  name_plates::NamePlates name_plates;
  ground::GroundItems ground_items;
  companions::Companions companions;
  raven::Ravens ravens;
  // Walked in ascending id (an ordered map) so that a run's random draws
  // come out the same every time.
  std::map<std::uint16_t, Character> players;
  std::map<std::uint16_t, Monster> monsters;
  monster::MonsterModelMap monster_models;
  // The monsters of the last view, ascending; with view_ids (the sync's
  // sorted ids of one kind of the view, reused from frame to frame) the
  // sync edits in place and allocates nothing for a view of steady size.
  std::vector<std::uint16_t> seen_monsters, view_ids;
  std::unordered_set<std::uint16_t> undrawn_classes;
  std::unordered_map<std::uint16_t, float> fresh_drops;
  std::unordered_set<std::uint16_t> inserted_fresh;  // fresh drops already inserted with their fall
  std::unordered_map<std::uint16_t, std::pair<std::uint32_t, std::uint8_t>> guild_members;
  std::unordered_map<std::uint16_t, Tile> player_tiles;
  std::unordered_map<std::uint32_t, PendingAttack> pending_attacks;  // EntityKey packed: kind << 16 | id
  skills::SkillTable skill_table;
  path::PathFinder path_finder;
  std::vector<terrain::TileAttr> path_grid;
  item_draw::ItemInstance scratch;
  std::vector<DrawnCharacter> drawn;
  ui::interface::Interface interface;

  std::optional<Character> hero;
  std::optional<std::uint16_t> hero_id;
  std::uint16_t hero_level = 0;
  std::uint64_t hero_view_stamp = 0;
  std::optional<std::uint64_t> arrival_stamp;
  std::uint32_t idle_ticks = 0, repeat_ticks = 0, action_wait = 6, gate_cooldown = 30;
  std::uint8_t area = 0;
  std::uint8_t auto_attack = 1, auto_attack_mode = 2;
  // What the hero does once it stands still (hero control).
  std::optional<std::uint16_t> attack_on_arrival;
  std::optional<std::uint8_t> cast_on_arrival;
  std::optional<std::uint16_t> pick_up_on_arrival;
  std::optional<std::uint16_t> talk_on_arrival;
  std::optional<SeatTarget> seat_on_arrival;
  bool click_pending = false;
  bool charging = false;
  std::optional<float> teleport_sent;  // game time, ms
  std::optional<float> move_command_sent;  // game time, ms
  // Written by the interface phase for the world input after it.
  bool mouse_over_interface = false, text_field_focus = false;
  // The player's name a right click puts into the chat input.
  std::optional<std::string> whisper_target;
  // Game texts queued for the chat: text number and its numbers.
  using SystemMessage = world::SystemMessage;
  std::vector<SystemMessage> system_messages;
  // Offline, what the hero picks up stays here.
  std::uint32_t offline_money = 0;
  std::vector<zarn_client::SlotItem> offline_inventory;
  // Offline stand-ins for the view's party list, guild and trade, which
  // only the development samples fill.
  std::vector<zarn_client::client::PartyMember> offline_party;
  struct OfflineGuild {
    std::uint32_t number = 0;
    std::uint8_t role = 1;  // 1 the master
    std::map<std::uint32_t, zarn_client::client::GuildMark> marks;  // every guild in sight, ours too
    zarn_client::client::GuildView guild;
  };
  std::optional<OfflineGuild> offline_guild;
  std::optional<zarn_client::TradeView> offline_trade;
  // The hero record the interface reads without a view (the skill bar's
  // skills and hotkeys); only the interface sample fills it.
  std::optional<zarn_client::client::HeroState> offline_hero;
  // Events the scene made itself, for the interface's next frame.
  std::vector<zarn_client::client::ClientEvent> pending_events;
  std::uint16_t attack_speed_value = 0, magic_speed_value = 0;
  std::uint8_t hero_raven_level = 0;
  std::uint8_t raven_stance = 0;
  std::optional<std::uint16_t> raven_target;

  Vec3 focus{};
  std::optional<std::array<float, 2>> free_camera;
  float camera_distance = 1000, camera_target_distance = 1000;
  float view_range = 2;
  float camera_yaw = 0;
  std::optional<float> camera_pitch;
  bool camera_drag = false;
  bool ground_blocked = false;  // the last clicked ground tile cannot be walked on
  DragState drag;
  MonotonicClock clock = [] { return std::chrono::steady_clock::now(); };
  float shake = 0;
  Hover hover;
  bool show_names = false, alt_held = false;

  std::vector<std::uint16_t> sounds, sound_stops;
  // Skill moments of characters found in a tick and handled later in it.
  struct SkillMoment {
    EntityKey key;
    std::uint8_t skill = 0;
  };
  // A skill's moment (`last_tile`: the tile word of the moment before).
  void skill_moment(const SkillMoment& moment, std::uint32_t& last_tile);
  std::vector<SkillMoment> skill_moments;
  // The monsters' attack steps of the running tick, in ascending id.
  std::vector<monster::MonsterAttackMoment> attack_steps;
  // Bodies the events hit with damage since the last tick (at most
  // `max_bodies_hit`; the tick marks and empties it).
  static constexpr std::size_t max_bodies_hit = 64;
  std::vector<EntityKey> bodies_hit;
  SceneRandom random;
  std::uint32_t ticks = 0, frame_ticks = 0;
  bool ticked = false;
  std::optional<float> map30_timer;
  bool map30_due = false;
  // What the run windows draw: the event box, castle and chaos status.
  ui::interface::world_feed::RunRecords runs;
  // Looping sounds to start at the next sound step.
  std::vector<std::uint16_t> sound_loops;
  app::SceneRequests requests;

  // ---- what the interface phase keeps between frames
  std::uint64_t party_size = 0;  // the party's member count at the last frame
  struct GuildMarkTexture {
    std::array<std::uint8_t, 64> mark{};
    gfx::TextureId texture = 0;
  };
  std::unordered_map<std::uint32_t, GuildMarkTexture> guild_marks;
  std::optional<ui::interface::GuildSnapshot> guild_snapshot;
  ui::interface::HudStatus hud_status;
  bool mouse_on_interface = false;          // the interface's hit test of this frame
  std::optional<std::string> party_target;  // the party member a party buff aims at
  // Offline there is no server to refuse: the guild is none.
  std::uint8_t offline_guild_status = 2;
  bool demo_interface = false;  // offline, the bar shows sample numbers

  OfflineScript offline;
  std::optional<std::int32_t> weather;
  bool options_taken = false;  // the link's options are applied on the first frame

 private:
  WorldScene() = default;
  void handle_report(const character::CharacterTickResult& report, Character& c, EntityKey key, float now);
  void companion_owners(std::vector<companions::CompanionOwner>& out) const;
  // The view's inventory as slot records, in `out`'s kept storage.
  std::span<const zarn_client::SlotItem> view_inventory(const zarn_client::client::WorldView& view,
                                                        std::vector<zarn_client::SlotItem>& out) const;
  // Buffers the tick and the frame fill anew each time, kept from one to
  // the next so that a steady frame allocates nothing for them.
  struct Scratch {
    std::vector<companions::CompanionOwner> owners;
    std::vector<EntityKey> present;
    std::vector<name_plates::NamedEntity> named;
    std::vector<zarn_client::SlotItem> input_items, phase_items, drawn_items;
  };
  Scratch scratch_;
  void run_effects(std::span<const zarn_client::client::ClientEvent> events);
  void carry_run_item(Ctx& ctx, const session::CastleRunState& state);
  void face_the_gate();
  void loop_sound(std::uint16_t id);
  void stop_sound(std::uint16_t id);
};

// The makers with the world scene and the offline world filled in.
app::SceneMakers with_world_scene(app::SceneMakers makers);

// The gear of a --dress value: bows and crossbows, shields and the raven
// to the left hand, armour pieces, wings and pets to their slots, anything
// else to the right hand, or the left once the right is taken.
Gear dress_gear(const args::DressSpec& dress);

}  // namespace zarn_3d::scenes::world
