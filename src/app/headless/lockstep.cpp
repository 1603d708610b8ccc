/*
 * Keeps a headless client and its server in step on game time, so that a run waits on answers and
 * not on the wall clock. Lockstep::sleep_for moves the StepClock that the library sleeps on, then
 * settle runs the session until the server has answered a sync sent after the library's last
 * frame. LockstepConnector opens the socket, sends the first sync and wraps both stream halves:
 * reading takes the sync answers out, writing counts frames. LockstepLink is the state that the
 * halves, the connector and settle share; it has no lock, while StepClock guards its own state
 * with a mutex.
 */
#include <zarn_3d/app/headless/lockstep.hpp>

#include <algorithm>
#include <list>
#include <mutex>
#include <system_error>
#include <vector>

#include <asio/connect.hpp>
#include <asio/error.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include <zarn_client/log.hpp>
#include <zarn_client/net/stream.hpp>
#include <zarn_client/net/frame.hpp>
#include <zarn_client/zarndec/keys.hpp>

#include <zarn_3d/core/online/session.hpp>

namespace zarn_3d::headless {

namespace client = zarn_client::client;
namespace frame = zarn_client::proto::frame;
namespace net = zarn_client::net;
using zarn_client::Bytes;
using zarn_client::ByteView;

// The game time goes out low byte first: 1000 ms is 0x3E8, so the opcode is followed by E8 03 00
// 00.
zarn_client::Bytes sync_request(std::uint32_t game_ms) {
  const Bytes body{sync_opcode, static_cast<std::uint8_t>(game_ms), static_cast<std::uint8_t>(game_ms >> 8),
                   static_cast<std::uint8_t>(game_ms >> 16), static_cast<std::uint8_t>(game_ms >> 24)};
  // Five bytes always fit a C1 frame.
  return *frame::encode_c1(zarn_client::zarndec::CipherKeys::builtin(), body);
}

// A bare frame of lead byte, total length and opcode, the exact shape that SyncFilter::take
// removes from the stream.
zarn_client::Bytes sync_answer() { return {frame::lead_byte(frame::FrameKind::C1), 3, sync_opcode}; }

// Appends every complete frame except sync answers to out and returns how many answers it removed.
// An unfinished frame stays in scan_ for the next call, so an answer split over two reads is still
// recognised.
std::size_t SyncFilter::take(ByteView bytes, Bytes& out) {
  // Once raw_ is set the filter passes bytes through untouched and reports no syncs, even if an
  // answer is among them.
  if (raw_) {
    out.insert(out.end(), bytes.begin(), bytes.end());
    return 0;
  }
  std::size_t syncs = 0;
  scan_.insert(scan_.end(), bytes.begin(), bytes.end());
  while (!scan_.empty()) {
    const auto kind = frame::kind_of_lead(scan_[0]);
    const std::size_t header = kind ? frame::header_len(*kind) : 0;
    // The kind is known but its length bytes have not all arrived; reading them now would run past
    // the buffer.
    if (kind && scan_.size() < header) break;
    // The length counts the whole frame, header included. A two-byte header has one length byte; a
    // longer one has two, high byte first, so 01 2C means 300.
    const std::size_t size = !kind ? 0 : header == 2 ? scan_[1] : std::size_t{scan_[1]} << 8 | scan_[2];
    // Without a known lead byte or a plausible length the next frame cannot be found, and a size
    // of 0 would erase nothing and loop for ever. What is buffered goes out first, which keeps the
    // byte order.
    if (!kind || size < header) {
      raw_ = true;
      out.insert(out.end(), scan_.begin(), scan_.end());
      scan_.clear();
      break;
    }
    if (scan_.size() < size) break;
    const auto end = scan_.begin() + static_cast<std::ptrdiff_t>(size);
    // Reading scan_[2] is within bounds because the whole frame, three bytes here, is already
    // buffered.
    if (*kind == frame::FrameKind::C1 && size == 3 && scan_[2] == sync_opcode) {
      ++syncs;
    } else {
      out.insert(out.end(), scan_.begin(), end);
    }
    scan_.erase(scan_.begin(), end);
  }
  return syncs;
}

// ---- the step clock --------------------------------------------------------

struct StepClock::State {
  // One pending sleep_until. The list and the posted wake-up share it, so it can outlive the
  // coroutine; the timer it points to lives in the coroutine frame and cannot.
  struct Sleeper {
    client::Instant at;
    asio::steady_timer* timer = nullptr;  // null once the sleep is over
    asio::any_io_executor executor;
    bool fired = false;
  };
  // Far from the epoch, so instants before "now" stay representable; the
  // same every run.
  client::Instant now = client::Instant{} + std::chrono::hours(24 * 365);
  std::mutex mutex;
  std::list<std::shared_ptr<Sleeper>> sleepers;
};

StepClock::StepClock() : state_(std::make_shared<State>()) {}

client::Instant StepClock::now() const {
  std::lock_guard lock(state_->mutex);
  return state_->now;
}

// The timer is set to the end of time and serves only as something to cancel: advance ends the
// sleep once game time reaches the given instant.
asio::awaitable<void> StepClock::sleep_until(client::Instant at) {
  // This copy keeps the mutex and the list alive for the suspended coroutine even if the StepClock
  // itself is destroyed.
  const std::shared_ptr<State> state = state_;
  auto executor = co_await asio::this_coro::executor;
  asio::steady_timer timer(executor, std::chrono::steady_clock::time_point::max());
  auto sleeper = std::make_shared<State::Sleeper>(State::Sleeper{at, &timer, executor, false});
  {
    std::lock_guard lock(state->mutex);
    // The check and the insertion share one lock, so an advance cannot slip between them and leave
    // the sleeper waiting for a step that has already passed.
    if (at <= state->now) co_return;
    state->sleepers.push_back(sleeper);
  }
  // A runtime torn down mid-sleep destroys this frame without resuming it:
  // the sleeper leaves the list then too.
  struct Leave {
    State& state;
    const std::shared_ptr<State::Sleeper>& sleeper;
    ~Leave() {
      std::lock_guard lock(state.mutex);
      state.sleepers.remove(sleeper);
      // Cleared under the mutex before the timer is destroyed, so a wake-up still queued finds
      // null and not a dangling pointer.
      sleeper->timer = nullptr;
    }
  };
  bool fired = false;
  {
    const Leave leave{*state, sleeper};
    std::error_code ec;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    // Declared after leave and therefore released before it; ~Leave takes the same mutex, which is
    // not recursive.
    std::lock_guard lock(state->mutex);
    fired = sleeper->fired;
  }
  // The wait ends with an abort error in both cases, so only the flag tells a due sleep from a
  // cancelled one.
  if (!fired) throw std::system_error(asio::error::operation_aborted);
}

// Wakes each sleeper whose time has come. With a sleeper 30 ms ahead, a first step of 20 ms leaves
// it alone and a second one, at 40 ms, wakes it.
void StepClock::advance(client::Duration d) {
  std::lock_guard lock(state_->mutex);
  state_->now += d;
  for (auto& s : state_->sleepers) {
    if (s->fired || s->at > state_->now) continue;
    // Marked at once, so another advance before the posted handler has run does not post a second
    // wake-up.
    s->fired = true;
    // The timer is touched on the sleeper's own executor because asio timers are not to be used
    // from two threads at once. The handler holds state and s, so both outlast the wait in the
    // queue.
    asio::post(s->executor, [state = state_, s] {
      std::lock_guard inner(state->mutex);
      if (s->timer) s->timer->cancel();
    });
  }
}

// ---- the connection ---------------------------------------------------------

struct LockstepLink {
  bool connecting = false;
  int halves = 0;  // the stream halves of the connection still living
  // The halves own the socket: it must go with the session's io_context,
  // which the run outlives.
  std::weak_ptr<asio::ip::tcp::socket> socket;
  std::uint64_t writes = 0;  // the library's frames
  bool writing = false;
  std::size_t held = 0;  // bytes read but not yet handed to the library
  bool sync_waiting = false;
  // The value of writes when the last sync went out; a difference between the two means the
  // library has written since.
  std::uint64_t writes_at_sync = 0;
  std::uint64_t answered = 0;
  bool ended = false;  // the server's side reached its end or an error
  bool deaf = false;   // the server left a sync unanswered
  std::uint32_t game_ms = 0;  // the run's game time

