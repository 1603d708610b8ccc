/*
 * Passes ownership by leaving -1 in the moved-from object, whose destructor then closes nothing.
 */
#pragma once

// An owned POSIX file descriptor, closed when it goes.

#include <utility>

#include <unistd.h>

namespace zarn_3d {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    // Without this test, a self-move would close the descriptor and leave the object empty.
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    // 0 is a valid descriptor; a repeated reset finds -1 and does nothing.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_ = -1;
};

}  // namespace zarn_3d
