#pragma once

// How a fuzz input that stands for several files is cut: each part but the
// last is led by its length (16 bits, little-endian) and cut short where the
// input ends; the last part is the rest. The seed writers put parts together
// the same way, so a seed is a set of whole files.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zarn_client/bytes.hpp>
#include <zarn_client/log.hpp>

namespace zarn_fuzz {

inline std::vector<zarn_client::Bytes> cut_parts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::vector<zarn_client::Bytes> parts;
  std::size_t at = 0;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    std::size_t len = 0;
    if (at + 2 <= size) len = data[at] | (std::size_t{data[at + 1]} << 8);
    at = std::min(at + 2, size);
    len = std::min(len, size - at);
    parts.emplace_back(data + at, data + at + len);
    at += len;
  }
  parts.emplace_back(data + at, data + size);
  return parts;
}

inline zarn_client::Bytes join_parts(const std::vector<zarn_client::Bytes>& parts) {
  zarn_client::Bytes out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i + 1 < parts.size()) {
      const std::size_t len = std::min<std::size_t>(parts[i].size(), 0xFFFF);
      out.push_back(static_cast<std::uint8_t>(len & 0xFF));
      out.push_back(static_cast<std::uint8_t>(len >> 8));
      out.insert(out.end(), parts[i].begin(), parts[i].begin() + static_cast<std::ptrdiff_t>(len));
    } else {
      out.insert(out.end(), parts[i].begin(), parts[i].end());
    }
  }
  return out;
}

// A fault the target found itself (a broken promise, not a crash of the
// code under test): stops the run so the fuzzer keeps the input.
inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The readers log every bad file; a fuzz run would spend its time writing.
inline void quiet() {
  static const bool done = [] {
    zarn_client::log::set_filter(zarn_client::log::Filter(zarn_client::log::Level::off));
    return true;
  }();
  (void)done;
}

}  // namespace zarn_fuzz
