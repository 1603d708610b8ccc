/*
 * Implements ClientEvent, a class over a variant of all event types: construction, copying,
 * moving, equality and a readable form for tests. The copies and moves start from a default
 * variant and let put_alternative bring over what the other holds. PrintTo uses an event's debug
 * form if it has one, else the event's name and raw bytes.
 */
#include <zarn_client/client/events.hpp>

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include <zarn_client/forms.hpp>

namespace zarn_client::client {

// A vector of events moves them when it grows, never copies.
static_assert(std::is_nothrow_move_constructible_v<ClientEventVariant>);
static_assert(std::is_nothrow_move_assignable_v<ClientEventVariant>);

ClientEvent::ClientEvent() = default;
template <AlternativeOf<ClientEventVariant> T>
ClientEvent::ClientEvent(T e) : ClientEventVariant() {
  emplace<T>(std::move(e));
}
// Instantiates the constructor once for each type in the list, so a new event gets its constructor
// by being added there.
#define ZARN_EVENT_CONSTRUCTOR(T) template ClientEvent::ClientEvent(event::T);
ZARN_CLIENT_EVENTS(ZARN_EVENT_CONSTRUCTOR)
#undef ZARN_EVENT_CONSTRUCTOR
ClientEvent::ClientEvent(const ClientEvent& other) : ClientEventVariant() {
  put_alternative(*this, static_cast<const ClientEventVariant&>(other));
}
ClientEvent::ClientEvent(ClientEvent&& other) noexcept : ClientEventVariant() {
  put_alternative(*this, static_cast<ClientEventVariant&&>(other));
}
ClientEvent& ClientEvent::operator=(const ClientEvent& other) {
  if (this != &other) put_alternative(*this, static_cast<const ClientEventVariant&>(other));
  return *this;
}
ClientEvent& ClientEvent::operator=(ClientEvent&& other) noexcept {
  if (this != &other) put_alternative(*this, static_cast<ClientEventVariant&&>(other));
  return *this;
}
ClientEvent::~ClientEvent() = default;

bool operator==(const ClientEvent& a, const ClientEvent& b) {
  // The casts matter: without them this operator would choose itself again and recurse without
  // end.
  return static_cast<const ClientEventVariant&>(a) == static_cast<const ClientEventVariant&>(b);
}

namespace {

#define ZARN_EVENT_NAME(T) #T,
// Looked up by the variant's index, so the list must keep the same order as the alternatives.
constexpr std::array<std::string_view, std::variant_size_v<ClientEventVariant>> event_names{
    ZARN_CLIENT_EVENTS(ZARN_EVENT_NAME)};
#undef ZARN_EVENT_NAME

// A value's bytes as GoogleTest shows a value it cannot print: pairs joined
// by dashes, and of a long one only its two ends.
std::string object_bytes(const unsigned char* bytes, std::size_t size) {
  constexpr std::size_t whole_below = 132, end_bytes = 64;
  std::string out = fmt::format("{}-byte object <", size);
  const auto segment = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      // Puts a dash before odd positions and a space before even ones, so four bytes read 01-02
      // 03-04.
      if (i != from) out += i % 2 == 0 ? ' ' : '-';
      out += fmt::format("{:02X}", bytes[i]);
    }
  };
  if (size < whole_below) {
    segment(0, size);
  } else {
    segment(0, end_bytes);
    out += " ... ";
    // Rounds the start up to an even position so that pairs stay whole. For 200 bytes the tail
    // starts at 136 and shows 64; for 201 it starts at 138 and shows 63.
    segment((size - end_bytes + 1) / 2 * 2, size);
  }
  return out + ">";
}

}  // namespace

void PrintTo(const ClientEvent& event, std::ostream* os) {
  const std::string_view kind = event_names[event.index()];
  *os << std::visit(
      [kind]<class T>(const T& e) -> std::string {
        if constexpr (debug::HasDebugForm<T>) {
          return debug_form(e);
        } else {
          // The bytes are those of the object itself, so for a member that owns memory they show
          // its pointers and not the contents.
          return fmt::format("{}({})", kind, object_bytes(reinterpret_cast<const unsigned char*>(&e), sizeof e));
        }
      },
      static_cast<const ClientEventVariant&>(event));
}

}  // namespace zarn_client::client
