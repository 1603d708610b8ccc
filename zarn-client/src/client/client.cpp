#include <zarn_client/client/client.hpp>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/strand.hpp>

#include "client/runner.hpp"
#include "client/shared_terrain.hpp"

namespace zarn_client::client {

std::expected<Client, ClientError> Client::start(asio::any_io_executor executor, ClientConfig config,
                                                 ClientServices services) {
  if (auto ok = config.check(); !ok) return std::unexpected(ClientError::config(ok.error()));
  if (!services.clock) services.clock = steady_clock();
  if (!services.connector) services.connector = std::make_shared<TcpConnector>();

  // The runner, its frame reader and the connection share one strand, so a
  // multi-thread runtime never runs two of them at once.
  asio::any_io_executor strand = asio::make_strand(executor);
  auto [tx, rx] = sync::channel<ClientCommand>(strand, command_capacity);
  auto view = std::make_shared<ViewCell>(WorldView::with_status(ConnectionStatus::starting()));
  EventSender events(event_capacity);
  auto hold = std::make_shared<HoldLock>();
  auto ping = std::make_shared<PingRecord>();

  auto terrain = std::make_shared<SharedTerrain>(config.terrain_files ? TerrainSource::builtin(config.terrain_files)
                                                                       : TerrainSource::maps_folder(config.data_dir));
  // The one place the tables come from: what the configuration hands in,
  // else the data folder's files, read once here. Every session of this
  // client reads these two.
  auto monster_table = config.monsters;
  if (!monster_table) monster_table = std::make_shared<const monsters::MonsterTable>(monsters::load(config.data_dir));
  auto item_table = config.item_attrs;
  if (!item_table) item_table = std::make_shared<const items::ItemAttrTable>(items::load_item_attrs(config.data_dir));
  runner::RunnerParts parts{std::move(config), services.clock, services.connector, view,         events, hold,
                            ping,              terrain,         monster_table,      item_table};
  asio::co_spawn(strand, runner::run(std::move(parts), std::move(rx)), asio::detached);

  return Client(std::make_shared<Inner>(Inner{std::move(tx), std::move(view), std::move(events), std::move(hold),
                                              std::move(ping), std::move(terrain), std::move(monster_table),
                                              std::move(item_table)}));
}

WorldView Client::world_view() const { return inner_->view->get(); }

std::optional<HeroState> Client::hero() const {
  return inner_->view->read([](const WorldView& v) { return v.hero; });
}

ConnectionStatus Client::status() const {
  return inner_->view->read([](const WorldView& v) { return v.status; });
}

EventReceiver Client::subscribe() const { return inner_->events.subscribe(); }

std::optional<TerrainGrid> Client::terrain(std::uint8_t map) const {
  std::lock_guard lock(inner_->terrain->mutex);
  return terrain::load(inner_->terrain->cache, map);
}

namespace {
bool is_stopped(const WorldView& v) { return v.status.kind == ConnectionStatus::Kind::Stopped; }
}  // namespace

// Both wait on the view cell only, never holding the Client: a task left
// waiting when the client goes keeps nothing of it alive but the cell, whose
// waits the runner lets go of as it ends.
asio::awaitable<VersionedView> Client::next_view(std::uint64_t seen) const {
  auto view = inner_->view;
  auto [version, stopped] = view->read_versioned(is_stopped);
  if (version == seen && !stopped) co_await view->changed(seen);
  auto [now, copy] = view->read_versioned([](const WorldView& v) { return v; });
  co_return VersionedView{now, std::move(copy)};
}

asio::awaitable<ConnectionStatus> Client::next_status(ConnectionStatus seen) const {
  auto view = inner_->view;
  for (;;) {
    auto [version, status] = view->read_versioned([](const WorldView& v) { return v.status; });
    if (status != seen || status.kind == ConnectionStatus::Kind::Stopped) co_return status;
    // The same version back means the waits were let go: nothing else comes.
    if (co_await view->changed(version) == version) co_return status;
  }
}

PingState Client::last_ping() const {
  std::lock_guard lock(inner_->ping->mutex);
  return inner_->ping->state;
}

std::shared_ptr<HoldLock> Client::hold() const { return inner_->hold; }

asio::awaitable<bool> Client::quit() const {
  auto inner = inner_;
  co_return co_await inner->commands.send(ClientCommand(command::Quit{}));
}

asio::awaitable<void> Client::stopped() const {
  auto view = inner_->view;
  for (;;) {
    auto [seen, done] = view->read_versioned(
        [](const WorldView& v) { return v.status.kind == ConnectionStatus::Kind::Stopped; });
    if (done) co_return;
    co_await view->changed(seen);
  }
}

}  // namespace zarn_client::client
