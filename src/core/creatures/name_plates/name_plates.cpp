// Setting, speaking into and ticking the name plates.

#include <zarn_3d/core/creatures/name_plates.hpp>

#include <algorithm>

#include <zarn_client/unicode.hpp>

namespace zarn_3d::name_plates {
namespace {

// Speeches this wide or wider take two lines.
constexpr std::size_t split_width = 20;

Color rgb(int r, int g, int b, float a = 1) {
  return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255, a};
}

// Two columns for anything past ASCII, so ten such characters are as wide as twenty letters.
std::size_t char_width(char32_t c) { return c < 0x80 ? 1 : 2; }

bool present_in(std::span<const EntityKey> present, const EntityKey& owner) {
  return std::ranges::find(present, owner) != present.end();
}

}  // namespace

std::size_t text_width(std::string_view text) {
  std::size_t w = 0;
  for (std::size_t pos = 0; pos < text.size();) w += char_width(zarn_client::unicode::next(text, pos));
  return w;
}

// Breaks at the first space from two columns before the middle on, or before whatever character
// stands two columns past it. Twenty letters without a space have half 10 and split 12 and 8. A
// space at the break stays at the head of the second part. The widths are signed because half - 2
// drops below zero for short text.
std::pair<std::string, std::string> split_speech_lines(std::string_view text) {
  const auto half = static_cast<std::int64_t>(text_width(text) / 2);
  std::int64_t before = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = zarn_client::unicode::next(text, pos);
    if ((before >= half - 2 && c == U' ') || before >= half + 2) {
      return {std::string(text.substr(0, start)), std::string(text.substr(start))};
    }
    before += static_cast<std::int64_t>(char_width(c));
  }
  // Only text too narrow to reach half + 2 ends here; from split_width up the loop has returned by
  // now.
  return {std::string(), std::string(text)};
}

// Two ticks a column on top of 160, so width 10 lasts 180. The cap keeps the doubled width inside
// 32 bits.
std::int32_t speech_ticks(std::string_view text, bool held) {
  if (held) return 1000;
  return static_cast<std::int32_t>(std::min<std::size_t>(text_width(text), 1'000'000'000) * 2 + 160);
}

// line1 holds the newest words. If it is still showing, it moves to line2 with the time it has
// left; a speech wide enough to split then overwrites both.
void NamePlates::push_speech(NamePlate& plate, std::string_view text, bool held) {
  if (plate.speech_timer1 > 0) {
    plate.line2 = std::move(plate.line1);
    plate.speech_timer2 = plate.speech_timer1;
    plate.line1.clear();
  }
  const std::int32_t t = speech_ticks(text, held);
  if (text_width(text) >= split_width) {
    auto [first, second] = split_speech_lines(text);
    plate.line2 = std::move(first);
    plate.line1 = std::move(second);
    plate.speech_timer1 = plate.speech_timer2 = t;
  } else {
    plate.line1 = std::string(text);
    plate.speech_timer1 = t;
  }
}

void NamePlates::set_text(std::uint16_t owner_kind, std::uint16_t owner_id, std::string_view name,
                          std::uint8_t colour, std::optional<Prefix> prefix, std::optional<Speech> speech) {
  const EntityKey owner{owner_kind, owner_id};
  auto assign = [&](NamePlate& p) {
    p.name = std::string(name);
    p.name_colour = colour;
    p.prefix = prefix ? std::optional<std::string>(std::string(prefix->text)) : std::nullopt;
    p.prefix_flag = prefix ? prefix->flag : 0;
  };
  // A plate that has run out keeps its name and owner, so it is found here and revived instead of
  // a second one being taken.
  const auto mine = std::ranges::find_if(plates, [&](const NamePlate& p) { return p.name && p.owner == owner; });
  if (mine != plates.end()) {
    assign(*mine);
    if (speech) {
      push_speech(*mine, speech->text, speech->held);
    } else {
      mine->show_timer = 10;
    }
    return;
  }
  const auto free = std::ranges::find_if(
      plates, [](const NamePlate& p) { return !p.name || (p.show_timer <= 0 && p.speech_timer1 <= 0); });
  // With every plate in use the text is dropped.
  if (free == plates.end()) return;
  NamePlate& p = *free;
  // The slot may still hold another owner's lines and times.
  p.line1.clear();
  p.line2.clear();
  p.speech_timer1 = p.speech_timer2 = p.show_timer = 0;
  p.owner = owner;
  assign(p);
  if (speech) {
    push_speech(p, speech->text, speech->held);
  } else {
    p.show_timer = 100;
  }
}

void NamePlates::tick(std::span<const EntityKey> present) {
  for (NamePlate& p : plates) {
    if (!p.name) continue;
    for (std::int32_t* t : {&p.show_timer, &p.speech_timer1, &p.speech_timer2}) {
      if (*t > 0) --*t;
    }
    // Zeroing all three timers frees the plate for set_text to reuse; the name stays.
    if (!present_in(present, p.owner)) p.show_timer = p.speech_timer1 = p.speech_timer2 = 0;
  }
}

Color box_colour(std::uint8_t flag) { return flag != 0 ? rgb(60, 100, 0, 150.0f / 255) : rgb(20, 50, 80, 150.0f / 255); }
Color balloon_colour(std::uint8_t flag) {
  return flag != 0 ? rgb(30, 50, 0, 150.0f / 255) : rgb(10, 30, 50, 150.0f / 255);
}
Color prefix_colour(std::uint8_t flag) { return flag != 0 ? rgb(200, 255, 0) : rgb(220, 200, 255); }

Color name_colour(std::uint8_t colour) {
  switch (colour) {
    case 0: return rgb(150, 255, 240);
    case 1: return rgb(100, 120, 255);
    case 2: return rgb(140, 180, 255);
    case 3: return rgb(200, 220, 255);
    case 4: return rgb(255, 150, 60);
    case 5: return rgb(255, 80, 30);
    default: return rgb(255, 0, 0);
  }
}

// Timer 10 is still opaque; from 9 down the speech is half transparent.
Color speech_colour(std::int32_t timer) { return rgb(230, 220, 200, timer < 10 ? 128.0f / 255 : 1.0f); }

}  // namespace zarn_3d::name_plates
