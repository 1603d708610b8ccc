/*
 * Starts a named thread that logs an exception leaving its body instead of letting it end the
 * process, and hands the caller the owning jthread or an error text.
 */
#include <zarn_3d/core/online/worker.hpp>

#include <exception>
#include <system_error>

#include <pthread.h>

#include <zarn_client/log.hpp>

namespace zarn_3d::worker {

std::expected<std::jthread, std::string> start_thread(std::string_view name, Body body) {
  // Linux keeps 15 bytes and a terminator; an empty name leaves the
  // system's own.
  std::string short_name(name.substr(0, 15));
  try {
    return std::jthread([short_name, body = std::move(body)](std::stop_token stop) mutable {
      // The thread names itself, using its own copy of the name because the caller's view may be
      // gone by now.
      if (!short_name.empty()) pthread_setname_np(pthread_self(), short_name.c_str());
      try {
        body(std::move(stop));
      } catch (const std::exception& e) {
        zarn_client::log::get("zarn_3d::worker").error("thread {} ended by an exception: {}", short_name, e.what());
      } catch (...) {
        zarn_client::log::get("zarn_3d::worker").error("thread {} ended by an exception", short_name);
      }
    });
  } catch (const std::system_error& e) {
    // Only a failure to create the thread lands here; exceptions of the body are caught inside the
    // thread.
    return std::unexpected(e.code().message());
  }
}

Starter system_starter() { return [](std::string_view name, Body body) { return start_thread(name, std::move(body)); }; }

}  // namespace zarn_3d::worker
