/*
 * Builds, at compile time, a table of the angles and optional scale of each listed model, and
 * looks rows up at run time. make_table first appends groups of rows in rising model order through
 * Builder, then overwrites the rows that differ. Size, order and end points are checked during
 * compilation, because display_pose finds rows by binary search. A model without a row gets the
 * flat pose and no scale.
 */
#include <zarn_3d/core/map/ground.hpp>

#include <algorithm>
#include <initializer_list>

namespace zarn_3d::ground {
namespace {

constexpr Vec3 flat{0, 0, -45};

// Each group owns a block of 512 numbers. The table starts at 634 for group 0, index 0, so group
// 13, index 14 is 634 + 6656 + 14 = 7304.
constexpr std::int32_t model_of(std::int32_t group, std::int32_t index) {
  return first_item_model + group * 512 + index;
}

struct Builder {
  std::array<GroundPose, display_rows> rows{};
  std::size_t size = 0;

  // Rows must be added in rising model order, since nothing sorts them later. Going past
  // display_rows is an out-of-range index during constant evaluation and stops the build.
  constexpr void add(std::int32_t model, Vec3 angles, std::optional<float> scale = std::nullopt) {
    rows[size++] = GroundPose{scale, model, angles};
  }
  constexpr void group(std::int32_t g, std::int32_t count, Vec3 angles, std::initializer_list<std::int32_t> skipped = {}) {
    for (std::int32_t i = 0; i < count; ++i) {
      // A skipped index gets no row, yet the indexes after it keep their own numbers.
      if (std::ranges::find(skipped, i) != skipped.end()) continue;
      add(model_of(g, i), angles);
    }
  }
  constexpr GroundPose& at(std::int32_t model) {
    for (std::size_t k = 0; k < size; ++k) {
      if (rows[k].model == model) return rows[k];
    }
    // The table is built in constant evaluation, so reaching this throw is a compile error, as
    // when a set names a number that its group skipped.
    throw "no such display row";
  }
  // Rows first .. last (inclusive) lie differently.
  constexpr void set(std::int32_t first, std::int32_t last, Vec3 angles, std::optional<float> scale = std::nullopt) {
    // The whole row is replaced, so leaving the scale out also clears one given earlier. Every
    // number in the range must already have a row.
    for (std::int32_t m = first; m <= last; ++m) at(m) = GroundPose{scale, m, angles};
  }
  constexpr void set(std::int32_t model, Vec3 angles, std::optional<float> scale = std::nullopt) {
    set(model, model, angles, scale);
  }
};

constexpr std::array<GroundPose, display_rows> make_table() {
  Builder b;
  b.group(0, 26, {60, 0, -45});
  b.add(model_of(0, 31), {60, 0, -45});
  // Only the scale changes here; the angles from the group stay.
  b.at(model_of(0, 19)).scale = 0.7f;
  b.group(1, 9, {60, 0, -45});
  b.group(2, 16, {0, 270, -45});
  b.group(3, 11, {0, 270, -45});
  for (std::int32_t i = 0; i < 23; ++i) {
    const bool upright = i <= 7 || i == 17;
    b.add(model_of(4, i), upright ? Vec3{0, 270, -45} : Vec3{90, 0, -45});
  }
  b.group(5, 14, {0, 270, -45});
  b.group(6, 17, {0, 270, 225});
  b.group(7, 39, flat, {15, 20, 23, 32, 37});
  for (std::int32_t g = 8; g <= 10; ++g) b.group(g, 39, {270, 0, -45});
  b.group(11, 39, flat);
  b.group(12, 41, {270, 0, 45}, {20, 25, 27, 28, 29});
  b.set(model_of(12, 32), model_of(12, 34), {0, 0, 90}, 0.3f);
  b.group(13, 62, flat, {6});
  b.group(14, 84, flat, {27, 30, 55, 56, 57, 68, 69});
  b.group(15, 19, flat);
  for (std::int32_t m = 8926; m <= 8944; ++m) b.add(m, flat);

  // Groups 13 and 14 and the special display models.
  b.set(7304, {0, 0, 45});
  b.set(7306, 7307, {-45, -5, 18}, 0.48f);
  b.set(7308, {165, -168, 198}, 0.48f);
  b.set(7311, 7314, {0, 0, 20});
  b.set(7320, {-45, 0, 45}, 0.5f);
  b.set(7323, {0, 0, 45}, 1.2f);
  b.set(7324, {90, 0, -45});
  b.set(7325, {0, 0, 90});
  b.set(7326, {0, 0, 90}, 1.3f);
  b.set(7327, {0, 0, 180});
  b.set(7333, 7338, {90, 0, -45}, 0.5f);
  b.set(7339, {90, 0, -45}, 0.3f);
  b.set(7340, {0, 0, -45}, 0.6f);
  b.set(7341, {90, 0, -45}, 0.45f);
  b.set(7342, 7343, {0, 0, -45}, 1.2f);
  b.set(7344, 7348, {0, 0, 90}, 0.7f);
  b.set(7349, {0, 0, 90}, 0.2f);
  b.set(7350, {0, 0, 90}, 1.5f);
  b.set(7351, {90, 0, -45}, 0.5f);
  b.set(7819, {90, 0, -45});
  b.set(7820, {270, 0, 270});
  b.set(7821, {270, 0, 90});
  b.set(7822, {0, 0, 45});
  b.set(7823, {270, 0, 90});
  b.set(7825, {0, 45, 45});
  b.set(7826, 7828, {0, 0, 45});
  b.set(7831, {90, 0, 70});
  b.set(7834, 7836, {0, 0, 90}, 0.7f);
  b.set(7844, {270, 0, -15}, 1.3f);
  b.set(7845, 7846, {270, 0, -15}, 1.0f);
  b.set(7847, {0, 0, 90}, 0.9f);
  b.set(7848, 7850, {90, 0, -45}, 0.7f);
  b.set(7851, {0, 0, 90}, 0.9f);
  b.set(7852, {0, 0, 90}, 0.26f);
  b.set(7854, {0, 0, -10}, 0.4f);
  b.set(7855, {0, 0, 90}, 0.2f);
  b.set(7856, {90, 0, -45}, 0.5f);
  b.set(7860, {0, 0, 90}, 0.3f);
  b.set(7861, 7862, {90, 90, -45}, 0.3f);
  b.set(7863, 7864, {90, 0, -45}, 0.3f);
  b.set(7865, {70, 0, -45}, 1.5f);
  b.set(7866, {0, 0, -45}, 0.8f);
  b.set(7867, {90, 0, -45}, 0.6f);
  b.set(7868, {90, 0, -45}, 0.8f);
  b.set(7869, {270, 0, -45}, 0.8f);
  b.set(7872, 7873, {0, 0, 90}, 0.6f);
  b.set(7874, 7884, {0, 0, 90}, 0.5f);
  b.set(7885, {90, 0, -45}, 0.3f);
  b.set(8930, 8931, {90, 0, -45});
  b.set(8933, {0, 0, 45});
  b.set(8934, 8935, {270, 0, 45});
  b.set(8936, {0, 0, -45}, 0.2f);
  b.set(8937, {115, 75, 8}, 0.4f);
  b.set(8938, {160, -183, 198}, 0.38f);
  b.set(8939, {160, -183, 198}, 0.54f);
  b.set(8942, {0, 0, 45}, 0.5f);
  b.set(8943, {270, 0, 45});
  // With too few rows the tail would hold default rows that belong to no added model.
  if (b.size != display_rows) throw "display table size";
  return b.rows;
}

constexpr std::array<GroundPose, display_rows> table = make_table();
static_assert(std::ranges::is_sorted(table, {}, &GroundPose::model));
static_assert(table.front().model == 634 && table.back().model == 8944);

}  // namespace

std::span<const GroundPose> display_table() { return table; }

GroundPose display_pose(std::int32_t model) {
  const auto it = std::ranges::lower_bound(table, model, {}, &GroundPose::model);
  // lower_bound stops at the first row not below the model, which may be another one: 660 has no
  // row and lands on 665, so the number is compared before the row is used.
  if (it == table.end() || it->model != model) return GroundPose{std::nullopt, model, flat};
  return *it;
}

}  // namespace zarn_3d::ground
