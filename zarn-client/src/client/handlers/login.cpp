// The way into the world: greeting, login, character list, the automatic
// start, create and delete results, entering the world and the way back to
// the character list.

#include "client/selection.hpp"
#include "login.hpp"
#include "world.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include <zarn_client/forms.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/proto/login.hpp>
#include <zarn_client/proto/msg/build.hpp>

namespace zarn_client::client::handlers {

namespace {
// notices.cpp uses the same name, so the lines of both files land under one session logger.
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }

namespace msg = proto::msg;
using session::printable;

// Copies the wire message into the client's own type, so the phases and the selection code hold no
// message types.
CharacterEntry to_entry(const msg::CharacterEntry& e) {
  CharacterEntry out;
  out.name = e.name;
  out.level = e.level;
  out.appearance = e.appearance;
  out.slot = e.slot;
  out.class_byte = e.class_byte;
  return out;
}

// The values are given by position, so their order must match the member order of
// CharacterSummary; here slot and class byte come before the appearance.
CharacterSummary to_summary(const CharacterEntry& e) {
  return CharacterSummary{e.name, e.level, e.slot, e.class_byte, e.appearance};
}

// Only ClassLocked carries a level worth showing; every other kind reads as ClassClosed.
std::string refusal_form(const msg::CreateRefusal& r) {
  if (r.kind == msg::CreateRefusal::Kind::ClassLocked) return debug::Struct("ClassLocked").field("level", r.level).finish();
  return "ClassClosed";
}

std::vector<std::string> names_of(const std::vector<CharacterEntry>& list) {
  std::vector<std::string> names;
  names.reserve(list.size());
  for (const auto& e : list) names.push_back(e.name);
  return names;
}

// The comparison is by number: a create_class above the value of Dl switches the automatic
// creation off. The CharacterList handler hands this answer to choose_character and casts the same
// number to CharacterClass when it creates.
bool create_allowed(const ClientConfig& c) { return c.create_class <= static_cast<std::uint8_t>(CharacterClass::Dl); }

// The name in created travels inside AwaitCharList, so the handler of the list that comes back
// knows which character was just made. Logging in and leaving the world pass nullopt.
asio::awaitable<Step> ask_character_list(LoginContext& c, std::optional<std::string> created) {
  if (auto end = co_await c.out.c1(msg::character_list_request())) co_return end;
  // Set only after the write: if the send fails, the session end goes back to the caller and the
  // phase stays as it was.
  c.phases.set(phase::AwaitCharList{std::move(created)});
  co_return std::nullopt;
}

// A create or delete result while Editing, as one outcome.
struct Created {
  CharacterEntry entry;
};
struct DeletionDone {};
// refusal is filled only by a create result; a failed delete passes nullopt and keeps just the
// code.
struct Failed {
  std::uint8_t code = 0;
  std::optional<msg::CreateRefusal> refusal;
};
using RosterOutcome = std::variant<Created, DeletionDone, Failed>;

// Joins several lambdas into one object with all their call operators, so that std::visit picks
// the lambda by the type of the alternative.
template <class... F>
struct overloaded : F... {
  using F::operator()...;
};

// Answers the pending create or delete command and goes back to the list.
void on_roster_result(LoginContext& c, RosterOutcome outcome) {
  // Results that arrive outside Editing have no command to answer and are dropped.
  auto* editing = std::get_if<phase::Editing>(&c.phase);
  if (!editing) return;
  // List, request and notice are moved out of the phase first, because the phases.set at the end
  // replaces the Editing they live in.
  auto list = std::move(editing->characters);
  auto request = std::move(editing->request);
  // The ServerNotice handler in notices.cpp fills last_notice while the phase is Editing, so a
  // refusal can carry the text the server sent before its result.
  auto notice = std::move(editing->last_notice);
  const std::string notice_form = debug::value(notice);

  if (!request.deleting) {
    // The reply is a variant of senders. A null here means it holds another type of sender; then
    // nothing is sent, but the phase still returns to the list.
    auto* reply = std::get_if<sync::oneshot::Sender<command::CreateCharacter::Reply>>(&request.reply);
    command::CreateCharacter::Reply answer = std::visit(
        overloaded{
            [&](Created& c) -> command::CreateCharacter::Reply {
              // Inside this lambda c is the Created outcome and hides the login context of the
              // same name.
              logger().info("created character {}", printable(c.entry.name));
              // The new entry joins the list we already hold, so no second character list request
              // is needed.
              list.push_back(c.entry);
              return to_summary(c.entry);
            },
            [&](Failed& f) -> command::CreateCharacter::Reply {
              const auto cls = debug_form(request.create_class);
              // A refusal with a reason is looked at before the bare code, so code 0 together with
              // a refusal is still reported as a class problem and not as a taken name.
              if (f.refusal && f.refusal->kind == msg::CreateRefusal::Kind::ClassLocked) {
                logger().info("creating {} refused: {}", cls, refusal_form(*f.refusal));
                return std::unexpected(CreateError::class_locked(request.create_class, f.refusal->level));
              }
              if (f.refusal) {
                logger().info("creating {} refused: {}", cls, refusal_form(*f.refusal));
                return std::unexpected(CreateError::class_closed(request.create_class));
              }
              // Without a refusal, code 0 means the name is taken; other codes are answered with
              // the last notice as the reason.
              if (f.code == 0) return std::unexpected(CreateError(CreateError::Kind::NameTaken));
              logger().info("creating refused: {}", printable(notice_form));
              return std::unexpected(CreateError::refused(notice));
            },
            [&](DeletionDone&) -> command::CreateCharacter::Reply {
              // std::visit needs a case for this alternative too. A deletion result that meets a
              // pending create counts as a refusal.
              logger().info("creating refused: {}", printable(notice_form));
              return std::unexpected(CreateError::refused(notice));
            },
        },
        outcome);
    if (reply) reply->send(std::move(answer));
  } else {
    // Refers into the local request, which lives until the end of the function, so the name stays
    // valid after the phase is replaced.
    const std::string& name = *request.deleting;
    auto* reply = std::get_if<sync::oneshot::Sender<command::DeleteCharacter::Reply>>(&request.reply);
    // A default-made answer means success; only the refusal branch below overwrites it.
    command::DeleteCharacter::Reply answer;
    if (std::holds_alternative<DeletionDone>(outcome)) {
      logger().info("deleted character {}", printable(name));
      // The entry is matched by name, the one thing the delete request keeps about its character.
      std::erase_if(list, [&](const CharacterEntry& e) { return e.name == name; });
    } else {
      // Everything but DeletionDone ends here, a Created outcome included.
      logger().info("deleting {} refused: {}", printable(name), printable(notice_form));
      answer = std::unexpected(DeleteError::refused(notice));
    }
    if (reply) reply->send(std::move(answer));
  }
  // Success and refusal both lead back to the list; only its content differs.
  c.phases.set(phase::ChoosingCharacter{std::move(list)});
}

// The hero's numbers of a world entry. The message carries experience at
// [7]; free points, strength, agility, vitality, energy, life, maximum life
// and mana as u16 in the 16-byte block at [15]; maximum mana at [31]; money
// at [43]; command at [53].
void take_entry_numbers(WorldState& w, const msg::WorldEntryDetails& d) {
  // Reads number i of the block, low byte first. Strength is i = 1, so it sits in bytes 2 and 3:
  // 0x2C and 0x01 give 0x012C, which is 300.
  auto u16 = [&](std::size_t i) {
    return static_cast<std::uint16_t>(d.block[2 * i] | (d.block[2 * i + 1] << 8));
  };
  w.exp = d.word_a;
  w.points = u16(0);
  w.strength = u16(1);
  w.agility = u16(2);
  w.vitality = u16(3);
  w.energy = u16(4);
  w.life = u16(5);
  w.max_life = u16(6);
  w.mana = u16(7);
  // Maximum mana, money and command lie outside the 16-byte block and come from fields of their
  // own.
  w.max_mana = d.short_a;
  w.zen = d.word_b;
  w.command = d.short_b;
}

}  // namespace

