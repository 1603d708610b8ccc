/*
 * Turns calls on the HeroRequests interface into text and appends them to one list, so a test can
 * check in a single comparison what was asked for, with which arguments and in which order.
 * Nothing is sent on or answered, and the calls leave no other state behind.
 */
#pragma once

// A stand-in for the session that writes down each request the world
// sends, one line each.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <zarn_3d/app/scenes/world/play.hpp>

namespace zarn_3d::scenes::world::test {

class RecordingRequests final : public HeroRequests {
 public:
  // Oldest first. No method here empties it, so a test interested in one step must clear it
  // beforehand.
  std::vector<std::string> sent;

  // fmt/ranges writes the steps as one bracketed list, so a path of any length stays a single
  // entry and an empty one shows as [].
  void walk(std::uint8_t x, std::uint8_t y, std::vector<zarn_client::Direction> steps, std::uint64_t step_ms) override {
    sent.push_back(fmt::format("walk ({},{}) {} {}", x, y, steps, step_ms));
  }
  void attack(std::uint16_t monster) override { sent.push_back(fmt::format("attack {}", monster)); }
  void turn_to(zarn_client::Direction d) override { sent.push_back(fmt::format("turn {}", d)); }
  void gate(std::uint8_t gate) override { sent.push_back(fmt::format("gate {}", gate)); }
  void pick_up(std::uint16_t id) override { sent.push_back(fmt::format("pick up {}", id)); }
  void close_window(std::uint8_t kind) override { sent.push_back(fmt::format("close {}", kind)); }
  // The request is written as its enumerator's number, so renumbering NpcRequest changes this
  // text.
  void npc(NpcRequest request, std::uint16_t npc) override {
    sent.push_back(fmt::format("npc {} {}", static_cast<int>(request), npc));
  }
  void cast_at_target(std::uint8_t skill, std::uint16_t target) override {
    sent.push_back(fmt::format("cast {} at {}", skill, target));
  }
  void cast_at_cell(std::uint8_t skill, std::uint8_t x, std::uint8_t y) override {
    sent.push_back(fmt::format("cast {} at ({},{})", skill, x, y));
  }
  void cast_around(std::uint8_t skill) override { sent.push_back(fmt::format("cast {} around", skill)); }
  void buff(std::uint8_t skill, std::uint16_t target) override {
    sent.push_back(fmt::format("buff {} on {}", skill, target));
  }
  void summon(std::uint8_t skill) override { sent.push_back(fmt::format("summon {}", skill)); }
  void teleport(std::uint8_t x, std::uint8_t y) override { sent.push_back(fmt::format("teleport ({},{})", x, y)); }
  void charge() override { sent.push_back("charge"); }
  // Ids are unsigned 16-bit and widened to int, so -1 for no target can't clash with a real one:
  // stance 3 at monster 7 gives "raven 3 7", stance 2 without a target "raven 2 -1".
  void raven_stance(std::uint8_t stance, std::optional<std::uint16_t> target) override {
    sent.push_back(fmt::format("raven {} {}", stance, target ? static_cast<int>(*target) : -1));
  }
  // Both optionals keep their place in the line when absent, as "pose -1" and "tile none".
  void stand_at(zarn_client::Direction direction, std::optional<zarn_client::client::PoseKind> pose,
                std::optional<terrain::Tile> tile) override {
    sent.push_back(fmt::format("stand {} pose {} tile {}", direction, pose ? static_cast<int>(*pose) : -1,
                               tile ? fmt::format("({},{})", tile->x, tile->y) : std::string("none")));
  }
};

}  // namespace zarn_3d::scenes::world::test
