#pragma once

// Looking into recorded videos with ffprobe, and stand-in encoder programs
// (shell scripts named "ffmpeg" in a folder of their own) for the
// recording's failure paths.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <zarn_3d/recording/process.hpp>

namespace zarn_3d::test {

// One stream of a video file as ffprobe sees it.
struct ProbedStream {
  std::string type;   // "video", "audio"
  std::string codec;  // "h264", "aac"
  int width = 0, height = 0;
  long frames = 0;    // counted by decoding, video only
  std::string pix_fmt;
};

inline std::filesystem::path program_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
    if (std::filesystem::is_regular_file(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

// Every stream of the file, in file order; none when ffprobe cannot read it.
inline std::vector<ProbedStream> probe(const std::filesystem::path& video) {
  const auto ffprobe = program_on_path("ffprobe");
  EXPECT_FALSE(ffprobe.empty()) << "ffprobe not found (scripts/setup installs ffmpeg)";
  if (ffprobe.empty()) return {};
  auto run = recording::process::run(
      ffprobe, {"-v", "error", "-count_frames", "-show_entries",
                "stream=codec_type,codec_name,width,height,nb_read_frames,pix_fmt", "-of", "compact=p=0",
                video.string()});
  if (!run || !run->status.success()) return {};
  std::vector<ProbedStream> streams;
  std::string_view text = run->out;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty()) continue;
    std::map<std::string, std::string, std::less<>> fields;
    while (!line.empty()) {
      const auto bar = line.find('|');
      const auto pair = line.substr(0, bar);
      const auto eq = pair.find('=');
      if (eq != std::string_view::npos) fields.emplace(pair.substr(0, eq), pair.substr(eq + 1));
      line = bar == std::string_view::npos ? std::string_view{} : line.substr(bar + 1);
    }
    auto number = [&](const char* key) {
      auto it = fields.find(key);
      return it == fields.end() ? 0L : std::strtol(it->second.c_str(), nullptr, 10);
    };
    streams.push_back(ProbedStream{fields["codec_type"], fields["codec_name"], static_cast<int>(number("width")),
                                   static_cast<int>(number("height")), number("nb_read_frames"), fields["pix_fmt"]});
  }
  return streams;
}

// A folder holding an executable "ffmpeg" with the script's text.
inline std::filesystem::path write_encoder_script(const std::filesystem::path& folder, std::string_view script) {
  std::filesystem::create_directories(folder);
  const auto file = folder / "ffmpeg";
  std::ofstream(file, std::ios::binary) << script;
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  return folder;
}

}  // namespace zarn_3d::test
