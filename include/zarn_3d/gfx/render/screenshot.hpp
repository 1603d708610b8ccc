#pragma once

// Screenshots and pictures of the screen. A screenshot is the window's
// letterbox saved as a JPEG of full quality, named from the local time and
// a counter the application keeps; the headless run writes its pictures in
// the format the file's extension names.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/gfx.hpp>

namespace zarn_3d::screenshot {

struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
};

LocalTime local_time_now();

// Numbers 0 to 9999; the next one after 9999 is 0.
inline constexpr std::uint32_t screenshot_numbers = 10000;

// "ss-skyloom-{:04}-{:02}-{:02}-{:02}-{:02}-{:02}-{:04}.jpg".
std::string screenshot_name(const LocalTime& time, std::uint32_t number);

// The next free name in the folder (an empty folder: the working
// directory), skipping names that exist; the counter moves past the number
// used. When every number of that second exists, the last one tried is
// used again.
std::filesystem::path screenshot_path(std::uint32_t& counter, const std::filesystem::path& folder,
                                      const LocalTime& time);
std::filesystem::path screenshot_path(std::uint32_t& counter, const std::filesystem::path& folder);

// Renders the list once more off screen and saves the letterbox; reports by
// log only (INFO "screenshot saved: {}", WARN "screenshot not saved: {}").
void take_screenshot(gfx::Gfx& gfx, const gfx::DrawList& list, const std::filesystem::path& path);

// Baseline JFIF, three components without subsampling, quality 100, the
// standard Huffman tables, no EXIF. rgba: rows of width x 4 bytes, top row
// first; alpha is dropped. Errors read "{path}: {cause}".
std::expected<void, std::string> save_screenshot_jpeg(const std::filesystem::path& path,
                                                      std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                      std::uint32_t height);

// By the path's extension, in any letter case: png, jpg or jpeg (quality
// 75), tga, bmp. Errors read "{path}: {cause}", also for an extension that
// names no format.
std::expected<void, std::string> write_picture(const std::filesystem::path& path, std::uint32_t width,
                                               std::uint32_t height, std::span<const std::uint8_t> rgba);

}  // namespace zarn_3d::screenshot
