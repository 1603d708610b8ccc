// The build channel: the query and the part fetches, which work in every
// phase after the login, and the server's answers to them. Their waiters
// live in the session, not in the world state, and are given up after
// build_answer_wait.

#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <zarn_client/log.hpp>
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

// The waiters themselves, kept by the session across phases.
namespace zarn_client::client {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }
}  // namespace

// ---- the build channel ---------------------------------------------------

void ClientSession::set_build_query(sync::oneshot::Sender<command::QueryBuild::Reply> reply) {
  build_query_.reset();
  build_query_.emplace(BuildQuery{std::move(reply), now() + build_answer_wait});
}

void ClientSession::add_build_fetch(BuildFetch fetch) {
  std::erase_if(build_fetches_, [](const BuildFetch& f) { return f.reply.is_closed(); });
  fetch.deadline = now() + build_answer_wait;
  build_fetches_.push_back(std::move(fetch));
}

bool ClientSession::answer_build_query(proto::msg::BuildAnswer answer) {
  if (!build_query_) return false;
  auto query = std::move(*build_query_);
  build_query_.reset();
  query.reply.send(std::move(answer));
  return true;
}

namespace {
// Takes entry i out; the last entry takes its place.
BuildFetch take_fetch(std::vector<BuildFetch>& fetches, std::size_t i) {
  auto fetch = std::move(fetches[i]);
  if (i + 1 != fetches.size()) fetches[i] = std::move(fetches.back());
  fetches.pop_back();
  return fetch;
}
}  // namespace

bool ClientSession::answer_build_part(std::uint32_t first, std::uint32_t second,
                                      command::RequestBuildPart::Reply reply) {
  for (std::size_t i = 0; i < build_fetches_.size(); ++i) {
    if (build_fetches_[i].first != first || build_fetches_[i].second != second) continue;
    take_fetch(build_fetches_, i).reply.send(std::move(reply));
    return true;
  }
  return false;
}

std::optional<Instant> ClientSession::next_build_deadline() const {
  std::optional<Instant> earliest;
  if (build_query_) earliest = build_query_->deadline;
  for (const auto& f : build_fetches_)
    if (!earliest || f.deadline < *earliest) earliest = f.deadline;
  return earliest;
}

void ClientSession::expire_build_waiters(Instant at) {
  const UpdateError no_answer(UpdateError::Kind::NoReply);
  if (build_query_ && build_query_->deadline <= at) {
    logger().debug("build query: no answer");
    auto query = std::move(*build_query_);
    build_query_.reset();
    query.reply.send(std::unexpected(no_answer));
  }
  for (std::size_t i = 0; i < build_fetches_.size();) {
    if (build_fetches_[i].deadline > at) {
      ++i;
      continue;
    }
    auto fetch = take_fetch(build_fetches_, i);
    logger().debug("build part {}/{}: no answer", fetch.first, fetch.second);
    fetch.reply.send(std::unexpected(no_answer));
  }
}

}  // namespace zarn_client::client
