#pragma once

// A bounds-checked cursor over a received body. A read that runs past the end
// yields zeros (or an empty run), leaves the cursor at the end and clears ok(),
// so a malformed body can never be read beyond its last byte.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include <zarn_client/bytes.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::proto::msg {

class Reader {
 public:
  explicit Reader(ByteView data, std::size_t pos = 0) : data_(data), pos_(std::min(pos, data.size())) {
    if (pos > data.size()) ok_ = false;
  }

  std::size_t pos() const { return pos_; }
  std::size_t size() const { return data_.size(); }
  std::size_t remaining() const { return data_.size() - pos_; }
  bool ok() const { return ok_; }

  // A cursor on the same data at an absolute position.
  Reader at(std::size_t pos) const { return Reader(data_, pos); }

  Reader& seek(std::size_t pos) {
    if (pos > data_.size()) {
      ok_ = false;
      pos = data_.size();
    }
    pos_ = pos;
    return *this;
  }
  Reader& skip(std::size_t n) { return seek(n > remaining() ? data_.size() + 1 : pos_ + n); }

  std::uint8_t u8() {
    if (!take(1)) return 0;
    return data_[pos_ - 1];
  }
  std::uint16_t u16_be() { return static_cast<std::uint16_t>(uint_be(2)); }
  std::uint16_t u16_le() { return static_cast<std::uint16_t>(uint_le(2)); }
  std::uint32_t u32_be() { return static_cast<std::uint32_t>(uint_be(4)); }
  std::uint32_t u32_le() { return static_cast<std::uint32_t>(uint_le(4)); }
  std::uint64_t u64_le() { return uint_le(8); }

  // The next n bytes, or an empty run when fewer remain.
  ByteView bytes(std::size_t n) {
    if (!take(n)) return {};
    return data_.subspan(pos_ - n, n);
  }
  // Up to n bytes: whatever of them the data still holds.
  ByteView bytes_up_to(std::size_t n) { return bytes(std::min(n, remaining())); }
  ByteView rest() { return bytes(remaining()); }

  template <std::size_t N>
  std::array<std::uint8_t, N> array() {
    std::array<std::uint8_t, N> out{};
    auto run = bytes(N);
    std::copy(run.begin(), run.end(), out.begin());
    return out;
  }
  WireItem wire_item() { return array<7>(); }

  // A text field of n bytes (read_text_field).
  std::string text(std::size_t n);

 private:
  bool take(std::size_t n) {
    if (n > remaining()) {
      ok_ = false;
      pos_ = data_.size();
      return false;
    }
    pos_ += n;
    return true;
  }
  std::uint64_t uint_be(std::size_t n) {
    auto run = bytes(n);
    std::uint64_t v = 0;
    for (auto b : run) v = (v << 8) | b;
    return v;
  }
  std::uint64_t uint_le(std::size_t n) {
    auto run = bytes(n);
    std::uint64_t v = 0;
    for (std::size_t i = run.size(); i-- > 0;) v = (v << 8) | run[i];
    return v;
  }

  ByteView data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace zarn_client::proto::msg
