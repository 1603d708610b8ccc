// The chat's rules: which kind a received line gets, where a long line is
// cut, what the keys do to the bar, who may be whispered, and the notices
// the chat adds. Widths come from the installed CJK font.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

#include <kit/fonts.hpp>

namespace zarn_3d::ui::interface {
namespace {

namespace ev = zarn_client::client::event;
using chat::ChatRequest;
namespace request = chat::request;

// Fills only the entries these tests rely on: the two trade words and the refusal a low hero gets.
// The table goes through the real writer and loader in memory, and the other entries stay empty.
text_table::TextTable texts() {
  std::vector<std::string> t(600);
  t[258] = "交易";
  t[259] = "买卖";
  t[479] = "等级不足不能密语";
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

// One FrameInput is one frame. Keys and text given together arrive in the same frame, which
// matters where a key moves the focus or closes the bar; tests that need an order make two calls.
FrameInput keys(std::vector<UiKey> k, std::string text = {}) {
  FrameInput in;
  in.keys = std::move(k);
  in.text = std::move(text);
  return in;
}
constexpr UiKey enter = UiKey::of(UiKeyKind::Enter);
constexpr UiKey tab = UiKey::of(UiKeyKind::Tab);
constexpr UiKey backspace = UiKey::of(UiKeyKind::Backspace);
constexpr UiKey escape = UiKey::of(UiKeyKind::Escape);
constexpr UiKey f2 = UiKey::of(UiKeyKind::F2);
constexpr UiKey up = UiKey::of(UiKeyKind::ArrowUp);
constexpr UiKey down = UiKey::of(UiKeyKind::ArrowDown);

// Appends whole copies of s, so a character of several bytes is never split.
std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Runs the chat rules without a graphics context: the fonts only measure, and the interface is
// default-made rather than created from textures. Each test gets a new fixture, so chat, sounds
// and bar state do not carry over.
class Chat : public testing::Test {
 protected:
  // Widths decide where lines are cut, so without a font there is nothing to test. The test is
  // skipped then, or fails if ZARN_REQUIRE_FONTS is set; either way the body does not run and
  // fonts can be dereferenced there.
  void SetUp() override {
    const auto path = test::cjk_font_file();
    if (!path) {
      if (test::env_on("ZARN_REQUIRE_FONTS")) FAIL() << "no CJK font installed (fonts-wqy-zenhei)";
      GTEST_SKIP() << "no CJK font installed; chat tests skipped";
    }
    fonts.emplace(test::fonts_without_gl(*path));
  }
  chat::FontContext font(float width = 640) { return chat::font_context(*fonts, width); }
  // Measures at the text size used for that screen width and scales the result to a screen 640
  // wide. At 320 the factor is 2, at 640 it is 1, so widths from different screens can be held
  // against the same limit of 180.
  float virtual_width(std::string_view s, float screen = 640) {
    return fonts->text_width(s, static_cast<float>(ui_text_size(screen))) * 640 / screen;
  }
  // The bar opened by Enter, as a player starts typing.
  void open_bar() { ui.chat_input(keys({enter})); }
  std::optional<ChatRequest> type_and_send(std::string text) {
    ui.chat_input(keys({}, std::move(text)));
    return ui.chat_input(keys({enter}));
  }

  std::optional<text::Fonts> fonts;
  Interface ui;
  text_table::TextTable t = texts();
};

TEST_F(Chat, AReceivedLineTakesItsKindFromItsFirstCharacters) {
  struct Case {
    std::string message;
    std::optional<ChatKind> kind;  // none: not shown
    std::string shown;
  };
  // Two signs are tried before one: "@@" is Alliance, a single "@" is Guild. Only one prefix is
  // taken off, so "~@x" is a Party line that still shows "@x". A prefix with nothing behind it
  // gives an empty line, while "#" gives no line at all.
  const std::vector<Case> cases{
      {"@@盟友", ChatKind::Alliance, "盟友"}, {"@战盟", ChatKind::Guild, "战盟"}, {"~队伍", ChatKind::Party, "队伍"},
      {"#秘密", std::nullopt, ""},            {"@", ChatKind::Guild, ""},        {"", ChatKind::Normal, ""},
      {"@@", ChatKind::Alliance, ""},         {"~@x", ChatKind::Party, "@x"},    {"你好", ChatKind::Normal, "你好"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Interface fresh;
    const std::vector<zarn_client::client::ClientEvent> events{ev::Chat{"勇者", c.message}};
    fresh.apply_chat_events(events, 50, *fonts, 640);
    if (!c.kind) {
      EXPECT_TRUE(fresh.chat.empty());
      continue;
    }
    ASSERT_EQ(fresh.chat.size(), 1u);
    EXPECT_EQ(fresh.chat[0], (ChatLine{"勇者", c.shown, *c.kind}));
  }
}

TEST_F(Chat, SystemLinesAndWhispersFromTheSession) {
  // The option decides about the sound: the same events give sound 38 with it on and none with it
  // off. HeroDied is among them to show that an event of another sort adds no chat line.
  ui.options.whisper = true;
  const std::vector<zarn_client::client::ClientEvent> events{ev::ServerNotice{"维护通知"}, ev::Whisper{"甲", "在吗"},
                                                             ev::HeroDied{}};
  ui.apply_chat_events(events, 50, *fonts, 640);
  EXPECT_EQ(ui.chat, (chat::History{{"", "维护通知", ChatKind::System}, {"甲", "在吗", ChatKind::Whisper}}));
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{38}));
  ui.options.whisper = false;
  // Without this the 38 from the first run would still be in the list and the check below would
  // fail.
  ui.sounds.clear();
  ui.apply_chat_events(events, 50, *fonts, 640);
  EXPECT_TRUE(ui.sounds.empty());
}

TEST_F(Chat, ABlockedWhisperLeavesNoLineNoSoundAndNoName) {
  ui.options.whisper = true;
  ui.whispers_blocked = 1;
  const std::vector<zarn_client::client::ClientEvent> events{ev::Whisper{"甲", "在吗"}};
  // Level 3 is low enough for a whisperer's name to be kept, and the sound option is on. So the
  // missing name and the missing sound can only come from the block.
  ui.apply_chat_events(events, 3, *fonts, 640);
  EXPECT_TRUE(ui.chat.empty());
  EXPECT_TRUE(ui.sounds.empty());
  EXPECT_FALSE(ui.chat_bar.knows_whisperer("甲"));
}

TEST_F(Chat, TheWhispererRingIsFedOnlyUpToLevelNineOnceEach) {
  // The level is the receiving hero's, not the whisperer's.
  const auto whisper = [&](std::string name, std::uint16_t level) {
    const std::vector<zarn_client::client::ClientEvent> events{ev::Whisper{std::move(name), "hi"}};
    ui.apply_chat_events(events, level, *fonts, 640);
  };
  whisper("甲", 10);
  EXPECT_FALSE(ui.chat_bar.knows_whisperer("甲"));
  whisper("甲", 9);
  whisper("甲", 9);
  // The second whisper from the same name neither adds an entry nor moves the next place on, which
  // stays at 1.
  EXPECT_EQ(std::ranges::count(ui.chat_bar.whisperers, std::string{"甲"}), 1);
  EXPECT_EQ(ui.chat_bar.whisperer_next, 1);
  // Ten more names go round the ring and write over the first.
  for (int i = 0; i < 10; ++i) whisper("p" + std::to_string(i), 1);
  EXPECT_FALSE(ui.chat_bar.knows_whisperer("甲"));
  EXPECT_TRUE(ui.chat_bar.knows_whisperer("p9"));
  EXPECT_EQ(ui.chat_bar.whisperer_next, 1);
}

TEST_F(Chat, NineteenUnitsStayWholeAndLongerLinesAreCutOnceAt180) {
  // At 320 logical pixels every pixel is two virtual units, so nine Chinese
  // characters are far wider than 180 and still stay one line.
  chat::History h;
  // A Chinese character counts two units and a Latin letter one: 9 * 2 + 1 = 19.
  const std::string nine = repeat("字", 9) + "a";  // 19 units
  // Makes sure the line really is too wide for 180. Otherwise its staying whole would say nothing
  // about the 19 unit rule.
  ASSERT_GT(virtual_width(nine, 320), 180);
  chat::add_chat_line(h, {}, nine, ChatKind::Normal, font(320));
  EXPECT_EQ(h.size(), 1u);

  // 20 units are measured: narrow letters fit, Chinese ones are cut once.
  h.clear();
  // The sender counts too: two characters make 4 units, and with the 16 letters that is 20, the
  // first count that is measured.
  chat::add_chat_line(h, "勇者", repeat("i", 16), ChatKind::Normal, font(640));
  EXPECT_EQ(h.size(), 1u);

  h.clear();
  const std::string ten = repeat("字", 10);
  chat::add_chat_line(h, {}, ten, ChatKind::Guild, font(320));
  ASSERT_EQ(h.size(), 2u);
  EXPECT_LE(virtual_width(h[0].text, 320), 180);
  // Together with the check above this fixes the cut: the first line holds as many characters as
  // fit, and one more would pass 180. The joined pieces below show that none is lost or repeated.
  EXPECT_GT(virtual_width(h[0].text + "字", 320), 180);
  EXPECT_EQ(h[0].text + h[1].text, ten);
  // The text is compared with itself, so this line checks the other two fields: the second piece
  // has no sender and keeps the kind.
  EXPECT_EQ(h[1], (ChatLine{"", h[1].text, ChatKind::Guild}));

  // However long, exactly two lines; the sender stays on the first.
  h.clear();
  // 240 Chinese characters, or 480 units. The rest after the first cut stays in one piece, however
  // wide, so a second line may be wider than 180.
  const std::string long_text = repeat("很长的话", 60);
  chat::add_chat_line(h, "勇者", long_text, ChatKind::Normal, font(640));
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].sender, "勇者");
  EXPECT_EQ(h[0].text + h[1].text, long_text);

