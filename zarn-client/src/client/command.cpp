#include <zarn_client/client/command.hpp>

#include <type_traits>

namespace zarn_client::client {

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
          cmd.reply.send({});
        } else {
          cmd.reply.send(std::unexpected(ErrorFamily<typename C::Error>::not_connected()));
        }
      },
      c);
}

}  // namespace zarn_client::client
