/*
 * Carries chat input, option changes and the selected skill between the interface, the outgoing
 * requests and the scene. Chat is handled in two stages: chat_outcome decides and returns a
 * ChatOutcome without touching the interface, then apply_chat_outcome shows the messages, updates
 * the whisper flag and move time, and sends the request. apply_input_links runs both stages and
 * then copies changed options into the scene requests. Server messages take a separate route, from
 * numbered texts with arguments to notice events. The selected skill passes through WorldLink,
 * which one function empties into the interface and another fills from it.
 */
#include <utility>

#include <zarn_3d/app/scenes/world/interface_links.hpp>
#include <zarn_3d/app/ui/interface/world_hookups.hpp>

#include <algorithm>
#include <cctype>

namespace zarn_3d::scenes::world {

namespace {

namespace request = ui::interface::chat::request;

// Both ends count: 18 and 23 match, 17 and 24 do not.
bool chaos_run_map(std::uint8_t map) { return map >= 18 && map <= 23; }

// An empty game text begins every line; a table without it must not turn
// every command into it.
bool begins_with_text(std::string_view line, std::string_view text) { return !text.empty() && line.starts_with(text); }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into the caller's line, so it must not outlive it. A blank line gives an
// empty view.
std::string_view first_word(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && is_space(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !is_space(line[end])) ++end;
  return line.substr(start, end - start);
}

bool ascii_equal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
           // tolower is undefined for negative values, which a plain char can hold for non-ASCII
           // bytes, hence the cast.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The command's own words in any ASCII case, or the table's text as the
// whole line.
bool is_request_command(std::string_view line, std::initializer_list<std::string_view> words,
                        std::string_view text) {
  // Only the whole first word is compared, so "/PT now" matches "/pt" while "/ptx" does not. The
  // table's text must equal the full line, case included.
  const auto word = first_word(line);
  return std::ranges::any_of(words, [&](std::string_view w) { return ascii_equal(word, w); }) ||
         (!text.empty() && line == text);
}

bool is_party_command(std::string_view line, const text_table::TextTable& texts) {
  return is_request_command(line, {"/pt", "/party"}, texts.get(256));
}

bool is_guild_command(std::string_view line, const text_table::TextTable& texts) {
  return is_request_command(line, {"/guild"}, texts.get(254));
}

}  // namespace

// The order of the tests decides the result: trade, party and guild lines each return early, even
// when nothing is sent, and any other command goes out unchanged at the end.
ChatOutcome chat_outcome(const ui::interface::chat::ChatRequest& r, const ChatContext& context,
                         const text_table::TextTable& texts) {
  ChatOutcome out;
  if (const auto* say = std::get_if<request::Say>(&r)) {
    out.send = chat_send::Say{say->text};
    return out;
  }
  if (const auto* w = std::get_if<request::Whisper>(&r)) {
    out.send = chat_send::Whisper{w->name, w->text};
    return out;
  }
  // Say and Whisper have returned by now; std::get would throw if the request held anything but a
  // Command.
  const auto& line = std::get<request::Command>(r).text;
  // A move and the whisper switches are noted, and the line goes on.
  out.move_command = ui::interface::chat::is_move_command(line);
  // Each switch matches as a prefix, and 264 wins if both texts fit. There is no return here, so
  // the line is still tested as a request and can still be sent.
  if (begins_with_text(line, texts.get(264))) {
    out.block_whispers = true;
    out.system_texts.push_back(267);
  } else if (begins_with_text(line, texts.get(265))) {
    out.block_whispers = false;
    out.system_texts.push_back(268);
  }
  // Called only after a branch's other checks pass, so a refused command does no search. An unset
  // finder counts as no partner.
  const auto partner = [&] { return context.find_partner ? context.find_partner() : std::nullopt; };
  if (ui::interface::chat::is_trade_command(line, texts)) {
    if (chaos_run_map(context.map)) {
      out.system_texts.push_back(1150);
    } else if (context.hero_level < 6) {
      // Level 5 is refused and level 6 passes. With no trade partner the command ends silently.
      out.system_texts.push_back(478);
    } else if (context.trade_partner) {
      out.send = chat_send::AskTrade{*context.trade_partner};
    }
    return out;
  }
  if (is_party_command(line, texts)) {
    if (chaos_run_map(context.map)) {
      out.system_texts.push_back(1150);
    } else if (context.in_others_party) {
      out.system_texts.push_back(257);
    } else if (const auto p = partner()) {
      out.send = chat_send::AskIntoParty{*p};
    }
    return out;
  }
  if (is_guild_command(line, texts)) {
    if (chaos_run_map(context.map)) {
      out.system_texts.push_back(1150);
    } else if (context.guild_status != 2) {
      out.system_texts.push_back(255);
    } else if (const auto p = partner()) {
      out.send = chat_send::AskToJoinGuild{*p};
      // The name is needed only for the local line. Without it the request still goes out, but no
      // line is shown.
      if (const auto name = context.player_name ? context.player_name(*p) : std::nullopt) {
        std::string asked{texts.get(477)};
        // Only the first "%s" is replaced; a table text without one is shown as it stands.
        if (const auto at = asked.find("%s"); at != std::string::npos) asked.replace(at, 2, *name);
        out.lines.push_back(std::move(asked));
      }
    }
    return out;
  }
  out.send = chat_send::Command{line};
  return out;
}

// Skips the parsing in chat_outcome: the text is always sent as a command and always counts as a
// move.
ChatOutcome move_command_outcome(std::string text) {
  ChatOutcome out;
  out.send = chat_send::Command{std::move(text)};
  out.move_command = true;
  return out;
}

void apply_chat_outcome(const ChatOutcome& outcome, ui::interface::Interface& ui, const text_table::TextTable& texts,
                        Requests* requests, float now_ms, std::optional<float>& last_move_command) {
  if (outcome.move_command) last_move_command = now_ms;
  // block_whispers is optional so that a line which is not a switch leaves the current setting
  // alone.
  if (outcome.block_whispers) ui.whispers_blocked = *outcome.block_whispers ? 1 : 0;
  for (const auto n : outcome.system_texts) ui.push_message(std::string{texts.get(n)});
  for (const auto& line : outcome.lines) ui.push_message(line);
  // Everything above is local and happens even with no Requests object; only sending needs one.
  if (!outcome.send || !requests) return;
  std::visit(
      [&](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        // The final else takes every remaining alternative, so a new chat_send type with a player
        // member would compile and be sent as a guild request. Give it its own branch.
        if constexpr (std::is_same_v<S, chat_send::Say>) requests->say(s.text);
        else if constexpr (std::is_same_v<S, chat_send::Whisper>) requests->whisper(s.name, s.text);
        else if constexpr (std::is_same_v<S, chat_send::Command>) requests->command(s.text);
        else if constexpr (std::is_same_v<S, chat_send::AskTrade>) requests->ask_to_trade(s.player);
        else if constexpr (std::is_same_v<S, chat_send::AskIntoParty>) requests->ask_into_party(s.player);
        else requests->ask_to_join_guild(s.player);
      },
      *outcome.send);
}

// Arguments fill the "%d" marks from left to right. "%d of %d" with 3 and 10 first becomes "3 of
// %d" with the search resuming at 1, then "3 of 10". Surplus arguments are dropped and surplus
// marks stay in the text.
std::string system_message_text(const text_table::TextTable& texts, const SystemMessage& message) {
  std::string line{texts.get(message.text)};
  std::size_t from = 0;
  for (const auto n : message.args) {
    const auto at = line.find("%d", from);
    if (at == std::string::npos) break;
    const auto number = std::to_string(n);
    line.replace(at, 2, number);
    from = at + number.size();
  }
  return line;
}

// Gives one notice per message, in the same order.
std::vector<zarn_client::client::ClientEvent> system_events(std::span<const SystemMessage> messages,
                                                            const text_table::TextTable& texts) {
  std::vector<zarn_client::client::ClientEvent> out;
  out.reserve(messages.size());
  for (const auto& m : messages) out.emplace_back(zarn_client::client::event::ServerNotice{system_message_text(texts, m)});
  return out;
}

bool may_set_whisper_target(std::uint8_t map, bool hero_in_safe_zone) {
  return hero_in_safe_zone && !chaos_run_map(map);
}

// The values are matched by position, so their order must follow the fields of OptionsRecord;
// swapping two of the same type would still compile.
ui::interface::options::OptionsRecord options_record(const app::WorldOptions& o) {
  return {o.sound.music,          o.sound.sound,         o.sound.whisper,    o.sound.volume,
          o.view.width,           o.view.height,         o.view.camera_distance, o.view.view_range,
          o.view.full_screen,     o.view.camera_drag,    o.auto_attack};
}

// Only groups present in the input result are written; the other requests keep what they held.
void add_option_requests(const ui::interface::InputResult& r, app::SceneRequests& requests) {
  if (r.sound) requests.sound = app::SoundOptions{r.sound->music, r.sound->effects, r.sound->whisper, r.sound->volume};
  if (r.view)
    requests.view = app::ViewOptions{r.view->width,      r.view->height,     r.view->camera_distance,
                                     r.view->view_range, r.view->full_screen, r.view->free_view};
  // 2 means no change; 1 requests auto attack on, and any other value requests it off.
  if (r.auto_attack != 2) requests.auto_attack = r.auto_attack == 1;
}

void apply_input_links(const ui::interface::InputResult& result, const ChatContext& context,
                       ui::interface::Interface& ui, const text_table::TextTable& texts, Requests* net,
                       float now_ms, std::optional<float>& last_move_command, app::SceneRequests& requests) {
  // A chat request is applied before a command line, so if both arrive together their messages and
  // sends keep that order.
  if (result.chat)
    apply_chat_outcome(chat_outcome(*result.chat, context, texts), ui, texts, net, now_ms, last_move_command);
  if (result.command_line)
    apply_chat_outcome(move_command_outcome(*result.command_line), ui, texts, net, now_ms, last_move_command);
  add_option_requests(result, requests);
}

void take_remembered_skill(app::WorldLink& link, ui::interface::Interface& ui) {
  if (!link.restore_skill) return;
  // The exchange empties the link as it reads it, so a remembered skill is restored once and later
  // calls return early.
  ui::interface::hookups::restore_skill_in_hand(ui, std::exchange(link.restore_skill, std::nullopt));
}

void give_skill_in_hand(app::WorldLink& link, const ui::interface::Interface& ui,
                        std::span<const std::uint16_t> skills) {
  // Cleared first so that an earlier skill does not linger when the current one is not to be
  // remembered.
  link.skill_in_hand.reset();
  if (ui::interface::hookups::skill_to_remember(ui, skills))
    link.skill_in_hand = static_cast<std::size_t>(ui.skill_bar.selected);
}

}  // namespace zarn_3d::scenes::world
