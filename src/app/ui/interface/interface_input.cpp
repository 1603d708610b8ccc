// The frame's first look at the mouse and keys: whether the mouse is over
// the interface, where typed text appears, and what the keys, typed text
// and the non-item presses do, before the world sees them.

#include <zarn_3d/app/ui/interface/interface.hpp>

#include <zarn_3d/core/map/minimap.hpp>
#include <zarn_3d/app/ui/sys_menu.hpp>

#include "interface_internal.hpp"

namespace zarn_3d::ui::interface {

using namespace detail;

// ---- hit test ----

bool interface_hit_test(const Interface& ui, std::array<float, 2> screen, const FrameInput& frame,
                        const HeroSkills& hero_skills) {
  // The areas are tested in no order of depth: the first one under the point answers true, so only
  // their union matters. Without a mouse position nothing is claimed.
  const auto mouse = interface_mouse(frame, screen);
  if (!mouse) return false;
  const auto m = *mouse;
  const auto& f = ui.flags;
  const auto size = ui_text_size(screen[0]);
  // Every area here is the picture drawn for it: it owns its left and top
  // edges, and the unit past its right or bottom edge is the world's.
  const auto over = [&](float x0, float y0, float x1, float y1) { return in_half_open(m, x0, y0, x1, y1); };
  if (ui.question && ui.question->box.area(size).contains(m[0], m[1])) return true;
  // The whole bottom strip is claimed, buttons or not, so the areas below matter only where they
  // reach above 432. The chat bar, 415 to 444, adds just its upper 17 units.
  if (m[1] >= 432) return true;
  if ((f.party || f.character || f.guild || f.alone) && over(450, 0, 640, 433)) return true;
  // The inventory's left edge depends on which windows are open, so it is asked for here rather
  // than fixed; the width stays 190.
  if (f.inventory && over(inventory_x(f), 0, inventory_x(f) + 190, 433)) return true;
  if (f.beside && over(260, 0, 450, 433)) return true;
  if (ui.chat_bar.open && over(186, 415, 454, 444)) return true;
  // The list's own extent, so a press the list would not take is not kept
  // from the world either.
  if (f.move_list && ui.move_list.contains(m, screen[0])) return true;
  // A press that began on the interface keeps the mouse here until that button is up, even when it
  // is dragged out over the world. hold_presses sets these marks and Interface::input clears them.
  if ((ui.press_started && frame.left_down) || (ui.right_press_started && frame.right_down)) return true;
  // A minimap without its picture is not drawn: a click there walks.
  if (minimap::hit({ui.minimap_texture, ui.minimap.shown != 0, ui.minimap.left != 0}, screen[0], free_width(f),
                   frame.mouse))
    return true;
  if (const auto* c = std::get_if<dialog::Chaos>(&ui.dialog)) {
    if (c->menu_open && over(213, 60, 426, 370)) return true;
    if (c->confirm_open && over(213, 100, 426, 230)) return true;
  }
  if (const auto* s = std::get_if<dialog::Shop>(&ui.dialog); s && s->confirm_sell && over(213, 100, 426, 230))
    return true;
  if (!std::holds_alternative<std::monostate>(ui.run_box) && over(213, 60, 426, 435)) return true;
  if (ui.fortress_answer && over(213, 100, 426, 270)) return true;
  // Form 1 of the result box is the shorter one and ends at 230; the other forms reach down to
  // 350.
  if (ui.result_box && over(213, 60, 426, ui.result_box->form() == 1 ? 230 : 350)) return true;
  if (ui.game_menu && ::zarn_3d::ui::game_menu::covers(m[0], m[1])) return true;
  if (ui.options_page != options::page::closed && options::OptionsWindow::contains(ui.options_page, m)) return true;
  if (const auto* t = std::get_if<dialog::Trainer>(&ui.dialog)) {
    // Page 2 of the trainer is a full side panel, while its other pages use the smaller box in the
    // middle.
    if (t->page == 2 ? over(260, 0, 450, 433) : over(213, 90, 426, 290)) return true;
  }
  if (const auto* t = std::get_if<dialog::Trade>(&ui.dialog)) {
    if ((t->money_entry || t->notice == 1) && over(213, 60, 426, 124)) return true;
    if (t->confirm_box && over(213, 100, 426, 230)) return true;
  }
  if ((ui.trade_request || ui.party_invitation) && over(213, 60, 426, 124)) return true;
  // An error of 255 means that no error box is up, the same reading escape_blocked uses.
  if (const auto* g = std::get_if<dialog::GuildMaster>(&ui.dialog); g && g->error != 255 && over(213, 60, 426, 124))
    return true;
  return !std::holds_alternative<skill_bar::hit::NoHit>(
      skill_bar::SkillBar::hit_test(ui.skill_bar, m[0], m[1], hero_skills, ui.skills));
}

// Marks only the frame in which a button goes down, and only when it went down over the interface.
// A press that starts in the world and is dragged onto a window therefore never sets a mark.
void hold_presses(Interface& ui, const FrameInput& in, bool on_interface) {
  if (!on_interface) return;
  if (in.left_pressed) ui.press_started = 1;
  if (in.right_pressed) ui.right_press_started = 1;
}

// The chat bar is asked first, so the guild master's name field gives the area only when the chat
// has none. With neither there is no area.
std::optional<std::array<float, 2>> Interface::ime_area(text::Fonts& fonts, std::array<float, 2> screen) const {
  if (const auto chat_area = chat_ime_area(fonts, screen)) return chat_area;
  if (const auto* g = std::get_if<dialog::GuildMaster>(&dialog)) return guild_master::ime_area(*g, fonts, screen);
  return std::nullopt;
}

// ---- input ----

namespace {

struct Hotkey {
  char32_t letter;
  SideWindow window;
};
constexpr std::array<Hotkey, 6> hotkeys{{{U'G', SideWindow::Guild},
                                         {U'P', SideWindow::Party},
                                         {U'C', SideWindow::Character},
                                         {U'I', SideWindow::Inventory},
                                         {U'V', SideWindow::Inventory},
                                         {U'M', SideWindow::MoveList}}};

// A state that keeps Escape for itself.
bool escape_blocked(const Interface& ui) {
  if (const auto* s = std::get_if<dialog::Shop>(&ui.dialog); s && s->confirm_sell) return true;
  if (const auto* c = std::get_if<dialog::Chaos>(&ui.dialog); c && (c->menu_open || c->confirm_open)) return true;
  if (const auto* g = std::get_if<dialog::GuildMaster>(&ui.dialog); g && g->error != 255) return true;
  if (const auto* t = std::get_if<dialog::Trade>(&ui.dialog); t && (t->money_entry || t->notice == 1 || t->confirm_box))
    return true;
  // A run box, a result, a trade request or an invitation must be answered itself; Escape neither
  // closes it nor reaches the windows behind it.
  return !std::holds_alternative<std::monostate>(ui.run_box) || ui.result_box || ui.trade_request ||
         ui.party_invitation;
}

// Each press undoes one layer and returns: options page, then game menu, then one side window or
// dialog. From options page 2 it takes two presses to close the options, 2 to 0 and 0 to 255.
void escape(Interface& ui, InputResult& out) {
  // The question box handles Escape later in Interface::input, so nothing is closed or sounded
  // here, or one key would act twice.
  if (ui.question) return;
  ui.sounds.push_back(sound_click);
  if (ui.options_page == 1 || ui.options_page == 2) {
    ui.options_page = 0;
    return;
  }
  if (ui.options_page == 0) {
    ui.options_page = 255;
    return;
  }
  if (ui.game_menu) {
    ui.game_menu = 0;
    return;
  }
  if (escape_blocked(ui)) return;
  auto& f = ui.flags;
  if (f.move_list) {
    f.move_list = 0;
  } else if (f.party) {
    f.party = 0;
  } else if (f.guild) {
    f.guild = 0;
  } else if (!std::holds_alternative<std::monostate>(ui.dialog)) {
    // An open trade is left alone, and the branches after this one are not tried either, so the
    // inventory beside it stays as well.
    if (ui.trade_open()) return;
    out.report_window = ui.close_dialog();
    // A refused close keeps the dialog, and the inventory beside it.
    if (out.report_window != window_kind::none) f.inventory = 0;
  } else if (f.character) {
    f.character = 0;
  } else if (f.inventory) {
    f.inventory = 0;
  } else {
    // Only when nothing was left to close does Escape open the game menu, and an item on the
    // pointer is let go at that moment.
    ui.game_menu = 1;
    ui.carry.clear();
  }
}

}  // namespace

InputResult Interface::input(const FrameInput& in, std::array<float, 2> screen, const HeroSkills& hero_skills,
                             const HeroSummary& hero, const text_table::TextTable& texts) {
  // Keys are handled first, then the left press is offered to one part after another. The part
  // that takes it sets `used`, and the later ones test that, so their order decides who gets a
  // press where areas overlap.
  InputResult out;
  const auto mouse = interface_mouse(in, screen);
  if (!mouse) return out;
  const auto m = *mouse;
  // Kept to compare with at the end, so that a window opened or closed by key, button or Escape is
  // noticed in one place.
  const WindowFlags at_start = flags;

  skill_bar.restore(hero_skills.skills);
  if (std::holds_alternative<skill_bar::hit::CurrentSlot>(
          skill_bar::SkillBar::hit_test(skill_bar, m[0], m[1], hero_skills, skills)))
    out.hold = 1;

  // These pointers look into `dialog` and must not be used once it is closed. The money entry is
  // copied to a bool for that reason, and the guild master step further down fetches its own
  // pointer.
  const auto* trade = std::get_if<dialog::Trade>(&dialog);
  const bool money_entry = trade && trade->money_entry;
  const auto* master = std::get_if<dialog::GuildMaster>(&dialog);
  const bool escape_key = in.has_key(UiKeyKind::Escape);

  // The chat bar takes the keyboard unless a dialog's field has it; while
  // the bar is open, or just opened or closed, no key is a hotkey.
  const bool chat_was_open = chat_bar.open;
  const bool field_focus = money_entry || (master && master->name_focus());
  if (!field_focus) {
    if (auto request = chat_input(in)) {
      if (const auto* w = std::get_if<chat::request::Whisper>(&*request)) {
        if (whisper_allowed(w->name, hero.level)) {
          // `w` points into the request, so the text is copied to the queue before the request is
          // moved out. A whisper that is not allowed sends nothing and shows text 479 instead.
          whisper_queue.push_back(w->text);
          out.chat = std::move(request);
        } else {
          message_queue.push_back({std::string{texts.get(479)}, 1});
        }
      } else {
        out.chat = std::move(request);
      }
    }
  }
  const bool chat_active = chat_was_open || chat_bar.open;
  keys_typed = chat_active || field_focus ? 1 : 0;

  // While the name field has focus, Escape closes the dialog and no letter is a hotkey, so a name
  // containing G or N can be typed. With the chat bar open, Escape leaves the dialog alone.
  if (master && master->name_focus()) {
    if (escape_key && !chat_bar.open) out.report_window = close_dialog();
  } else if (!money_entry && !chat_active) {
    if (escape_key) {
      escape(*this, out);
    } else {
      for (const auto& h : hotkeys) {
        if (!has_letter(in, h.letter)) continue;
        out.report_window = hotkey_window(h.window);
        break;
      }
    }
    // N is tested apart from the window keys, so it still works in a frame where Escape or a
    // hotkey was handled. The cycling is done on a temporary Minimap and its two flags are copied
    // back.
    if (has_letter(in, U'N')) {
      minimap::Minimap m{.texture = std::nullopt, .shown = minimap.shown != 0, .at_left = minimap.left != 0};
      m.cycle();
      minimap.shown = m.shown ? 1 : 0;
      minimap.left = m.at_left ? 1 : 0;
      out.minimap_toggled = 1;
    }
    skill_bar.digit_keys(draw::number_key_payloads(in.keys), in.shift, in.alt, hero_skills);
  }

  bool used = false;
  if (game_menu) {
    bool open = true;
    const auto pick = ::zarn_3d::ui::game_menu::click(open, in, m[0], m[1], carry.carrying(),
                                                      std::holds_alternative<dialog::Chaos>(dialog), sounds);
    // A taken press closes the menu whatever was picked. When the pick opens the options, `used`
    // keeps the same press from also clicking on the new page.
    if (pick.used) {
      game_menu = 0;
      used = true;
      out.hold = 2;
      if (pick.queue_chaos_text) push_text(::zarn_3d::ui::game_menu::chaos_open_text);
      if (pick.choice) out.menu_action = static_cast<std::uint8_t>(*pick.choice);
      if (pick.open_options) options_page = 0;
    }
  }

  if (options_page != options::page::closed && in.left_pressed && !carry.carrying() && !used) {
    const auto answer = options::OptionsWindow::click(options_page, m, options);
    // Outside leaves the press for the parts below. Nothing means the window was hit on no
    // control: the press is taken, but silently.
    if (!std::holds_alternative<options::answer::Outside>(answer)) {
      used = true;
      out.hold = 2;
      if (!std::holds_alternative<options::answer::Nothing>(answer)) sounds.push_back(sound_click);
      options::apply(options, answer);
      if (const auto* p = std::get_if<options::answer::Page>(&answer)) options_page = p->page;
      if (std::holds_alternative<options::answer::Close>(answer)) options_page = options::page::closed;
      if (const auto* v = std::get_if<options::answer::Sound>(&answer)) out.sound = *v;
      if (const auto* v = std::get_if<options::answer::View>(&answer)) out.view = *v;
      if (const auto* v = std::get_if<options::answer::AutoAttack>(&answer)) out.auto_attack = v->on ? 1 : 0;
    }
  }

  if (auto* gm = std::get_if<dialog::GuildMaster>(&dialog)) {
    // This runs every frame, not only on a press, because the window also reads keys; it is told
    // whether the chat bar leaves them free. Only a left press can mark the press as used.
    const auto answer =
        guild_master::GuildMasterWindow::input(*gm, guild_master, in, !chat_bar.open, m[0], m[1], texts, sounds);
    if (!std::holds_alternative<guild_master::input::Ignored>(answer) && in.left_pressed) used = true;
    if (std::holds_alternative<guild_master::input::Begin>(answer)) {
      out.guild = guild_request::BeginGuild{};
    } else if (std::holds_alternative<guild_master::input::Close>(answer)) {
      drop_dialog();
      out.report_window = window_kind::guild_master;
      out.hold = 2;
      sounds.push_back(sound_open);
    } else if (auto* made = std::get_if<guild_master::input::Create>(&answer)) {
      // The answer is a local value, so the name and mark can still be read after the dialog is
      // dropped; `gm` cannot. Unlike Close, this reports no closed window and sends the guild
      // request instead.
      drop_dialog();
      sounds.push_back(sound_open);
      out.guild = guild_request::MakeGuild{std::move(made->name), made->mark};
    }
  }

  if (party_invitation && in.left_pressed && !used) {
    const bool yes = in_half_open(m, 234, 98, 304, 119);
    if (yes || in_half_open(m, 334, 98, 404, 119)) {
      party_answered = std::move(party_invitation);
      // Cleared explicitly, whatever the move leaves behind, so the invitation is not shown or
      // answered again. A no sends no party request; it is seen only in party_answered.
      party_invitation.reset();
      sounds.push_back(sound_click);
      if (yes) out.party = party_request::AnswerInvitation{};
    }
    // While an invitation is up it takes every left press that reaches it, beside its buttons too,
    // so nothing behind it can be clicked.
    used = true;
  }
  if (!in.left_down) press_started = 0;
  if (!in.right_down) right_press_started = 0;

  if (in.left_pressed && !used && chat_bar_click(m)) {
    used = true;
    out.hold = 2;
  }

  if (flags.party && in.left_pressed && !used) {
    const auto hit = party::PartyWindow::click(party, own_name, m[0], m[1]);
    if (hit.kind == party::click_kind::member) {
      sounds.push_back(sound_click);
      out.party = party_request::Member{party[hit.index].name};
      used = true;
    } else if (hit.kind == party::click_kind::close) {
      flags.party = 0;
      sounds.insert(sounds.end(), {sound_click, sound_open});
      out.hold = 2;
      used = true;
    }
  }

  if (question) {
    const auto size = ui_text_size(screen[0]);
    auto& box = question->box;
    // Finds the button under the mouse. Both edges count, so where two buttons share an edge the
    // first one wins.
    const auto under = [&]() -> std::optional<std::uint8_t> {
      for (std::size_t i = 0; i < box.button_count(); ++i) {
        const auto b = box.button(i, size);
        if (within(m[0], b.x, b.x + b.width) && within(m[1], b.y, b.y + b.height)) return b.id;
      }
      return std::nullopt;
    }();
    std::optional<std::uint8_t> chosen;
    bool neither = escape_key;
    if (in.left_pressed && under && box.held == msg_box::held::none) box.held = *under;
    // A button is chosen by pressing and releasing on it. Sliding off gives an empty `under`,
    // which differs from the held id, so the hold is dropped and coming back before the release
    // chooses nothing.
    if (box.held != msg_box::held::none && under != box.held) box.held = msg_box::held::none;
    if (in.left_released && box.held != msg_box::held::none && under == box.held) {
      sounds.push_back(sound_click);
      // Only style 1 tells its buttons apart; in the other styles a button merely dismisses the
      // box, as Escape does.
      if (box.style == 1)
        chosen = box.held;
      else
        neither = true;
    }
    if (in.left_pressed && box.area(size).contains(m[0], m[1])) used = true;
    if (chosen || neither) {
      if (const auto* join = std::get_if<question::GuildJoin>(&question->purpose)) {
        guild_answered = join->name;
        // A join question always gets an answer: an empty `chosen` is not equal to 0, so Escape
        // declines. Disbanding needs button 0, and anything else just closes the box.
        out.guild = guild_request::AnswerJoin{chosen == 0};
      } else if (std::holds_alternative<question::Disband>(question->purpose) && chosen == 0) {
        out.guild = guild_request::DisbandGuild{};
      }
      question.reset();
    }
  }

  // The guild window is skipped only for a press already taken. Otherwise it runs every frame,
  // since it also follows the button being held.
  if (flags.guild && !(in.left_pressed && used)) {
    guild_view.left_held = in.left_down ? 1 : 0;
    const auto hit = guild::GuildWindow::click(guild_view, in, m[0], m[1], guild ? &*guild : nullptr, sounds);
    if (hit == guild::result::close) {
      toggle_side_window(flags, SideWindow::Guild);
      sounds.insert(sounds.end(), {sound_click, sound_open});
      out.hold = 2;
    } else if (hit == guild::result::leave) {
      out.guild = guild_request::LeaveGuild{};
    } else if (hit == guild::result::disband && !question) {
      // Disbanding is only asked here. The question step above has already run, so the answer can
      // come in a later frame at the earliest, and a question already up is not replaced.
      question = Question{{draw::game_texts(texts, 1363, 1366), 1, msg_box::held::none}, question::Disband{}};
    }
    if (hit != guild::result::not_here && in.left_pressed) used = true;
  }

  press_used = used ? 1 : 0;
  if (flags.move_list && in.left_pressed && !used) {
    auto answer = move_list.click(screen[0], m, hero, texts);
    if (!std::holds_alternative<move_list::answer::NotOnWindow>(answer)) {
      flags.move_list = 0;
      if (auto* c = std::get_if<move_list::answer::Command>(&answer)) out.command_line = std::move(c->text);
      // Closing the list removes its area from the hit test, so the press is marked as the
      // interface's until the button is up; otherwise the rest of it would reach the world.
      press_started = in.left_down ? 1 : 0;
      // The HUD below does not take the same press.
      used = true;
    }
  }
  if (in.left_pressed && !used) {
    const auto hit = skill_bar::SkillBar::hit_test(skill_bar, m[0], m[1], hero_skills, skills);
    if (!std::holds_alternative<skill_bar::hit::NoHit>(hit)) {
      // The current slot keeps the weaker hold of 1 set at the top; any other part of the bar
      // raises it to 2. The hit is worked out before the click, which may change the bar.
      if (!std::holds_alternative<skill_bar::hit::CurrentSlot>(hit)) out.hold = 2;
      skill_bar.click(m[0], m[1], hero_skills, skills);
      sounds.push_back(sound_click);
      press_used = 1;
      used = true;
    }
  }
  if (in.left_pressed && !used) {
    std::optional<SideWindow> button;
    if (within(m[1], 452, 476)) {
      if (within(m[0], 348, 372)) button = SideWindow::Party;
      if (within(m[0], 379, 403)) button = SideWindow::Character;
      if (within(m[0], 410, 434)) button = SideWindow::Inventory;
    }
    if (in_box(m, 582, 459, 634, 477)) button = SideWindow::Guild;
    const bool beside_dialog = flags.inventory && flags.beside && !trade_open();
    // With the party or character window open the inventory stands 190 units further left, so its
    // close button runs from 280 to 304 instead of 470 to 494. That also keeps it clear of the
    // character window's own close button at 475.
    const float close_x = flags.party || flags.character ? 280 : 470;
    if (!button && beside_dialog && in_box(m, close_x, 395, close_x + 24, 419)) button = SideWindow::Inventory;
    if (!button && flags.character && in_box(m, 475, 395, 499, 419)) button = SideWindow::Character;
    if (button) {
      // The buttons go through the same call as the hotkeys, so both toggle a window by the same
      // rules.
      out.report_window = hotkey_window(*button);
      out.hold = 2;
      press_used = 1;
    }
  }

  // A window that opened this frame asks for its contents, unless a request was already chosen,
  // which must not be overwritten.
  if (flags.party && !at_start.party && !out.party) out.party = party_request::AskParty{};
  if (flags.guild && !at_start.guild && !out.guild) out.guild = guild_request::AskGuildList{};
  // However the guild window was closed, its view starts fresh next time and a pending disband
  // question goes with it. A join question stays, as it does not depend on the window.
  if (!flags.guild && at_start.guild) {
    guild_view = {};
    if (question && std::holds_alternative<question::Disband>(question->purpose)) question.reset();
  }
  return out;
}

}  // namespace zarn_3d::ui::interface
