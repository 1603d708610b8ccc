#pragma once

// Text forms shared by every value type of the library.
//
// Display text: a free function `std::string to_string(const T&)` found by
// ADL, hooked into fmt (and so into spdlog) with ZARN_DISPLAY(T).
//
// Debug form: the variant name followed by its fields, the shape log lines and
// error texts quote ("InvalidLength { expected: 11, actual: 1 }",
// "Blocked { step: 2, x: 10, y: 11 }", "IoError(...)", "Busy"). Types provide
// `std::string debug_form(const T&)` and build it with debug::Struct or
// debug::Tuple so every type renders fields the same way.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

namespace zarn_client::debug {

// A text in double quotes with backslash escapes for quotes, backslashes and
// control characters.
std::string quoted(std::string_view text);

template <class T>
concept HasDebugForm = requires(const T& v) {
  { debug_form(v) } -> std::convertible_to<std::string>;
};

template <class T>
std::string value(const T& v);

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace detail

// One field value in debug form: numbers as decimals, texts quoted, bools as
// true/false, optionals as Some(..)/None, lists in brackets, our own types
// through their debug_form.
template <class T>
std::string value(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char8_t>) {
    return quoted(std::string_view(reinterpret_cast<const char*>(&v), 1));
  } else if constexpr (std::is_integral_v<T>) {
    // uint8_t would print as a character otherwise.
    if constexpr (std::is_signed_v<T>) {
      return fmt::format("{}", static_cast<long long>(v));
    } else {
      return fmt::format("{}", static_cast<unsigned long long>(v));
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    return fmt::format("{}", v);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return quoted(std::string_view(v));
  } else if constexpr (detail::IsOptional<T>::value) {
    return v ? "Some(" + value(*v) + ")" : std::string("None");
  } else if constexpr (detail::IsVector<T>::value) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i) out += ", ";
      out += value(v[i]);
    }
    return out + "]";
  } else if constexpr (HasDebugForm<T>) {
    return debug_form(v);
  } else {
    static_assert(HasDebugForm<T>, "type has no debug_form");
  }
}

// Name { a: 1, b: "x" }; with no fields just Name.
class Struct {
 public:
  explicit Struct(std::string_view name) : out_(name) {}
  template <class T>
  Struct& field(std::string_view name, const T& v) {
    out_ += fields_ ? ", " : " { ";
    out_ += name;
    out_ += ": ";
    out_ += value(v);
    ++fields_;
    return *this;
  }
  std::string finish() const { return fields_ ? out_ + " }" : out_; }

 private:
  std::string out_;
  int fields_ = 0;
};

// Name(a, b); with no fields just Name.
class Tuple {
 public:
  explicit Tuple(std::string_view name) : out_(name) {}
  template <class T>
  Tuple& field(const T& v) {
    out_ += fields_ ? ", " : "(";
    out_ += value(v);
    ++fields_;
    return *this;
  }
  std::string finish() const { return fields_ ? out_ + ")" : out_; }

 private:
  std::string out_;
  int fields_ = 0;
};

}  // namespace zarn_client::debug

// Hooks a type's ADL to_string into fmt, so "{}" prints its display text.
#define ZARN_DISPLAY(T)                                                  \
  template <>                                                           \
  struct fmt::formatter<T> : fmt::formatter<std::string_view> {         \
    template <class Ctx>                                                \
    auto format(const T& v, Ctx& ctx) const {                           \
      return fmt::formatter<std::string_view>::format(to_string(v), ctx); \
    }                                                                   \
  }
