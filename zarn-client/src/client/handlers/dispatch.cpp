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

namespace {

// Whether a family's overload for T takes context Ctx.
template <class Ctx, class T>
concept executes_in = requires(Ctx& ctx, T& t) { execute(ctx, t, Handler{}); };
template <class Ctx, class T>
concept handles_in = requires(Ctx& ctx, T& t) { handle(ctx, t, Handler{}); };

// The context a family's overload for T takes: each family's maker in
// Contexts, else the whole session (for the families that still take it
// and for the fallbacks).
template <class T>
asio::awaitable<Step> run_one_command(ClientSession& session, T& command) {
  if constexpr (executes_in<CharacterContext, T>) {
    auto ctx = Contexts::characters(session);
    co_return co_await execute(ctx, command, Handler{});
  } else if constexpr (executes_in<BuildChannelContext, T>) {
    auto ctx = Contexts::build_channel(session);
    co_return co_await execute(ctx, command, Handler{});
  } else if constexpr (executes_in<GateContext, T>) {
    auto ctx = Contexts::gates(session);
    co_return co_await execute(ctx, command, Handler{});
  } else if constexpr (executes_in<LetterContext, T>) {
    auto ctx = Contexts::letters(session);
    co_return co_await execute(ctx, command, Handler{});
  } else if constexpr (executes_in<ItemContext, T>) {
    auto ctx = Contexts::items(session);
    co_return co_await execute(ctx, command, Handler{});
  } else if constexpr (executes_in<SocialContext, T>) {
    auto ctx = Contexts::social(session);
    co_return co_await execute(ctx, command, Handler{});
  } else if constexpr (executes_in<HeroContext, T>) {
    auto ctx = Contexts::hero(session);
    co_return co_await execute(ctx, command, Handler{});
  } else {
    co_return co_await execute(session, command, Handler{});
  }
}

template <class T>
asio::awaitable<Step> run_one_message(ClientSession& session, T& message) {
  if constexpr (handles_in<RelocateContext, T>) {
    auto ctx = Contexts::relocations(session);
    co_return co_await handle(ctx, message, Handler{});
  } else if constexpr (handles_in<BuildChannelContext, T>) {
    auto ctx = Contexts::build_channel(session);
    co_return co_await handle(ctx, message, Handler{});
  } else if constexpr (handles_in<NoticeContext, T>) {
    auto ctx = Contexts::notices(session);
    co_return co_await handle(ctx, message, Handler{});
  } else if constexpr (handles_in<LetterContext, T>) {
    auto ctx = Contexts::letters(session);
    co_return co_await handle(ctx, message, Handler{});
  } else if constexpr (handles_in<ItemContext, T>) {
    auto ctx = Contexts::items(session);
    co_return co_await handle(ctx, message, Handler{});
  } else if constexpr (handles_in<SocialContext, T>) {
    auto ctx = Contexts::social(session);
    co_return co_await handle(ctx, message, Handler{});
  } else if constexpr (handles_in<HeroContext, T>) {
    auto ctx = Contexts::hero(session);
    co_return co_await handle(ctx, message, Handler{});
  } else {
    co_return co_await handle(session, message, Handler{});
  }
}

}  // namespace

asio::awaitable<Step> run_command(ClientSession& session, ClientCommand& command) {
  co_return co_await std::visit(
      [&session](auto& c) -> asio::awaitable<Step> { return run_one_command(session, c); }, command);
}

asio::awaitable<Step> run_message(ClientSession& session, proto::msg::ServerMessage& message) {
  co_return co_await std::visit(
      [&session](auto& m) -> asio::awaitable<Step> { return run_one_message(session, m); }, message);
}

}  // namespace zarn_client::client::handlers
