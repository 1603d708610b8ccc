/*
 * Runs a start plan either in the window or, when it holds a headless start, without one, moving
 * the plan's contents into the run and handing that run's result back unchanged.
 */
#include <zarn_3d/hand_over.hpp>

#include <zarn_3d/app.hpp>
#include <zarn_3d/headless.hpp>
#include <zarn_3d/window.hpp>

namespace zarn_3d {

std::expected<void, std::string> hand_over(start::HandOver plan, const paths::Env& env) {
  if (auto* window = std::get_if<start::WindowStart>(&plan)) {
    return window::run_window(std::move(*window), app::AppServices::system(env));
  }
  auto& run = std::get<start::HeadlessStart>(plan);
  return headless::run_headless(std::move(run.source), std::move(run.options), std::move(run.headless),
                                headless::HeadlessServices{app::AppServices::system(env), nullptr, {}});
}

}  // namespace zarn_3d