  // Nothing at all, or a sender alone.
  h.clear();
  chat::add_chat_line(h, {}, {}, ChatKind::Normal, font());
  EXPECT_TRUE(h.empty());
  chat::add_chat_line(h, "勇者", {}, ChatKind::Normal, font());
  EXPECT_EQ(h.size(), 1u);
}

TEST_F(Chat, TheHundredAndFiftyFirstLineDropsTheFirst) {
  chat::History h;
  // Counts from 0 through 150, which is 151 lines for a history that keeps 150. The number in the
  // text tells which one went: "0" is gone and "1" is now the front.
  for (int i = 0; i <= 150; ++i) chat::add_chat_line(h, {}, std::to_string(i), ChatKind::Normal, font());
  ASSERT_EQ(h.size(), 150u);
  EXPECT_EQ(h.front().text, "1");
  EXPECT_EQ(h.back().text, "150");
}

TEST_F(Chat, EnterOpensTheBarAndSendsTheLineByItsForm) {
  // The frame that opens the bar takes nothing else.
  EXPECT_EQ(ui.chat_input(keys({enter}, "abc")), std::nullopt);
  EXPECT_TRUE(ui.chat_bar.open);
  EXPECT_EQ(ui.chat_bar.message, "");

  struct Case {
    std::string name, message;
    bool whisper_mode;
    std::optional<ChatRequest> sent;
  };
  // A slash as the very first character makes a command, even with a whisper name set; a space
  // before it makes it plain text. A whisper needs both the mode and a name. The name is trimmed
  // for the request, but the message keeps its spaces, as "你好 " shows. A message of blanks only,
  // the wide space U+3000 included, sends nothing.
  const std::vector<Case> cases{
      {"", "你好", true, request::Say{"你好"}},
      {" 甲 ", "你好 ", true, request::Whisper{"甲", "你好 "}},
      {"甲", "你好", false, request::Say{"你好"}},
      {"甲", "/move 地下城", true, request::Command{"/move 地下城"}},
      {"甲", " /move", true, request::Whisper{"甲", " /move"}},
      {"", " /move", true, request::Say{" /move"}},
      {"甲", "   ", true, std::nullopt},
      {"甲", "\u3000", true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Interface fresh;
    fresh.chat_bar.open = true;
    fresh.chat_bar.whisper_name = c.name;
    fresh.chat_bar.whisper_mode = c.whisper_mode;
    // The text goes in one frame and Enter in the next, so the message is complete when it is
    // sent.
    fresh.chat_input(keys({}, c.message));
    EXPECT_EQ(fresh.chat_input(keys({enter})), c.sent);
    // The bar closes and the message is cleared even when only blanks were typed and nothing was
    // sent. The name stays exactly as entered, with the spaces around " 甲 ".
    EXPECT_FALSE(fresh.chat_bar.open);
    EXPECT_EQ(fresh.chat_bar.message, "");
    EXPECT_EQ(fresh.chat_bar.whisper_name, c.name);  // kept for the next whisper
  }
}

TEST_F(Chat, EnterOnAnEmptyFieldClosesWithoutARequest) {
  open_bar();
  EXPECT_EQ(ui.chat_input(keys({enter})), std::nullopt);
  EXPECT_FALSE(ui.chat_bar.open);

  // On the whisper-name field with a message typed: the focus goes back and
  // the message is sent.
  open_bar();
  ui.chat_input(keys({}, "hi"));
  // Typed text reaches the field that had the focus before the frame's keys.
  ui.chat_input(keys({tab}, "甲"));
  EXPECT_EQ(ui.chat_bar.message, "hi甲");
  // The focus is now on the empty name field, so this Backspace has nothing to remove and the
  // message keeps its 甲.
  ui.chat_input(keys({backspace}));
  EXPECT_EQ(ui.chat_bar.focus, chat::Focus::WhisperName);
  EXPECT_EQ(ui.chat_input(keys({enter})), std::nullopt);  // the focused name field is empty
  EXPECT_FALSE(ui.chat_bar.open);
  EXPECT_EQ(ui.chat_bar.message, "hi甲");
  open_bar();
  // Takes the 甲 off the message again. That works only because the reopened bar has its focus on
  // the message, although it was closed from the name field.
  ui.chat_input(keys({backspace}));
  ui.chat_input(keys({tab}));
  ui.chat_input(keys({}, "甲"));
  // Enter on a filled name field sends the message, here as a whisper to the name just typed, and
  // puts the focus back on the message.
  EXPECT_EQ(ui.chat_input(keys({enter})), (ChatRequest{request::Whisper{"甲", "hi"}}));
  EXPECT_EQ(ui.chat_bar.focus, chat::Focus::Message);
}

TEST_F(Chat, FieldLimitsCountWidthUnits) {
  open_bar();
  ui.chat_input(keys({}, repeat("字", 29)));  // 58 units
  // Would make 60 units, one more than the field's 59, so the character is refused whole.
  ui.chat_input(keys({}, "字"));
  EXPECT_EQ(ui.chat_bar.message, repeat("字", 29));
  ui.chat_input(keys({}, "ab"));  // the 59th unit fits, the 60th does not
  EXPECT_EQ(ui.chat_bar.message, repeat("字", 29) + "a");

  Interface other;
  other.chat_bar.open = true;
  // Text that is too long is cut rather than refused: the letters are taken one by one until 59
  // units are full.
  other.chat_input(keys({}, repeat("a", 60)));
  EXPECT_EQ(other.chat_bar.message, repeat("a", 59));

  // Control characters never enter a field; a C1 control neither.
  Interface c;
  c.chat_bar.open = true;
  // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
  // the c would become part of it. The letter U+00E9 lies above the C1 range and is kept.
  c.chat_input(keys({}, "a\tb\x7f" "c\u0085d\u00e9"));
  EXPECT_EQ(c.chat_bar.message, "abcd\u00e9");
  // Nor do broken bytes.
  c.chat_input(keys({}, "\xff\x80x\xe4\xb8"));
  EXPECT_EQ(c.chat_bar.message, "abcd\u00e9x");

  // The whisper name takes ten units.
  c.chat_bar.focus = chat::Focus::WhisperName;
  // Six characters are 12 units; the first five fill the ten.
  c.chat_input(keys({}, "一二三四五六"));
  EXPECT_EQ(c.chat_bar.whisper_name, "一二三四五");
}

TEST_F(Chat, BackspaceTabAndEscape) {
  open_bar();
  ui.chat_input(keys({}, "a字"));
  // Removes one character, not one byte: 字 is three bytes in UTF-8.
  ui.chat_input(keys({backspace}));
  EXPECT_EQ(ui.chat_bar.message, "a");
  // The second Backspace meets an empty field and does nothing.
  ui.chat_input(keys({backspace, backspace}));
  EXPECT_EQ(ui.chat_bar.message, "");
  ui.sounds.clear();
  ui.chat_input(keys({tab}));
  EXPECT_EQ(ui.chat_bar.focus, chat::Focus::WhisperName);
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25}));
  // Keys after the bar closed are not taken.
  ui.chat_input(keys({escape, tab}));
  EXPECT_FALSE(ui.chat_bar.open);
  EXPECT_EQ(ui.chat_bar.focus, chat::Focus::WhisperName);
}

