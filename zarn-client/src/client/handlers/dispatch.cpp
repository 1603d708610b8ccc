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

// Every kind of context, in the order the dispatcher tries them: a family
// with a new kind adds it here and its maker to Contexts.
template <class... Ctx>
struct ContextKinds {};
using AllContexts = ContextKinds<LoginContext, CharacterContext, BuildChannelContext, WalkContext, CombatContext,
                                 ViewContext, RelocateContext, GateContext, NoticeContext, LetterContext, ItemContext,
                                 SocialContext, HeroContext>;

// The first kind of context whose family takes T, or void when none does.
template <template <class> class Takes, class Kinds>
struct first_taking {
  using type = void;
};
template <template <class> class Takes, class C, class... Rest>
struct first_taking<Takes, ContextKinds<C, Rest...>> {
  using type = std::conditional_t<Takes<C>::value, C, typename first_taking<Takes, ContextKinds<Rest...>>::type>;
};

template <class T>
struct Executes {
  template <class Ctx>
  using takes = std::bool_constant<executes_in<Ctx, T>>;
};
template <class T>
struct Handles {
  template <class Ctx>
  using takes = std::bool_constant<handles_in<Ctx, T>>;
};

// Runs the family's overload for T in the context it takes, made afresh
// from the session. A command no family takes is answered with its
// family's not-connected error, so no waiter is left hanging; a message no
// family takes is dropped.
template <class T>
asio::awaitable<Step> run_one_command(ClientSession& session, T& command) {
  using Ctx = typename first_taking<Executes<T>::template takes, AllContexts>::type;
  if constexpr (std::is_void_v<Ctx>) {
    static_assert(!executes_in<ClientSession, T>, "a family overload takes a context, never the session");
    ClientCommand whole(std::move(command));
    answer_not_connected(whole);
    co_return std::nullopt;
  } else {
    auto ctx = Contexts::make(session, std::type_identity<Ctx>{});
    co_return co_await execute(ctx, command, Handler{});
  }
}

template <class T>
asio::awaitable<Step> run_one_message(ClientSession& session, T& message) {
  using Ctx = typename first_taking<Handles<T>::template takes, AllContexts>::type;
  if constexpr (std::is_void_v<Ctx>) {
    static_assert(!handles_in<ClientSession, T>, "a family overload takes a context, never the session");
    co_return std::nullopt;
  } else {
    auto ctx = Contexts::make(session, std::type_identity<Ctx>{});
    co_return co_await handle(ctx, message, Handler{});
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
    auto ctx = Contexts::make(session, std::type_identity<WalkContext>{});
    co_return co_await next_leg(ctx);
  }
  auto ctx = Contexts::make(session, std::type_identity<CombatContext>{});
  co_return co_await run_swing(ctx);
}

}  // namespace zarn_client::client::handlers