  // Writes a sync with the game time; false when the socket is gone or fails
  // (the library's own reads and writes then see the connection go).
  bool send_sync() {
    const auto s = socket.lock();
    if (!s) return false;
    const auto request = sync_request(game_ms);
    std::error_code ec;
    // A blocking write straight to the socket, past LockstepWrite, so syncs do not count as
    // library frames. The caller must make sure no library write is under way, or the two could
    // mix on the wire.
    asio::write(*s, asio::buffer(request), ec);
    if (ec) return false;
    sync_waiting = true;
    writes_at_sync = writes;
    return true;
  }

  bool open() const { return halves > 0 && !socket.expired() && !ended; }
};

namespace {

spdlog::logger& logger() { return zarn_client::log::get(log_target); }

// Hands the library every frame of the server but the sync answers.
class LockstepRead final : public net::ReadStream {
 public:
  LockstepRead(std::shared_ptr<LockstepLink> link, std::unique_ptr<net::ReadStream> inner)
      : link_(std::move(link)), inner_(std::move(inner)) {
    ++link_->halves;
  }
  ~LockstepRead() override {
    --link_->halves;
    // Bytes still buffered are lost with this half; a leftover count would keep settle waiting for
    // them while the write half lives.
    link_->held = 0;
  }

  asio::awaitable<net::IoResult<std::size_t>> read_some(std::span<std::uint8_t> buffer) override {
    // One read may bring nothing but sync answers or part of a frame; it then reads on instead of
    // returning zero bytes.
    while (out_.empty()) {
      auto n = co_await inner_->read_some(raw_);
      if (!n) {
        link_->ended = true;
        co_return std::unexpected(n.error());
      }
      take(ByteView(raw_.data(), *n));
    }
    const auto n = std::min(buffer.size(), out_.size());
    std::copy_n(out_.begin(), n, buffer.begin());
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(n));
    link_->held = out_.size();
    co_return n;
  }

