// The frame reader and decipher path over arbitrary received bytes.
//
// The bytes are cut twice: synchronously with cut_frame, and through the
// frame reader task over a stream that hands them out in pieces (their size
// taken from the first input byte). Both must give the same frames and the
// same first error; nothing may crash. Every block sequence is also run
// through both key directions, and enciphering then deciphering the padded
// input must give it back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/error.hpp>
#include <asio/io_context.hpp>

#include <zarn_client/net/frame.hpp>
#include <zarn_client/zarndec/keys.hpp>

#include <support/buffer_stream.hpp>

namespace {

using namespace zarn_client;
using proto::frame::FrameResult;

#define CHECK(cond)               \
  do {                            \
    if (!(cond)) __builtin_trap(); \
  } while (0)

std::vector<FrameResult> cut_all(ByteView data, const zarndec::CipherKeys& keys) {
  std::vector<FrameResult> out;
  for (;;) {
    auto cut = proto::frame::cut_frame(data, keys);
    if (!cut.frame) {
      out.push_back(std::unexpected(proto::frame::FrameError::io_error(make_error_code(asio::error::eof))));
      return out;
    }
    CHECK(!cut.frame->has_value() || (cut.consumed > 0 && cut.consumed <= data.size()));
    const bool failed = !cut.frame->has_value();
    if (!failed) {
      const auto& f = **cut.frame;
      const bool sealed = f.kind == proto::frame::FrameKind::C3 || f.kind == proto::frame::FrameKind::C4;
      CHECK(!sealed || f.body.size() % 8 == 0);
      CHECK(!f.body.empty());
    }
    out.push_back(std::move(*cut.frame));
    if (failed) return out;
    data = data.subspan(cut.consumed);
  }
}

std::vector<FrameResult> read_all(ByteView data, std::size_t piece, const zarndec::CipherKeys& keys) {
  asio::io_context io;
  auto [tx, rx] = sync::channel<FrameResult>(io.get_executor(), proto::frame::frame_channel_capacity);
  std::vector<FrameResult> out;
  asio::co_spawn(io,
                 proto::frame::read_frames(std::make_unique<support::BufferStream>(data, piece),
                                           std::make_shared<zarndec::CipherKeys>(keys), std::move(tx)),
                 asio::detached);
  asio::co_spawn(
      io,
      [&out, rx = std::move(rx)]() mutable -> asio::awaitable<void> {
        while (auto r = co_await rx.receive()) out.push_back(std::move(*r));
      },
      asio::detached);
  io.run();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& keys = zarndec::CipherKeys::builtin();
  const ByteView input(data, size);

  const auto cut = cut_all(input, keys);
  const std::size_t piece = size ? data[0] % 17 + 1 : 1;
  const auto read = read_all(input, piece, keys);
  CHECK(cut == read);

  for (const auto* set : {&keys.server_decrypt, &keys.client_decrypt}) {
    auto plain = zarndec::keys::decrypt_blocks(input, *set);
    CHECK(!plain || plain->size() == size / 11 * 8);
  }
  const ByteView whole = input.first(size / 8 * 8);
  CHECK(zarndec::keys::decrypt_from_server(keys, zarndec::keys::encrypt_to_client(keys, whole)) ==
        Bytes(whole.begin(), whole.end()));
  return 0;
}
