/*
 * Gives ClientCommand, a class over a variant of all command types, its construction and moves,
 * and finds a command's name or its not-connected answer by visiting the alternative it holds. The
 * constructor template is defined here and instantiated from the ZARN_CLIENT_COMMANDS list.
 */
#include <zarn_client/client/command.hpp>

#include <type_traits>
#include <utility>

namespace zarn_client::client {

// The noexcept moves further down rest on these two: if an alternative's move could throw, the
// exception would end the program.
static_assert(std::is_nothrow_move_constructible_v<ClientCommandVariant>);
static_assert(std::is_nothrow_move_assignable_v<ClientCommandVariant>);

template <AlternativeOf<ClientCommandVariant> T>
ClientCommand::ClientCommand(T c) : ClientCommandVariant() {
  emplace<T>(std::move(c));
}
#define ZARN_COMMAND_CONSTRUCTOR(T) template ClientCommand::ClientCommand(command::T);
ZARN_CLIENT_COMMANDS(ZARN_COMMAND_CONSTRUCTOR)
#undef ZARN_COMMAND_CONSTRUCTOR
ClientCommand::ClientCommand(ClientCommand&& other) noexcept : ClientCommandVariant() {
  put_alternative(*this, static_cast<ClientCommandVariant&&>(other));
}
ClientCommand& ClientCommand::operator=(ClientCommand&& other) noexcept {
  // The guard keeps a self-move from replacing the held command with itself.
  if (this != &other) put_alternative(*this, static_cast<ClientCommandVariant&&>(other));
  return *this;
}
ClientCommand::~ClientCommand() = default;

std::string_view command_name(const ClientCommand& c) {
  return std::visit([](const auto& cmd) { return std::decay_t<decltype(cmd)>::kind_name; }, c);
}

void answer_not_connected(ClientCommand& c) {
  std::visit(
      [](auto& cmd) {
        using C = std::decay_t<decltype(cmd)>;
        if constexpr (std::is_same_v<C, command::Quit>) {
          // nothing to answer
        } else if constexpr (std::is_same_v<C, command::StopWalk>) {
          // A walk that cannot be running needs no stopping, so StopWalk gets an empty reply
          // instead of an error.
          cmd.reply.send({});
        } else {
          // Each command has its own error type, so the family is picked from C::Error at compile
          // time.
          cmd.reply.send(std::unexpected(ErrorFamily<typename C::Error>::not_connected()));
        }
      },
      c);
}

}  // namespace zarn_client::client
