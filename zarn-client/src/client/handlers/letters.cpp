// The friend and letter commands and the server's friend lists, answers and
// letters.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/data/trade.hpp>

#include "social.hpp"
#include "social_common.hpp"

namespace zarn_client::client::handlers {

using social::logger;

namespace {

// The wait given to the pending slots for reading, deleting and sending a letter.
constexpr auto letter_wait = seconds(3);

// Takes the full error type by value, so callers can pass a bare LetterError::Kind and let it
// convert.
template <class C>
void fail(C& c, LetterError e) {
  c.reply.send(std::unexpected(std::move(e)));
}

// The shared path of the requests answered once written.
template <class C>
asio::awaitable<Step> send_in_world(LetterContext& ctx, C& c, Bytes body) {
  if (!ctx.world) {
    fail(c, LetterError::Kind::NotInWorld);
    co_return std::nullopt;
  }
  // The caller hears of success only after the write has come back empty; a Step returned by the
  // write is passed on and the reply is not sent here. The body is a by-value parameter, so the
  // coroutine keeps the bytes across the wait.
  if (auto end = co_await ctx.out.c1(body)) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

// The checks a read and a delete share, each with its own slot.
template <class C, class Slot>
bool check_letter(const WorldState& w, C& c, const Slot& slot) {
  // Each caller hands in its own slot, so a read and a delete can wait side by side while a second
  // read is refused.
  if (slot.busy()) {
    fail(c, LetterError::Kind::Busy);
    return false;
  }
  if (!w.letters) return true;  // never asked for: the server judges the id
  // A list that exists but is empty refuses every id, unlike a list that was never set.
  if (std::none_of(w.letters->begin(), w.letters->end(),
                   [&](const LetterEntry& l) { return l.id == c.letter_id; })) {
    fail(c, LetterError::Kind::NoLetter);
    return false;
  }
  return true;
}

FriendEntry friend_entry(const msg::FriendEntry& f) { return FriendEntry{f.name, f.server}; }

LetterEntry letter_entry(const msg::LetterEntry& l) {
  return LetterEntry{l.sender, l.second, l.third, l.subject, l.id, static_cast<std::uint8_t>(l.read)};
}

// Code 1 is the one success. A code without its own case keeps its number in the error: 5 becomes
// LetterRefusal::other(5).
command::SendLetter::Reply letter_result(std::uint8_t code) {
  switch (code) {
    case 1: return {};
    case 0: return std::unexpected(LetterError::unsent(LetterRefusal::Kind::Failed));
    case 2: return std::unexpected(LetterError::unsent(LetterRefusal::Kind::InboxFull));
    case 3: return std::unexpected(LetterError::unsent(LetterRefusal::Kind::NoSuchCharacter));
    case 4: return std::unexpected(LetterError::unsent(LetterRefusal::Kind::ToSelf));
    case 6: return std::unexpected(LetterError::unsent(LetterRefusal::Kind::TooLow));
    case 7: return std::unexpected(LetterError::unsent(LetterRefusal::Kind::Zen));
    default: return std::unexpected(LetterError::unsent(LetterRefusal::other(code)));
  }
}

}  // namespace

// ---- commands -------------------------------------------------------------

asio::awaitable<Step> execute(LetterContext& ctx, command::FriendList& c, Handler) {
  // The reply confirms the write alone; the names come later in a FriendList message.
  co_return co_await send_in_world(ctx, c, msg::friend_list_request());
}

// Success here does not mean the friend was added: the other side's answer arrives as FriendAdded
// and is passed on as an event.
asio::awaitable<Step> execute(LetterContext& ctx, command::AddFriend& c, Handler) {
  co_return co_await send_in_world(ctx, c, msg::friend_add(c.name));
}

// The local list stays as it is until the server confirms with FriendRemoved.
asio::awaitable<Step> execute(LetterContext& ctx, command::RemoveFriend& c, Handler) {
  co_return co_await send_in_world(ctx, c, msg::friend_remove(c.name));
}

asio::awaitable<Step> execute(LetterContext& ctx, command::FriendAnswer& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, LetterError::Kind::NotInWorld);
    co_return std::nullopt;
  }
  // Taking the name out lets a request be answered once; a second call finds nothing and gets
  // NotAsked. It is gone before the write, so it does not come back if the write ends the session
  // step.
  auto name = std::exchange(w->friend_asker, std::nullopt);
  if (!name) {
    fail(c, LetterError::Kind::NotAsked);
    co_return std::nullopt;
  }
  logger().info("{} {}'s request to be friends", social::accepting(c.accept), *name);
  ctx.publish.view();
  if (auto end = co_await ctx.out.c1(msg::friend_answer(c.accept, *name))) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

asio::awaitable<Step> execute(LetterContext& ctx, command::RequestC9& c, Handler) {
  if (auto* w = ctx.world) {
    // Creating the empty list changes later behaviour: check_letter now tests ids against it, and
    // LetterReceived files notices in it instead of raising the count. An existing list is kept.
    if (!w->letters) w->letters.emplace();
    ctx.publish.view();
  }
  // Without a world the block above is skipped and this call reports NotInWorld.
  co_return co_await send_in_world(ctx, c, msg::request_c9());
}

asio::awaitable<Step> execute(LetterContext& ctx, command::LetterRequestC7& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, LetterError::Kind::NotInWorld);
    co_return std::nullopt;
  }
  // On false the reply has already been sent by check_letter, so nothing more may be sent through
  // it here.
  if (!check_letter(*w, c, w->pending.letter_read)) co_return std::nullopt;
  w->pending.letter_read.set(c.letter_id, std::move(c.reply), ctx.clock.now(), letter_wait);
  co_return co_await ctx.out.c1(msg::letter_read(c.letter_id));
}

