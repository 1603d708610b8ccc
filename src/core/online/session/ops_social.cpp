// Operations of trade, party and guild; none of them pushes a result (the
// scenes follow these through the view and the events).

#include <utility>

#include <asio/experimental/awaitable_operators.hpp>

#include "tasks.hpp"

namespace zarn_3d::session {

namespace {

using client::GuildError;
using client::PartyError;
using client::TradeError;

// Takes the name and mark by value because the task goes on after Session::make_guild has
// returned. create and close take their own copies as parameters in turn, so each frame holds what
// its request needs until the reply is in. The two failures are logged apart, so one does not hide
// the other.
asio::awaitable<void> make_guild_task(client::Client c, std::string name, std::array<std::uint8_t, 64> mark) {
  using namespace asio::experimental::awaitable_operators;
  // Both requests go out at once, the creation first: the dialog closes on
  // the server's side whether or not the name passes.
  auto create = [](client::Client c, std::string name,
                   std::array<std::uint8_t, 64> mark) -> asio::awaitable<client::command::CreateGuild::Reply> {
    co_return co_await c.make_guild(name, mark);
  };
  // Returns nothing and logs its own failure, so the && below yields the reply of create alone
  // instead of a pair.
  auto close = [](client::Client c) -> asio::awaitable<void> {
    auto closed = co_await c.answer_guild_master(false);
    if (!closed) logger().warn("close the guild master's window: {}", debug_form(closed.error()));
  };
  // Waits until both are done. A refused name is an ordinary reply holding an error, not an
  // exception, so it does not cancel the closing; an exception from one side would cancel the
  // other.
  auto made = co_await (create(c, name, mark) && close(c));
  if (made) logger().info("the guild {} was made", name);
  else logger().warn("make the guild {}: {}", name, debug_form(made.error()));
}

}  // namespace

// ---- trade

void Session::ask_to_trade(std::uint16_t player) {
  // client_ is filled by connect and emptied by disconnect, so without a connection the call does
  // nothing and logs nothing. The other operations open with the same test.
  if (!client_) return;
  // The lambdas capture player by value because the task can outlast this method.
  spawn(call_task(
      *client_, [player](const client::Client& c) { return c.ask_to_trade(player); },
      [player](TradeError e) { logger().warn("ask {} to trade: {}", player, debug_form(e)); }));
}

void Session::answer_trade(bool accept) {
  if (!client_) return;
  spawn(call_task(
      *client_, [accept](const client::Client& c) { return c.answer_trade(accept); },
      [accept](TradeError e) { logger().warn("answer the trade ({}): {}", flag_text(accept), debug_form(e)); }));
}

void Session::confirm_trade(bool confirm) {
  if (!client_) return;
  spawn(call_task(
      *client_, [confirm](const client::Client& c) { return c.confirm_trade(confirm); },
      [confirm](TradeError e) { logger().warn("confirm the trade ({}): {}", flag_text(confirm), debug_form(e)); }));
}

void Session::offer_zen(std::uint32_t zen) {
  if (!client_) return;
  // A task of its own that no other operation waits for: a confirm_trade called right after does
  // not wait for the reply to this offer.
  spawn(call_task(
      *client_, [zen](const client::Client& c) { return c.offer_zen(zen); },
      [zen](TradeError e) { logger().warn("offer {} zen: {}", zen, debug_form(e)); }));
}

// ---- party

void Session::ask_into_party(std::uint16_t player) {
  if (!client_) return;
  spawn(call_task(
      *client_, [player](const client::Client& c) { return c.ask_into_party(player); },
      [player](PartyError e) { logger().warn("ask {} into the party: {}", player, debug_form(e)); }));
}

void Session::answer_party(bool accept) {
  if (!client_) return;
  spawn(call_task(
      *client_, [accept](const client::Client& c) { return c.answer_party(accept); },
      [accept](PartyError e) { logger().warn("answer the party ({}): {}", flag_text(accept), debug_form(e)); }));
}

void Session::ask_party() {
  if (!client_) return;
  // call_task looks at the reply only to see whether it failed; what it holds on success is
  // dropped here.
  spawn(call_task(
      *client_, [](const client::Client& c) { return c.ask_party(); },
      [](PartyError e) { logger().warn("ask for the party: {}", debug_form(e)); }));
}

void Session::leave_party() {
  if (!client_) return;
  spawn(call_task(
      *client_, [](const client::Client& c) { return c.leave_party(); },
      [](PartyError e) { logger().warn("leave the party: {}", debug_form(e)); }));
}

void Session::kick_from_party(std::string name) {
  if (!client_) return;
  // Each lambda holds its own copy of the name, kept in the frame of call_task, so the request and
  // the failure line can both use it after the parameter is gone.
  spawn(call_task(
      *client_, [name](const client::Client& c) { return c.kick_from_party(name); },
      [name](PartyError e) { logger().warn("put {} out of the party: {}", name, debug_form(e)); }));
}

// ---- guild

void Session::make_guild(std::string name, std::array<std::uint8_t, 64> mark) {
  if (!client_) return;
  // Not a call_task: the task also closes the guild master's window, so the caller needs no
  // leave_guild_master after it.
  spawn(make_guild_task(*client_, std::move(name), mark));
}

void Session::begin_guild() {
  if (!client_) return;
  spawn(call_task(
      *client_, [](const client::Client& c) { return c.answer_guild_master(true); },
      [](const GuildError& e) { logger().warn("begin a guild: {}", debug_form(e)); }));
}

// The same request as the closing half of make_guild_task, sent on its own; begin_guild sends it
// with true.
void Session::leave_guild_master() {
  if (!client_) return;
  spawn(call_task(
      *client_, [](const client::Client& c) { return c.answer_guild_master(false); },
      [](const GuildError& e) { logger().warn("leave the guild master: {}", debug_form(e)); }));
}

void Session::answer_guild_request(bool accept) {
  if (!client_) return;
  spawn(call_task(
      *client_, [accept](const client::Client& c) { return c.answer_guild_request(accept); },
      [accept](const GuildError& e) {
        logger().warn("answer the guild request ({}): {}", flag_text(accept), debug_form(e));
      }));
}

void Session::ask_guild_list() {
  if (!client_) return;
  spawn(call_task(
      *client_, [](const client::Client& c) { return c.ask_guild_list(); },
      [](const GuildError& e) { logger().warn("ask for the guild's list: {}", debug_form(e)); }));
}

void Session::ask_to_join_guild(std::uint16_t player) {
  if (!client_) return;
  spawn(call_task(
      *client_, [player](const client::Client& c) { return c.ask_to_join_guild(player); },
      [player](const GuildError& e) { logger().warn("ask {} to join the guild: {}", player, debug_form(e)); }));
}

}  // namespace zarn_3d::session
