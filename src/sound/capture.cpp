// The channel of captured sample blocks and the tap that fills it.

#include <algorithm>
#include <condition_variable>
#include <deque>

#include <zarn_3d/sound.hpp>

namespace zarn_3d::sound {

namespace detail {
struct SampleQueue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<SampleBlock> blocks;
  bool sender_gone = false;
  bool receiver_gone = false;
};
}  // namespace detail

SampleSender::SampleSender(std::shared_ptr<detail::SampleQueue> queue) : queue_(std::move(queue)) {}

SampleSender& SampleSender::operator=(SampleSender&& other) noexcept {
  if (this != &other) {
    close();
    queue_ = std::move(other.queue_);
  }
  return *this;
}

SampleSender::~SampleSender() { close(); }

void SampleSender::close() {
  if (!queue_) return;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->sender_gone = true;
  }
  queue_->ready.notify_all();
  queue_.reset();
}

void SampleSender::send(SampleBlock block) {
  if (!queue_) return;
  {
    std::lock_guard lock(queue_->mutex);
    if (queue_->receiver_gone) return;
    queue_->blocks.push_back(std::move(block));
  }
  queue_->ready.notify_one();
}

SampleReceiver::SampleReceiver(std::shared_ptr<detail::SampleQueue> queue) : queue_(std::move(queue)) {}

SampleReceiver& SampleReceiver::operator=(SampleReceiver&& other) noexcept {
  if (this != &other) {
    close();
    queue_ = std::move(other.queue_);
  }
  return *this;
}

SampleReceiver::~SampleReceiver() { close(); }

void SampleReceiver::close() {
  if (!queue_) return;
  std::lock_guard lock(queue_->mutex);
  queue_->receiver_gone = true;
  queue_->blocks.clear();
  // The queue itself goes with the last of the two ends.
}

namespace {
std::optional<SampleBlock> take_front(detail::SampleQueue& q) {
  if (q.blocks.empty()) return std::nullopt;
  SampleBlock block = std::move(q.blocks.front());
  q.blocks.pop_front();
  return block;
}
}  // namespace

std::optional<SampleBlock> SampleReceiver::receive() {
  if (!queue_) return std::nullopt;
  std::unique_lock lock(queue_->mutex);
  queue_->ready.wait(lock, [&] { return !queue_->blocks.empty() || queue_->sender_gone; });
  return take_front(*queue_);
}

std::optional<SampleBlock> SampleReceiver::receive_for(std::chrono::milliseconds wait) {
  if (!queue_) return std::nullopt;
  std::unique_lock lock(queue_->mutex);
  queue_->ready.wait_for(lock, wait, [&] { return !queue_->blocks.empty() || queue_->sender_gone; });
  return take_front(*queue_);
}

std::optional<SampleBlock> SampleReceiver::try_receive() {
  if (!queue_) return std::nullopt;
  std::lock_guard lock(queue_->mutex);
  return take_front(*queue_);
}

bool SampleReceiver::closed() const {
  if (!queue_) return true;
  std::lock_guard lock(queue_->mutex);
  return queue_->sender_gone && queue_->blocks.empty();
}

std::pair<SampleSender, SampleReceiver> sample_channel() {
  auto queue = std::make_shared<detail::SampleQueue>();
  return {SampleSender(queue), SampleReceiver(queue)};
}

CaptureTap::CaptureTap(std::shared_ptr<CaptureState> state) : state_(std::move(state)) {
  block_.reserve(block_samples);
}

void CaptureTap::feed(std::span<const float> samples) {
  for (const float sample : samples) {
    if (!state_->active.load(std::memory_order_acquire)) {
      block_.clear();
      continue;
    }
    block_.push_back(std::clamp(sample, -1.0f, 1.0f));
    if (block_.size() < block_samples) continue;
    std::unique_lock lock(state_->lock, std::try_to_lock);
    if (!lock.owns_lock()) continue;  // the main thread has it: try again after the next sample
    if (state_->sender) {
      SampleBlock full = std::exchange(block_, SampleBlock{});
      block_.reserve(block_samples);
      state_->sender->send(std::move(full));
    } else {
      block_.clear();
    }
  }
}

}  // namespace zarn_3d::sound
