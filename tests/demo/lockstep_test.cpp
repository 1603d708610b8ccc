// The headless run in lockstep with its server: the sync answers taken out
// of the server's bytes in any pieces; the whole client against the demo
// game on its own thread, whose rounds the client sees on the frame of
// their game time, every run; and a server that leaves the sync unanswered.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <zarn_client/log.hpp>
#include <zarn_client/net/frame.hpp>

#include <zarn_3d/app/application.hpp>
#include <zarn_3d/core/data/source.hpp>
#include <zarn_3d/app/headless.hpp>
#include <zarn_3d/app/headless/lockstep.hpp>
#include <zarn_3d/core/online/session.hpp>

#include <kit/app.hpp>
#include <kit/demo/demo_data.hpp>
#include <kit/gl.hpp>
#include <kit/server_bodies.hpp>
#include <support/game_data_writers.hpp>
#include <support/game_server.hpp>
#include <support/server_codec.hpp>

#include "demo_game.hpp"

namespace zarn_3d {
namespace {

using namespace std::chrono_literals;
using zarn_client::Bytes;
namespace fs = std::filesystem;

// ---- the filter

Bytes c1(Bytes body) {
  Bytes f{0xC1, static_cast<std::uint8_t>(body.size() + 2)};
  // g++ 12 inlines the insert and warns wrongly on its reallocating path: it
  // takes the copy of the elements after end() (there are none) for an access
  // past the new buffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  f.insert(f.end(), body.begin(), body.end());
#pragma GCC diagnostic pop
  return f;
}
Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(SyncFilter, TakesOutTheSyncAnswersWholeOrInPiecesAndLeavesEveryOtherByte) {
  const Bytes sync = headless::sync_answer();
  const Bytes chat = c1({0x00, 'h', 'i'});
  // A C2 frame and a C3 frame whose bodies hold a sync answer's bytes.
  const Bytes c2{0xC2, 0x00, 0x07, 0x12, 0xC1, 0x03, 0xFC};
  const Bytes c3{0xC3, 0x05, 0xC1, 0x03, 0xFC};
  const Bytes longer_fc = c1({0xFC, 0x00});
  struct Case {
    std::string name;
    Bytes stream;
    Bytes left;
    std::size_t syncs;
  };
  const Case cases[] = {
      {"a sync between frames", join({chat, sync, chat}), join({chat, chat}), 1},
      {"syncs alone", join({sync, sync}), {}, 2},
      {"frames holding the sync's bytes", join({c2, c3, sync}), join({c2, c3}), 1},
      {"a longer FC frame is no sync", join({longer_fc, sync}), longer_fc, 1},
      // Past a lead byte of no frame everything goes on for the library to
      // report, later syncs too.
      {"a broken stream", join({sync, Bytes{0x55}, sync, chat}), join({Bytes{0x55}, sync, chat}), 1},
      {"a size below the header", join({Bytes{0xC1, 0x01}, sync}), join({Bytes{0xC1, 0x01}, sync}), 0},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {c.stream.size(), std::size_t{1}, std::size_t{2}}) {
      headless::SyncFilter filter;
      Bytes out;
      std::size_t syncs = 0;
      for (std::size_t at = 0; at < c.stream.size(); at += piece) {
        const auto n = std::min(piece, c.stream.size() - at);
        syncs += filter.take(zarn_client::ByteView(c.stream).subspan(at, n), out);
      }
      EXPECT_EQ(out, c.left) << c.name << ", pieces of " << piece;
      EXPECT_EQ(syncs, c.syncs) << c.name << ", pieces of " << piece;
    }
  }
}

TEST(SyncFilter, TheRequestCarriesTheGameTimeThroughTheFrameCodec) {
  const auto request = headless::sync_request(0x01020304);
  ASSERT_EQ(request.size(), 7u);
  EXPECT_EQ(request[0], 0xC1);
  EXPECT_EQ(request[1], 7);
  EXPECT_EQ(request[2], headless::sync_opcode);
  support::ServerCodec codec;
  const auto read = codec.open(request);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->body, (Bytes{0xFC, 0x04, 0x03, 0x02, 0x01}));
}