TEST_F(Chat, F2AndTheSlotKeysWorkWithTheBarShut) {
  ASSERT_FALSE(ui.chat_bar.open);
  ui.chat_input(keys({f2}));
  EXPECT_FALSE(ui.chat_bar.whisper_mode);
  // With Shift held, F2 does not switch the mode. Had it done so, whisper_mode would be true
  // again.
  FrameInput shifted = keys({f2});
  shifted.shift = true;
  ui.chat_input(shifted);
  EXPECT_FALSE(ui.chat_bar.whisper_mode);

  // A slot keeps a copy of the field when another one is chosen.
  ui.chat_bar.whisper_name = "甲";
  ui.sounds.clear();
  // Going from slot 0 to 2 stores 甲 in slot 0 and loads the empty slot 2 into the field.
  ui.chat_input(keys({down, down}));
  EXPECT_EQ(ui.chat_bar.slot, 2);
  EXPECT_EQ(ui.chat_bar.slots[0], "甲");
  EXPECT_EQ(ui.chat_bar.whisper_name, "");
  ui.chat_bar.whisper_name = "乙";
  // Three steps up from slot 2 end at 0: the third finds the first slot already chosen and does
  // not wrap round. It makes no sound either, hence four sounds for five keys.
  ui.chat_input(keys({up, up, up}));
  EXPECT_EQ(ui.chat_bar.slot, 0);
  EXPECT_EQ(ui.chat_bar.whisper_name, "甲");
  EXPECT_EQ(ui.chat_bar.slots[2], "乙");
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25, 25, 25, 25}));
}

