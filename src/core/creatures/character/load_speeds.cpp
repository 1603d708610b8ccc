// The playback speed and clamp flag of every action of the player skeleton,
// set when it loads.

#include <zarn_3d/core/creatures/character.hpp>

#include <initializer_list>

namespace zarn_3d::character {
namespace {

bool among(std::size_t a, std::initializer_list<std::size_t> values) {
  for (std::size_t v : values) {
    if (a == v) return true;
  }
  return false;
}

bool between(std::size_t a, std::size_t lo, std::size_t hi) { return a >= lo && a <= hi; }

}  // namespace

// The first match wins, so narrow cases stand before the ranges that contain them: 171 and 172 get
// 0.28 before 152 to 194 would give 0.32, and 203 and 204 get 0.2 before the catch-all from 199
// up.
PlayerActionSetting player_action_setting(std::size_t a) {
  if (a == 0) return {0.3f};
  if (among(a, {1, 2, 6}) || between(a, 9, 12)) return {0.28f};
  if (a == 3) return {0.26f};
  if (a == 4 || a == 5) return {0.24f};
  if (a == 7 || a == 8) return {0.22f};
  if (between(a, 13, 20)) return {0.33f};
  if (a == 21) return {0.35f};
  if (between(a, 22, 33)) return {0.34f};
  if (among(a, {64, 65, 203, 204})) return {0.2f};
  if (a == 67) return {0.45f};
  if (a == 68) return {0.3f, true};
  if (a == 73 || a == 75) return {0.33f};
  if (a == 84 || a == 85) return {1.0f};
  if (a == 138 || a == 141) return {0.24f};
  if (a == 171 || a == 172) return {0.28f};
  if (between(a, 152, 194)) return {0.32f};
  if (a == 195) return {0.32f, true};
  if (a == 196) return {0.4f};
  if (a == 197 || a == 198) return {0.45f, true};
  if (a == 207 || a == 208) return {0.38f};
  if (a == 209) return {0.34f};
  if (a == 210) return {0.3f};
  // Takes what the lines above left over: 199 to 202, 205, 206 and everything from 211.
  if (a >= 199) return {0.4f};
  // 34 to 63, 66, 69 to 72, 74, 76 to 83, 86 to 137, 139, 140 and 142 to 151.
  return {0.3f};
}

void set_up_player_model(model::Model& player) {
  for (std::size_t a = 0; a < player.bmd.actions.size(); ++a) {
    const PlayerActionSetting s = player_action_setting(a);
    player.bmd.actions[a].speed = s.speed;
    // The clamp flag makes advance_action hold the action just short of its end instead of
    // wrapping, so the dying actions 197 and 198 stay on their last key.
    player.bmd.actions[a].play_once = s.clamp;
  }
}

}  // namespace zarn_3d::character
