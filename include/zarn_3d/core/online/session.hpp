#pragma once

// The application's side of the client library. The Session owns the
// two-worker runtime the library and every player action run on, holds the
// Client once the player has logged in, drains the client's events once a
// frame and carries the three result queues through which finished actions
// hand results back to the scenes.
//
// Every player action is an operation that spawns one task with its own copy
// of the Client and returns at once: the main thread never waits on the
// network. Without a client an operation does nothing at all, so offline and
// after a failed login the scenes need no check of their own. A failing task
// logs one WARN line at target zarn_3d::session.
//
//   session::Session s;
//   if (auto ok = s.connect(config); !ok) ...;
//   s.walk(130, 125, {3, 3, 4}, 400);            // returns at once
//   for (auto& e : s.drain_events()) ...;        // once a frame
//   for (auto o : s.take_item_moves()) ...;

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <zarn_client/client/client.hpp>
#include <zarn_client/client/runtime.hpp>

#include <zarn_3d/core/online/session/results.hpp>

namespace zarn_3d::session {

// A queue handle and the connection a task's record belongs to.
template <class T>
struct Ticket {
  std::shared_ptr<ResultQueue<T>> queue;
  ConnectionId connection = 0;
  bool push(T record) const { return queue->push(connection, std::move(record)); }
};

class Session {
 public:
  // The system's clock and TCP for every client it starts.
  Session();
  // The clock and connector every client it starts runs on (tests).
  explicit Session(client::ClientServices services);
  // No worker threads: the library and the actions run only inside poll()
  // and run_one_for() on the caller's thread, so a caller that drives them
  // between frames knows when they have nothing left to do (the headless
  // run in lockstep with its server).
  struct CallerDriven {};
  Session(client::ClientServices services, CallerDriven);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Starts a client on the session's runtime and installs it with a fresh
  // event receiver, replacing the earlier ones; on an error nothing changes.
  // Results of tasks of an earlier connection no longer reach the queues.
  std::expected<void, client::ClientError> connect(client::ClientConfig config);
  // Releases the client and the receiver and empties the queues; tasks still
  // running finish, but what they push is dropped.
  void disconnect();
  bool connected() const { return client_.has_value(); }
  // The running client; none before the first connect and after a
  // disconnect.
  const client::Client* client() const { return client_ ? &*client_ : nullptr; }
  // How many operation tasks were started so far.
  std::uint64_t tasks_started() const { return tasks_started_; }
  // A caller-driven session: runs the handlers ready now, again until none
  // is; how many ran. Zero at once for a session with its own workers.
  std::size_t poll();
  // A caller-driven session: waits at most `limit` for a handler to become
  // ready and runs it (and whatever is ready after it); how many ran.
  std::size_t run_one_for(std::chrono::milliseconds limit);

  std::optional<client::WorldView> world_view() const;
  // Every event pending, in sending order, without waiting.
  std::vector<client::ClientEvent> drain_events();
  std::vector<ItemMoveOutcome> take_item_moves();
  std::vector<CharacterResult> take_character_results();
  std::vector<NpcWindowResult> take_npc_windows();

  // ---- characters and world entry
  // A refused or failed enter pushes one EnterFailed character result.
  void enter_world(std::string name);
  void create_character(std::string name, zarn_client::CharacterClass cls);
  // The code is what the player typed for the server to check; it is
  // never logged.
  void delete_character(std::string name, std::string code);
  void leave_world();

  // ---- movement, poses and gates
  // A time per step below 50 ms is sent as 50.
  void walk(std::uint8_t x, std::uint8_t y, std::vector<zarn_client::Direction> steps, std::uint64_t step_ms);
  void turn_to(zarn_client::Direction direction);
  // Stands at the spot (if any), then takes the pose (if any); a refused
  // spot sends no pose.
  void stand_at(std::optional<client::Tile> spot, std::optional<client::PoseKind> pose,
                zarn_client::Direction direction);
  void teleport(std::uint8_t x, std::uint8_t y);
  void gate(std::uint8_t gate);

  // ---- chat
  void say(std::string line);
  void command(std::string line);
  void whisper(std::string name, std::string line);

  // Leaves the server and waits (in its task) until the client has stopped.
  void quit();

  // ---- combat and skills
  void attack(std::uint16_t target);
  void cast_at_target(std::uint8_t skill, std::uint16_t target);
  void cast_around(std::uint8_t skill);
  void cast_at_cell(std::uint8_t skill, std::uint8_t x, std::uint8_t y);
  void buff(std::uint8_t skill, std::uint16_t target);
  void charge();
  void summon(std::uint8_t skill);
  void raven_stance(client::RavenStance stance, std::optional<std::uint16_t> target);

