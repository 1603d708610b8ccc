/*
 * Converts the list of places between a packed file and MoveDestination values. The file is a
 * little-endian 32-bit count followed by fixed-size records, and each record is scrambled
 * separately. Reading decodes the records and then adds three places held in the code, so the
 * result has those even when the file cannot be read. Writing stores exactly the places it is
 * given, so a list that was read and written back carries the three added ones too.
 */
#include <zarn_3d/core/tables/move_places.hpp>

#include <algorithm>
#include <array>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/data/text.hpp>

namespace zarn_3d::move_places {

namespace {

// The bytes are combined by shifts, so the result does not depend on the host's byte order.
// Nothing checks the range: the caller must know that four bytes exist from at.
std::uint32_t read_u32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}
void write_u32(zarn_client::Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void insert_after(std::vector<MoveDestination>& places, std::string_view anchor, MoveDestination place) {
  // The first match wins. Without the anchor the place goes to the end of the list, so it is not
  // lost.
  const auto it = std::ranges::find_if(places, [&](const MoveDestination& p) { return p.name == anchor; });
  places.insert(it == places.end() ? places.end() : it + 1, std::move(place));
}

// A UTF-16 name holds zero bytes of its own: it ends at a zero pair, not at
// its first zero byte.
std::size_t name_length(std::span<const std::uint8_t> name) {
  const bool utf16 = (name[0] == 0xFF && name[1] == 0xFE) || (name[0] == 0xFE && name[1] == 0xFF);
  if (!utf16) return static_cast<std::size_t>(std::ranges::find(name, std::uint8_t{0}) - name.begin());
  // Starts after the mark and steps by whole units. In 41 00 00 4E the two middle zeros belong to
  // different units and must not count as the end.
  for (std::size_t k = 2; k + 1 < name.size(); k += 2)
    if (name[k] == 0 && name[k + 1] == 0) return k;
  return name.size();
}

// UTF-8 to UTF-16LE, for the writer's byte-order-marked names.
zarn_client::Bytes utf16le(std::string_view s) {
  zarn_client::Bytes out;
  const auto unit = [&](std::uint32_t u) {
    out.push_back(static_cast<std::uint8_t>(u));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  };
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : 4;
    // A sequence cut off by the end of the string is shortened, so the loop below cannot read past
    // it.
    n = std::min(n, s.size() - i);
    // The shift leaves the payload bits of the lead byte: for n = 3 the mask is 0x0f, so E7 8B BC
    // gives 7, then 0x1CB, then 0x72FC.
    char32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += n;
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3ff));
    } else {
      unit(cp);
    }
  }
  return out;
}

}  // namespace

std::vector<MoveDestination> read_move_places(const data::DataSource& data) {
  std::vector<MoveDestination> places;
  if (auto bytes = data::read_data_file(data, file); bytes && bytes->size() >= 4) {
    const std::span<const std::uint8_t> b{*bytes};
    const std::size_t whole = (b.size() - 4) / record_size;
    // The stored count is only an upper limit. A cut file yields the whole records it still has.
    const std::size_t count = std::min<std::size_t>(read_u32(b, 0), whole);
    places.reserve(count + 3);
    std::array<std::uint8_t, record_size> record{};
    for (std::size_t i = 0; i < count; ++i) {
      std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(4 + i * record_size), record_size, record.begin());
      data::unscramble_xor3(record);
      const auto name = std::span<const std::uint8_t>{record}.subspan(4, 32);
      places.push_back({data::decode_game_text(name.first(name_length(name))), read_u32(record, 68),
                        read_u32(record, 72)});
    }
  }
  // The order of these calls shows in the list: the third uses the same anchor as the first, so
  // when that anchor exists 失落沼泽 lands before 狼魂要塞.
  insert_after(places, "幽暗森林2", {"狼魂要塞", 300, 500000});
  insert_after(places, "地下城3", {"翡翠湖", 50, 3000});
  insert_after(places, "幽暗森林2", {"失落沼泽", 200, 5000});
  return places;
}

zarn_client::Bytes write_move_places(std::span<const MoveDestination> places, NameEncoding encoding) {
  zarn_client::Bytes out(4 + places.size() * record_size, 0);
  write_u32(out, 0, static_cast<std::uint32_t>(places.size()));
  for (std::size_t i = 0; i < places.size(); ++i) {
    const auto& p = places[i];
    zarn_client::Bytes name;
    switch (encoding) {
      // A name without a GBK form becomes an empty field. The record itself stays, so the count
      // written above still holds.
      case NameEncoding::Gbk: name = data::to_gbk(p.name).value_or(zarn_client::Bytes{}); break;
      case NameEncoding::Utf8Bom:
        name = {0xEF, 0xBB, 0xBF};
        name.insert(name.end(), p.name.begin(), p.name.end());
        break;
      case NameEncoding::Utf16LeBom: {
        name = {0xFF, 0xFE};
        const auto units = utf16le(p.name);
        name.insert(name.end(), units.begin(), units.end());
        break;
      }
    }
    // The limit counts bytes, including any byte-order mark. A name that fills all 32 has no zero
    // after it, which name_length accepts.
    if (name.size() > 32) name.resize(32);
    std::array<std::uint8_t, record_size> record{};
    std::ranges::copy(name, record.begin() + 4);
    for (std::size_t k = 0; k < 4; ++k) {
      record[68 + k] = static_cast<std::uint8_t>(p.level >> (8 * k));
      record[72 + k] = static_cast<std::uint8_t>(p.cost >> (8 * k));
    }
    data::scramble_xor3(record);
    std::ranges::copy(record, out.begin() + static_cast<std::ptrdiff_t>(4 + i * record_size));
  }
  return out;
}

}  // namespace zarn_3d::move_places
