#include <zarn_3d/hand_over.hpp>

#include <zarn_client/log.hpp>

namespace zarn_3d {

// Neither the window nor the headless run is built yet: say what would
// start and end cleanly.
std::expected<void, std::string> hand_over(start::HandOver plan) {
  auto& log = zarn_client::log::get("zarn_3d::start");
  if (auto* window = std::get_if<start::WindowStart>(&plan)) {
    log.info("nothing to run: this build has no window yet (it would open {}x{}{})", window->screen.width,
             window->screen.height, window->fullscreen ? ", full screen" : "");
    log.debug("{}", debug_form(window->start(1.0f)));
  } else {
    const auto& headless = std::get<start::HeadlessStart>(plan);
    log.info("nothing to run: this build has no headless run yet (it would write {})", headless.headless.path.string());
    log.debug("{}", debug_form(headless.options));
  }
  return {};
}

}  // namespace zarn_3d
