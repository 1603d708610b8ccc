#pragma once

// Opening font files and their faces; the FreeType side of Face.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <zarn_3d/gfx/render/text.hpp>

namespace zarn_3d::text {

struct FontFile;

// Null when the rasteriser cannot start.
std::shared_ptr<FontFile> open_font_file(std::vector<std::uint8_t> bytes);
// Nothing when the file has no such face or the face is not scalable.
std::optional<Face> load_face(const std::shared_ptr<FontFile>& file, std::uint32_t index);

}  // namespace zarn_3d::text
