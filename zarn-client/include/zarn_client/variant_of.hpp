#pragma once

// A variant from a list macro: X-macro lists write each entry followed by a
// comma, so the list ends in a placeholder (void) that VariantOf drops.
//
//   #define AS_ALTERNATIVE(T) T,
//   using Message = VariantOf<MESSAGES(AS_ALTERNATIVE) void>;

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

}  // namespace zarn_client