asio::awaitable<Step> execute(LetterContext& ctx, command::LetterRequestC8& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, LetterError::Kind::NotInWorld);
    co_return std::nullopt;
  }
  // Tests the delete slot, not the read slot, so a letter being read does not block this.
  if (!check_letter(*w, c, w->pending.letter_delete)) co_return std::nullopt;
  w->pending.letter_delete.set(c.letter_id, std::move(c.reply), ctx.clock.now(), letter_wait);
  co_return co_await ctx.out.c1(msg::letter_delete(c.letter_id));
}

asio::awaitable<Step> execute(LetterContext& ctx, command::SendLetter& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, LetterError::Kind::NotInWorld);
    co_return std::nullopt;
  }
  if (w->pending.letter_send.busy()) {
    fail(c, LetterError::Kind::Busy);
    co_return std::nullopt;
  }
  // Turned down locally before a number is used up: 999 zen fails, 1000 passes. The zen is not
  // deducted here.
  if (w->zen < 1000) {
    fail(c, LetterError::Kind::Zen);
    co_return std::nullopt;
  }
  // The number goes into the packet and the pending slot alike; LetterSent repeats it, which is
  // how the answer finds its letter.
  const std::uint32_t number = ++w->letter_number;
  logger().info("sending a letter to {}: {}", c.recipient, c.subject);
  auto body = msg::letter(number, c.recipient, c.subject, 0, 0, c.body);
  w->pending.letter_send.set(number, std::move(c.reply), ctx.clock.now(), letter_wait);
  co_return co_await ctx.out.c4(body);
}

// ---- friend messages ----------------------------------------------------

