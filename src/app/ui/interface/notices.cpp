/*
 * Keeps a bounded queue of message lines and draws it centred from y 300 down, 13 units a line,
 * while a countdown in tick pushes blank lines so that old messages scroll off by themselves.
 */
#include <zarn_3d/app/ui/interface/notices.hpp>

#include <cmath>

namespace zarn_3d::ui::interface::notice {

void add_notice(Notices& notices, std::string text) {
  if (notices.lines.size() >= notice_limit) notices.lines.pop_front();
  notices.lines.push_back(std::move(text));
}

void tick(Notices& notices) {
  ++notices.ticks;
  if (notices.lifetime > 0) {
    --notices.lifetime;
    return;
  }
  add_notice(notices, {});
  notices.lifetime = notice_life;
}

void draw_notices(const Notices& notices, draw::Fonts& fonts, draw::DrawList& list) {
  // Blinks on a ten-tick cycle: five ticks at about half opacity, then five at full.
  const float alpha = notices.ticks % 10 < 5 ? 0.502f : 1.0f;
  const draw::Color colour{1.0f, 0.7843f, 0.3137f, alpha};
  const draw::Color box{0, 0, 0, 0.502f};
  const auto size = static_cast<float>(draw::ui_text_size(list));
  const float width = list.logical_width > 0 ? list.logical_width : 640.0f;
  for (std::size_t i = 0; i < notices.lines.size(); ++i) {
    const auto& text = notices.lines[i];
    if (text.empty()) continue;
    const auto w = static_cast<std::int64_t>(std::floor(fonts.text_width(text, size)));
    // Text is measured against logical_width while the layout is 640 units wide, so 400 measured
    // at width 1280 becomes 200.
    const auto r = static_cast<std::int64_t>(static_cast<float>(w) * 640.0f / width);
    draw::draw_bold_text(fonts, list, 320.0f - static_cast<float>(r / 2), 300.0f + 13.0f * static_cast<float>(i),
                         text, colour, box);
  }
}

}  // namespace zarn_3d::ui::interface::notice
