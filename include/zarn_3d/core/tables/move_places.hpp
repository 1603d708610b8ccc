#pragma once

// "Local\movereq.bmd", the places the move list offers: its reader, which
// adds the three places of our own, and its writer for fixtures and the
// demo folder. The window itself is in the interface.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_client/bytes.hpp>

#include <zarn_3d/core/data/source.hpp>

namespace zarn_3d::move_places {

inline constexpr std::string_view file = "Local\\movereq.bmd";
inline constexpr std::size_t record_size = 80;

struct MoveDestination {
  std::string name;
  std::uint32_t level = 0;
  std::uint32_t cost = 0;
  friend bool operator==(const MoveDestination&, const MoveDestination&) = default;
};

// The file's whole records, each descrambled by itself, then our three
// places after their anchors; a missing or short file gives only ours.
std::vector<MoveDestination> read_move_places(const data::DataSource& data);

// How the writer encodes the place names.
enum class NameEncoding : std::uint8_t { Gbk, Utf8Bom, Utf16LeBom };
// The file of these places, records scrambled as the game's data; a name
// keeps at most 32 bytes of its encoding.
zarn_client::Bytes write_move_places(std::span<const MoveDestination> places, NameEncoding encoding = NameEncoding::Gbk);

}  // namespace zarn_3d::move_places