// ---- the whole run

// A game server on a thread of its own, as a real one would answer while
// the run waits between its frames.
class ServerThread {
 public:
  ServerThread() : work_(io_.get_executor()), server_(io_) {}
  ~ServerThread() { stop(); }
  void start() {
    thread_ = std::thread([this] { io_.run(); });
  }
  void stop() {
    work_.reset();
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }
  support::GameServer& server() { return server_; }
  asio::io_context& io() { return io_; }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  support::GameServer server_;
  std::thread thread_;
};

// The run's clock as the lockstep keeps it, looking at the session after
// every frame.
class Watch final : public headless::WallClock {
 public:
  using Look = std::function<void(std::chrono::milliseconds, const session::Session&)>;
  Watch(headless::Lockstep& lockstep, const session::Session& session, Look look)
      : lockstep_(lockstep), session_(session), look_(std::move(look)) {}
  std::chrono::nanoseconds now() override { return lockstep_.now(); }
  void sleep_for(std::chrono::milliseconds span) override {
    look_(std::chrono::duration_cast<std::chrono::milliseconds>(lockstep_.now()), session_);
    lockstep_.sleep_for(span);
  }

 private:
  headless::Lockstep& lockstep_;
  const session::Session& session_;
  Look look_;
};

constexpr std::uint16_t ash = 0x2001;

// Where Ash stands in the view after each frame, by the frame's game time.
struct AshSeen {
  std::vector<std::pair<std::chrono::milliseconds, std::pair<int, int>>> at;
  // The frames on which Ash stood somewhere new.
  std::vector<std::chrono::milliseconds> moves() const {
    std::vector<std::chrono::milliseconds> out;
    for (std::size_t k = 1; k < at.size(); ++k) {
      if (at[k].second != at[k - 1].second) out.push_back(at[k].first);
    }
    return out;
  }
};

class LockstepRun : public test::HeadlessGl {
 protected:
  void SetUp() override {
    HeadlessGl::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const auto files = test::demo::demo_files();
    for (const auto& [path, bytes] : files.files()) data->add(path, bytes);
    env.working_dir = dir.path();
  }

  start::StartOptions logged_in(std::string address) {
    auto o = test::login_options(std::move(address));
    o.username = "demo";
    o.password = "demo";
    o.character = "Traveller";
    return o;
  }

  // Runs the client for `seconds` of game time in lockstep, looking after
  // every frame.
  std::expected<void, std::string> run(headless::Lockstep& lockstep, std::string address, float seconds,
                                       Watch::Look look) {
    auto session = std::make_unique<session::Session>(lockstep.client_services(), session::Session::CallerDriven{});
    lockstep.drive(*session);
    Watch watch(lockstep, *session, std::move(look));
    app::AppServices services{env, std::move(session), std::make_shared<test::ScriptedLookups>(),
                              app::AppServices::system(env).scenes, std::nullopt};
    start::HeadlessOptions picture;
    picture.path = dir.path() / "live.png";
    picture.after = seconds;
    picture.screen_size = {800, 600};
    picture.lockstep = true;
    return headless::run_headless(data, logged_in(std::move(address)), picture,
                                  headless::HeadlessServices{std::move(services), &watch, [](std::string_view) {}});
  }

  // The demo game on its own thread with rounds of 200 ms, and the client
  // against it for 1.5 s, `runs` times one after the other, with where Ash
  // stood after each frame of each run.
  std::vector<AshSeen> run_and_watch(std::vector<std::string>& lines, bool& ok, int runs = 1);

  std::shared_ptr<data::MemorySource> data = std::make_shared<data::MemorySource>();
  support::game_data::TempFolder dir;
  paths::Env env;
};

