// Fuzz entry point of the server message decoder: the first byte picks the
// frame kind, the rest is the body. Decoding, naming and the debug form must
// never crash or read past the body.
#include <cstddef>
#include <cstdint>

#include <zarn_client/proto/msg/decode.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_client;
  if (size == 0) return 0;
  auto kind = static_cast<proto::frame::FrameKind>(data[0] & 3);
  ByteView body(data + 1, size - 1);
  auto message = proto::msg::decode(kind, body);
  auto text = proto::msg::debug_form(message);
  auto name = proto::msg::name(message);
  return text.empty() || name.empty() ? 1 : 0;
}
