/*
 * Defines how a ServerMessage is built, copied, moved and compared on top of its variant base. The
 * constructors other than the default one start from a default variant and then put the wanted
 * alternative in place.
 */
#include <zarn_client/proto/msg/server_message.hpp>

#include <type_traits>
#include <utility>

namespace zarn_client::proto::msg {

// A vector of messages moves them when it grows, never copies.
static_assert(std::is_nothrow_move_constructible_v<ServerMessageVariant>);
static_assert(std::is_nothrow_move_assignable_v<ServerMessageVariant>);

ServerMessage::ServerMessage() = default;
template <AlternativeOf<ServerMessageVariant> T>
ServerMessage::ServerMessage(T message) : ServerMessageVariant() {
  emplace<T>(std::move(message));
}
// Instantiates the constructor template once per listed type. Its body is defined only here, so a
// type missing from the list would fail at link time elsewhere.
#define ZARN_MESSAGE_CONSTRUCTOR(T) template ServerMessage::ServerMessage(T);
ZARN_SERVER_MESSAGES(ZARN_MESSAGE_CONSTRUCTOR)
#undef ZARN_MESSAGE_CONSTRUCTOR
ServerMessage::ServerMessage(const ServerMessage& other) : ServerMessageVariant() {
  put_alternative(*this, static_cast<const ServerMessageVariant&>(other));
}
ServerMessage::ServerMessage(ServerMessage&& other) noexcept : ServerMessageVariant() {
  put_alternative(*this, static_cast<ServerMessageVariant&&>(other));
}
ServerMessage& ServerMessage::operator=(const ServerMessage& other) {
  // Self-assignment is skipped, so put_alternative never gets one object as both source and
  // target.
  if (this != &other) put_alternative(*this, static_cast<const ServerMessageVariant&>(other));
  return *this;
}
ServerMessage& ServerMessage::operator=(ServerMessage&& other) noexcept {
  if (this != &other) put_alternative(*this, static_cast<ServerMessageVariant&&>(other));
  return *this;
}
ServerMessage::~ServerMessage() = default;

bool operator==(const ServerMessage& a, const ServerMessage& b) {
  // The casts select the comparison of the variant base; without them this operator would call
  // itself.
  return static_cast<const ServerMessageVariant&>(a) == static_cast<const ServerMessageVariant&>(b);
}

}  // namespace zarn_client::proto::msg