asio::awaitable<Step> handle(LetterContext& ctx, msg::FriendList& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  logger().debug("friend list: {} name(s), {} letter(s)", m.friends.size(), m.a);
  std::vector<FriendEntry> list;
  list.reserve(m.friends.size());
  for (const auto& f : m.friends) list.push_back(friend_entry(f));
  // The list is replaced, not merged, so a friend missing from the message drops out.
  w->friends = std::move(list);
  w->letter_count = m.a;
  w->letter_flag = m.b;
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(LetterContext& ctx, msg::FriendAdded& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  logger().info("adding friend {}: {}", m.entry.name, msg::debug_form(m.answer));
  // Anything but Yes leaves the list alone, yet the event below goes out for each answer.
  if (m.answer == msg::FriendAnswer::Yes) {
    upsert_friend(w->friends, friend_entry(m.entry));
    ctx.publish.view();
  }
  ctx.events.send(event::FriendAdded{m.entry.name, static_cast<std::uint8_t>(m.answer), m.code});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(LetterContext& ctx, msg::FriendAsked& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  logger().info("{} asks to be our friend", m.name);
  // One asker is kept: a new request overwrites an unanswered one, and FriendAnswer then replies
  // to the latest.
  w->friend_asker = m.name;
  ctx.publish.view();
  ctx.events.send(event::FriendAsked{m.name});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(LetterContext& ctx, msg::FriendRemoved& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  logger().info("friend {} off the list: {}", m.name, m.removed);
  // The list is touched only if the server reports the removal, and the view is published only if
  // an entry went. The event is sent either way.
  if (m.removed && remove_friend(w->friends, m.name)) ctx.publish.view();
  ctx.events.send(event::FriendRemoved{m.name, static_cast<std::uint8_t>(m.removed)});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(LetterContext& ctx, msg::FriendOnline& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // When no state was set, the message ends here, with no new view and no event.
  if (!set_friend_state(w->friends, m.name, m.server)) co_return std::nullopt;
  // 255 stands for offline; other values, 0 included, count as online.
  const bool online = m.server != 255;
  logger().debug("friend {} online: {}", m.name, online);
  ctx.publish.view();
  ctx.events.send(event::FriendOnline{m.name, static_cast<std::uint8_t>(online)});
  co_return std::nullopt;
}

// ---- letter messages ------------------------------------------------------

asio::awaitable<Step> handle(LetterContext& ctx, msg::LetterSent& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  auto result = letter_result(m.result);
  logger().info("letter {}: {}", m.number, result ? std::string("Ok") : "Err(" + debug_form(result.error()) + ")");
  const auto* kept = w->pending.letter_send.tag();
  // Comparing numbers keeps a late answer from ending the wrong wait: with letter 8 waiting, a
  // result for 7 is logged and dropped.
  if (kept && *kept == m.number) w->pending.letter_send.answer(std::move(result));
  co_return std::nullopt;
}

asio::awaitable<Step> handle(LetterContext& ctx, msg::LetterReceived& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // With no list to file it in, a notice just raises the count, which stops at 255. Otherwise the
  // letter is stored, and one that is not a notice raises no event, so filling the list stays
  // quiet.
  if (m.notice && !w->letters) {
    if (w->letter_count < 255) ++w->letter_count;
  } else {
    w->receive_letter(letter_entry(m.letter));
  }
  ctx.publish.view();
  if (m.notice) {
    logger().info("a letter from {}: {}", m.letter.sender, m.letter.subject);
    ctx.events.send(event::LetterReceived{m.letter.sender, m.letter.subject});
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(LetterContext& ctx, msg::LetterText& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // The letter is marked read even if nobody waits for it; the text itself goes to a matching
  // caller and is not kept here.
  mark_letter_read(w->letters, m.id);
  const auto* kept = w->pending.letter_read.tag();
  if (kept && *kept == m.id) w->pending.letter_read.answer(LetterText{m.id, m.text});
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(LetterContext& ctx, msg::LetterDeleted& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Says whether the local list changed, which decides on publishing. The reply follows m.deleted
  // instead, so a delete the server confirms succeeds even for a letter not held locally.
  const bool removed = m.deleted && remove_letter(w->letters, w->letter_count, m.id);
  command::LetterRequestC8::Reply result = LetterDeleted{m.id, true};
  if (!m.deleted) result = std::unexpected(LetterError(LetterError::Kind::Failed));
  const auto* kept = w->pending.letter_delete.tag();
  if (kept && *kept == m.id) w->pending.letter_delete.answer(std::move(result));
  if (removed) ctx.publish.view();
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