// ---- greeting and login ------------------------------------------------------

asio::awaitable<Step> handle(LoginContext& c, msg::Greeting& m, Handler) {
  // A greeting in another phase is ignored, so the login goes out only once per AwaitGreeting.
  if (!std::holds_alternative<phase::AwaitGreeting>(c.phase)) co_return std::nullopt;
  // The id is stored before the login goes out, since the greeting is where it arrives.
  c.hero_id.set(m.id);
  logger().debug("greeting, oid {}", m.id);
  const auto& cfg = c.config;
  // The body carries the password: it goes out as a secret frame, whose
  // trace shows its size only, and its storage is wiped when it goes.
  const auto body = proto::login::login_body(cfg.username, cfg.password.reveal(), c.keys);
  if (auto end = co_await c.out.c3(body.bytes(), proto::frame::Secrecy::Secret)) co_return end;
  c.phases.set(phase::AwaitAuth{});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(LoginContext& c, msg::LoginResult& m, Handler) {
  if (!std::holds_alternative<phase::AwaitAuth>(c.phase)) co_return std::nullopt;
  const auto& account = c.config.username;
  // login_refusal gives a session end for a refused login and nothing for an accepted one, so
  // whatever passes this line is logged in.
  if (auto end = session::login_refusal(m.result, account)) co_return end;
  logger().info("logged in as {}", account);
  co_return co_await ask_character_list(c, std::nullopt);
}

// ---- the character list and the automatic start ---------------------------

asio::awaitable<Step> handle(LoginContext& c, msg::CharacterList& m, Handler) {
  auto* waiting = std::get_if<phase::AwaitCharList>(&c.phase);
  if (!waiting) co_return std::nullopt;
  // Copied, because waiting points into the phase, which is replaced further down.
  const auto just_created = waiting->created;
  std::vector<CharacterEntry> list;
  list.reserve(m.characters.size());
  for (const auto& e : m.characters) list.push_back(to_entry(e));
  logger().info("{} character(s) on the account: {}", list.size(), printable(debug::value(names_of(list))));

  const auto& cfg = c.config;
  // With wait_for_pick on, the automatic start goes on only once the picked character is ready.
  // Otherwise the list is parked in ChoosingCharacter and the session idles there until a command
  // comes.
  if (cfg.wait_for_pick && !session::picked_character_ready(list, c.picked_character)) {
    logger().info("waiting for a character to be picked");
    c.phases.set(phase::ChoosingCharacter{std::move(list)});
    co_return std::nullopt;
  }

  // A character picked at run time wins over the one named in the configuration.
  const auto wanted = c.picked_character ? c.picked_character : cfg.character;
  // The answer is one of three: Enter, Create or Fail. The std::get on Fail at the end relies on
  // the first two having returned by then.
  auto choice = session::choose_character(list, wanted, create_allowed(cfg), just_created, c.rng);
  if (auto* enter = std::get_if<session::choice::Enter>(&choice)) {
    // These values stand when the chosen name has no entry in the list; the entry into the world
    // then starts from level 1 and class byte 0.
    std::uint16_t level = 1;
    std::uint8_t class_byte = 0;
    auto it = std::find_if(list.begin(), list.end(), [&](const CharacterEntry& e) { return e.name == enter->name; });
    if (it != list.end()) {
      level = it->level;
      class_byte = it->class_byte;
    }
    co_return co_await enter_world(c.phases, c.out, cfg, enter->name, level, class_byte);
  }
  if (auto* create = std::get_if<session::choice::Create>(&choice)) {
    const auto cls = static_cast<CharacterClass>(cfg.create_class);
    logger().info("creating {} ({})", printable(create->name), debug_form(cls));
    if (auto end = co_await c.out.c1(msg::create_character(create->name, cls))) co_return end;
    // The name waits in AwaitCreate for the result. On success the list is asked for again with
    // this name, and the second pass through this handler can choose the new character.
    c.phases.set(phase::AwaitCreate{create->name});
    co_return std::nullopt;
  }
  // With nothing to enter and nothing to create, the session ends with the text of the failed
  // choice.
  co_return SessionEnd::give_up(std::get<session::choice::Fail>(choice).text, EndReason::Other);
}

// ---- create and delete results ------------------------------------------------

asio::awaitable<Step> handle(LoginContext& c, msg::CreateCharacterResult& m, Handler) {
  // One message serves two callers. In AwaitCreate it belongs to the automatic start, where a
  // failure ends the session; in Editing it answers a command, and the session goes on.
  if (auto* creating = std::get_if<phase::AwaitCreate>(&c.phase)) {
    // Copied out of the phase, since ask_character_list sets a new one while the name is still in
    // use.
    const std::string name = creating->name;
    if (m.created) {
      logger().info("created character {}", printable(name));
      co_return co_await ask_character_list(c, name);
    }
    // No refusal means that the server gave only a code, so the text names the likely reasons;
    // with a refusal the text carries it.
    if (!m.refusal)
      co_return SessionEnd::give_up(
          fmt::format("creating {} failed (code {}): name taken or invalid", name, m.result), EndReason::Other);
    co_return SessionEnd::give_up(
        fmt::format("creating {} refused (code {}): {}", name, m.result, refusal_form(*m.refusal)), EndReason::Other);
  }
  if (!std::holds_alternative<phase::Editing>(c.phase)) co_return std::nullopt;
  if (m.created) on_roster_result(c, Created{to_entry(*m.created)});
  else on_roster_result(c, Failed{m.result, m.refusal});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(LoginContext& c, msg::DeleteCharacterResult& m, Handler) {
  if (!std::holds_alternative<phase::Editing>(c.phase)) co_return std::nullopt;
  // Only 1 means deleted; every other code becomes a failure.
  if (m.result == 1) on_roster_result(c, DeletionDone{});
  else on_roster_result(c, Failed{m.result, std::nullopt});
  co_return std::nullopt;
}

// ---- entering and leaving the world ----------------------------------------------

asio::awaitable<Step> enter_world(const PhaseSetter& phases, const Outbox& out, const ClientConfig& config,
                                  std::string name, std::uint16_t level, std::uint8_t class_byte) {
  // The name is taken by value and lives in the coroutine across the awaits. phases, out and
  // config are references and must outlive them.
  logger().info("entering as {}, level {}", printable(name), level);
  // ping_secs of 0 turns this ping off. If the ping fails to go out, the entry request is not
  // sent.
  if (config.ping_secs != 0)
    if (auto end = co_await out.ping()) co_return end;
  if (auto end = co_await out.c1(msg::enter_world(name))) co_return end;
  // The name is moved only now, after the request was built from it. Level and class byte wait
  // here for begin_world, which takes them from the phase and not from the message.
  phases.set(phase::AwaitEnter{std::move(name), level, class_byte});
  co_return std::nullopt;
}

void begin_world(LoginContext& c, const msg::WorldEntered& m) {
  auto* entering = std::get_if<phase::AwaitEnter>(&c.phase);
  if (!entering) return;
  // Each entry starts from a fresh WorldState, so windows, lists and pending commands of an
  // earlier stay do not carry over.
  auto world = std::make_unique<WorldState>();
  world->name = entering->name;
  world->level = entering->level;
  world->class_byte = entering->class_byte;
  world->pos = m.pos;
  // Keeps the lower three bits, so the direction is 0 to 7: 11 becomes 3.
  world->dir = static_cast<std::uint8_t>(m.direction & 7);
  // The details are optional; without them the hero's numbers keep the defaults of WorldState.
  if (m.details) take_entry_numbers(*world, *m.details);

  c.enter_timeouts = 0;
  c.entered_at = c.clock.now();
  // Must run before last_seen is overwritten below. It compares positions only for the same
  // character, as another hero's last place says nothing about this one.
  if (c.last_seen && c.last_seen->name == world->name && !(c.last_seen->pos == world->pos))
    logger().info("server placed {} at {}, but the last walk ended at {}", printable(world->name),
                  debug_form(world->pos), debug_form(c.last_seen->pos));
  logger().info("in the world as {}: map {} ({},{}), level {}, hp {}/{}, exp {}", printable(world->name),
                world->pos.map, world->pos.x, world->pos.y, world->level, world->life, world->max_life, world->exp);
  c.relocations += 1;
  c.last_seen = LastSeen{world->name, world->pos};
  forget_event_map(c.terrain, world->pos.map);

  // world is empty after this move, so everything that reads it stands above. The event follows
  // the change of phase, so the application hears of the entry once the session is in the world.
  c.phases.set(phase::InWorld{std::move(world)});
  c.events.send(event::EnteredWorld{c.publish.hero_state()});
}

// A message that finds neither AwaitEnter nor a world is dropped.
asio::awaitable<Step> handle(LoginContext& c, msg::WorldEntered& m, Handler) {
  if (std::holds_alternative<phase::AwaitEnter>(c.phase)) begin_world(c, m);
  // Sent again while we are in the world, it only moves the hero.
  else if (auto* w = c.world()) {
    RelocateContext moved{w, c.last_seen, c.relocations, c.terrain, c.publish, c.events};
    relocate(moved, m.pos, RelocationKind::Teleport);
  }
  co_return std::nullopt;
}

// Only a leave we asked for is followed. The new list passes through the CharacterList handler
// again, so the automatic start applies once more unless wait_for_pick holds it back.
asio::awaitable<Step> handle(LoginContext& c, msg::BackToCharacterList&, Handler) {
  if (!std::holds_alternative<phase::Leaving>(c.phase)) co_return std::nullopt;
  logger().info("back at the character list");
  co_return co_await ask_character_list(c, std::nullopt);
}

}  // namespace zarn_client::client::handlers
