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
// debug::Tuple so every type renders fields the same way. A record whose
// debug form is its plain field list declares the list once with ZARN_FIELDS
// (below) and gets its form, its equality and a walk over its fields from it.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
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
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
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
  } else if constexpr (detail::IsVector<T>::value || detail::IsArray<T>::value) {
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

// ---- declared fields ----------------------------------------------------

namespace detail {

// The names of a ZARN_FIELDS list, cut from the list's text ("a, b, c").
constexpr std::size_t count_names(std::string_view list) {
  if (list.empty()) return 0;
  std::size_t n = 1;
  for (char c : list)
    if (c == ',') ++n;
  return n;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> split_names(std::string_view list) {
  std::array<std::string_view, N> out{};
  for (auto& name : out) {
    const auto end = list.find(',');
    name = list.substr(0, end);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
  }
  return out;
}

template <class A, class B, std::size_t... I>
bool same_objects(const A& a, const B& b, std::index_sequence<I...>) {
  return ((&std::get<I>(a) == &std::get<I>(b)) && ...);
}

}  // namespace detail

template <class T>
concept DeclaredFields = requires(const T& v) {
  T::record_name;
  T::field_names;
  v.fields();
};

// Name { first: .., second: .. } over the declared fields, in their order.
template <DeclaredFields T>
std::string record_form(const T& v) {
  Struct out(T::record_name);
  std::apply(
      [&](const auto&... field) {
        [[maybe_unused]] std::size_t i = 0;
        (out.field(T::field_names[i++], field), ...);
      },
      v.fields());
  return out.finish();
}

}  // namespace zarn_client::debug

// Declares a record's fields once, inside the record:
//   struct Hit { std::uint16_t target = 0; std::uint8_t kind = 0; ZARN_FIELDS(Hit, target, kind); };
// gives record_name and field_names, fields() (a tuple of references in the
// declared order, for code that walks a record), a field-by-field equality
// and the debug form "Hit { target: 5, kind: 1 }". A list that leaves out a
// data member does not compile (the structured binding below counts them);
// fields_in_member_order() tells whether the list follows the members' order.
#define ZARN_FIELDS(T, ...)                                                                        \
  static constexpr std::string_view record_name = #T;                                              \
  static constexpr auto field_names =                                                              \
      ::zarn_client::debug::detail::split_names<::zarn_client::debug::detail::count_names(         \
          #__VA_ARGS__)>(#__VA_ARGS__);                                                            \
  auto fields() const { return std::tie(__VA_ARGS__); }                                            \
  auto fields() { return std::tie(__VA_ARGS__); }                                                  \
  static bool fields_in_member_order([[maybe_unused]] const T& v) {                                \
    static_assert(!field_names.empty() || std::is_empty_v<T>, #T " declares no fields but has some"); \
    __VA_OPT__(const auto& [__VA_ARGS__] = v;                                                      \
               return ::zarn_client::debug::detail::same_objects(                                  \
                   std::tie(__VA_ARGS__), v.fields(), std::make_index_sequence<field_names.size()>{});) \
    return true;                                                                                   \
  }                                                                                                \
  friend bool operator==(const T&, const T&) = default;                                            \
  friend std::string debug_form(const T& v) { return ::zarn_client::debug::record_form(v); }

// Hooks a type's ADL to_string into fmt, so "{}" prints its display text.
#define ZARN_DISPLAY(T)                                                  \
  template <>                                                           \
  struct fmt::formatter<T> : fmt::formatter<std::string_view> {         \
    template <class Ctx>                                                \
    auto format(const T& v, Ctx& ctx) const {                           \
      return fmt::formatter<std::string_view>::format(to_string(v), ctx); \
    }                                                                   \
  }
