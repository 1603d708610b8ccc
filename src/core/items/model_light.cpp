// The listed models and what each gets; every other model keeps the
// defaults. The flickering ones draw from the random state they are handed,
// so the order of the draws in a frame decides their look.

#include <cmath>

#include <zarn_3d/core/items/model_light.hpp>
#include <zarn_3d/core/map/terrain/truncate.hpp>

namespace zarn_3d::items {

namespace {

// One step of the random state and the value it gives.
std::uint32_t next_random(std::uint32_t& state) {
  state = state * 214013u + 2531011u;
  return (state >> 16) & 0x7fff;
}

}  // namespace

ItemModelLight item_model_light(std::int32_t model_id, float time, std::uint32_t& random) {
  ItemModelLight l;
  if (model_id >= 2170 && model_id <= 3705) l.base_light = 0.7f;
  const float s = std::sin(time * 0.004f);
  const auto pulse = [s](float depth, float floor) { return s * depth + floor; };
  // Two steps at once: the state moves by the square of the step, and each
  // step's value sets one strength.
  const auto flicker = [&random, &l] {
    const std::uint32_t first = next_random(random);
    const std::uint32_t second = next_random(random);
    l.scroll = {static_cast<float>(first % 10) * 0.1f, static_cast<float>(second % 10) * 0.1f};
  };
  switch (model_id) {
    case 639: case 647: case 3203: case 7290:
      l.special_mesh = 1;
      break;
    case 644: case 1664: case 2170: case 3717: case 3718: case 3719:
      l.special_mesh = 1;
      l.colour_factor = pulse(0.3f, 0.7f);
      break;
    case 648: {
      const std::uint32_t r = next_random(random);
      l.special_mesh = 1;
      l.colour_factor = pulse(0.3f, 0.7f);
      l.scroll[0] = static_cast<float>(r % 10) * 0.1f;
      break;
    }
    case 665: case 1665: case 3722:
      l.hidden_mesh = 2;
      break;
    case 1662:
      l.special_mesh = 1;
      l.colour_factor = pulse(0.2f, 0.8f);
      break;
    case 1663: case 6778: case 6786: case 6787: case 6788: case 6789: case 6798:
      l.special_mesh = 0;
      break;
    case 2179:
      l.scroll[1] = static_cast<float>(terrain::truncate_i32(time) % 2000) * -0.0005f;
      break;
    case 2180:
      l.hidden_mesh = 1;
      break;
    case 2688: case 2695: case 2696: case 3200:
      l.special_mesh = -2;
      l.colour_factor = pulse(0.3f, 0.7f);
      break;
    case 2698: case 3202:
      l.special_mesh = -2;
      l.colour_factor = pulse(0.2f, 0.9f);
      break;
    case 3194:
      l.special_mesh = 2;
      break;
    case 3199:
      l.special_mesh = 2;
      flicker();
      break;
    case 3201: {
      const std::uint32_t r = next_random(random);
      l.special_mesh = 1;
      l.colour_factor = static_cast<float>(r % 11) * 0.1f;
      break;
    }
    case 3205:
      l.special_mesh = 2;
      l.colour_factor = pulse(0.3f, 0.7f);
      break;
    case 3720:
      l.special_mesh = 1;
      flicker();
      break;
    case 4242: case 5266:
      l.colour_factor = std::sin(time * 0.001f) * 0.4f + 0.6f;
      break;
    case 6781:
      l.base_light = 0.5f;
      l.special_mesh = 0;
      break;
    case 7803:
      l.base_light = 1;
      break;
    case 7823:
      l.base_light = 0.5f;
      break;
    case 8314:
      l.base_light = 0.7f;
      break;
    default:
      break;
  }
  return l;
}

}  // namespace zarn_3d::items
