#pragma once

// A program run as a child process for tests that need the real thing: its
// standard output and error come back line by line, and the test waits for
// a line it expects (bounded, for the failure case only) instead of a time.
//
//   test::Process server({path, "--port", "0"});
//   auto line = server.wait_for([](std::string_view l) { return l.starts_with("listening"); });
//   server.signal(SIGTERM);
//   EXPECT_EQ(server.wait_exit(), 0);

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace zarn_3d::test {

class Process {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds default_limit{30};

  explicit Process(std::vector<std::string> argv) {
    int fds[2];
    // Close-on-exec, so a process started meanwhile on another thread does not
    // hold the pipe open; dup2 clears the flag on the child's copies.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const int spawned = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      ::close(fds[0]);
      throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
    }
    reader_ = std::thread([this, fd = fds[0]] { read_lines(fd); });
  }

  ~Process() {
    if (!exit_code_) {
      ::kill(pid_, SIGKILL);
      wait_exit();
    }
    if (reader_.joinable()) reader_.join();
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // The first line not yet taken that satisfies `match`; the lines before it
  // are passed over. Nothing when the output ends or the limit passes first.
  std::optional<std::string> wait_for(const std::function<bool(std::string_view)>& match,
                                      std::chrono::milliseconds limit = default_limit) {
    std::unique_lock lock(mutex_);
    const auto end = Clock::now() + limit;
    for (;;) {
      for (; cursor_ < lines_.size(); ++cursor_) {
        if (match(lines_[cursor_])) return lines_[cursor_++];
      }
      if (ended_) return std::nullopt;
      if (changed_.wait_until(lock, end) == std::cv_status::timeout && cursor_ == lines_.size()) return std::nullopt;
    }
  }
  // The exact line.
  bool wait_for_line(std::string_view wanted, std::chrono::milliseconds limit = default_limit) {
    return wait_for([&](std::string_view l) { return l == wanted; }, limit).has_value();
  }

  // Every line so far, for failure messages.
  std::string output() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& l : lines_) all += l + "\n";
    return all;
  }

  void signal(int sig) const { ::kill(pid_, sig); }

  // The exit code, or 128 + the signal that ended it.
  int wait_exit() {
    if (exit_code_) return *exit_code_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *exit_code_;
  }

 private:
  void read_lines(int fd) {
    std::string partial;
    char chunk[4096];
    for (;;) {
      const auto n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      partial.append(chunk, static_cast<std::size_t>(n));
      std::lock_guard lock(mutex_);
      for (auto nl = partial.find('\n'); nl != std::string::npos; nl = partial.find('\n')) {
        lines_.push_back(partial.substr(0, nl));
        partial.erase(0, nl + 1);
      }
      changed_.notify_all();
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    if (!partial.empty()) lines_.push_back(partial);
    ended_ = true;
    changed_.notify_all();
  }

  pid_t pid_ = 0;
  std::optional<int> exit_code_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::size_t cursor_ = 0;
  bool ended_ = false;
  std::thread reader_;
};

}  // namespace zarn_3d::test