 private:
  void take(ByteView bytes) {
    const auto syncs = filter_.take(bytes, out_);
    if (syncs > 0) {
      link_->sync_waiting = false;
      link_->answered += syncs;
    }
    link_->held = out_.size();
  }

  std::shared_ptr<LockstepLink> link_;
  std::unique_ptr<net::ReadStream> inner_;
  std::array<std::uint8_t, 4096> raw_{};
  SyncFilter filter_;
  Bytes out_;  // frames for the library
};

// Counts the library's frames.
class LockstepWrite final : public net::WriteStream {
 public:
  LockstepWrite(std::shared_ptr<LockstepLink> link, std::unique_ptr<net::WriteStream> inner)
      : link_(std::move(link)), inner_(std::move(inner)) {
    ++link_->halves;
  }
  ~LockstepWrite() override { --link_->halves; }

  asio::awaitable<net::IoResult<void>> write_all(ByteView bytes) override {
    // Counted before the write starts, so settle knows of the frame even while it is still going
    // out.
    ++link_->writes;
    link_->writing = true;
    auto done = co_await inner_->write_all(bytes);
    link_->writing = false;
    co_return done;
  }

 private:
  std::shared_ptr<LockstepLink> link_;
  std::unique_ptr<net::WriteStream> inner_;
};

// TCP as the library's own connector opens it, keeping the socket for the
// run's syncs.
class LockstepConnector final : public client::Connector {
 public:
  explicit LockstepConnector(std::shared_ptr<LockstepLink> link) : link_(std::move(link)) {}

