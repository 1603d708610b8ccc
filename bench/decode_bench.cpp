// Decode throughput of the in-world messages that arrive most often.
#include <benchmark/benchmark.h>

#include <vector>

#include <zarn_client/proto/msg/decode.hpp>

namespace {

using zarn_client::Bytes;
using zarn_client::proto::frame::Frame;
using zarn_client::proto::frame::FrameKind;

// Builds message bodies by hand and times proto::msg::decode on them, first as a weighted mix,
// then as player lists of growing length and as a single walk. list() writes a code, a count and
// then count equal entries of one filler byte, numbering the entries from 1 in their first two
// bytes, so an entry must be at least 2 bytes long. The frames are made before the timed loops,
// which leaves only decoding in the measurement.
Bytes list(std::uint8_t code, std::uint8_t count, std::size_t entry, std::uint8_t fill) {
  Bytes b(2 + count * entry, fill);
  b[0] = code;
  b[1] = count;
  for (std::size_t i = 0; i < count; ++i) {
    // With 16-byte entries the third one starts at 2 + 2 * 16 = 34 and opens with 0x00, 0x03.
    b[2 + i * entry] = 0x00;
    b[3 + i * entry] = static_cast<std::uint8_t>(i + 1);
  }
  return b;
}

std::vector<Frame> world_mix() {
  std::vector<Frame> frames;
  // The repeat counts are the weights of the mix: 8, 6 and 4 of the short messages against one of
  // each later kind, 22 frames in all.
  for (int i = 0; i < 8; ++i) frames.push_back({FrameKind::C1, {0xD7, 0x00, 0x21, 120, 130, 0x30}});
  for (int i = 0; i < 6; ++i) frames.push_back({FrameKind::C1, {0xD9, 0x80, 0x21, 0x00, 0x7B, 0x01}});
  for (int i = 0; i < 4; ++i) frames.push_back({FrameKind::C1, {0x18, 0x00, 0x21, 0x03, 0x78, 0x00, 0x05}});
  frames.push_back({FrameKind::C1, {0x26, 0xFF, 0x01, 0x2C}});
  frames.push_back({FrameKind::C2, list(0x12, 3, 44, 0x41)});  // players, with names
  frames.push_back({FrameKind::C2, list(0x13, 5, 16, 0x01)});
  frames.push_back({FrameKind::C1, {0x14, 2, 0x00, 0x05, 0x00, 0x06}});
  return frames;
}

void BM_DecodeWorldMix(benchmark::State& state) {
  auto frames = world_mix();
  std::size_t bytes = 0;
  // Counts bodies only, without frame headers: 338 bytes for one pass over the mix.
  for (const auto& f : frames) bytes += f.body.size();
  for (auto _ : state) {
    for (const auto& f : frames) {
      auto m = zarn_client::proto::msg::decode(f);
      benchmark::DoNotOptimize(m);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DecodeWorldMix);

void BM_DecodePlayerList(benchmark::State& state) {
  // Each player adds 44 bytes to the 2 leading ones, so the arguments 1, 10 and 40 give bodies of
  // 46, 442 and 1762 bytes.
  Frame f{FrameKind::C2, list(0x12, static_cast<std::uint8_t>(state.range(0)), 44, 0x41)};
  for (auto _ : state) {
    auto m = zarn_client::proto::msg::decode(f);
    benchmark::DoNotOptimize(m);
  }
  // An item here is a player, not a message, so the rates for different list lengths show the cost
  // per entry.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodePlayerList)->Arg(1)->Arg(10)->Arg(40);

void BM_DecodeWalk(benchmark::State& state) {
  // The same body as the most frequent frame of the mix, timed alone.
  Frame f{FrameKind::C1, {0xD7, 0x00, 0x21, 120, 130, 0x30}};
  for (auto _ : state) {
    auto m = zarn_client::proto::msg::decode(f);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeWalk);

}  // namespace
