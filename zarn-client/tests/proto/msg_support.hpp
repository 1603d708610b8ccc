/*
 * Writes values at fixed offsets into a zero-filled buffer, so a test spells out just the bytes it
 * cares about. Writers return the same object for chaining, and their writes go through one
 * accessor that grows the buffer when needed.
 */
#pragma once

// Small writers of message bodies for the protocol tests.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include <zarn_client/bytes.hpp>

namespace zarn_client::proto::msg::testing {

// A zero-filled body of a given length with values written at positions.
class B {
 public:
  explicit B(std::size_t n) : v_(n, 0) {}
  B& put(std::size_t pos, std::initializer_list<int> bytes) {
    for (int x : bytes) at(pos++) = static_cast<std::uint8_t>(x);
    return *this;
  }
  B& fill(std::size_t pos, std::size_t n, std::uint8_t value) {
    for (std::size_t i = 0; i < n; ++i) at(pos + i) = value;
    return *this;
  }
  B& text(std::size_t pos, std::string_view s) {
    for (char c : s) at(pos++) = static_cast<std::uint8_t>(c);
    return *this;
  }
  B& u16le(std::size_t pos, std::uint16_t x) { return put(pos, {x & 0xFF, x >> 8}); }
  B& u16be(std::size_t pos, std::uint16_t x) { return put(pos, {x >> 8, x & 0xFF}); }
  // The casts are required: a std::uint32_t inside an int brace list would be a narrowing error.
  B& u32le(std::size_t pos, std::uint32_t x) {
    return put(pos, {int(x & 0xFF), int((x >> 8) & 0xFF), int((x >> 16) & 0xFF), int(x >> 24)});
  }
  B& u32be(std::size_t pos, std::uint32_t x) {
    return put(pos, {int(x >> 24), int((x >> 16) & 0xFF), int((x >> 8) & 0xFF), int(x & 0xFF)});
  }
  operator Bytes() const { return v_; }
  // Refers into this object, so a reference taken from a temporary chain must not outlive that
  // full expression.
  const Bytes& bytes() const { return v_; }

 private:
  // Writing past the end lengthens the body and fills the gap with zeros.
  std::uint8_t& at(std::size_t pos) {
    if (pos >= v_.size()) v_.resize(pos + 1, 0);
    return v_[pos];
  }
  Bytes v_;
};

inline Bytes bytes(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
  return b;
}

}  // namespace zarn_client::proto::msg::testing
