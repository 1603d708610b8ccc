// The build channel's methods of the Client: each sends its command and
// awaits the session's answer. The commands are built in locals first: g++ 12
// destroys a braced temporary with owning members in a co_await operand twice.

#include <utility>

#include <zarn_client/client/client.hpp>

namespace zarn_client::client {

asio::awaitable<command::QueryBuild::Reply> Client::query_build(std::array<std::uint16_t, 3> version,
                                                                std::string text) const {
  command::QueryBuild c{.version = version, .text = std::move(text), .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::RequestBuildPart::Reply> Client::request_build_part(std::uint32_t first,
                                                                             std::uint32_t second) const {
  command::RequestBuildPart c{.first = first, .second = second, .reply = {}};
  co_return co_await request(std::move(c));
}

}  // namespace zarn_client::client