  // ---- item moves: each pushes exactly one ItemMoveOutcome
  void move_item(std::uint8_t from, std::uint8_t to);
  void store(std::uint8_t from, std::uint8_t to);
  void take(std::uint8_t from, std::uint8_t to);
  void shift(std::uint8_t from, std::uint8_t to);
  void chaos_put(std::uint8_t from, std::uint8_t to);
  void chaos_take(std::uint8_t from, std::uint8_t to);
  void chaos_shift(std::uint8_t from, std::uint8_t to);
  void trade_put(std::uint8_t from, std::uint8_t to);
  void trade_take(std::uint8_t from, std::uint8_t to);
  void pet_put(std::uint8_t from, std::uint8_t to);
  void pet_take(std::uint8_t from, std::uint8_t to);
  void pet_shift(std::uint8_t from, std::uint8_t to);

  // ---- event runs
  void ask_fortress_time(std::uint8_t level);
  void enter_fortress_run(std::uint8_t slot);
  void enter_castle_run(std::uint8_t run, std::uint8_t slot);
  void enter_square_run(std::uint8_t run, std::uint8_t slot);

  // ---- NPC windows
  void talk_to(std::uint16_t npc);
  void speak_to(std::uint16_t npc);
  void open_warehouse(std::uint16_t npc);
  void open_chaos_machine(std::uint16_t npc);
  void open_pet_trainer(std::uint16_t npc);
  void open_harmony_window(std::uint16_t npc);
  void close_window(client::WindowKind kind);

  // ---- shop, repair, mix and pet trainer
  void buy(std::uint8_t slot);
  void sell(std::uint8_t slot);
  void repair(std::optional<std::uint8_t> slot, bool from_inventory);
  void mix(std::uint8_t code);
  void restore_pet(bool horse);
  void revive(std::uint8_t code);

  // ---- item use, pick-up and stat points
  void use_item(std::uint8_t slot);
  void jewel_on_item(std::uint8_t source, std::uint8_t target);
  void pick_up(std::uint16_t ground_id);
  void add_point(zarn_client::Stat stat);

  // ---- trade
  void ask_to_trade(std::uint16_t player);
  void answer_trade(bool accept);
  void confirm_trade(bool confirm);
  void offer_zen(std::uint32_t zen);

  // ---- party
  void ask_into_party(std::uint16_t player);
  void answer_party(bool accept);
  void ask_party();
  void leave_party();
  void kick_from_party(std::string name);

  // ---- guild
  void make_guild(std::string name, std::array<std::uint8_t, 64> mark);
  void begin_guild();
  void leave_guild_master();
  void answer_guild_request(bool accept);
  void ask_guild_list();
  void ask_to_join_guild(std::uint16_t player);

 private:
  void spawn(asio::awaitable<void> task);
  template <class T>
  Ticket<T> ticket(const std::shared_ptr<ResultQueue<T>>& queue) const {
    return {queue, connection_};
  }

  asio::any_io_executor executor();

  // Declared first so they go last: tasks still running are dropped with
  // them, after everything else here (the clock and connector included) has
  // gone. A session has either its runtime or, driven by its caller, an
  // io_context with no thread of its own.
  std::unique_ptr<asio::io_context> driven_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> driven_work_;
  std::optional<client::Runtime> runtime_;
  client::ClientServices services_;
  std::shared_ptr<ResultQueue<ItemMoveOutcome>> item_moves_;
  std::shared_ptr<ResultQueue<CharacterResult>> character_results_;
  std::shared_ptr<ResultQueue<NpcWindowResult>> npc_windows_;
  ConnectionId connection_ = 0;
  std::uint64_t tasks_started_ = 0;
  std::optional<client::Client> client_;
  std::optional<client::EventReceiver> events_;
};

// Takes every event pending on `events` without waiting; after a lag it logs
// WARN "{} events missed" and goes on with the oldest event still kept.
std::vector<client::ClientEvent> drain_events(client::EventReceiver& events);

// Pushes one item move's outcome: `code` is 0xFF for success, else the
// ItemRequestError's number; a failure is logged as "{action}: {error}".
void report_item_move(const Ticket<ItemMoveOutcome>& queue, std::uint8_t code, std::string_view action);

}  // namespace zarn_3d::session
