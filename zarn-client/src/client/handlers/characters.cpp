// The character commands, leaving the world, chat lines and whispers.

#include "client/selection.hpp"
#include "login.hpp"

#include <algorithm>

#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>

namespace zarn_client::client::handlers {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }

namespace msg = proto::msg;
using session::printable;

// The result points into the list held by the ChoosingCharacter phase, so it is good only until
// that phase or its list changes. Null stands both for a missing name and for another phase;
// callers that must tell the two apart test the phase first. Names compare exactly, case included.
const CharacterEntry* find_character(const CharacterContext& s, std::string_view name) {
  const auto* choosing = std::get_if<phase::ChoosingCharacter>(&s.phase);
  if (!choosing) return nullptr;
  auto it = std::find_if(choosing->characters.begin(), choosing->characters.end(),
                         [&](const CharacterEntry& e) { return e.name == name; });
  return it == choosing->characters.end() ? nullptr : &*it;
}
}  // namespace

asio::awaitable<Step> execute(CharacterContext& s, command::EnterWorld& c, Handler) {
  if (!std::holds_alternative<phase::ChoosingCharacter>(s.phase)) {
    c.reply.send(std::unexpected(EnterError::NotChoosing));
    co_return std::nullopt;
  }
  const auto* entry = find_character(s, c.name);
  if (!entry) {
    c.reply.send(std::unexpected(EnterError::NoSuchCharacter));
    co_return std::nullopt;
  }
  // Copied out of the entry before the co_await: enter_world gets the phase setter, and replacing
  // the phase would free the list that entry points into.
  const auto level = entry->level;
  const auto class_byte = entry->class_byte;
  s.picked_character = c.name;
  if (auto end = co_await enter_world(s.phases, s.out, s.config, c.name, level, class_byte)) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

// A successful write does not answer the caller yet. The reply moves into the CharacterRequest and
// is settled later; refusals by the checks are answered here at once.
asio::awaitable<Step> execute(CharacterContext& s, command::DeleteCharacter& c, Handler) {
  if (!std::holds_alternative<phase::ChoosingCharacter>(s.phase)) {
    c.reply.send(std::unexpected(DeleteError(DeleteError::Kind::NotChoosing)));
    co_return std::nullopt;
  }
  if (!find_character(s, c.name)) {
    c.reply.send(std::unexpected(DeleteError(DeleteError::Kind::NoSuchCharacter)));
    co_return std::nullopt;
  }
  logger().info("deleting {}", printable(c.name));
  // The body carries the caller's code, hence Secrecy::Secret; the other c1 writes in these
  // handlers keep the Open default.
  if (auto end = co_await s.out.c1(msg::delete_character(c.name, c.code), proto::frame::Secrecy::Secret))
    co_return end;
  // Dropped (its channel closes) if the list went while the request was written.
  if (!std::holds_alternative<phase::ChoosingCharacter>(s.phase)) co_return std::nullopt;
  // The set name marks the request as a deletion, where creation passes nullopt. The class is a
  // fixed filler here and says nothing about the character being deleted.
  s.phases.choose_then_edit(phase::CharacterRequest{c.name, CharacterClass::Dw, std::move(c.reply)});
  co_return std::nullopt;
}

asio::awaitable<Step> execute(CharacterContext& s, command::CreateCharacter& c, Handler) {
  const auto* choosing = std::get_if<phase::ChoosingCharacter>(&s.phase);
  if (!choosing) {
    c.reply.send(std::unexpected(CreateError(CreateError::Kind::NotChoosing)));
    co_return std::nullopt;
  }
  // Tested before the name, so a full list answers Full even when the name is also taken.
  if (choosing->characters.size() >= session::character_slots) {
    c.reply.send(std::unexpected(CreateError(CreateError::Kind::Full)));
    co_return std::nullopt;
  }
  if (find_character(s, c.name)) {
    c.reply.send(std::unexpected(CreateError(CreateError::Kind::NameTaken)));
    co_return std::nullopt;
  }
  logger().info("creating {} ({})", printable(c.name), debug_form(c.character_class));
  if (auto end = co_await s.out.c1(msg::create_character(c.name, c.character_class))) co_return end;
  // The write may suspend and the phase may change meanwhile, so it is tested anew and the pointer
  // taken at the top is not used again.
  if (!std::holds_alternative<phase::ChoosingCharacter>(s.phase)) co_return std::nullopt;
  s.phases.choose_then_edit(phase::CharacterRequest{std::nullopt, c.character_class, std::move(c.reply)});
  co_return std::nullopt;
}

asio::awaitable<Step> execute(CharacterContext& s, command::LeaveWorld& c, Handler) {
  const auto* w = s.world();
  if (!w) {
    c.reply.send(std::unexpected(LeaveError::NotInWorld));
    co_return std::nullopt;
  }
  logger().info("leaving the world as {} for the character list", printable(w->name));
  // Forgotten before the write, so the pick is gone even when sending the request ends the
  // session.
  s.picked_character.reset();
  if (auto end = co_await s.out.c3(msg::leave_world())) co_return end;
  // Setting the phase drops the world that w points into, so w must not be read past this line.
  // The reply that follows means the request was written, not that the server has answered it.
  s.phases.set(phase::Leaving{});
  c.reply.send({});
  co_return std::nullopt;
}

asio::awaitable<Step> execute(CharacterContext& s, command::Chat& c, Handler) {
  const auto* w = s.world();
  if (!w) {
    c.reply.send(std::unexpected(ChatError(ChatError::Kind::NotInWorld)));
    co_return std::nullopt;
  }
  // Counted before the write, so a line whose write fails is counted too. Whispers raise the same
  // counter.
  s.chat_lines += 1;
  if (auto end = co_await s.out.c1(msg::chat(w->name, c.text))) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

asio::awaitable<Step> execute(CharacterContext& s, command::Whisper& c, Handler) {
  if (!s.world()) {
    c.reply.send(std::unexpected(ChatError(ChatError::Kind::NotInWorld)));
    co_return std::nullopt;
  }
  s.chat_lines += 1;
  if (auto end = co_await s.out.c1(msg::whisper(c.to, c.text))) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
