#pragma once

// The one task that serves a client: connects with a time-out, runs one
// session per connection, reconnects after a back-off, answers commands at
// once while it waits, and stops for good on a quit or a give-up.

#include <cstdint>
#include <memory>
#include <random>

#include <asio/awaitable.hpp>

#include <zarn_client/values/clock.hpp>
#include <zarn_client/proto/config.hpp>
#include <zarn_client/client/connector.hpp>

#include "client/session.hpp"

namespace zarn_client::client::runner {

inline constexpr Duration connect_timeout = std::chrono::seconds(10);
// A session that reached the world and stayed this long starts the back-off
// from the beginning.
inline constexpr Duration backoff_reset_after = std::chrono::seconds(300);

// The n-th wait (1, 2, 4, 8, 16, 32, then 60 s) times a factor drawn from
// [0.8, 1.2); steps the attempt counter.
Duration reconnect_delay(std::uint64_t& attempt, std::mt19937_64& rng);

// The wait after a Retry end: the larger of its least wait and the back-off.
Duration retry_delay(const SessionEnd& end, std::uint64_t& attempt, std::mt19937_64& rng);

// Whether the back-off starts again: the hero entered the world and stayed
// at least five minutes.
bool backoff_resets(std::optional<Instant> entered_at, Instant now);

// A generator seeded from 32 bytes of operating-system randomness.
std::mt19937_64 seeded_generator();

struct RunnerParts {
  ClientConfig config;
  std::shared_ptr<Clock> clock;
  std::shared_ptr<Connector> connector;
  std::shared_ptr<ViewCell> view;
  EventSender events;
  std::shared_ptr<HoldLock> hold;
  std::shared_ptr<PingRecord> ping;
  std::shared_ptr<SharedTerrain> terrain;
  // The tables Client::start settled on; none: the configuration's, else
  // empty (a runner started without Client::start reads no files).
  std::shared_ptr<const monsters::MonsterTable> monsters;
  std::shared_ptr<const items::ItemAttrTable> item_attrs;
};

// Runs until the client stops; spawn it on a strand (the frame reader and
// the session share the connection's executor).
asio::awaitable<void> run(RunnerParts parts, CommandReceiver commands);

}  // namespace zarn_client::client::runner
