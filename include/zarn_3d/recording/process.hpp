#pragma once

// Child processes started from an argument vector, never through a shell,
// with each standard stream piped or tied to /dev/null. Every descriptor
// of ours is close-on-exec, so a child holds only its three streams.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <zarn_3d/core/fd.hpp>

namespace zarn_3d::recording::process {

// How a child ended: its exit code, or the signal that ended it.
struct ExitStatus {
  std::optional<int> code;
  std::optional<int> signal;
  bool success() const { return code == 0; }
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
// "1" for an exit code, "signal 9" for a signal.
std::string to_string(const ExitStatus& status);

enum class Stream { Null, Pipe };

class Child {
 public:
  Child() = default;
  Child(Child&& o) noexcept;
  Child& operator=(Child&& o) noexcept;
  // A child not waited for gets its pipes closed and is then waited for,
  // so none is left behind.
  ~Child();

  // Our ends of the piped streams (empty when not piped). Closing the
  // input tells the child that nothing more comes.
  Fd in, out, err;

  // Waits for the child to end; the system's error text when it cannot.
  std::expected<ExitStatus, std::string> wait();
  pid_t pid() const { return pid_; }

 private:
  friend std::expected<Child, std::string> spawn(const std::filesystem::path&, const std::vector<std::string>&, Stream,
                                                 Stream, Stream);
  void end();
  pid_t pid_ = -1;
};

// Starts the program with the arguments (the program's path is argv[0]),
// the environment of this process, default signal handling and no signal
// blocked. The error is the system's text.
std::expected<Child, std::string> spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
                                        Stream in, Stream out, Stream err);

struct Output {
  ExitStatus status;
  std::string out;
  std::string err;
};
// Runs the program without input, collecting both outputs until it ends.
std::expected<Output, std::string> run(const std::filesystem::path& program, const std::vector<std::string>& args);

// Reads the descriptor to its end; keeps at most `most` bytes (the rest is
// read and dropped, so the writer never blocks on us).
std::string read_all(int fd, std::size_t most);

}  // namespace zarn_3d::recording::process
