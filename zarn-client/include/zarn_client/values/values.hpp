#pragma once

// The arguments commands carry and the values their answers bring back.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zarn_client/forms.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::client {

// An item code as the library's log lines show it: "12-05".
struct ItemCode {
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  friend auto operator<=>(const ItemCode&, const ItemCode&) = default;
};
std::string to_string(const ItemCode& c);

// A tile of the hero's current map.
struct Tile {
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  ZARN_FIELDS(Tile, x, y);
};
std::string debug_form(const Tile& t);

// ---- arguments ----

enum class PoseKind : std::uint8_t { Sit = 0, Lean = 1, Heal = 2 };
std::string debug_form(PoseKind k);

// What one pose command does.
struct PoseAction {
  enum class Kind : std::uint8_t { Turn, Pose, StandAt };
  Kind kind = Kind::Turn;
  PoseKind pose = PoseKind::Sit;  // Pose
  Tile at;                        // StandAt

  static PoseAction turn() { return {}; }
  static PoseAction take(PoseKind k) { return {Kind::Pose, k, {}}; }
  static PoseAction stand_at(std::uint8_t x, std::uint8_t y) { return {Kind::StandAt, PoseKind::Sit, {x, y}}; }
  friend bool operator==(const PoseAction&, const PoseAction&) = default;
};
std::string debug_form(const PoseAction& a);

// What one cast command asks for: a weapon attack or a skill.
struct CastRequest {
  enum class Kind : std::uint8_t { Attack, AtTarget, Around, AtCell };
  Kind kind = Kind::Attack;
  std::optional<std::uint16_t> target;  // Attack and AtTarget always, Around maybe
  std::uint8_t skill = 0;               // all but Attack
  Tile cell;                            // AtCell

  static CastRequest attack(std::uint16_t target) { return {Kind::Attack, target, 0, {}}; }
  static CastRequest at_target(std::uint16_t target, std::uint8_t skill) {
    return {Kind::AtTarget, target, skill, {}};
  }
  static CastRequest around(std::uint8_t skill, std::optional<std::uint16_t> target = std::nullopt) {
    return {Kind::Around, target, skill, {}};
  }
  static CastRequest at_cell(std::uint8_t skill, std::uint8_t x, std::uint8_t y) {
    return {Kind::AtCell, std::nullopt, skill, {x, y}};
  }
  friend bool operator==(const CastRequest&, const CastRequest&) = default;
};
std::string debug_form(const CastRequest& c);

enum class RavenStance : std::uint8_t { Rest = 0, Random = 1, WithOwner = 2, Target = 3 };
std::string debug_form(RavenStance s);

// The direction of a chaos-box or pet-box move.
enum class BoxMove : std::uint8_t { Put = 0, Take = 1, Shift = 2 };
std::string debug_form(BoxMove m);

// The NPC windows the session bridge tells the server about when they close.
enum class WindowKind : std::uint8_t { Shop, Warehouse, Chaos, Trainer, Quiet, Trade, GuildMaster };
std::string debug_form(WindowKind k);

// The harmony window's mode as the server names it.
enum class HarmonyMode : std::uint8_t { Refine = 0, Evolve = 1, Restore = 2 };
std::string debug_form(HarmonyMode m);

// ---- answers ----

// One character of the account, as the server listed or created it.
struct CharacterSummary {
  std::string name;
  std::uint16_t level = 0;
  std::uint8_t slot = 0;
  std::uint8_t class_byte = 0;  // the class code in its top three bits
  std::optional<std::array<std::uint8_t, 18>> appearance;
  std::optional<CharacterClass> character_class() const { return character_class_of(class_byte); }
  friend bool operator==(const CharacterSummary&, const CharacterSummary&) = default;
};
std::string debug_form(const CharacterSummary& c);

// The answer to speaking to an NPC.
struct SpeakAnswer {
  enum class Kind : std::uint8_t { Window = 0, ServerCommand = 1, GuildMaster = 2 };
  Kind kind = Kind::Window;
  std::uint8_t window = 0;    // Window: the window kind the server opened
  std::uint16_t command = 0;  // ServerCommand: the message's two bytes
  friend bool operator==(const SpeakAnswer&, const SpeakAnswer&) = default;
};
std::string debug_form(const SpeakAnswer& a);

struct HarmonyOpen {
  HarmonyMode mode = HarmonyMode::Refine;
  std::array<std::uint8_t, 6> bytes{};  // kept as they came
  friend bool operator==(const HarmonyOpen&, const HarmonyOpen&) = default;
};

// A chaos mix or a pet revive: the box after a failure, or the made item.
struct MixOutcome {
  enum class Kind : std::uint8_t { Failed, Made };
  Kind kind = Kind::Failed;
  std::vector<SlotItem> box;  // Failed
  ItemData item;              // Made
  friend bool operator==(const MixOutcome&, const MixOutcome&) = default;
};

// The fortress run's time as the server sends it.
struct FortressTime {
  std::uint16_t seconds = 0;
  std::uint8_t count = 0;
  friend bool operator==(const FortressTime&, const FortressTime&) = default;
};

// The server's pick-up report: an item into a bag slot, or money.
struct PickUpReport {
  enum class Kind : std::uint8_t { Money = 0, Item = 1 };
  Kind kind = Kind::Item;
  std::uint8_t slot = 0;   // Item
  ItemData item;           // Item
  std::uint32_t zen = 0;   // Money: the hero's new total
  friend bool operator==(const PickUpReport&, const PickUpReport&) = default;
};

// A letter as the server sent it back.
struct LetterText {
  std::uint16_t id = 0;
  std::string text;
  friend bool operator==(const LetterText&, const LetterText&) = default;
};

// The server's answer to deleting a letter.
struct LetterDeleted {
  std::uint16_t id = 0;
  bool deleted = false;
  friend bool operator==(const LetterDeleted&, const LetterDeleted&) = default;
};

}  // namespace zarn_client::client

ZARN_DISPLAY(zarn_client::client::ItemCode);
