// Cipher throughput and frame cutting rates.
#include <benchmark/benchmark.h>

#include <numeric>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/error.hpp>
#include <asio/io_context.hpp>

#include <zarn_client/net/frame.hpp>
#include <zarn_client/zarndec/keys.hpp>

#include <support/buffer_stream.hpp>

namespace {

using namespace zarn_client;
namespace frame = proto::frame;

// Times the cipher by itself, the sealing of one frame, the cutting of a buffered stream and the
// coroutine reader that adds a channel on top. pattern() supplies the plain bytes and K the keys
// throughout. received_stream() joins whole C1 and C3 frames into one buffer, which BM_CutFrames
// walks with a shrinking view and BM_ReadFrames passes through a BufferStream, so both handle the
// same 4096 frames.
const zarndec::CipherKeys& K = zarndec::CipherKeys::builtin();

Bytes pattern(std::size_t n) {
  Bytes b(n);
  // The byte counter wraps, so the values run 1 to 255, then 0, and repeat every 256 bytes.
  std::iota(b.begin(), b.end(), std::uint8_t{1});
  return b;
}

void BM_Encipher(benchmark::State& state) {
  const Bytes plain = pattern(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zarndec::keys::encrypt_to_server(K, plain));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_Encipher)->Arg(64)->Arg(4096);

// Counted in plain bytes, like BM_Encipher, so the two rates compare.
void BM_Decipher(benchmark::State& state) {
  const Bytes plain = pattern(static_cast<std::size_t>(state.range(0)));
  // Made with encrypt_to_client because that is the direction decrypt_from_server undoes;
  // encrypt_to_server serves the opposite direction.
  const Bytes ciphered = zarndec::keys::encrypt_to_client(K, plain);
  for (auto _ : state) benchmark::DoNotOptimize(zarndec::keys::decrypt_from_server(K, ciphered));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_Decipher)->Arg(64)->Arg(4096);

void BM_SealC3(benchmark::State& state) {
  const Bytes body = pattern(40);
  for (auto _ : state) benchmark::DoNotOptimize(frame::encode_c3(K, body));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SealC3);

// A received stream: mostly short C1 frames, every fourth a C3 of 32 bytes.
Bytes received_stream(std::size_t frames, std::size_t& count) {
  Bytes out;
  // Handed back so that callers can compute rates and BM_ReadFrames can check that no frame went
  // missing.
  count = frames;
  for (std::size_t i = 0; i < frames; ++i) {
    if (i % 4 == 3) {
      Bytes sealed = zarndec::keys::seal_server_body(K, pattern(32));
      out.push_back(0xC3);
      // The length byte counts the marker and itself as well as the body, so a sealed body must
      // not exceed 253 bytes.
      out.push_back(static_cast<std::uint8_t>(sealed.size() + 2));
      out.insert(out.end(), sealed.begin(), sealed.end());
    } else {
      const Bytes body = pattern(12);
      out.push_back(0xC1);
      // A 12-byte body gives the length 14.
      out.push_back(static_cast<std::uint8_t>(body.size() + 2));
      out.insert(out.end(), body.begin(), body.end());
    }
  }
  return out;
}

void BM_CutFrames(benchmark::State& state) {
  std::size_t count = 0;
  const Bytes stream = received_stream(4096, count);
  for (auto _ : state) {
    ByteView rest(stream);
    while (!rest.empty()) {
      auto cut = frame::cut_frame(rest, K);
      benchmark::DoNotOptimize(cut);
      // The loop ends because each cut takes a whole frame off the front; a cut that consumed
      // nothing would repeat forever.
      rest = rest.subspan(cut.consumed);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_CutFrames);

// The whole reader task: stream reads, cutting, deciphering, the channel and
// a consumer coroutine.
void BM_ReadFrames(benchmark::State& state) {
  std::size_t count = 0;
  const Bytes stream = received_stream(4096, count);
  auto keys = std::make_shared<zarndec::CipherKeys>(K);
  for (auto _ : state) {
    // A fresh context, channel and stream are needed for each pass, since a pass drains them;
    // their setup is therefore part of the measured time.
    asio::io_context io;
    auto [tx, rx] = sync::channel<frame::FrameResult>(io.get_executor(), frame::frame_channel_capacity);
    asio::co_spawn(io, frame::read_frames(std::make_unique<support::BufferStream>(stream), keys, std::move(tx)),
                   asio::detached);
    std::size_t got = 0;
    // The lambda is passed uncalled so that co_spawn keeps it, and the rx it owns, alive while the
    // coroutine runs. Calling it here would leave the coroutine using captures of a destroyed
    // temporary.
    asio::co_spawn(
        io,
        [&got, rx = std::move(rx)]() mutable -> asio::awaitable<void> {
          while (auto r = co_await rx.receive()) got += r->has_value();
        },
        asio::detached);
    // Runs both coroutines on this thread and returns once no work is left, so got is final
    // afterwards and its reference stayed valid.
    io.run();
    // Only results holding a value were counted, so a frame that came out as an error fails this
    // check too.
    if (got != count) state.SkipWithError("frames lost");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_ReadFrames);

}  // namespace
