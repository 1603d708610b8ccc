/*
 * Passes frames from a sender to a receiver through a shared, locked queue of limited size.
 * Sending never waits for room, while receiving sleeps until a message or the end arrives. Closing
 * leaves an end mark that is delivered after the messages already queued, and a receiver that goes
 * away makes further sends report closed.
 */
#include <zarn_3d/recording/recording.hpp>

namespace zarn_3d::recording {

FrameSender& FrameSender::operator=(FrameSender&& other) noexcept {
  if (this != &other) {
    if (queue_) close(0);
    queue_ = std::move(other.queue_);
  }
  return *this;
}

FrameSender::~FrameSender() {
  if (queue_) close(0);
}

Offer FrameSender::try_send(FrameMessage& message) {
  if (!queue_) return Offer::Closed;
  {
    std::lock_guard lock(queue_->lock);
    if (queue_->receiver_gone || queue_->end) return Offer::Closed;
    // The message is moved only after this test, so on a full queue the caller still has it and
    // can offer it again.
    if (queue_->messages.size() >= queue_->capacity) return Offer::Full;
    queue_->messages.push_back(std::move(message));
  }
  queue_->changed.notify_one();
  return Offer::Accepted;
}

bool FrameSender::close(std::uint64_t tail) {
  if (!queue_) return false;
  bool handed = false;
  {
    std::lock_guard lock(queue_->lock);
    if (!queue_->end) {
      // The first end stands. The result is true only if this call set it while the receiver was
      // still there.
      queue_->end = FrameEnd{queue_->receiver_gone ? 0 : tail};
      handed = !queue_->receiver_gone;
    }
  }
  queue_->changed.notify_one();
  queue_.reset();
  return handed;
}

FrameReceiver::~FrameReceiver() {
  if (!queue_) return;
  std::lock_guard lock(queue_->lock);
  queue_->receiver_gone = true;
  // Frees the waiting pictures now, since the sender may keep the queue itself alive for longer.
  queue_->messages.clear();
}

std::variant<FrameMessage, FrameEnd> FrameReceiver::receive() {
  std::unique_lock lock(queue_->lock);
  queue_->changed.wait(lock, [&] { return !queue_->messages.empty() || queue_->end; });
  // Messages go before the end mark, so closing loses none of them.
  if (!queue_->messages.empty()) {
    // g++ 12 warns wrongly that an empty optional's picture may be used
    // uninitialized when the message moves (GCC bug 80635).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    FrameMessage m = std::move(queue_->messages.front());
    queue_->messages.pop_front();
    return m;
#pragma GCC diagnostic pop
  }
  return *queue_->end;
}

std::pair<FrameSender, FrameReceiver> frame_channel(std::size_t capacity) {
  auto queue = std::make_shared<detail::FrameQueue>();
  queue->capacity = capacity;
  return {FrameSender(queue), FrameReceiver(queue)};
}

}  // namespace zarn_3d::recording
