#include <zarn_3d/core/online/session.hpp>

#include <utility>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "tasks.hpp"

namespace zarn_3d::session {

namespace {
constexpr std::size_t worker_threads = 2;
}  // namespace

Session::Session() : Session(client::ClientServices{}) {}

Session::Session(client::ClientServices services)
    : runtime_(std::in_place, worker_threads),
      services_(std::move(services)),
      item_moves_(std::make_shared<ResultQueue<ItemMoveOutcome>>("item move")),
      character_results_(std::make_shared<ResultQueue<CharacterResult>>("character")),
      npc_windows_(std::make_shared<ResultQueue<NpcWindowResult>>("NPC window")) {}

Session::Session(client::ClientServices services, CallerDriven)
    : driven_(std::make_unique<asio::io_context>(1)),
      services_(std::move(services)),
      item_moves_(std::make_shared<ResultQueue<ItemMoveOutcome>>("item move")),
      character_results_(std::make_shared<ResultQueue<CharacterResult>>("character")),
      npc_windows_(std::make_shared<ResultQueue<NpcWindowResult>>("NPC window")) {
  // Without work the context would stop once it ran dry, and run_one_for
  // would return at once ever after.
  driven_work_.emplace(driven_->get_executor());
}

asio::any_io_executor Session::executor() {
  if (driven_) return driven_->get_executor();
  return runtime_->executor();
}

std::size_t Session::poll() {
  if (!driven_) return 0;
  std::size_t ran = 0;
  while (const auto n = driven_->poll()) ran += n;
  return ran;
}

std::size_t Session::run_one_for(std::chrono::milliseconds limit) {
  if (!driven_) return 0;
  const auto first = driven_->run_one_for(limit);
  return first == 0 ? 0 : first + poll();
}

Session::~Session() {
  if (driven_ && client_) {
    // Nothing runs the client once its caller stops driving it: it gets a
    // little while here to leave the server, as a client on workers does
    // on its own when its last handle goes.
    bool stopped = false;
    asio::co_spawn(
        *driven_,
        [](client::Client c, bool& done) -> asio::awaitable<void> {
          (void)co_await c.quit_and_wait();
          done = true;
        }(*client_, stopped),
        asio::detached);
    events_.reset();
    client_.reset();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!stopped && std::chrono::steady_clock::now() < until) run_one_for(std::chrono::milliseconds(5));
  }
  // The client and the receiver go before the runtime that runs them.
  events_.reset();
  client_.reset();
}

std::expected<void, client::ClientError> Session::connect(client::ClientConfig config) {
  auto started = client::Client::start(executor(), std::move(config), services_);
  if (!started) return std::unexpected(std::move(started.error()));
  events_.emplace(started->subscribe());
  client_.emplace(std::move(*started));
  // A new connection: what tasks of the earlier one still push is dropped.
  ++connection_;
  item_moves_->begin(connection_);
  character_results_->begin(connection_);
  npc_windows_->begin(connection_);
  return {};
}

void Session::disconnect() {
  client_.reset();
  events_.reset();
  ++connection_;
  item_moves_->begin(connection_);
  character_results_->begin(connection_);
  npc_windows_->begin(connection_);
}

std::optional<client::WorldView> Session::world_view() const {
  if (!client_) return std::nullopt;
  return client_->world_view();
}

std::vector<client::ClientEvent> Session::drain_events() {
  if (!events_) return {};
  return session::drain_events(*events_);
}

std::vector<ItemMoveOutcome> Session::take_item_moves() { return item_moves_->take(); }
std::vector<CharacterResult> Session::take_character_results() { return character_results_->take(); }
std::vector<NpcWindowResult> Session::take_npc_windows() { return npc_windows_->take(); }

void Session::spawn(asio::awaitable<void> task) {
  ++tasks_started_;
  asio::co_spawn(executor(), std::move(task), asio::detached);
}

std::vector<client::ClientEvent> drain_events(client::EventReceiver& events) {
  std::vector<client::ClientEvent> out;
  for (;;) {
    auto read = events.try_receive();
    if (auto* e = std::get_if<client::ClientEvent>(&read)) {
      out.push_back(std::move(*e));
    } else if (auto* lag = std::get_if<zarn_client::sync::Lagged>(&read)) {
      logger().warn("{} events missed", lag->missed);
    } else {
      // Nothing pending, or the client has stopped for good.
      return out;
    }
  }
}

void report_item_move(const Ticket<ItemMoveOutcome>& queue, std::uint8_t code, std::string_view action) {
  if (code == 0xFF) {
    queue.push(ItemMoveOutcome::Settled);
    return;
  }
  const auto error = client::ErrorFamily<client::ItemRequestError>::from_code(code);
  if (error) logger().warn("{}: {}", action, debug_form(*error));
  else logger().warn("{}: error {}", action, code);
  // Empty, Occupied, NotOpen, Busy and Refused leave the item where the view
  // shows it; the others mean the move never happened.
  queue.push(code >= 2 && code <= 6 ? ItemMoveOutcome::Settled : ItemMoveOutcome::Failed);
}

}  // namespace zarn_3d::session
