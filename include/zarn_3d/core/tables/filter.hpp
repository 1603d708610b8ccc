#pragma once

// The forbidden-word lists for names ("Local\FilterName.bmd") and chat
// ("Local\Filter.bmd"), and the test the guild and chat code run on a GBK
// text before it is sent.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_client/bytes.hpp>

namespace zarn_3d::filter {

using zarn_client::Bytes;
using zarn_client::ByteView;

inline constexpr std::string_view name_list_file = "Local\\FilterName.bmd";
inline constexpr std::string_view chat_list_file = "Local\\Filter.bmd";
inline constexpr std::size_t record_size = 20;
inline constexpr std::size_t max_name_words = 500;
inline constexpr std::size_t max_chat_words = 1000;
// The text-table lines that are forbidden as well.
inline constexpr std::size_t extra_text_a = 457;
inline constexpr std::size_t extra_text_b = 458;

using WordList = std::vector<Bytes>;  // GBK words of 1 to 20 bytes

// Whether the word occurs in the text at a character start: after a lead
// byte (0x81 to 0xFE) the next position tried is two further on.
bool contains_gbk(ByteView text, ByteView word);

class WordFilter {
 public:
  WordFilter();
  WordFilter(WordList names, WordList chat);
  // Both lists from the data source.
  explicit WordFilter(const data::DataSource& source);

  // Never fails: an unreadable file gives an empty list. Reads at most
  // max_count records and stops at a record whose first byte is zero.
  static WordList load_list(const data::DataSource& source, std::string_view path, std::size_t max_count);

  // The two text-table lines come from any table with get(number) giving a
  // UTF-8 text (empty when the table lacks it).
  template <class Texts>
  bool contains_forbidden(ByteView text, const Texts& texts) const {
    return contains_forbidden(text, texts.get(extra_text_a), texts.get(extra_text_b));
  }
  bool contains_forbidden(ByteView text, std::string_view text_a, std::string_view text_b) const;

  const WordList& names() const { return names_; }
  const WordList& chat() const { return chat_; }

 private:
  WordList names_;
  WordList chat_;
  WordList built_in_;  // the built-in words in GBK
};

}  // namespace zarn_3d::filter
