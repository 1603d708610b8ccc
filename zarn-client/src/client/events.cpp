#include <zarn_client/client/events.hpp>

#include <type_traits>
#include <utility>

namespace zarn_client::client {

// A vector of events moves them when it grows, never copies.
static_assert(std::is_nothrow_move_constructible_v<ClientEventVariant>);
static_assert(std::is_nothrow_move_assignable_v<ClientEventVariant>);

ClientEvent::ClientEvent() = default;
template <AlternativeOf<ClientEventVariant> T>
ClientEvent::ClientEvent(T e) : ClientEventVariant() {
  emplace<T>(std::move(e));
}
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
  return static_cast<const ClientEventVariant&>(a) == static_cast<const ClientEventVariant&>(b);
}

}  // namespace zarn_client::client
