// The test failures' forms of the library's big variants (declared with
// their types).

#include <ostream>

#include <gtest/gtest.h>

#include <zarn_client/client/events.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

namespace zarn_client::proto::msg {

void PrintTo(const ServerMessage& message, std::ostream* os) { *os << debug_form(message); }

}  // namespace zarn_client::proto::msg

namespace zarn_client::client {

void PrintTo(const ClientEvent& event, std::ostream* os) {
  *os << ::testing::PrintToString(static_cast<const ClientEventVariant&>(event));
}

}  // namespace zarn_client::client
