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
// session; families not yet given one take the ClientSession itself. Anything without an overload
// falls to the fallbacks in dispatch.cpp: a command is answered with its
// family's not-connected error (no waiter is left hanging), a message is
// dropped. No central table needs editing when a family grows.

#include <asio/awaitable.hpp>

#include <zarn_client/client/command.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

#include "client/session.hpp"
#include "contexts.hpp"

namespace zarn_client::client::handlers {

// Passed by the dispatcher; family overloads take it as their last
// parameter, the fallbacks take Fallback, which it converts to, so a family
// overload always wins whatever its reference qualifiers.
struct Handler {};
struct Fallback {
  Fallback(Handler) {}  // NOLINT: the conversion is the point
};

asio::awaitable<Step> run_command(ClientSession& session, ClientCommand& command);
asio::awaitable<Step> run_message(ClientSession& session, proto::msg::ServerMessage& message);

}  // namespace zarn_client::client::handlers
