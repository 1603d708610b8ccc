/*
 * Decides whether a GBK text holds a forbidden word. The words come from two scrambled record
 * files, a built-in list turned into GBK once per filter, and up to two extra texts given with the
 * call. contains_forbidden tries them in that order and stops at the first hit, with contains_gbk
 * doing the matching.
 */
#include <algorithm>
#include <array>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/data/text.hpp>
#include <zarn_3d/core/tables/filter.hpp>

namespace zarn_3d::filter {
namespace {

// Spaces, dots and the game's own name may not stand in a name or a line.
constexpr std::array<std::string_view, 9> built_in_words{
    " ", "\u3000", ".", "\u00B7", "\u2026", "Talvex", "TalVex", "talvex", "TALVEX",
};

WordList built_in_gbk() {
  WordList out;
  for (const auto w : built_in_words) {
    // A word that has no GBK form is left out.
    if (auto gbk = data::to_gbk(w)) out.push_back(std::move(*gbk));
  }
  return out;
}

bool any_in(ByteView text, const WordList& words) {
  return std::ranges::any_of(words, [&](const Bytes& w) { return contains_gbk(text, w); });
}

}  // namespace

bool contains_gbk(ByteView text, ByteView word) {
  if (word.empty() || word.size() > text.size()) return false;
  std::size_t i = 0;
  while (i + word.size() <= text.size()) {
    if (std::equal(word.begin(), word.end(), text.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    // A byte from 0x81 to 0xFE leads a two-byte character, so both are stepped over and no match
    // starts on a trail byte. In B0 A1 41 the word A1 41 is not found: i goes from 0 to 2, where
    // two bytes no longer fit.
    i += (text[i] >= 0x81 && text[i] <= 0xFE) ? 2 : 1;
  }
  return false;
}

WordList WordFilter::load_list(const data::DataSource& source, std::string_view path, std::size_t max_count) {
  WordList words;
  const auto read = data::read_data_file(source, path);
  if (!read) return words;
  // Whole records only: a shorter rest at the end of the file is ignored.
  const std::size_t count = std::min(read->size() / record_size, max_count);
  for (std::size_t n = 0; n < count; ++n) {
    std::array<std::uint8_t, record_size> record{};
    std::copy_n(read->begin() + static_cast<std::ptrdiff_t>(n * record_size), record_size, record.begin());
    // The XOR index restarts with every record.
    data::unscramble_xor3(record);
    // A record that starts with zero ends the list, even if more records follow.
    if (record[0] == 0) break;
    const auto end = std::find(record.begin(), record.end(), std::uint8_t{0});
    words.emplace_back(record.begin(), end);
  }
  return words;
}

WordFilter::WordFilter() : built_in_(built_in_gbk()) {}

WordFilter::WordFilter(WordList names, WordList chat)
    : names_(std::move(names)), chat_(std::move(chat)), built_in_(built_in_gbk()) {}

WordFilter::WordFilter(const data::DataSource& source)
    : WordFilter(load_list(source, name_list_file, max_name_words), load_list(source, chat_list_file, max_chat_words)) {}

bool WordFilter::contains_forbidden(ByteView text, std::string_view text_a, std::string_view text_b) const {
  Bytes squeezed;
  squeezed.reserve(text.size());
  // Spaces are taken out so that they cannot split a listed word.
  std::ranges::copy_if(text, std::back_inserter(squeezed), [](std::uint8_t b) { return b != 0x20; });
  if (any_in(squeezed, names_)) return true;
  // Lines starting with "/" are commands: the chat list does not apply.
  if ((text.empty() || text[0] != '/') && any_in(squeezed, chat_)) return true;
  // Checks the text as given, because the space is itself a built-in word and is gone from
  // squeezed.
  if (any_in(text, built_in_)) return true;
  for (const auto line : {text_a, text_b}) {
    if (line.empty()) continue;
    if (const auto gbk = data::to_gbk(line); gbk && contains_gbk(text, *gbk)) return true;
  }
  return false;
}

}  // namespace zarn_3d::filter