  asio::awaitable<std::expected<client::Connection, std::string>> connect(std::string_view server) override {
    auto link = link_;
    link->connecting = true;
    // Clears the flag on every way out, failed lookups and a destroyed coroutine included; settle
    // would otherwise wait until its bound.
    struct Done {
      LockstepLink& link;
      ~Done() { link.connecting = false; }
    } done{*link};
    auto executor = co_await asio::this_coro::executor;
    // The last colon parts host and port, so a bracketed IPv6 host keeps its own colons; the
    // brackets come off before the lookup.
    const auto colon = server.rfind(':');
    if (colon == std::string_view::npos) co_return std::unexpected("no port in the address");
    std::string host(server.substr(0, colon));
    std::string port(server.substr(colon + 1));
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    std::error_code ec;
    asio::ip::tcp::resolver resolver(executor);
    auto endpoints = co_await resolver.async_resolve(host, port, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return std::unexpected(ec.message());
    auto socket = std::make_shared<asio::ip::tcp::socket>(executor);
    co_await asio::async_connect(*socket, endpoints, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return std::unexpected(ec.message());
    std::error_code ignored;
    socket->set_option(asio::ip::tcp::no_delay(true), ignored);
    link->socket = socket;
    // A new connection starts its counts afresh. The fields deaf and answered are kept: after one
    // wait has run out, later connections are not waited for with syncs either.
    link->writes = link->writes_at_sync = 0;
    link->writing = link->sync_waiting = link->ended = false;
    link->held = 0;
    // Before the library's first frame: the server knows from the start that
    // this client's time is the game time.
    link->send_sync();
    co_return client::Connection{
        std::make_unique<LockstepRead>(link, std::make_unique<net::TcpReadHalf>(socket)),
        std::make_unique<LockstepWrite>(link, std::make_unique<net::TcpWriteHalf>(socket))};
  }

 private:
  std::shared_ptr<LockstepLink> link_;
};

}  // namespace

// ---- the run's clock ----------------------------------------------------------

Lockstep::Lockstep(std::chrono::milliseconds bound)
    : clock_(std::make_shared<StepClock>()), link_(std::make_shared<LockstepLink>()), bound_(bound) {}

Lockstep::~Lockstep() = default;

client::ClientServices Lockstep::client_services() {
  return client::ClientServices{clock_, std::make_shared<LockstepConnector>(link_)};
}

std::uint64_t Lockstep::syncs() const { return link_->answered; }

void Lockstep::sleep_for(std::chrono::milliseconds span) {
  game_ += span;
  // Set before settle runs, so the syncs of this step carry the new time. The conversion to 32
  // bits wraps after about 49.7 days of game time.
  link_->game_ms = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(game_).count());
  clock_->advance(span);
  settle();
}

// Returns once a sync of this step is answered and nothing was written after it. If the library
// sends two frames and then a third in reply to the server, the first answer finds writes one
// ahead of writes_at_sync, and another sync goes out.
void Lockstep::settle() {
  if (!session_) return;
  auto& link = *link_;
  bool step_synced = false;
  auto give_up = std::chrono::steady_clock::now() + bound_;
  const auto waited_too_long = [&](std::string_view what) {
    if (std::chrono::steady_clock::now() < give_up) return false;
    logger().warn("{} for {} s; the run goes on without waiting for its server", what,
                  std::chrono::duration_cast<std::chrono::seconds>(bound_).count());
    link.deaf = true;
    return true;
  };
  for (;;) {
    session_->poll();
    if (link.connecting) {
      if (waited_too_long("the connection was not made")) return;
      session_->run_one_for(std::chrono::milliseconds(1));
      continue;
    }
    if (!link.open() || link.deaf) return;
    // Bytes held back count as unfinished work because the library may still write a reply once it
    // has read them.
    if (link.sync_waiting || link.writing || link.held > 0) {
      if (waited_too_long("the server left the run's sync frame unanswered")) return;
      session_->run_one_for(std::chrono::milliseconds(1));
      continue;
    }
    if (step_synced && link.writes == link.writes_at_sync) return;
    // Every frame gets its sync, and every frame the library wrote after the
    // last one another.
    if (!link.send_sync()) return;
    step_synced = true;
    // Each sync gets the full bound, so a step with many exchanges is not cut short while the
    // server keeps answering.
    give_up = std::chrono::steady_clock::now() + bound_;
  }
}

}  // namespace zarn_3d::headless