std::vector<AshSeen> LockstepRun::run_and_watch(std::vector<std::string>& lines, bool& ok, int runs) {
  ServerThread thread;
  demo::GameOptions options;
  options.tick = 200ms;
  options.lockstep = true;
  std::mutex mutex;
  demo::DemoGame game(thread.server(), thread.io(), options, [&](std::string_view line) {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
  });
  thread.start();
  std::vector<AshSeen> seen(static_cast<std::size_t>(runs));
  ok = true;
  for (auto& one : seen) {
    headless::Lockstep lockstep;
    const auto done = run(lockstep, thread.server().address(), 1.5f,
                          [&](std::chrono::milliseconds t, const session::Session& s) {
                            const auto v = s.world_view();
                            if (!v) return;
                            const auto p = std::ranges::find(v->players, ash, &zarn_client::client::ViewPlayer::id);
                            if (p != v->players.end()) one.at.push_back({t, {p->pos.x, p->pos.y}});
                          });
    ok = ok && done.has_value();
    EXPECT_TRUE(done) << done.error();
  }
  thread.stop();
  return seen;
}

TEST_F(LockstepRun, TheDemoGamesRoundsShowOnTheFrameOfTheirGameTimeEveryRun) {
  zarn_client::log::Capture capture("info");
  std::vector<std::string> lines;
  bool ok = false;
  const auto first = run_and_watch(lines, ok).front();
  ASSERT_TRUE(ok);
  // The connection's first sync came at 20 ms: rounds at 220, 420, ... ms,
  // each seen on the frame of its time once the hero is in the world.
  ASSERT_FALSE(first.at.empty()) << "Ash was never in view";
  const auto moves = first.moves();
  ASSERT_FALSE(moves.empty());
  for (const auto t : moves) EXPECT_EQ((t.count() - 20) % 200, 0) << "a round seen at " << t.count() << " ms";
  for (auto t = moves.front(); t <= first.at.back().first; t += 200ms) {
    EXPECT_NE(std::ranges::find(moves, t), moves.end()) << "no round seen at " << t.count() << " ms";
  }
  EXPECT_NE(std::ranges::find(lines, "client 1: lockstep from 20 ms: the world's rounds follow the client's game time"),
            lines.end());
  for (const auto& r : capture.records()) {
    if (r.target == headless::log_target) {
      EXPECT_LT(r.level, zarn_client::log::Level::warn) << r.message;
    }
  }

  // Again: the same frames see the same world.
  std::vector<std::string> again_lines;
  const auto again = run_and_watch(again_lines, ok).front();
  EXPECT_EQ(again.at, first.at);
}

TEST_F(LockstepRun, ARunAfterAnotherOnTheSameServerSeesTheRoundsFromTheirStart) {
  std::vector<std::string> lines;
  bool ok = false;
  const auto runs = run_and_watch(lines, ok, 2);
  ASSERT_TRUE(ok);
  ASSERT_FALSE(runs[0].at.empty()) << "Ash was never in view";
  // The first run saw several rounds; the second sees Ash where the first
  // did, frame for frame, not where the first left him.
  EXPECT_GE(runs[0].moves().size(), 3u);
  EXPECT_EQ(runs[1].at, runs[0].at);
  EXPECT_NE(std::ranges::find(lines, "client 2: lockstep from 20 ms: the world's rounds follow the client's game time"),
            lines.end());
}

TEST_F(LockstepRun, AServerThatLeavesTheSyncUnansweredGetsOneWarningAndTheRunGoesOn) {
  zarn_client::log::Capture capture("info");
  ServerThread thread;
  // Greets and logs in, knowing nothing of the sync frame.
  thread.server().on_accept([&](std::size_t n) {
    thread.server().send(n, thread.server().codec().c1(session_test::body::greeting(0x42)));
  });
  thread.start();
  headless::Lockstep lockstep(0ms);
  const auto done = run(lockstep, thread.server().address(), 0.3f, [](auto, const auto&) {});
  thread.stop();
  ASSERT_TRUE(done) << done.error();
  EXPECT_TRUE(fs::exists(dir.path() / "live.png"));
  int warnings = 0;
  for (const auto& r : capture.records()) {
    if (r.target == headless::log_target && r.level == zarn_client::log::Level::warn) {
      ++warnings;
      EXPECT_NE(r.message.find("the run goes on without waiting for its server"), std::string::npos) << r.message;
    }
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(lockstep.syncs(), 0u);
}

}  // namespace
}  // namespace zarn_3d
