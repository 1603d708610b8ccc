#pragma once

// Command and message handlers of the login, character selection, notices,
// chat, kicks, ping echo, server commands, quit family.
// See dispatch.hpp for the shape of the overloads.

#include <cstdint>
#include <string>

#include "dispatch.hpp"

namespace zarn_client::client::handlers {

// ---- the way into the world (login.cpp) ----
asio::awaitable<Step> handle(LoginContext& c, proto::msg::Greeting& m, Handler);
asio::awaitable<Step> handle(LoginContext& c, proto::msg::LoginResult& m, Handler);
asio::awaitable<Step> handle(LoginContext& c, proto::msg::CharacterList& m, Handler);
asio::awaitable<Step> handle(LoginContext& c, proto::msg::CreateCharacterResult& m, Handler);
asio::awaitable<Step> handle(LoginContext& c, proto::msg::DeleteCharacterResult& m, Handler);
// In AwaitEnter the hero enters the world. In InWorld the message is a
// relocation of the hero; that branch belongs to the relocation code.
asio::awaitable<Step> handle(LoginContext& c, proto::msg::WorldEntered& m, Handler);
asio::awaitable<Step> handle(LoginContext& c, proto::msg::BackToCharacterList& m, Handler);

// Logs, pings first when pings are on, sends the entry request and waits in
// AwaitEnter. Used by the enter command and the automatic start.
asio::awaitable<Step> enter_world(const PhaseSetter& phases, const Outbox& out, const ClientConfig& config,
                                  std::string name, std::uint16_t level, std::uint8_t class_byte);
// Builds the world state from the entry message and sets InWorld.
void begin_world(LoginContext& c, const proto::msg::WorldEntered& m);

// ---- notices, chat, ping echo, server commands (notices.cpp) ----
asio::awaitable<Step> handle(NoticeContext& c, proto::msg::ServerNotice& m, Handler);
asio::awaitable<Step> handle(NoticeContext& c, proto::msg::BottomNotice& m, Handler);
asio::awaitable<Step> handle(NoticeContext& c, proto::msg::Chat& m, Handler);
asio::awaitable<Step> handle(NoticeContext& c, proto::msg::Whisper& m, Handler);
asio::awaitable<Step> handle(NoticeContext& c, proto::msg::PingEcho& m, Handler);
asio::awaitable<Step> handle(NoticeContext& c, proto::msg::ServerCommand& m, Handler);

// ---- commands (characters.cpp) ----
asio::awaitable<Step> execute(CharacterContext& s, command::EnterWorld& c, Handler);
asio::awaitable<Step> execute(CharacterContext& s, command::DeleteCharacter& c, Handler);
asio::awaitable<Step> execute(CharacterContext& s, command::LeaveWorld& c, Handler);
asio::awaitable<Step> execute(CharacterContext& s, command::CreateCharacter& c, Handler);
asio::awaitable<Step> execute(CharacterContext& s, command::Chat& c, Handler);
asio::awaitable<Step> execute(CharacterContext& s, command::Whisper& c, Handler);

}  // namespace zarn_client::client::handlers
