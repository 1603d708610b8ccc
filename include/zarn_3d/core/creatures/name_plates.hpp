#pragma once

// Name plates over characters and monsters: a small translucent box with an
// optional guild title and the name, and under it up to two lines of speech
// in a balloon, shown for a time that grows with what was said. A fixed
// pool of 100 plates, each belonging to its owner's EntityKey; the world
// sets them (the hovered NPC or player, chat), the tick counts their timers
// down and the 2D pass draws them.
//
// The pool and its rules are here, without GL; drawing (text through the
// scene's Fonts) is defined in zarn_3d_gfx (src/gfx/creatures/name_plates/).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/entity_key.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>

namespace zarn_3d::text {
class Fonts;
}

namespace zarn_3d::name_plates {

using Color = std::array<float, 4>;
using Vec3 = std::array<float, 3>;

struct NamePlate {
  std::optional<std::string> name;  // none: a free plate
  std::string line1;                // the newest speech
  std::string line2;                // the line above it
  std::optional<std::string> prefix;
  std::uint8_t prefix_flag = 0;     // the hero's own guild
  std::int32_t speech_timer1 = 0, speech_timer2 = 0;
  EntityKey owner;
  std::int32_t show_timer = 0;      // ticks the plate shows without speech
  std::uint8_t name_colour = 0;     // 0 to 5; others draw red
};

struct Prefix {
  std::string_view text;
  std::uint8_t flag = 0;
};
struct Speech {
  std::string_view text;
  bool held = false;  // shows for 1000 ticks
};

// A drawn character or monster the plates may hang over.
struct NamedEntity {
  EntityKey key;
  Vec3 position{};
};

// Where the world is seen: the camera and the world's rectangle of the
// 640 x 480 screen (the screen size is the draw list's logical size).
struct PlateView {
  const camera::Camera& camera;
  gfx::Rect viewport{0, 0, 640, 480};
};

class NamePlates {
 public:
  static constexpr std::size_t plate_count = 100;

  std::array<NamePlate, plate_count> plates{};

  // The owner's plate, else the first free or run-out one; none left: the
  // text is not shown.
  void set_text(std::uint16_t owner_kind, std::uint16_t owner_id, std::string_view name, std::uint8_t name_colour,
                std::optional<Prefix> prefix, std::optional<Speech> speech);
  // A new line of speech; a line still showing moves up with its time.
  static void push_speech(NamePlate& plate, std::string_view text, bool held);
  // Counts the timers down; a plate whose owner is not present stops
  // showing.
  void tick(std::span<const EntityKey> present);

  // ---- (zarn_3d_gfx) ----
  // The plates of the listed entities, pushed apart where they overlap.
  // Nothing at all while a side of the screen is 0 (a minimised window).
  void draw(text::Fonts& fonts, gfx::DrawList& list, const PlateView& view, std::span<const NamedEntity> entities);

 private:
  struct Box {
    std::size_t plate = 0;
    std::int32_t x = 0, y = 0;  // 640 x 480 units
    std::int32_t width = 0;     // pixels
    std::int32_t virtual_width = 0;
  };
  std::vector<Box> boxes_;  // kept from frame to frame
  std::string label_;
};

// 1 for each ASCII character, 2 for every other character.
std::size_t text_width(std::string_view text);
// The halves a long speech shows in, split before a space near the middle
// (or before the character two past it): (first, second).
std::pair<std::string, std::string> split_speech_lines(std::string_view text);
// How long a speech shows: 1000 ticks when held, else 2 x width + 160.
std::int32_t speech_ticks(std::string_view text, bool held);

// The plate's colours; the flag marks the hero's own guild.
Color box_colour(std::uint8_t prefix_flag);
Color balloon_colour(std::uint8_t prefix_flag);
Color prefix_colour(std::uint8_t prefix_flag);
Color name_colour(std::uint8_t colour);
// The speech text: fainter in its last 10 ticks.
Color speech_colour(std::int32_t timer);

}  // namespace zarn_3d::name_plates
