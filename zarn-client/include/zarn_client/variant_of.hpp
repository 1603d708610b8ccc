#pragma once

// A variant from a list macro: X-macro lists write each entry followed by a
// comma, so the list ends in a placeholder (void) that VariantOf drops.
//
//   #define AS_ALTERNATIVE(T) T,
//   using Message = VariantOf<MESSAGES(AS_ALTERNATIVE) void>;

#include <type_traits>
#include <utility>
#include <variant>

namespace zarn_client {

namespace variant_of_detail {

template <class... T>
struct Done {};

template <class D, class... Rest>
struct Drop;
template <class... D>
struct Drop<Done<D...>, void> {
  using type = std::variant<D...>;
};
template <class... D, class Head, class... Rest>
struct Drop<Done<D...>, Head, Rest...> : Drop<Done<D..., Head>, Rest...> {};

}  // namespace variant_of_detail

template <class... T>
using VariantOf = typename variant_of_detail::Drop<variant_of_detail::Done<>, T...>::type;

namespace variant_of_detail {
template <class T, class Variant>
inline constexpr bool is_alternative = false;
template <class T, class... A>
inline constexpr bool is_alternative<T, std::variant<A...>> = (std::is_same_v<T, A> || ...);
}  // namespace variant_of_detail

// T is one of the variant's kinds.
template <class T, class Variant>
concept AlternativeOf = variant_of_detail::is_alternative<T, Variant>;

// Makes `to` hold what `from` holds, moved when `from` is an rvalue, else
// copied first, so that a copy that throws leaves `to` as it was. The big
// variants (messages, events, commands) make their copies, moves and kinds
// of this once in the library: std::variant's own constructors build one
// constructor per level of its union for each kind they reach (a file that
// copied a message of 114 kinds compiled some 6,500 of them), where
// emplace reaches a kind through a short chain of accessors.
template <class Variant, class From>
void put_alternative(Variant& to, From&& from) {
  std::visit(
      [&to]<class A>(A&& held) {
        using T = std::remove_cvref_t<A>;
        if constexpr (std::is_rvalue_reference_v<A&&>)
          to.template emplace<T>(std::move(held));
        else
          to.template emplace<T>(T(held));
      },
      std::forward<From>(from));
}

}  // namespace zarn_client
