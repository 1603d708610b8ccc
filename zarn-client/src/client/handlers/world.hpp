#pragma once

// Command and message handlers of the walking, casting and attacking, combat,
// support skills and the build channel, relocation, map and terrain changes,
// view updates of players, monsters and ground drops family.
// See dispatch.hpp for the shape of the overloads.

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include <zarn_client/data/rules.hpp>

#include "dispatch.hpp"

namespace zarn_client::client::handlers {

// ---- walking ----------------------------------------------------------------

// Where a leg is at an instant: the tile the step in progress leads to, its
// direction and the time already spent in it.
struct LegStep {
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  Direction dir = 0;
  Duration elapsed{};
};
Duration leg_duration(const view::Walk& leg);
std::optional<LegStep> leg_position_at(const view::Walk& leg, Instant at);
bool leg_passes(const view::Walk& leg, std::uint8_t x, std::uint8_t y);

// The path test over the map's attribute grid.
std::expected<void, WalkError> check_walk(SharedTerrain& terrain, Pos start, std::span<const Direction> steps);
// The pause after a leg: zero, or a whole number of milliseconds of the
// configured range, one leg in `pause_one_in`.
Duration walk_pause(const ClientConfig& config, std::mt19937_64& rng);
// Sends the next leg or ends the walk; the loop's walk timer calls it.
asio::awaitable<Step> next_leg(WalkContext& ctx);
// Takes the walk out and answers it; the death and relocation ends.
void end_walk(WorldState& w, WalkError why);

asio::awaitable<Step> execute(WalkContext& ctx, command::Walk& c, Handler);
asio::awaitable<Step> execute(WalkContext& ctx, command::StopWalk& c, Handler);
asio::awaitable<Step> execute(WalkContext& ctx, command::Pose& c, Handler);
asio::awaitable<Step> execute(GateContext& ctx, command::Gate& c, Handler);
asio::awaitable<Step> execute(GateContext& ctx, command::Teleport& c, Handler);

// ---- casting ----------------------------------------------------------------

// The precheck of a cast: the target tile (none for casts around the hero
// without a target) or the refusal.
std::expected<std::optional<Pos>, AttackError> check_cast(const WorldState& w, const CastRequest& action);

struct SwingProfile {
  bool two_phase = false;
  std::uint8_t first_frames = 0;
  float second_rate = 0;
  float base_rate = 0;
  std::uint8_t speed_source = 0;
  std::uint8_t frames = 0;
  friend bool operator==(const SwingProfile&, const SwingProfile&) = default;
};
SwingProfile weapon_profile(const Inventory& inventory);
SwingProfile swing_profile(std::uint8_t skill, std::uint8_t class_byte, const Inventory& inventory);
Duration swing_interval(const SwingProfile& profile, std::uint16_t attack_speed, std::uint16_t magic_speed);

// A cast of skill 40 around the hero or at a cell lets the charge off.
bool releases_skill_40(const CastRequest& action);

// Runs the queued swing; the loop's swing timer calls it.
asio::awaitable<Step> run_swing(CombatContext& ctx);

asio::awaitable<Step> execute(CombatContext& ctx, command::Cast& c, Handler);
asio::awaitable<Step> execute(CombatContext& ctx, command::Charge& c, Handler);

// ---- support skills, summons and the raven ----------------------------------

std::expected<void, AttackError> check_buff(const WorldState& w, std::uint16_t hero, std::uint8_t skill,
                                            std::uint16_t target);
std::expected<void, AttackError> check_summon(const WorldState& w, std::uint8_t skill);

asio::awaitable<Step> execute(HeroContext& ctx, command::Buff& c, Handler);
asio::awaitable<Step> execute(HeroContext& ctx, command::Summon& c, Handler);
asio::awaitable<Step> execute(HeroContext& ctx, command::Raven& c, Handler);

// ---- the build channel ------------------------------------------------------

// What a fetched build part gives its waiter, by the answer's kind byte.
command::RequestBuildPart::Reply build_part_result(std::uint8_t kind, Bytes data);

asio::awaitable<Step> execute(BuildChannelContext& ctx, command::QueryBuild& c, Handler);
asio::awaitable<Step> execute(BuildChannelContext& ctx, command::RequestBuildPart& c, Handler);
asio::awaitable<Step> handle(BuildChannelContext& ctx, proto::msg::BuildAnswer& m, Handler);
asio::awaitable<Step> handle(BuildChannelContext& ctx, proto::msg::BuildPart& m, Handler);

// ---- area skill targets ---------------------------------------------------

std::optional<std::vector<std::uint16_t>> targets_in_reach(const WorldState& w, const SkillInfo& skill, bool aimed,
                                                           std::uint16_t target, std::optional<Pos> target_tile,
                                                           std::uint8_t aim);
std::optional<std::vector<std::uint16_t>> area_cast_targets(WorldState& w, std::uint8_t skill, std::uint8_t aim,
                                                            Instant now);

asio::awaitable<Step> handle(CombatContext& ctx, proto::msg::AreaCastForUs& m, Handler);

// ---- combat and the hero's numbers ------------------------------------------

void apply_hit(HeroContext& ctx, const proto::msg::Hit& m);
// The hero's death, once per life.
void hero_died(WorldState* world, const Publisher& publish, EventSender& events);

asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::Hit& m, Handler);
asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::Experience& m, Handler);
asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::LevelUp& m, Handler);
asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::StatAdded& m, Handler);
asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::DrinkBuff& m, Handler);
asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::SkillKeys& m, Handler);
asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::PetInfo& m, Handler);
asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::RavenStance& m, Handler);

// ---- relocation, map and terrain changes ------------------------------------

enum class RelocationKind : std::uint8_t { Respawn = 0, Teleport = 1 };
std::string debug_form(RelocationKind k);

// Every move of the hero by the server goes through here; only in the world.
// The world-entry message seen while already in the world comes here too,
// with kind Teleport.
void relocate(RelocateContext& ctx, Pos pos, RelocationKind kind);

// Event maps (11 to 23) are rebuilt by the server on every entry: their
// cached grid, maybe patched by terrain changes, is dropped so the next
// lookup reads it afresh. Other maps keep theirs. Called on every arrival
// on another map, the world entry included.
void forget_event_map(SharedTerrain& terrain, std::uint8_t map);

asio::awaitable<Step> handle(RelocateContext& ctx, proto::msg::Teleported& m, Handler);
asio::awaitable<Step> handle(RelocateContext& ctx, proto::msg::Respawned& m, Handler);
asio::awaitable<Step> handle(RelocateContext& ctx, proto::msg::TerrainChange& m, Handler);
asio::awaitable<Step> handle(RelocateContext& ctx, proto::msg::PlayerFB02& m, Handler);

// ---- view updates -------------------------------------------------------------

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::PlayersInView& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::MonstersInView& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::SummonsInView& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::GroundItemsInView& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::GroundItemsGone& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::Died& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::ObjectsGone& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::Walked& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::Action& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::PlayerFB01& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::SkillUsed& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::AppearanceChanged& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::HeroF308& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::SkillEnded& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::ObjectEventBA& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::ObjectEffect& m, Handler);
asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::RavenAttack& m, Handler);

}  // namespace zarn_client::client::handlers
