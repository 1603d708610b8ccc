#include "dispatch.hpp"

#include <type_traits>
#include <variant>

#include "items.hpp"
#include "login.hpp"
#include "social.hpp"
#include "world.hpp"

namespace zarn_client::client::handlers {

template <class C>
asio::awaitable<Step> execute(ClientSession&, C& command, Fallback) {
  ClientCommand whole(std::move(command));
  answer_not_connected(whole);
  co_return std::nullopt;
}

template <class M>
asio::awaitable<Step> handle(ClientSession&, M&, Fallback) {
  co_return std::nullopt;
}

asio::awaitable<Step> run_command(ClientSession& session, ClientCommand& command) {
  co_return co_await std::visit(
      [&session](auto& c) -> asio::awaitable<Step> { return execute(session, c, Handler{}); }, command);
}

asio::awaitable<Step> run_message(ClientSession& session, proto::msg::ServerMessage& message) {
  co_return co_await std::visit(
      [&session](auto& m) -> asio::awaitable<Step> { return handle(session, m, Handler{}); }, message);
}

}  // namespace zarn_client::client::handlers