TEST_F(Chat, ALowHeroWhispersOnlyToThoseWhoWhisperedFirst) {
  // Types the message first and then gives Enter to input rather than chat_input, because input is
  // given the hero's level and the texts for the refusal. The message is typed anew each time, so
  // a refused one left in the field would show up in the next request.
  const auto send = [&](std::uint16_t level, std::string name) {
    Interface& u = ui;
    u.chat_bar.open = true;
    u.chat_bar.whisper_name = std::move(name);
    u.chat_input(keys({}, "你好"));
    HeroSummary hero;
    hero.level = level;
    FrameInput in = keys({enter});
    return u.input(in, {640, 480}, {}, hero, t);
  };
  auto out = send(5, "陌生人");
  EXPECT_FALSE(out.chat);
  // The words are entry 479 of the table made by texts(). The refused whisper does not reach
  // whisper_queue, which holds the hero's own whispers for the chat.
  EXPECT_EQ(ui.message_queue, (std::vector<QueuedMessage>{{"等级不足不能密语", 1}}));
  EXPECT_TRUE(ui.whisper_queue.empty());

  ui.message_queue.clear();
  // Level 6 is the first that may whisper to a stranger.
  out = send(6, "陌生人");
  EXPECT_EQ(out.chat, (ChatRequest{request::Whisper{"陌生人", "你好"}}));
  EXPECT_EQ(ui.whisper_queue, (std::vector<std::string>{"你好"}));
  EXPECT_TRUE(ui.message_queue.empty());

  const std::vector<zarn_client::client::ClientEvent> events{ev::Whisper{"朋友", "hi"}};
  // The whisper received at level 5 puts the name in the ring, and that is what lets the same hero
  // answer below.
  ui.apply_chat_events(events, 5, *fonts, 640);
  out = send(5, "朋友");
  EXPECT_EQ(out.chat, (ChatRequest{request::Whisper{"朋友", "你好"}}));
}

