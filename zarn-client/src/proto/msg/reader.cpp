/*
 * Reads a fixed-width text field, leaving decoding and trimming to read_text_field.
 */
#include <zarn_client/proto/msg/reader.hpp>

#include <zarn_client/proto/msg/text.hpp>

namespace zarn_client::proto::msg {

std::string Reader::text(std::size_t n) { return read_text_field(bytes(n)); }

}  // namespace zarn_client::proto::msg
