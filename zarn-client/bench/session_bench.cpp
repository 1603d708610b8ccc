// The session engine's hot paths: building and publishing a full world view,
// and one command's round trip through the session loop.

#include <benchmark/benchmark.h>

#include <support/session_harness.hpp>

#include "client/session.hpp"

namespace {

namespace zc = zarn_client::client;

void BM_PublishWorldView(benchmark::State& state) {
  support::SessionHarness h;
  support::WorldBuilder world;
  world.players(100).monsters(200).drops(100);
  for (std::uint8_t slot = 0; slot < 64; ++slot) world.item(slot, zarn_client::ItemData{});
  h.enter(world.build());
  for (auto _ : state) {
    h.session->publish_view();
    benchmark::DoNotOptimize(h.view.get());
  }
  state.counters["objects"] = 400;
}
BENCHMARK(BM_PublishWorldView);

void BM_CommandRoundTrip(benchmark::State& state) {
  support::SessionHarness h;
  h.enter(support::WorldBuilder().players(100).monsters(200).drops(100).build());
  h.start();
  for (auto _ : state) {
    auto reply = h.command(zc::command::Raven{});
    auto answer = reply.try_receive();
    if (!answer) state.SkipWithError("no answer");
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_CommandRoundTrip);

}  // namespace
