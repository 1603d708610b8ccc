#pragma once

// What the world scene does with the interface's chat, move list and options
// results: small pure steps the frame calls, so the rules can be tested
// without a session or a scene.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <zarn_3d/app/application/scene.hpp>
#include <zarn_3d/app/scenes/world/interface_phase.hpp>
#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

namespace zarn_3d::scenes::world {

namespace chat_send {
struct Say {
  std::string text;
  friend bool operator==(const Say&, const Say&) = default;
};
struct Whisper {
  std::string name, text;
  friend bool operator==(const Whisper&, const Whisper&) = default;
};
struct Command {
  std::string text;
  friend bool operator==(const Command&, const Command&) = default;
};
struct AskTrade {
  std::uint16_t player = 0;
  friend bool operator==(const AskTrade&, const AskTrade&) = default;
};
struct AskIntoParty {
  std::uint16_t player = 0;
  friend bool operator==(const AskIntoParty&, const AskIntoParty&) = default;
};
struct AskToJoinGuild {
  std::uint16_t player = 0;
  friend bool operator==(const AskToJoinGuild&, const AskToJoinGuild&) = default;
};
}  // namespace chat_send
using ChatSend = std::variant<chat_send::Say, chat_send::Whisper, chat_send::Command, chat_send::AskTrade,
                              chat_send::AskIntoParty, chat_send::AskToJoinGuild>;

// What the scene knows when a typed command is examined. The searches are
// asked only by the commands that need them.
struct ChatContext {
  std::uint8_t map = 0;
  std::uint16_t hero_level = 1;
  // The player under the mouse when it stands within one tile of the hero.
  std::optional<std::uint16_t> trade_partner;
  // The hero is in a party someone else leads.
  bool in_others_party = false;
  // 2: the hero is in no guild.
  std::uint8_t guild_status = 2;
  // The player a party or guild request goes to.
  std::function<std::optional<std::uint16_t>()> find_partner;
  // The name of a player in view.
  std::function<std::optional<std::string>(std::uint16_t)> player_name;
};

struct ChatOutcome {
  std::optional<ChatSend> send;
  bool move_command = false;  // the time of the last move command is taken
  std::optional<bool> block_whispers;
  std::vector<std::uint64_t> system_texts;  // shown as system lines
  std::vector<std::string> lines;           // ready-made system lines
  friend bool operator==(const ChatOutcome&, const ChatOutcome&) = default;
};

// A typed line's request: a say or a whisper goes out as it stands; a
// command notes a move, switches whispers, or is a trade, party or guild
// request, and anything else goes to the server as it stands.
ChatOutcome chat_outcome(const ui::interface::chat::ChatRequest& request, const ChatContext& context,
                         const text_table::TextTable& texts);
// The move list's command: whatever its word, it is a move and goes to
// the server as it stands.
ChatOutcome move_command_outcome(std::string text);
// Carries the outcome out: the interface's flag and lines, the session's
// request (none offline), the time of the last move command.
void apply_chat_outcome(const ChatOutcome& outcome, ui::interface::Interface& ui, const text_table::TextTable& texts,
                        Requests* requests, float now_ms, std::optional<float>& last_move_command);

// A game text the world queues for the chat (a refusal of the hero's own
// doing), with the numbers it shows.
struct SystemMessage {
  std::uint16_t text = 0;
  std::vector<std::int64_t> args;
  friend bool operator==(const SystemMessage&, const SystemMessage&) = default;
};
// The message's text: the game text with its numbers in place of its
// "%d"s, in order.
std::string system_message_text(const text_table::TextTable& texts, const SystemMessage& message);
// The world's own messages as system-message events, for the chat's second
// pass of the frame.
std::vector<zarn_client::client::ClientEvent> system_events(std::span<const SystemMessage> messages,
                                                            const text_table::TextTable& texts);

// A right click on a player makes it the whisper target only while the
// hero stands in a safe zone (the hero's tile, not the clicked player's),
// outside the chaos-run maps.
bool may_set_whisper_target(std::uint8_t map, bool hero_in_safe_zone);

// The options record of a new interface, from the settings in force.
ui::interface::options::OptionsRecord options_record(const app::WorldOptions& options);
// The option changes of a frame, for the application to apply and save.
void add_option_requests(const ui::interface::InputResult& result, app::SceneRequests& requests);

// The chat, move-list and options parts of a frame's input result in one
// step: the typed line and the move command carried out, the option
// changes added to the requests.
void apply_input_links(const ui::interface::InputResult& result, const ChatContext& context,
                       ui::interface::Interface& ui, const text_table::TextTable& texts, Requests* net,
                       float now_ms, std::optional<float>& last_move_command, app::SceneRequests& requests);

// The skill in hand across a world rebuild. Before the frame, a skill the
// application remembered goes from the link to the skill bar, which puts it
// in hand once the hero's skill list holds it. After the frame, the skill in
// hand goes to the link as its place in `skills` (the hero's list): none
// while that restore still waits, so a list that has not come yet cannot
// overwrite what was kept.
void take_remembered_skill(app::WorldLink& link, ui::interface::Interface& ui);
void give_skill_in_hand(app::WorldLink& link, const ui::interface::Interface& ui,
                        std::span<const std::uint16_t> skills);

}  // namespace zarn_3d::scenes::world
