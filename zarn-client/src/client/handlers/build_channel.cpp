// The build channel: the query and the part fetches, which work in every
// phase after the login, and the server's answers to them. Their waiters
// live in the session, not in the world state, and are given up after
// build_answer_wait.

#include <variant>

#include <zarn_client/proto/msg/build.hpp>

#include "world.hpp"

namespace zarn_client::client::handlers {

namespace {
// Before the server has let us in, there is nobody to ask.
bool before_login(const Phase& p) {
  return std::holds_alternative<phase::AwaitGreeting>(p) || std::holds_alternative<phase::AwaitAuth>(p);
}

ByteView text_bytes(const std::string& text) {
  return ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
}  // namespace

command::RequestBuildPart::Reply build_part_result(std::uint8_t kind, Bytes data) {
  switch (kind) {
    case 0:
      if (data.empty()) break;
      return data;
    case 1:
      return std::unexpected(UpdateError(UpdateError::Kind::Gone));
    case 2:
      if (data.size() < 2) break;
      return std::unexpected(UpdateError::busy(std::chrono::milliseconds((data[0] << 8) | data[1])));
    default:
      break;
  }
  return std::unexpected(UpdateError(UpdateError::Kind::BadRequest));
}

asio::awaitable<Step> execute(ClientSession& session, command::QueryBuild& c, Handler) {
  if (before_login(session.phase())) {
    c.reply.send(std::unexpected(UpdateError(UpdateError::Kind::NotConnected)));
    co_return std::nullopt;
  }
  // The text goes out as its bytes are; the body keeps the first 64.
  const Bytes body = proto::msg::fa01_request(c.version, text_bytes(c.text));
  session.set_build_query(std::move(c.reply));
  co_return co_await session.send_c1(body);
}

asio::awaitable<Step> execute(ClientSession& session, command::RequestBuildPart& c, Handler) {
  if (before_login(session.phase())) {
    c.reply.send(std::unexpected(UpdateError(UpdateError::Kind::NotConnected)));
    co_return std::nullopt;
  }
  const Bytes body = proto::msg::fa02_request(c.first, c.second);
  BuildFetch fetch;
  fetch.first = c.first;
  fetch.second = c.second;
  fetch.reply = std::move(c.reply);
  session.add_build_fetch(std::move(fetch));
  co_return co_await session.send_c1(body);
}

asio::awaitable<Step> handle(ClientSession& session, proto::msg::BuildAnswer& m, Handler) {
  session.answer_build_query(std::move(m));
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ClientSession& session, proto::msg::BuildPart& m, Handler) {
  session.answer_build_part(m.first, m.second, build_part_result(m.kind, std::move(m.data)));
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
