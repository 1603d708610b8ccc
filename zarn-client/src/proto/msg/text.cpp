/*
 * Converts between UTF-8 strings and fixed-width text fields, and checks text against GBK and a
 * length limit. Writers pad with zero bytes and read_text_field stops at the first zero, so
 * padding vanishes on reading. Lengths count GBK bytes, not characters.
 */
#include <zarn_client/proto/msg/text.hpp>

#include <algorithm>

#include <zarn_client/gbk.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_client::proto::msg {

std::optional<Bytes> encode_gbk(std::string_view text) { return gbk::encode(text); }

// Counts with replacements, so it gives a length even for text that encode_gbk rejects.
std::size_t gbk_len(std::string_view text) { return gbk::encode_replacing(text).size(); }

namespace {
// Appends exactly width bytes: with width 10, a 4-byte text gets 6 zeros and a 12-byte text loses
// its last 2 bytes.
void put_cut(Bytes& out, const Bytes& bytes, std::size_t width) {
  auto n = std::min(bytes.size(), width);
  out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
  out.insert(out.end(), width - n, 0);
}
}  // namespace

void put_name(Bytes& out, std::string_view name) {
  put_cut(out, gbk::encode_replacing(name), name_width);
}

// Text that GBK cannot encode becomes a field of zeros, while put_name writes replacements.
void put_fixed(Bytes& out, std::string_view text, std::size_t width) {
  auto bytes = gbk::encode(text);
  put_cut(out, bytes ? *bytes : Bytes{}, width);
}

std::string read_text_field(ByteView field) {
  auto zero = std::find(field.begin(), field.end(), std::uint8_t{0});
  field = field.first(static_cast<std::size_t>(zero - field.begin()));
  std::string text;
  // A byte order mark picks the decoding and is dropped first; a field without one is read as GBK.
  if (field.size() >= 3 && field[0] == 0xEF && field[1] == 0xBB && field[2] == 0xBF) {
    text = unicode::from_utf8_lossy(field.subspan(3));
  } else if (field.size() >= 2 && field[0] == 0xFF && field[1] == 0xFE) {
    text = unicode::from_utf16_lossy(field.subspan(2), false);
  } else if (field.size() >= 2 && field[0] == 0xFE && field[1] == 0xFF) {
    text = unicode::from_utf16_lossy(field.subspan(2), true);
  } else {
    text = gbk::decode(field);
  }
  // trimmed points into text, so the shorter result must be copied out before text goes away.
  auto trimmed = unicode::trim(text);
  if (trimmed.size() == text.size()) return text;
  return std::string(trimmed);
}

// The limit is inclusive: 10 bytes pass a limit of 10.
std::expected<void, client::NameError> check_text(std::string_view text, std::size_t limit) {
  if (text.empty()) return std::unexpected(client::NameError::empty());
  auto bytes = gbk::encode(text);
  if (!bytes) return std::unexpected(client::NameError::unencodable());
  if (bytes->size() > limit) return std::unexpected(client::NameError::too_long(bytes->size(), limit));
  return {};
}

std::expected<void, client::NameError> check_name(std::string_view name, std::size_t limit) {
  if (auto r = check_text(name, limit); !r) return r;
  std::size_t pos = 0;
  while (pos < name.size()) {
    if (unicode::is_space_or_control(unicode::next(name, pos)))
      return std::unexpected(client::NameError::whitespace());
  }
  return {};
}

}  // namespace zarn_client::proto::msg
