// The party and guild commands and the server's party and guild messages.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <zarn_client/forms.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include "social.hpp"
#include "social_common.hpp"
#include "view_merge.hpp"

namespace zarn_client::client::handlers {

using social::logger;
using social::player_name;

namespace {

// Answers a command with an error. Callers then return an empty Step, so a refused command reaches
// its caller without ending the session.
template <class C>
void fail(C& c, typename C::Error e) {
  c.reply.send(std::unexpected(std::move(e)));
}

// For commands whose reply means no more than that the request was sent. What the server decides
// arrives later as a message of its own and is not tied to this reply. The c3 flag picks which of
// the two send calls carries the body.
template <class C>
asio::awaitable<Step> send_then_ok(SocialContext& ctx, C& c, Bytes body, bool c3 = false) {
  auto end = c3 ? co_await ctx.out.c3(body) : co_await ctx.out.c1(body);
  if (end) co_return end;  // the reply is dropped with the command
  c.reply.send({});
  co_return std::nullopt;
}

// The index of the first member named exactly `name`.
std::optional<std::size_t> member_index(const std::vector<PartyMember>& party, std::string_view name) {
  // The comparison is exact, so case matters, and with two equal names the lower index wins.
  for (std::size_t i = 0; i < party.size(); ++i)
    if (party[i].name == name) return i;
  return std::nullopt;
}

// Leaving (no name) or putting a member out: the index to send.
std::expected<std::uint8_t, PartyError> party_index(const WorldState& w, const std::string* kick) {
  if (w.party.empty()) return std::unexpected(PartyError::NoParty);
  // The hero has to be found in the list by name, because the index sent when leaving is the
  // hero's own place in it.
  auto own = member_index(w.party, w.name);
  if (!own) return std::unexpected(PartyError::NoParty);
  if (!kick) return static_cast<std::uint8_t>(*own);
  // Index 0 is the leader. A hero at index 2 may leave, which sends 2, but gets NotLeader when
  // trying to put someone out.
  if (*own != 0) return std::unexpected(PartyError::NotLeader);
  auto other = member_index(w.party, *kick);
  // The leader's own name is refused here as well, so a leader leaves through LeaveParty and
  // cannot be put out by name.
  if (!other || *other == 0) return std::unexpected(PartyError::NoSuchMember);
  return static_cast<std::uint8_t>(*other);
}

PartyMember party_member(const msg::PartyMember& m) {
  PartyMember p;
  p.name = m.name;
  p.life = m.life;
  p.max_life = m.max_life;
  p.bytes = m.info;
  p.bar = m.bar;
  return p;
}

// Codes 0 to 5 map straight onto the enum, so its order must follow the server's codes. From 6 up
// the raw code is kept: 9 becomes other(9).
PartyRefusal party_refusal(std::uint8_t code) {
  if (code >= 6) return PartyRefusal::other(code);
  return PartyRefusal(static_cast<PartyRefusal::Kind>(code));
}

}  // namespace

// ---- guild commands -------------------------------------------------------

asio::awaitable<Step> execute(SocialContext& ctx, command::GuildMasterAnswer& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, GuildError::Kind::NotInWorld);
    co_return std::nullopt;
  }
  // Declining waits for nothing from the server, so it skips the busy check and succeeds as soon
  // as it is sent.
  if (!c.begin) co_return co_await send_then_ok(ctx, c, msg::guild_master_answer(false));
  // The two guild waits exclude each other because GuildCreateResult and GuildF56 use which one is
  // waiting to decide what the answer means.
  if (w->pending.guild_master.busy() || w->pending.guild_create.busy()) {
    fail(c, GuildError::Kind::Busy);
    co_return std::nullopt;
  }
  // The reply is parked before the send, so an answer arriving while the send is suspended already
  // finds its caller. The wait is given three seconds.
  w->pending.guild_master.set({}, std::move(c.reply), ctx.clock.now(), seconds(3));
  co_return co_await ctx.out.c1(msg::guild_master_answer(true));
}

