/*
 * Turns a start plan into a running program: a window start goes to the window loop, anything else
 * must be a headless start. A headless run gets its own lockstep session only when lockstep is
 * asked for and both username and password are set; otherwise it runs on the system services
 * alone.
 */
#include <zarn_3d/app/application/hand_over.hpp>

#include <zarn_3d/app/application.hpp>
#include <zarn_3d/app/headless.hpp>
#include <zarn_3d/app/headless/lockstep.hpp>
#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/app/window.hpp>

namespace zarn_3d {

std::expected<void, std::string> hand_over(start::HandOver plan, const paths::Env& env) {
  if (auto* window = std::get_if<start::WindowStart>(&plan)) {
    return window::run_window(std::move(*window), app::AppServices::system(env));
  }
  auto& run = std::get<start::HeadlessStart>(plan);
  if (run.headless.lockstep && run.options.username && run.options.password) {
    // Declared before the services and the session, so it is destroyed after them; run_headless
    // also keeps a pointer to it.
    headless::Lockstep lockstep;
    auto services = app::AppServices::system(env);
    auto session = std::make_unique<session::Session>(lockstep.client_services(), session::Session::CallerDriven{});
    // Must come before the move below, which empties this pointer; the session object itself stays
    // at the same address.
    lockstep.drive(*session);
    services.session = std::move(session);
    return headless::run_headless(std::move(run.source), std::move(run.options), std::move(run.headless),
                                  headless::HeadlessServices{std::move(services), &lockstep, {}});
  }
  return headless::run_headless(std::move(run.source), std::move(run.options), std::move(run.headless),
                                headless::HeadlessServices{app::AppServices::system(env), nullptr, {}});
}

}  // namespace zarn_3d
