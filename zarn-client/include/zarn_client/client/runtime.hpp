#pragma once

// A multi-thread asynchronous runtime: one io_context run by a fixed number
// of worker threads until the runtime is destroyed. Unfinished tasks are
// dropped then (which closes their connections).

#include <cstddef>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace zarn_client::client {

class Runtime {
 public:
  explicit Runtime(std::size_t threads = 2);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  asio::io_context::executor_type executor() { return io_.get_executor(); }
  asio::io_context& context() { return io_; }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::vector<std::thread> threads_;
};

}  // namespace zarn_client::client
