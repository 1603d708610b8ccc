/*
 * Starts other programs with posix_spawn and collects what they write and how they end. spawn
 * gives each of the three standard streams either a pipe or /dev/null and returns a Child that
 * owns our pipe ends and the process id. A Child closes its pipes before it waits, and waits at
 * the latest in its destructor, so a started program is reaped. run goes the whole way for a
 * program that needs no input: spawn, read both outputs to their end, wait. Failures come back as
 * text in std::expected.
 */
#include <zarn_3d/recording/process.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

extern char** environ;

namespace zarn_3d::recording::process {

namespace {

std::string os_error(int code) { return std::generic_category().message(code); }

// A pipe whose both ends are close-on-exec; the child gets its end through
// dup2, which clears the flag on the copy.
std::expected<std::pair<Fd, Fd>, std::string> make_pipe() {
  // pipe2 sets the flag as it creates the pipe. With a later fcntl, a program spawned by another
  // thread in between could inherit a writing end, and our reader would not see the end of the
  // file.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(os_error(errno));
  return std::pair{Fd(fds[0]), Fd(fds[1])};
}

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // The caller may block or ignore SIGPIPE for its own writes; the child
    // starts as any program expects to.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Without these flags posix_spawn ignores the mask and the default set stored above.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
};

}  // namespace

std::string to_string(const ExitStatus& status) {
  if (status.code) return std::to_string(*status.code);
  if (status.signal) return fmt::format("signal {}", *status.signal);
  return "unknown";
}

Child::Child(Child&& o) noexcept
    : in(std::move(o.in)), out(std::move(o.out)), err(std::move(o.err)), pid_(std::exchange(o.pid_, -1)) {}

Child& Child::operator=(Child&& o) noexcept {
  if (this != &o) {
    // The old child is ended first, which can block until that program exits.
    end();
    in = std::move(o.in);
    out = std::move(o.out);
    err = std::move(o.err);
    pid_ = std::exchange(o.pid_, -1);
  }
  return *this;
}

Child::~Child() { end(); }

// The pipes close before the wait: a child reading its input then sees the end of it, where
// waiting first could block both sides for good.
void Child::end() {
  in.reset();
  out.reset();
  err.reset();
  if (pid_ > 0) (void)wait();
}

std::expected<ExitStatus, std::string> Child::wait() {
  // waitpid takes -1 as "any child" and would reap one that belongs to another Child.
  if (pid_ <= 0) return std::unexpected(std::string("no child to wait for"));
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done < 0) return std::unexpected(os_error(errno));
  pid_ = -1;
  ExitStatus exit;
  if (WIFEXITED(status)) exit.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) exit.signal = WTERMSIG(status);
  return exit;
}

std::expected<Child, std::string> spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
                                        Stream in, Stream out, Stream err) {
  SpawnSetup setup;
  Child child;
  // The child's ends live here until the spawn has copied them.
  Fd child_ends[3];
  const Stream streams[3] = {in, out, err};
  Fd* ours[3] = {&child.in, &child.out, &child.err};
  for (int i = 0; i < 3; ++i) {
    if (streams[i] == Stream::Null) {
      posix_spawn_file_actions_addopen(&setup.actions, i, "/dev/null", i == 0 ? O_RDONLY : O_WRONLY, 0);
      continue;
    }
    auto pipe = make_pipe();
    if (!pipe) return std::unexpected(pipe.error());
    // Standard input: the child reads (end 0); the outputs: it writes.
    if (i == 0) {
      child_ends[i] = std::move(pipe->first);
      *ours[i] = std::move(pipe->second);
    } else {
      child_ends[i] = std::move(pipe->second);
      *ours[i] = std::move(pipe->first);
    }
    posix_spawn_file_actions_adddup2(&setup.actions, child_ends[i].get(), i);
  }

  std::vector<std::string> argv_text;
  argv_text.reserve(args.size() + 1);
  argv_text.push_back(program.string());
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken once argv_text is complete, since a growing vector moves its strings.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  // posix_spawn returns the error number instead of setting errno, and it does not search PATH.
  if (int rc = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ); rc != 0) {
    return std::unexpected(os_error(rc));
  }
  child.pid_ = pid;
  return child;
}

// Reads on after the limit and drops the excess, so the writer is not stuck on a full pipe. With
// most at 5000, two full reads keep 4096 and then 904 bytes.
std::string read_all(int fd, std::size_t most) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const auto n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const auto room = most - text.size();
    text.append(buffer, std::min(room, static_cast<std::size_t>(n)));
  }
  return text;
}

// A returned Output means only that the program ran; its exit code may still be a failure.
std::expected<Output, std::string> run(const std::filesystem::path& program, const std::vector<std::string>& args) {
  auto child = spawn(program, args, Stream::Null, Stream::Pipe, Stream::Pipe);
  if (!child) return std::unexpected(child.error());
  constexpr std::size_t most = 1 << 20;
  Output output;
  // Both outputs at once, so a child filling one pipe never waits on us.
  pollfd fds[2] = {{child->out.get(), POLLIN, 0}, {child->err.get(), POLLIN, 0}};
  std::string* into[2] = {&output.out, &output.err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const auto n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // poll skips negative descriptors; a closed pipe left in the set would wake it at once
        // each time.
        fds[i].fd = -1;
        --open;
        continue;
      }
      into[i]->append(buffer, std::min(most - into[i]->size(), static_cast<std::size_t>(n)));
    }
  }
  child->out.reset();
  child->err.reset();
  auto status = child->wait();
  if (!status) return std::unexpected(status.error());
  output.status = *status;
  return output;
}

}  // namespace zarn_3d::recording::process
