#include <algorithm>

#include <zarn_client/values/printable.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/unicode.hpp>

#include <zarn_3d/core/online/pserver.hpp>
#include <zarn_3d/core/online/server_ip.hpp>
#include <zarn_3d/core/config/text_file.hpp>

namespace zarn_3d::pserver {

namespace unicode = zarn_client::unicode;

bool is_uuid(std::string_view text) {
  if (text.empty() || text.size() > most_uuid_chars) return false;
  return std::ranges::all_of(text, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::vector<std::string> read_uuid_list(const std::filesystem::path& file) {
  std::vector<std::string> list;
  auto bytes = text_file::read(file);
  if (!bytes) return list;
  const auto text = unicode::from_utf8_lossy(
      zarn_client::ByteView(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  std::string_view rest = text;
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  while (rest.starts_with(bom)) rest.remove_prefix(bom.size());

  while (!rest.empty()) {
    const auto end = rest.find('\n');
    auto line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = unicode::trim(line);
    if (line.empty() || std::ranges::find(list, line) != list.end()) continue;
    if (is_uuid(line)) {
      list.emplace_back(line);
    } else {
      zarn_client::log::get(log_target)
          .warn("{}: not a UUID: {}", file.string(),
                zarn_client::client::session::printable(server_ip::clip(line, 48)));
    }
  }
  return list;
}

}  // namespace zarn_3d::pserver
