#pragma once

// Where the session hands each command and each decoded message to the
// handlers of its family.
//
// A family declares, in its own header below (login.hpp, world.hpp,
// items.hpp, social.hpp), one overload per command or message it takes:
//
//   asio::awaitable<Step> execute(GateContext&, command::Gate&, Handler);
//   asio::awaitable<Step> handle(NoticeContext&, proto::msg::Chat&, Handler);
//
// and defines them in its own source files. The first parameter is the
// family's context (contexts.hpp), which the dispatcher makes from the
// session. A command without an overload is answered with its family's
// not-connected error (no waiter is left hanging), a message without one is
// dropped. No central table needs editing when a family grows; a family
// with a new kind of context adds its maker to Contexts and the kind to the
// dispatcher's list.

#include <cstdint>

#include <asio/awaitable.hpp>

#include <zarn_client/client/command.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

#include "client/session.hpp"
#include "contexts.hpp"

namespace zarn_client::client::handlers {

// Passed by the dispatcher as every family overload's last parameter, so an
// overload is told apart from a helper of the same name.
struct Handler {};

// The session and the command or message must outlive the returned
// awaitable: the caller awaits it at once.
asio::awaitable<Step> run_command(ClientSession& session, ClientCommand& command);
asio::awaitable<Step> run_message(ClientSession& session, proto::msg::ServerMessage& message);

// The session loop's world timers: the walk's next leg, or the queued swing.
enum class WorldTimer : std::uint8_t { Walk, Swing };
asio::awaitable<Step> run_world_timer(ClientSession& session, WorldTimer timer);

}  // namespace zarn_client::client::handlers
