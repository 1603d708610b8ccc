#include "dispatch.hpp"

#include <type_traits>
#include <variant>

#include "items.hpp"
#include "login.hpp"
#include "social.hpp"
#include "world.hpp"

namespace zarn_client::client::handlers {

namespace {

// Whether a family's overload for T takes context Ctx.
template <class Ctx, class T>
concept executes_in = requires(Ctx& ctx, T& t) { execute(ctx, t, Handler{}); };
template <class Ctx, class T>
concept handles_in = requires(Ctx& ctx, T& t) { handle(ctx, t, Handler{}); };

// Runs the family's overload for T in the context it takes, made afresh
// from the session. A command no family takes is answered with its
// family's not-connected error, so no waiter is left hanging; a message no
// family takes is dropped.
template <class T>
asio::awaitable<Step> run_one_command(ClientSession& session, T& command) {
  if constexpr (executes_in<LoginContext, T>) {
    auto ctx = Contexts::login(session);
    co_return co_await execute(ctx, command, Handler{});
  } else if constexpr (executes_in<CharacterContext, T>) {
    auto ctx = Contexts::characters(session);
    co_return co_await execute(ctx, command, Handler{});
  } else if constexpr (executes_in<BuildChannelContext, T>) {
    auto ctx = Contexts::build_channel(session);
    co_return co_await execute(ctx, command, Handler{});
  } else if constexpr (executes_in<WalkContext, T>) {
    auto ctx = Contexts::walk(session);
    co_return co_await execute(ctx, command, Handler{});
  } else if constexpr (executes_in<CombatContext, T>) {
    auto ctx = Contexts::combat(session);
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
    static_assert(!executes_in<ClientSession, T>, "a family overload takes a context, never the session");
    ClientCommand whole(std::move(command));
    answer_not_connected(whole);
    co_return std::nullopt;
  }
}

template <class T>
asio::awaitable<Step> run_one_message(ClientSession& session, T& message) {
  if constexpr (handles_in<LoginContext, T>) {
    auto ctx = Contexts::login(session);
    co_return co_await handle(ctx, message, Handler{});
  } else if constexpr (handles_in<ViewContext, T>) {
    auto ctx = Contexts::view(session);
    co_return co_await handle(ctx, message, Handler{});
  } else if constexpr (handles_in<CombatContext, T>) {
    auto ctx = Contexts::combat(session);
    co_return co_await handle(ctx, message, Handler{});
  } else if constexpr (handles_in<RelocateContext, T>) {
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
    static_assert(!handles_in<ClientSession, T>, "a family overload takes a context, never the session");
    co_return std::nullopt;
  }
}

}  // namespace

// Not coroutines themselves: the family's coroutine is the one frame each
// command or message costs, and a message burst feels a second one.
asio::awaitable<Step> run_command(ClientSession& session, ClientCommand& command) {
  return std::visit([&session](auto& c) -> asio::awaitable<Step> { return run_one_command(session, c); }, command);
}

asio::awaitable<Step> run_message(ClientSession& session, proto::msg::ServerMessage& message) {
  return std::visit([&session](auto& m) -> asio::awaitable<Step> { return run_one_message(session, m); }, message);
}

asio::awaitable<Step> run_world_timer(ClientSession& session, WorldTimer timer) {
  if (timer == WorldTimer::Walk) {
    auto ctx = Contexts::walk(session);
    co_return co_await next_leg(ctx);
  }
  auto ctx = Contexts::combat(session);
  co_return co_await run_swing(ctx);
}

}  // namespace zarn_client::client::handlers
