// The Client methods of the character list, world entry, chat and quit.

#include <zarn_client/proto/checks.hpp>
#include <zarn_client/client/client.hpp>

namespace zarn_client::client {

// Turns calls on the client into command objects, hands each to request() and returns the
// session's reply. Character creation, chat and whispers check or encode their text first, and a
// refusal comes back as the error without a command being sent. Quitting instead follows the
// shared view until it reports the stop.
asio::awaitable<command::EnterWorld::Reply> Client::enter_world(std::string name) const {
  // Named locals, not temporaries in the co_await: g++ 12 may destroy such
  // temporaries twice.
  command::EnterWorld c;
  c.name = std::move(name);
  co_return co_await request(std::move(c));
}

asio::awaitable<command::LeaveWorld::Reply> Client::leave_world() const {
  command::LeaveWorld c;
  co_return co_await request(std::move(c));
}

asio::awaitable<command::CreateCharacter::Reply> Client::create_character(std::string name, CharacterClass cls) const {
  // Runs before the name is moved into the command; the name error is wrapped because this reply
  // carries a CreateError.
  if (auto ok = check_character_name(name); !ok) co_return std::unexpected(CreateError::bad_name(ok.error()));
  command::CreateCharacter c;
  c.name = std::move(name);
  c.character_class = cls;
  co_return co_await request(std::move(c));
}

asio::awaitable<command::DeleteCharacter::Reply> Client::delete_character(std::string name, std::string code) const {
  command::DeleteCharacter c;
  c.name = std::move(name);
  c.code = std::move(code);
  co_return co_await request(std::move(c));
}

// The awaitable starts only when awaited, so the text behind `line` must live until then; encoding
// copies it into owned bytes before the first suspension.
asio::awaitable<command::Chat::Reply> Client::say(std::string_view line) const {
  auto bytes = encode_chat_line(line, false);
  if (!bytes) co_return std::unexpected(bytes.error());
  co_return co_await chat(std::move(*bytes));
}

asio::awaitable<command::Chat::Reply> Client::command(std::string_view line) const {
  // The true flag is the only difference from say().
  auto bytes = encode_chat_line(line, true);
  if (!bytes) co_return std::unexpected(bytes.error());
  co_return co_await chat(std::move(*bytes));
}

asio::awaitable<command::Chat::Reply> Client::chat(Bytes text) const {
  command::Chat c;
  c.text = std::move(text);
  co_return co_await request(std::move(c));
}

asio::awaitable<command::Whisper::Reply> Client::whisper(std::string_view name, std::string_view line) const {
  // The name is checked before the line, so if both are bad the caller gets the name's error.
  auto to = check_whisper_name(name);
  if (!to) co_return std::unexpected(to.error());
  auto bytes = encode_chat_line(line, false);
  if (!bytes) co_return std::unexpected(bytes.error());
  command::Whisper c;
  c.to = std::move(*to);
  c.text = std::move(*bytes);
  co_return co_await request(std::move(c));
}

asio::awaitable<std::optional<WorldView>> Client::quit_and_wait() const {
  // A closed channel means the client is stopping anyway.
  (void)co_await quit();
  auto view = inner_->view;
  for (;;) {
    // Copies the view out only once it is Stopped; otherwise the version read with it goes to
    // changed(), tying the wait to this read. An already stopped client returns without waiting.
    auto [seen, stopped] = view->read_versioned([](const WorldView& v) -> std::optional<WorldView> {
      if (v.status.kind == ConnectionStatus::Kind::Stopped) return v;
      return std::nullopt;
    });
    if (stopped) co_return stopped;
    co_await view->changed(seen);
  }
}

}  // namespace zarn_client::client
