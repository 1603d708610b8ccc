// The settings and state files on hostile text. The first byte picks the
// file: even the settings file, read as the start-up reads it and then
// edited as the options window saves (the edit must still read back);
// odd the kept state file, whose reading must survive being written again.
#include <cstddef>
#include <cstdint>
#include <string>

#include <zarn_3d/core/config/kept.hpp>
#include <zarn_3d/core/config/settings.hpp>

#include "input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d;
  zarn_fuzz::quiet();
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    (void)settings::Settings::from_text(text, "fuzz");
    auto doc = settings::Document::parse(text);
    if (!doc) return 0;
    const settings::Value values[] = {true, std::int64_t{70}, 2.5, std::string("a\"b\\c\n")};
    if (settings::set_value(*doc, "sound", "volume", values[data[0] / 2 % 4])) {
      zarn_fuzz::check(settings::Document::parse(doc->text()).has_value());
    }
    if (settings::set_value(*doc, "window", "size", std::string("1280x960"))) {
      auto again = settings::Document::parse(doc->text());
      zarn_fuzz::check(again.has_value());
      (void)settings::Settings::from_text(again->text(), "fuzz");
    }
  } else {
    std::string error;
    auto parsed = kept::parse_state(text, &error);
    if (!parsed) return 0;
    const std::string written = kept::render_state(parsed->state);
    auto back = kept::parse_state(written, &error);
    zarn_fuzz::check(back.has_value() && back->state == parsed->state);
  }
  return 0;
}