asio::awaitable<Step> execute(SocialContext& ctx, command::CreateGuild& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, GuildError::Kind::NotInWorld);
    co_return std::nullopt;
  }
  // Role 2 stands for no guild; GuildMarks sets 1 for a master and 0 for a plain member. Founding
  // a guild needs role 2, which is also what lets GuildF56 recognise success by the role having
  // changed.
  if (w->guild_role != 2) {
    fail(c, GuildError::Kind::InGuild);
    co_return std::nullopt;
  }
  if (w->pending.guild_master.busy() || w->pending.guild_create.busy()) {
    fail(c, GuildError::Kind::Busy);
    co_return std::nullopt;
  }
  logger().info("making the guild {}", c.name);
  auto body = msg::create_guild(c.name, c.mark);
  // As with the master's question, the wait is set up first and the command's reply now belongs to
  // it, so nothing may answer through c after this.
  w->pending.guild_create.set({}, std::move(c.reply), ctx.clock.now(), seconds(3));
  co_return co_await ctx.out.c1(body);
}

asio::awaitable<Step> execute(SocialContext& ctx, command::GuildJoinRequest& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, GuildError::Kind::NotInWorld);
    co_return std::nullopt;
  }
  if (w->guild_role != 2) {
    fail(c, GuildError::Kind::InGuild);
    co_return std::nullopt;
  }
  auto it = w->players.find(c.player);
  if (it == w->players.end()) {
    fail(c, GuildError::Kind::Gone);
    co_return std::nullopt;
  }
  // A player with no known guild counts as role 2. The low bit then tells masters apart: 1 passes,
  // while 0 and 2 both fail with NotMaster.
  const std::uint8_t role = it->second.guild ? it->second.guild->role : 2;
  if ((role & 1) == 0) {
    fail(c, GuildError::Kind::NotMaster);
    co_return std::nullopt;
  }
  logger().info("asking {} to let us into their guild", it->second.name);
  // Kept so that GuildJoinAnswer can name the player, since this handler's reply goes out before
  // the answer comes.
  w->guild_target = it->second.name;
  co_return co_await send_then_ok(ctx, c, msg::guild_join_request(c.player));
}

asio::awaitable<Step> execute(SocialContext& ctx, command::GuildRequestAnswer& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, GuildError::Kind::NotInWorld);
    co_return std::nullopt;
  }
  // Both halves of the request are taken out before they are checked, so one request can be
  // answered once. A second answer gets NotAsked.
  auto id = std::exchange(w->guild_asker_id, std::nullopt);
  auto name = std::exchange(w->guild_asker, std::nullopt);
  if (!id || !name) {
    fail(c, GuildError::Kind::NotAsked);
    co_return std::nullopt;
  }
  logger().info("{} {}'s request to join our guild", social::accepting(c.accept), *name);
  // Published before the send, so the view stops showing the request even if sending ends the
  // session.
  ctx.publish.view();
  co_return co_await send_then_ok(ctx, c, msg::guild_answer(c.accept, *id));
}

asio::awaitable<Step> execute(SocialContext& ctx, command::GuildList& c, Handler) {
  if (!ctx.world) {
    fail(c, GuildError::Kind::NotInWorld);
    co_return std::nullopt;
  }
  co_return co_await send_then_ok(ctx, c, msg::guild_list_request());
}

// ---- party commands -------------------------------------------------------

asio::awaitable<Step> execute(SocialContext& ctx, command::PartyRequest& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, PartyError::NotInWorld);
    co_return std::nullopt;
  }
  auto name = player_name(*w, c.player);
  logger().info("asking {} into our party", name);
  // Replaces the name from any earlier request, so the next PartyAnswer message is credited to the
  // latest player asked.
  w->party_target = std::move(name);
  co_return co_await send_then_ok(ctx, c, msg::party_request(c.player), true);
}

// Accepting and declining take the same path: the stored asker is used up, the view is refreshed
// and the choice is sent. With no asker stored, nothing is sent.
asio::awaitable<Step> execute(SocialContext& ctx, command::PartyAnswer& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, PartyError::NotInWorld);
    co_return std::nullopt;
  }
  auto name = std::exchange(w->party_asker, std::nullopt);
  if (!name) {
    fail(c, PartyError::NotAsked);
    co_return std::nullopt;
  }
  logger().info("{} {}'s request to join their party", social::accepting(c.accept), *name);
  ctx.publish.view();
  co_return co_await send_then_ok(ctx, c, msg::party_answer(c.accept), true);
}

