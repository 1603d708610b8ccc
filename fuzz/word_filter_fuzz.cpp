// The word filter's lists on hostile files: the input is the name list, the
// chat list (both as stored) and a text to test against them.
#include <cstddef>
#include <cstdint>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/tables/filter.hpp>

#include "input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d;
  zarn_fuzz::quiet();
  auto parts = zarn_fuzz::cut_parts(data, size, 3);
  data::MemorySource source;
  source.add(filter::name_list_file, std::move(parts[0]));
  source.add(filter::chat_list_file, std::move(parts[1]));
  const filter::WordFilter words(source);
  zarn_fuzz::check(words.names().size() <= filter::max_name_words);
  zarn_fuzz::check(words.chat().size() <= filter::max_chat_words);
  for (const auto& w : words.names()) zarn_fuzz::check(!w.empty() && w.size() <= filter::record_size);
  for (const auto& w : words.chat()) zarn_fuzz::check(!w.empty() && w.size() <= filter::record_size);
  const std::string_view extra(reinterpret_cast<const char*>(parts[2].data()), parts[2].size() / 2);
  (void)words.contains_forbidden(parts[2], extra, "");
  return 0;
}
