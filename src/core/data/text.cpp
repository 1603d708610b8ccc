/*
 * Decodes game text by its byte order mark, falling back to GBK when there is none, and tests
 * whether bytes form a name of printable ASCII and two-byte characters.
 */
#include <zarn_3d/core/data/text.hpp>

#include <zarn_client/gbk.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_3d::data {

std::string decode_game_text(zarn_client::ByteView bytes) {
  namespace u = zarn_client::unicode;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    return u::from_utf8_lossy(bytes.subspan(3));
  }
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return u::from_utf16_lossy(bytes.subspan(2), false);
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return u::from_utf16_lossy(bytes.subspan(2), true);
  return zarn_client::gbk::decode(bytes);
}

std::optional<zarn_client::Bytes> to_gbk(std::string_view text) { return zarn_client::gbk::encode(text); }

bool contains_gbk_name_chars(zarn_client::ByteView bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint8_t b = bytes[i];
    // A lone 0x80 also lands here and fails the upper bound, as a space fails the lower one.
    if (b < 0x81 || b == 0xFF) {
      if (b < 0x21 || b > 0x7E) return false;
      continue;
    }
    // A lead byte at the very end has no partner and is refused.
    if (b < 0xB0 || b > 0xF7 || i + 1 >= bytes.size()) return false;
    std::uint8_t second = bytes[++i];
    if (second < 0xA1 || second > 0xFE) return false;
    // The row of 0xD7 is shorter: D7 F9 passes, D7 FA does not.
    if (b == 0xD7 && second > 0xF9) return false;
  }
  return true;
}

}  // namespace zarn_3d::data