TEST_F(Chat, KeysTypedIntoTheBarAreNoHotkeys) {
  ui.chat_bar.open = true;
  // A pressed letter arrives both as a key and as text. While the bar is open the text goes into
  // the message and the key is not used as a hotkey.
  FrameInput in = keys({UiKey::letter(U'I')}, "i");
  ui.input(in, {640, 480}, {}, {}, t);
  EXPECT_EQ(ui.flags.inventory, 0);
  EXPECT_EQ(ui.chat_bar.message, "i");
  // The Escape that closes the bar opens no game menu.
  ui.input(keys({escape}), {640, 480}, {}, {}, t);
  EXPECT_FALSE(ui.chat_bar.open);
  EXPECT_EQ(ui.game_menu, 0);
  // The same key with the bar shut does open the inventory, so the first check did not pass merely
  // because the key means nothing.
  ui.input(keys({UiKey::letter(U'I')}), {640, 480}, {}, {}, t);
  EXPECT_EQ(ui.flags.inventory, 1);
}

TEST_F(Chat, ANoticeIsCutOnceAt256Pixels) {
  // Letters of a few widths are put together to reach 255 and 256 pixels
  // exactly; a font whose advances are not whole pixels leaves only the
  // nearest pair either side of the edge.
  const float size = 12;
  const std::array<std::string, 3> pieces{"i", "a", "字"};
  std::optional<std::string> at_255, at_256;
  // Tries combinations until both widths are found. The innermost loop only adds narrow letters,
  // so once the width is over 256 it can stop. The first string found for each width is kept.
  for (int a = 0; a <= 40 && !(at_255 && at_256); ++a)
    for (int b = 0; b <= 60 && !(at_255 && at_256); ++b)
      for (int c = 0; c <= 140; ++c) {
        const std::string s = repeat(pieces[2], a) + repeat(pieces[1], b) + repeat(pieces[0], c);
        const float w = fonts->text_width(s, size);
        if (w > 256) break;
        if (w == 255 && !at_255) at_255 = s;
        if (w == 256 && !at_256) at_256 = s;
      }
  // If either width is missing, both strings are replaced, so that they differ by a single "i":
  // the longest run still under 256, and the same run with one letter more.
  if (!at_255 || !at_256) {
    std::string s;
    while (fonts->text_width(s + "i", size) < 256) s += "i";
    at_255 = s;
    at_256 = s + "i";
  }
  // Holds for either way of finding the strings. A width of exactly 256 belongs to the side that
  // is cut.
  ASSERT_LT(fonts->text_width(*at_255, size), 256);
  ASSERT_GE(fonts->text_width(*at_256, size), 256);

  const std::vector<zarn_client::client::ClientEvent> narrow{ev::ServerLine{*at_255}};
  ui.apply_chat_events(narrow, 1, *fonts, 640);
  EXPECT_EQ(ui.notices.lines, (std::deque<std::string>{*at_255}));
  EXPECT_EQ(ui.notices.lifetime, 300u);

  ui.notices = {};
  const std::vector<zarn_client::client::ClientEvent> wide{ev::ServerLine{*at_256}};
  ui.apply_chat_events(wide, 1, *fonts, 640);
  // The first piece is under 256 and the two joined give the whole text. The lifetime is 300 as
  // for a single line, so the second line adds nothing to it, and a ServerLine goes to the notices
  // and never to the chat.
  ASSERT_EQ(ui.notices.lines.size(), 2u);
  EXPECT_LT(fonts->text_width(ui.notices.lines[0], size), 256);
  EXPECT_EQ(ui.notices.lines[0] + ui.notices.lines[1], *at_256);
  EXPECT_EQ(ui.notices.lifetime, 300u);
  EXPECT_TRUE(ui.chat.empty());
}

