/*
 * Runs an asio io_context on at least one worker thread.
 */
#include <zarn_client/client/runtime.hpp>

namespace zarn_client::client {

Runtime::Runtime(std::size_t threads) : io_(static_cast<int>(threads ? threads : 1)), work_(io_.get_executor()) {
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { io_.run(); });
}

Runtime::~Runtime() {
  work_.reset();
  // Stopping leaves queued handlers unrun, so the joins need not wait for them.
  io_.stop();
  for (auto& t : threads_) t.join();
}

}  // namespace zarn_client::client
