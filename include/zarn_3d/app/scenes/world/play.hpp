#pragma once

// What the hero control hands to the game server and the small rules it
// decides by: the requests go through `HeroRequests` (the session online,
// a recorder in tests), so the world's own reaction can be checked without a
// connection. Main thread only.

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <zarn_client/client/events.hpp>
#include <zarn_client/values/values.hpp>
#include <zarn_client/types.hpp>

#include <zarn_3d/core/items/sets.hpp>
#include <zarn_3d/core/map/terrain.hpp>

namespace zarn_3d::session {
class Session;
}

namespace zarn_3d::scenes::world {

// The request an NPC's class asks for when the hero talks to it.
enum class NpcRequest : std::uint8_t { Talk, Speak, Warehouse, ChaosMachine, PetTrainer, Harmony };

class HeroRequests {
 public:
  virtual ~HeroRequests() = default;
  virtual void walk(std::uint8_t x, std::uint8_t y, std::vector<zarn_client::Direction> steps,
                    std::uint64_t step_ms) = 0;
  virtual void attack(std::uint16_t monster) = 0;
  virtual void turn_to(zarn_client::Direction direction) = 0;
  virtual void gate(std::uint8_t gate) = 0;
  virtual void pick_up(std::uint16_t ground_id) = 0;
  // The interface's window kind byte; kinds the library has no name for
  // are not sent.
  virtual void close_window(std::uint8_t kind) = 0;
  virtual void npc(NpcRequest request, std::uint16_t npc) = 0;
  virtual void cast_at_target(std::uint8_t skill, std::uint16_t target) = 0;
  virtual void cast_at_cell(std::uint8_t skill, std::uint8_t x, std::uint8_t y) = 0;
  virtual void cast_around(std::uint8_t skill) = 0;
  virtual void buff(std::uint8_t skill, std::uint16_t target) = 0;
  virtual void summon(std::uint8_t skill) = 0;
  virtual void teleport(std::uint8_t x, std::uint8_t y) = 0;
  virtual void charge() = 0;
  virtual void raven_stance(std::uint8_t stance, std::optional<std::uint16_t> target) = 0;
  virtual void stand_at(zarn_client::Direction direction, std::optional<zarn_client::client::PoseKind> pose,
                        std::optional<terrain::Tile> tile) = 0;
};

// The requests as session tasks.
class SessionHeroRequests final : public HeroRequests {
 public:
  explicit SessionHeroRequests(session::Session& session) : session_(session) {}
  void walk(std::uint8_t x, std::uint8_t y, std::vector<zarn_client::Direction> steps, std::uint64_t step_ms) override;
  void attack(std::uint16_t monster) override;
  void turn_to(zarn_client::Direction direction) override;
  void gate(std::uint8_t gate) override;
  void pick_up(std::uint16_t ground_id) override;
  void close_window(std::uint8_t kind) override;
  void npc(NpcRequest request, std::uint16_t npc) override;
  void cast_at_target(std::uint8_t skill, std::uint16_t target) override;
  void cast_at_cell(std::uint8_t skill, std::uint8_t x, std::uint8_t y) override;
  void cast_around(std::uint8_t skill) override;
  void buff(std::uint8_t skill, std::uint16_t target) override;
  void summon(std::uint8_t skill) override;
  void teleport(std::uint8_t x, std::uint8_t y) override;
  void charge() override;
  void raven_stance(std::uint8_t stance, std::optional<std::uint16_t> target) override;
  void stand_at(zarn_client::Direction direction, std::optional<zarn_client::client::PoseKind> pose,
                std::optional<terrain::Tile> tile) override;

 private:
  session::Session& session_;
};

// A map object the hero sits, leans or heals on.
struct SeatTarget {
  std::uint64_t type = 0;
  float angle = 0;  // degrees
  terrain::Tile tile;
  friend bool operator==(const SeatTarget&, const SeatTarget&) = default;
};

// What a character's current attack or skill aims at: kind 0 an object
// (value = its id), kind 1 a tile (x; value's low byte y, high byte the
// heading byte).
struct PendingAttack {
  std::uint8_t kind = 0;
  std::uint8_t x = 0;
  std::uint16_t value = 0;
  friend bool operator==(const PendingAttack&, const PendingAttack&) = default;
};

enum class SeatPose : std::uint8_t { None, Sit, SitFacing, Lean, Heal };
// The pose an object type gives on its map.
SeatPose seat_pose(std::uint8_t map, std::uint64_t type);

// A worn item as the set count sees it.
struct WornRecord {
  bool present = false;
  std::uint16_t number = 0;  // group x 512 + index
  std::uint8_t set_byte = 0;  // the low two bits are the set type
  friend bool operator==(const WornRecord&, const WornRecord&) = default;
};
// Whether the twelve worn items complete a set. A set id that names no
// option record (past the records, or past the piece counts read) counts
// for nothing.
bool gear_completes_set(const items::sets::ItemSets& sets, std::span<const WornRecord, 12> worn);

// Ticks the next repeated action waits after a walk of n tiles.
constexpr std::uint32_t walk_action_wait(std::size_t n) {
  if (n < 3) return 0;
  if (n == 3) return 5;
  return static_cast<std::uint32_t>(3 * n + 4);
}

// The heading toward a point at (dx, dy), degrees.
inline float heading_toward(float dx, float dy) {
  if (std::fabs(dx) < 0.0001f) return dy < 0 ? 0.0f : 180.0f;
  if (std::fabs(dy) < 0.0001f) return dx > 0 ? 90.0f : 270.0f;
  float h = std::atan(dy / dx) * 180 / 3.1415927f + 90;
  if (dx < 0) h += 180;
  return h;
}

// The direction code of a heading; an unordered heading gives 0.
inline zarn_client::Direction heading_direction(float heading) {
  const float v = std::floor((heading + 22.5f) * 0.022222223f + 1);
  if (!std::isfinite(v)) return 0;
  return static_cast<zarn_client::Direction>(static_cast<std::int64_t>(v) & 7);
}

// A heading as the byte skills are aimed with.
inline std::uint8_t skill_heading_byte(float heading) {
  float h = std::fmod(heading, 360.0f);
  if (h < 0) h += 360;
  return static_cast<std::uint8_t>(std::lround(h * 255 / 360));
}

// The sound a pick-up report queues: the jewels ring, the rest clinks.
std::uint16_t picked_up_sound(const zarn_client::client::PickUpReport& report);

// The game message an answer to one of the hero's requests shows in the
// chat (a trade's end, a guild join, a party invitation); none for an
// answer that needs no word.
std::optional<std::uint16_t> answer_message(const zarn_client::client::ClientEvent& event);

// The message box text a server command sets: (command kind 1 only).
std::optional<std::uint64_t> command_text(std::uint16_t command);

// How a chat line shows over its speaker: whether it gets a balloon, the
// text without its mark, and whether it also goes to the chat history.
struct ChatShown {
  bool balloon = false;
  std::string_view text;
  bool marked = false;
  friend bool operator==(const ChatShown&, const ChatShown&) = default;
};
ChatShown chat_shown(std::string_view text);

namespace skill {
// The sound a targeted use of the skill queues.
std::optional<std::uint16_t> use_sound(std::uint8_t skill);
// Whether the skill is aimed at an object.
bool is_targeted(std::uint8_t skill);
}  // namespace skill

}  // namespace zarn_3d::scenes::world