TEST_F(Chat, TheBarTakesClicksOnlyWhileOpen) {
  EXPECT_FALSE(ui.chat_bar_click({200, 420}));
  ui.chat_bar.open = true;
  // Starts on the name field so that the click on the message field has a change to show.
  ui.chat_bar.focus = chat::Focus::WhisperName;
  EXPECT_TRUE(ui.chat_bar_click({375, 420}));
  EXPECT_EQ(ui.chat_bar.focus, chat::Focus::Message);
  // The name field begins at x 376, one past the click before it. The y of 443 is the last row
  // taken, as the refused click at 444 below shows.
  EXPECT_TRUE(ui.chat_bar_click({376, 443}));
  EXPECT_EQ(ui.chat_bar.focus, chat::Focus::WhisperName);
  EXPECT_TRUE(ui.chat_bar_click({434, 415}));
  EXPECT_FALSE(ui.chat_bar.whisper_mode);
  // One sound for each of the three clicks taken; the click on the closed bar made none.
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25, 25, 25}));
  EXPECT_FALSE(ui.chat_bar_click({454, 420}));
  EXPECT_FALSE(ui.chat_bar_click({200, 444}));
  EXPECT_FALSE(ui.chat_bar_click({185, 420}));
  // The point 186, 415 is just inside the left edge, where 185 was refused, so the hit test has to
  // agree with the clicks about the bar's area. The lambda only builds the input in place.
  EXPECT_TRUE(interface_hit_test(ui, {640, 480}, [] {
    FrameInput in;
    in.mouse = {186, 415};
    return in;
  }(), HeroSkills{}));
}