asio::awaitable<Step> execute(SocialContext& ctx, command::PartyList& c, Handler) {
  if (!ctx.world) {
    fail(c, PartyError::NotInWorld);
    co_return std::nullopt;
  }
  co_return co_await send_then_ok(ctx, c, msg::party_list_request());
}

// Leaving and putting out send the same message; just the index differs. The party list is not
// changed here but replaced when the server sends a new PartyList.
asio::awaitable<Step> execute(SocialContext& ctx, command::LeaveParty& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, PartyError::NotInWorld);
    co_return std::nullopt;
  }
  auto index = party_index(*w, nullptr);
  if (!index) {
    fail(c, index.error());
    co_return std::nullopt;
  }
  co_return co_await send_then_ok(ctx, c, msg::party_leave(*index));
}

asio::awaitable<Step> execute(SocialContext& ctx, command::KickFromParty& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, PartyError::NotInWorld);
    co_return std::nullopt;
  }
  // Passing a name turns on the leader checks in party_index, so its error can be NotLeader or
  // NoSuchMember as well as NoParty.
  auto index = party_index(*w, &c.name);
  if (!index) {
    fail(c, index.error());
    co_return std::nullopt;
  }
  co_return co_await send_then_ok(ctx, c, msg::party_leave(*index));
}

// ---- party messages ---------------------------------------------------------

asio::awaitable<Step> handle(SocialContext& ctx, msg::PartyList& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  std::vector<std::string> names;
  names.reserve(m.members.size());
  for (const auto& member : m.members) names.push_back(member.name);
  logger().debug("party: {}", debug::value(names));
  // The list is replaced whole and in the server's order, because both PartyLife and party_index
  // treat a position in it as the member's index. An empty list leaves the hero in no party.
  w->party.clear();
  for (const auto& member : m.members) w->party.push_back(party_member(member));
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::PartyLife& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  bool changed = false;
  for (const auto& e : m.members) {
    // A life update may name a place the current list does not have, so it is skipped rather than
    // read past the end.
    if (e.index >= w->party.size()) continue;
    auto& bar = w->party[e.index].bar;
    if (bar != e.bar) {
      bar = e.bar;
      changed = true;
    }
  }
  // One publish covers the whole message, and none is made when the bars are as before.
  if (changed) ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::PartyAsked& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  auto name = player_name(*w, m.id);
  logger().info("{} asks us into their party", name);
  // Copied here and moved into the event afterwards; moving it at this point would leave the event
  // with an empty name. A newer request replaces an unanswered one.
  w->party_asker = name;
  ctx.publish.view();
  ctx.events.send(event::PartyAsked{std::move(name)});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::PartyAnswer& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // An answer with no stored target still produces the event, with an empty name.
  auto name = std::exchange(w->party_target, std::nullopt).value_or("");
  const auto refusal = party_refusal(m.code);
  logger().info("asking {} into our party: {}", name, debug_form(refusal));
  // Both the kind and the raw code are sent, so a code of 6 or more is not lost when it falls
  // under the catch-all kind.
  ctx.events.send(event::PartyAnswered{std::move(name), static_cast<std::uint8_t>(refusal.kind),
                                                       m.code});
  co_return std::nullopt;
}

// ---- guild messages ---------------------------------------------------------

