// Seats: the benches, chairs, fences and altars the hero sits, leans or
// heals on once it stands beside them, and the stand request that tells the
// server.

#include <fmt/format.h>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace client = zarn_client::client;

namespace {

// Turns a seat's map and type into a pose and puts the hero into it. A constant table gives the
// pose for a map and type; take_seat asks it, sets the hero's heading and action, and passes the
// stand on through the requests pointer. That pointer may be null: the pose then still plays and
// no stand is requested.
spdlog::logger& seat_log() { return zarn_client::log::get("zarn_3d::scenes::world::seat"); }

struct SeatRow {
  std::uint8_t map;
  SeatPose pose;
  std::initializer_list<std::uint64_t> types;
};

// Mounts that cannot sit outside a safe zone: 13-2, 13-3, 13-4 and 13-37.
// They are compared as items, since their codes would never match a slot.
bool rides_seatless_mount(const Character& c) {
  const auto& pet = c.gear.pet();
  return pet.is(13, 2) || pet.is(13, 3) || pet.is(13, 4) || pet.is(13, 37);
}

}  // namespace

SeatPose seat_pose(std::uint8_t map, std::uint64_t type) {
  static const SeatRow rows[] = {
      {0, SeatPose::Sit, {6, 146}},         {0, SeatPose::SitFacing, {145}},
      {0, SeatPose::Lean, {133}},           {1, SeatPose::Sit, {59}},
      {1, SeatPose::Lean, {60}},            {2, SeatPose::Sit, {45, 73}},
      {2, SeatPose::SitFacing, {22, 25, 40, 55}}, {2, SeatPose::Lean, {91}},
      {3, SeatPose::Sit, {8}},              {3, SeatPose::Heal, {38}},
      {7, SeatPose::Lean, {39}},            {8, SeatPose::Sit, {78}},
      {30, SeatPose::SitFacing, {84}},      {38, SeatPose::Sit, {3}},
      {71, SeatPose::SitFacing, {63}},      {72, SeatPose::Sit, {4, 74, 75}},
  };
  // A map can have several rows, so a row with the right map but no such type doesn't end the
  // search: map 2 with type 91 passes two rows before it finds Lean.
  for (const auto& row : rows) {
    if (row.map != map) continue;
    for (const auto t : row.types) {
      if (t == type) return row.pose;
    }
  }
  return SeatPose::None;
}

void WorldScene::take_seat(const SeatTarget& seat, HeroRequests* requests) {
  if (!hero) return;
  // The seat's own tile and its eight neighbours count: from (10,10) a seat at (11,9) is in reach,
  // one at (12,10) is not.
  if (std::abs(int{hero->tile.x} - int{seat.tile.x}) > 1 || std::abs(int{hero->tile.y} - int{seat.tile.y}) > 1) return;
  const bool class2 = hero->class_index() == 2;
  const std::string at = fmt::format("({},{})", seat.tile.x, seat.tile.y);
  const SeatPose pose = seat_pose(map, seat.type);
  switch (pose) {
    case SeatPose::Sit:
    case SeatPose::SitFacing: {
      // The turn has to come before dir is taken, since dir is what the request carries. Plain Sit
      // keeps the heading the hero came with.
      if (pose == SeatPose::SitFacing) hero->heading = seat.angle;
      const auto dir = heading_direction(hero->heading);
      // Such a rider stays in its current action and makes no sound, but the stand still goes out,
      // without a pose.
      if (!hero_in_safe_zone() && rides_seatless_mount(*hero)) {
        if (requests) requests->stand_at(dir, std::nullopt, seat.tile);
        return;
      }
      hero->action.set(class2 ? 201 : 199);
      seat_log().info("hero takes pose {} at {}", "Sit", at);
      if (requests) requests->stand_at(dir, client::PoseKind::Sit, seat.tile);
      break;
    }
    case SeatPose::Lean:
      hero->heading = seat.angle;
      hero->action.set(class2 ? 206 : 205);
      seat_log().info("hero takes pose {} at {}", "Lean", at);
      if (requests) requests->stand_at(heading_direction(hero->heading), client::PoseKind::Lean, seat.tile);
      break;
    case SeatPose::Heal:
      hero->heading = seat.angle;
      hero->action.set(class2 ? 204 : 203);
      seat_log().info("hero takes the healing pose at {}", at);
      // Heal sends no tile, and it returns before the sound below.
      if (requests) requests->stand_at(heading_direction(hero->heading), client::PoseKind::Heal, std::nullopt);
      return;
    case SeatPose::None:
      if (requests) requests->stand_at(heading_direction(hero->heading), std::nullopt, seat.tile);
      break;
  }
  sounds.push_back(30);
}

}  // namespace zarn_3d::scenes::world
