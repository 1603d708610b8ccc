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

asio::awaitable<Step> execute(BuildChannelContext& ctx, command::QueryBuild& c, Handler) {
  if (before_login(ctx.phase)) {
    c.reply.send(std::unexpected(UpdateError(UpdateError::Kind::NotConnected)));
    co_return std::nullopt;
  }
  // The text goes out as its bytes are; the body keeps the first 64.
  const Bytes body = proto::msg::fa01_request(c.version, text_bytes(c.text));
  ctx.waiters.set_query(std::move(c.reply), ctx.clock.now());
  co_return co_await ctx.out.c1(body);
}

asio::awaitable<Step> execute(BuildChannelContext& ctx, command::RequestBuildPart& c, Handler) {
  if (before_login(ctx.phase)) {
    c.reply.send(std::unexpected(UpdateError(UpdateError::Kind::NotConnected)));
    co_return std::nullopt;
  }
  const Bytes body = proto::msg::fa02_request(c.first, c.second);
  BuildFetch fetch;
  fetch.first = c.first;
  fetch.second = c.second;
  fetch.reply = std::move(c.reply);
  ctx.waiters.add_fetch(std::move(fetch), ctx.clock.now());
  co_return co_await ctx.out.c1(body);
}

asio::awaitable<Step> handle(BuildChannelContext& ctx, proto::msg::BuildAnswer& m, Handler) {
  ctx.waiters.answer_query(std::move(m));
  co_return std::nullopt;
}

asio::awaitable<Step> handle(BuildChannelContext& ctx, proto::msg::BuildPart& m, Handler) {
  ctx.waiters.answer_part(m.first, m.second, build_part_result(m.kind, std::move(m.data)));
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers

// The waiters themselves, which the session keeps across phases.
namespace zarn_client::client {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }
}  // namespace

// ---- the build channel ---------------------------------------------------

void BuildWaiters::set_query(sync::oneshot::Sender<command::QueryBuild::Reply> reply, Instant now) {
  query_.reset();
  query_.emplace(BuildQuery{std::move(reply), now + build_answer_wait});
}

void BuildWaiters::add_fetch(BuildFetch fetch, Instant now) {
  std::erase_if(fetches_, [](const BuildFetch& f) { return f.reply.is_closed(); });
  fetch.deadline = now + build_answer_wait;
  fetches_.push_back(std::move(fetch));
}

bool BuildWaiters::answer_query(proto::msg::BuildAnswer answer) {
  if (!query_) return false;
  auto query = std::move(*query_);
  query_.reset();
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

bool BuildWaiters::answer_part(std::uint32_t first, std::uint32_t second, command::RequestBuildPart::Reply reply) {
  for (std::size_t i = 0; i < fetches_.size(); ++i) {
    if (fetches_[i].first != first || fetches_[i].second != second) continue;
    take_fetch(fetches_, i).reply.send(std::move(reply));
    return true;
  }
  return false;
}

std::optional<Instant> BuildWaiters::next_deadline() const {
  std::optional<Instant> earliest;
  if (query_) earliest = query_->deadline;
  for (const auto& f : fetches_)
    if (!earliest || f.deadline < *earliest) earliest = f.deadline;
  return earliest;
}

void BuildWaiters::expire(Instant at) {
  const UpdateError no_answer(UpdateError::Kind::NoReply);
  if (query_ && query_->deadline <= at) {
    logger().debug("build query: no answer");
    auto query = std::move(*query_);
    query_.reset();
    query.reply.send(std::unexpected(no_answer));
  }
  for (std::size_t i = 0; i < fetches_.size();) {
    if (fetches_[i].deadline > at) {
      ++i;
      continue;
    }
    auto fetch = take_fetch(fetches_, i);
    logger().debug("build part {}/{}: no answer", fetch.first, fetch.second);
    fetch.reply.send(std::unexpected(no_answer));
  }
}

}  // namespace zarn_client::client