TEST_F(Chat, TheWhisperTargetAndTheInputMethodArea) {
  // With the bar closed the name is not taken over, and there is no input area to report.
  ui.chat_set_input("甲");
  EXPECT_EQ(ui.chat_bar.whisper_name, "");
  EXPECT_EQ(ui.chat_ime_area(*fonts, {800, 600}), std::nullopt);

  ui.chat_bar.open = true;
  ui.chat_bar.slot = 3;
  ui.chat_set_input("甲");
  EXPECT_EQ(ui.chat_bar.whisper_name, "甲");
  // The name goes into the field and also into the chosen slot, so it is still there after another
  // slot is picked.
  EXPECT_EQ(ui.chat_bar.slots[3], "甲");
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25}));

  ui.chat_bar.message = "ab";
  const float w = fonts->text_width("ab", 13);
  // Only the field's place is scaled from 640 by 480, not the text width: 191 * 800 / 640 = 238.75
  // plus the width of "ab", and 13 + 422 * 600 / 480 = 540.5. For the name field the start is 376,
  // the same edge the clicks use, which gives 470.
  EXPECT_EQ(ui.chat_ime_area(*fonts, {800, 600}),
            (std::array<float, 2>{w + 191 * 800 / 640.0f, 13 + 422 * 600 / 480.0f}));
  ui.chat_bar.focus = chat::Focus::WhisperName;
  const float n = fonts->text_width("甲", 13);
  EXPECT_EQ(ui.ime_area(*fonts, {800, 600}), (std::array<float, 2>{n + 376 * 800 / 640.0f, 13 + 422 * 600 / 480.0f}));
}

TEST(ChatWords, TradeAndMoveCommands) {
  const auto t = texts();
  struct Case {
    std::string line;
    bool trade;
  };
  // The command must stand at the very start and be a whole word, ended by a space, a tab or the
  // end of the line. Capitals do not matter. The table's words 258 and 259 work without a slash
  // under the same whole-word rule, so "交易甲" is no trade.
  for (const auto& c : std::vector<Case>{{"/trade", true},
                                         {"/TRADE 甲", true},
                                         {"/Trade\t甲", true},
                                         {"/trades", false},
                                         {" /trade", false},
                                         {"交易 甲", true},
                                         {"买卖", true},
                                         {"交易甲", false},
                                         {"", false}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(chat::is_trade_command(c.line, t), c.trade);
  }
  // A table without the trade words makes no blank line a trade.
  const text_table::TextTable empty;
  EXPECT_FALSE(chat::is_trade_command("", empty));
  // The first word here is empty, since the line starts with a space, and it would equal an empty
  // entry if the two were simply compared.
  EXPECT_FALSE(chat::is_trade_command(" x", empty));

  // Unlike the trade words, these are not looked up in the table. The slash is required, with the
  // word directly behind it.
  for (const auto& [line, move] : std::vector<std::pair<std::string, bool>>{{"/yd 地下城", true},
                                                                            {"/MOVE", true},
                                                                            {"/移动 翡翠湖", true},
                                                                            {"/moves", false},
                                                                            {"move x", false},
                                                                            {"/ move", false}}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(chat::is_move_command(line), move);
  }
  EXPECT_EQ(chat::trim(" \t你好\u3000 "), "你好");
}

}  // namespace
}  // namespace zarn_3d::ui::interface