asio::awaitable<Step> handle(SocialContext& ctx, msg::GuildMarks& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  bool changed = false;
  std::vector<std::uint32_t> ask;
  for (const auto& e : m.marks) {
    const std::uint8_t role = e.master ? 1 : 0;
    if (e.player == ctx.oid) {
      // An entry about the hero changes something if the hero was in no guild, or if the role or
      // the number differs.
      const bool same = w->guild_role != 2 && role == w->guild_role && e.guild == w->guild_number;
      if (!same) {
        logger().info("in guild {} (master: {})", e.guild, e.master);
        // Must run before the number and role are overwritten. Rising from member to master within
        // guild 7 keeps the member list, while moving from 7 to 8 drops it.
        if (w->guild_role == 2 || e.guild != w->guild_number) w->guild.reset();
        w->guild_number = e.guild;
        w->guild_role = role;
        changed = true;
      }
    } else if (view::set_player_guild(*w, e.player, e.guild, role)) {
      changed = true;
    }
    // A full list of asked numbers asks no more: a server naming endless
    // guilds must not make the client ask endlessly.
    if (!w->guild_marks.contains(e.guild) && !w->guild_marks_asked.contains(e.guild) &&
        w->remember_mark_asked(e.guild))
      ask.push_back(e.guild);
  }
  if (changed) ctx.publish.view();
  // Questions go out after the loop and after publishing, so a suspended send neither delays the
  // view nor leaves the world half updated. A send that ends the session skips the rest.
  for (auto guild : ask) {
    logger().debug("asking about guild {}", guild);
    if (auto end = co_await ctx.out.c1(msg::guild_info_request(guild))) co_return end;
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::GuildInfo& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  logger().debug("guild {} is {}", m.guild, m.name);
  // The return value decides whether the view is published, so a mark that changes nothing costs
  // no refresh.
  if (w->put_guild_mark(m.guild, GuildMark{m.name, m.mark})) ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::GuildGone& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  if (m.id != ctx.oid) {
    // Erased whether or not the player is currently in view, since the two maps are separate and
    // the player may be in just one of them.
    w->player_guilds.erase(m.id);
    auto it = w->players.find(m.id);
    if (it != w->players.end() && it->second.guild && it->second.guild->role != 2) {
      // The number stays and role 2 alone marks the player as being in no guild, which is also
      // what GuildJoinRequest reads.
      it->second.guild = PlayerGuild{it->second.guild->number, 2};
      ctx.publish.view();
    }
    co_return std::nullopt;
  }
  // A repeated message ends here, without a log line or a publish.
  if (w->guild_role == 2) co_return std::nullopt;
  logger().info("in no guild");
  w->guild_role = 2;
  w->guild.reset();
  // A join request still open belonged to the old guild. With asker and id gone, a late
  // GuildRequestAnswer fails with NotAsked.
  w->guild_asker.reset();
  w->guild_asker_id.reset();
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::GuildList& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  logger().debug("guild list: {} member(s)", m.members.size());
  GuildView g;
  g.members.reserve(m.members.size());
  for (const auto& member : m.members)
    g.members.push_back(GuildMember{member.name, member.flag, member.value, member.standing,
                                    static_cast<std::uint8_t>(member.standing_flag)});
  g.text = m.guild_name;
  g.value = m.value;
  // The view is built in full and then swapped in, replacing the earlier list rather than merging
  // with it.
  w->guild = std::move(g);
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::GuildMasterAsks&, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  logger().debug("the guild master asks");
  // The master's question is the outcome of speaking to someone, so it settles the waiting speak
  // command. Beginning or declining is then a separate GuildMasterAnswer command.
  w->pending.speak.answer(SpeakAnswer{SpeakAnswer::Kind::GuildMaster, 0, 0});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::GuildCreateResult&, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // The same message has two meanings. With no creation waiting, it confirms GuildMasterAnswer,
  // and CreateGuild may follow; with one waiting, it is the refusal of that creation.
  if (!w->pending.guild_create.busy()) {
    w->pending.guild_master.answer({});
    co_return std::nullopt;
  }
  logger().info("the guild was not made");
  w->pending.guild_create.answer(std::unexpected(GuildError(GuildError::Kind::Refused)));
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::GuildF56&, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // The message itself says nothing about success. The role does: GuildMarks must have been
  // handled first for a new guild to show here as something other than 2.
  if (w->guild_role != 2) w->pending.guild_create.answer({});
  else w->pending.guild_create.answer(std::unexpected(GuildError(GuildError::Kind::Refused)));
  // A master's question still waiting at this point is closed as refused, whichever way the
  // creation went.
  w->pending.guild_master.answer(std::unexpected(GuildError(GuildError::Kind::Refused)));
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::GuildJoinAsked& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  auto name = player_name(*w, m.id);
  logger().info("{} asks to join our guild", name);
  // Id and name are stored together because the reply needs the id and the log the name;
  // GuildRequestAnswer refuses if either is absent.
  w->guild_asker_id = m.id;
  w->guild_asker = name;
  ctx.publish.view();
  ctx.events.send(event::GuildJoinAsked{std::move(name)});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::GuildJoinAnswer& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Using the name up keeps a later answer from being credited to the same player again.
  auto name = std::exchange(w->guild_target, std::nullopt).value_or("");
  logger().info("asking {} to join their guild: {}", name, msg::debug_form(m.answer));
  ctx.events.send(event::GuildJoinAnswered{std::move(name), static_cast<std::uint8_t>(m.answer), m.code});
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
