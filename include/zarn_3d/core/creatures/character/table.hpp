#pragma once

// Item codes to item models: the model file stem of every item that has
// one, where its file and textures lie, how it is shown inside an interface
// rectangle (display rows) and where such a model is placed in view space.
// Plain data, no GL.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace zarn_3d::character::table {

struct ItemModelName {
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  std::string_view stem;  // may start with a sub-folder, "partCharge2\..."
};

// The 513 rows, sorted by group and index.
std::span<const ItemModelName> item_model_names();

// The stem, or nothing for an item without a model.
std::optional<std::string_view> item_model_name(std::uint8_t group, std::uint8_t index);

struct ItemModelFile {
  std::string folder;  // "Item\" or "Player\"
  std::string file;    // stem + ".bmd"
  friend bool operator==(const ItemModelFile&, const ItemModelFile&) = default;
};
std::optional<ItemModelFile> item_model_file(std::uint8_t group, std::uint8_t index);
// The folder the item model's textures are taken from.
std::string item_model_folder(std::uint8_t group, std::uint8_t index);

// The model kind of an item model: 634 + group x 512 + index.
inline constexpr std::uint32_t item_model_base = 634;
inline constexpr std::uint32_t item_model_span = 17 * 512;  // groups 0 to 16
constexpr std::uint32_t item_model_kind(std::uint8_t group, std::uint8_t index) {
  return item_model_base + std::uint32_t{group} * 512 + index;
}
// The item of an item model kind; nothing for a kind below the first item
// model or past group 16.
std::optional<std::pair<std::uint8_t, std::uint8_t>> item_of_model(std::uint32_t kind);

// How an item is shown inside an interface rectangle.
struct ItemDisplay {
  std::uint16_t code = 0;  // group x 512 + index
  std::uint8_t level_specific = 0;
  std::uint8_t level = 0;
  std::array<float, 5> params{};  // the first three are rotation angles in degrees, then the anchor fractions
  std::uint32_t model = 0;        // a model kind, usually the item's own
  std::array<float, 3> offset{};
  float scale = 0.0025f;
  std::uint32_t second_model = 0;  // the model the item animates with; 626 the interface's shared one
  std::uint8_t flags = 1;          // bit 0: the row's angles replace those of the rows before it
  float frame = 0;                 // the animation frame the item is shown at
};

// The built-in display rows, sorted by code.
std::span<const ItemDisplay> item_display_rows();

// Among the rows of the code (rows sorted by code): a level-specific row of
// that level at once, else the last row that is not level-specific, else
// nothing.
const ItemDisplay* item_display(std::span<const ItemDisplay> rows, std::uint16_t code, std::uint8_t level);
const ItemDisplay* item_display(std::uint16_t code, std::uint8_t level);
// The item whose model the display row names; nothing without a row or
// when the model is no item model.
std::optional<std::pair<std::uint8_t, std::uint8_t>> item_display_model(std::span<const ItemDisplay> rows,
                                                                        std::uint8_t group, std::uint8_t index,
                                                                        std::uint8_t level);
std::optional<std::pair<std::uint8_t, std::uint8_t>> item_display_model(std::uint8_t group, std::uint8_t index,
                                                                        std::uint8_t level);

// The view-space position for a model drawn at (x, y) of the 640 x 480
// interface screen on a viewport of width x height pixels, s scaling the
// depth: a camera of one degree's field of view down the negative z axis,
// so the model shows almost without perspective.
std::array<float, 3> screen_to_view(float width, float height, std::int32_t x, std::int32_t y, float s);

}  // namespace zarn_3d::character::table
