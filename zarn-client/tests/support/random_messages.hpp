#pragma once

// The server's writer fed with random values: a message of any kind with
// every field filled, derived fields worked out from their sources so that
// the client's decoder reads the same record back. The values come from a
// seeded generator (the writer's round-trip test), from a fuzzer's bytes
// (the world fuzz target) or all at one bound (the hostile server: every
// value 0, every value at its most, or one past where a field has a range).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <zarn_client/bytes.hpp>
#include <zarn_client/proto/msg/server_message.hpp>
#include <zarn_client/types.hpp>

namespace support {

class MessageRng {
 public:
  enum class Bound : std::uint8_t { Zero, Most, OnePast };

  // A seeded generator.
  explicit MessageRng(std::uint32_t seed) : source_(Source::Generator), gen_(seed) {}
  // The bytes in order, then zeros: every message made from them ends.
  static MessageRng from_bytes(zarn_client::ByteView bytes);
  // Every value at the bound.
  static MessageRng at(Bound bound);
  // Random bytes from a seeded generator, each kept: from_bytes(recorded())
  // makes the same messages again (seed corpora are written so).
  static MessageRng recording(std::uint32_t seed);
  const zarn_client::Bytes& recorded() const { return recorded_; }
  // The bytes not read yet (none for the other sources).
  std::size_t remaining() const { return bytes_.size(); }

  // A value below n; at the bound OnePast it is n itself.
  std::uint64_t below(std::uint64_t n);
  // An index into a list of n: below n at every bound.
  std::size_t pick(std::size_t n);
  bool coin() { return below(2) != 0; }
  std::uint8_t u8() { return static_cast<std::uint8_t>(full(8)); }
  std::uint8_t u8_below(unsigned n) { return static_cast<std::uint8_t>(below(n)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(full(16)); }
  std::uint16_t id() { return static_cast<std::uint16_t>(below(0x8000)); }  // top bit free
  std::uint32_t u32() { return static_cast<std::uint32_t>(full(32)); }
  std::uint64_t u64() { return full(64); }

  // A text of at most `width` GBK bytes: letters, digits and a double-byte
  // character, never a space at either end (fields are read back trimmed).
  std::string text(std::size_t width);
  std::string nonempty_text(std::size_t width);
  template <std::size_t N>
  std::array<std::uint8_t, N> array() {
    std::array<std::uint8_t, N> out{};
    for (auto& v : out) v = u8();
    return out;
  }
  zarn_client::ItemData item() { return zarn_client::ItemData::from_wire(array<7>()); }
  zarn_client::SlotItem slot_item(unsigned slots = 256) { return zarn_client::SlotItem{u8_below(slots), item()}; }
  // At most `most` entries; one more at the bound OnePast.
  template <class F>
  auto list(F entry, std::size_t most) {
    std::vector<decltype(entry())> out(below(most + 1));
    for (auto& v : out) v = entry();
    return out;
  }
  template <class F>
  auto maybe(F value) {
    return coin() ? std::optional(value()) : std::nullopt;
  }
  std::vector<zarn_client::SlotItem> slot_items() { return list([&] { return slot_item(); }, 12); }

 private:
  enum class Source : std::uint8_t { Generator, Bytes, AtBound };
  explicit MessageRng(Source source) : source_(source) {}
  // Any value of that many bits.
  std::uint64_t full(unsigned bits);
  std::uint8_t next_byte();

  Source source_;
  std::mt19937 gen_;
  zarn_client::ByteView bytes_;
  Bound bound_ = Bound::Zero;
  bool recording_ = false;
  zarn_client::Bytes recorded_;
};

// A message of kind `index` (below server_message_count) with every field filled.
zarn_client::proto::msg::ServerMessage random_message(std::size_t index, MessageRng& r);

}  // namespace support
