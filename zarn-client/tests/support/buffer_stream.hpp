#pragma once

// A read half over bytes already at hand: at most `piece` bytes per read,
// then the end of the stream (eof). The pipe (<support/pipe.hpp>) is for
// bytes fed while a test runs; this is for a whole stream known up front, as
// benchmarks and fuzz targets have, and needs nothing but the library (no
// test framework), so those link it without the test kit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include <asio/error.hpp>

#include <zarn_client/bytes.hpp>
#include <zarn_client/net/stream.hpp>

namespace support {

class BufferStream final : public zarn_client::net::ReadStream {
 public:
  // `data` must outlive the stream; a piece of 0 is taken as 1.
  explicit BufferStream(zarn_client::ByteView data, std::size_t piece = 4096)
      : data_(data), piece_(std::max<std::size_t>(piece, 1)) {}

  asio::awaitable<zarn_client::net::IoResult<std::size_t>> read_some(std::span<std::uint8_t> buffer) override {
    if (data_.empty()) co_return std::unexpected(make_error_code(asio::error::eof));
    const std::size_t n = std::min({buffer.size(), piece_, data_.size()});
    std::copy_n(data_.begin(), n, buffer.begin());
    data_ = data_.subspan(n);
    co_return n;
  }

 private:
  zarn_client::ByteView data_;
  std::size_t piece_;
};

}  // namespace support
