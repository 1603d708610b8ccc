// The channel of captured sample blocks and the tap that fills it.

#include <algorithm>

#include <concurrentqueue/blockingconcurrentqueue.h>

#include <zarn_3d/sound.hpp>

namespace zarn_3d::sound {

namespace detail {
// The audio thread sends without a lock: the queue is lock-free, and its
// semaphore wakes a waiting receiver without ever making the sender wait.
// The stream's end is one more item through the same producer, so it comes
// after every block the sender sent.
struct SampleItem {
  SampleBlock block;
  bool end = false;
};
struct SampleQueue {
  moodycamel::BlockingConcurrentQueue<SampleItem> items;
  // There is one sender; its producer keeps its items in the order sent.
  // Declared after the queue it belongs to, so it goes first.
  moodycamel::ProducerToken producer{items};
  std::atomic<std::uint64_t> sent{0};
  std::atomic<bool> sender_gone{false};
  std::atomic<bool> receiver_gone{false};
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
  queue_->items.enqueue(queue_->producer, detail::SampleItem{{}, true});
  // Published with the count, which is final now.
  queue_->sender_gone.store(true, std::memory_order_release);
  queue_.reset();
}

void SampleSender::send(SampleBlock block) {
  if (!queue_ || queue_->receiver_gone.load(std::memory_order_acquire)) return;
  queue_->sent.fetch_add(1, std::memory_order_relaxed);
  queue_->items.enqueue(queue_->producer, detail::SampleItem{std::move(block), false});
}

SampleReceiver::SampleReceiver(std::shared_ptr<detail::SampleQueue> queue) : queue_(std::move(queue)) {}

SampleReceiver& SampleReceiver::operator=(SampleReceiver&& other) noexcept {
  if (this != &other) {
    close();
    queue_ = std::move(other.queue_);
    taken_ = std::exchange(other.taken_, 0);
    ended_ = std::exchange(other.ended_, false);
  }
  return *this;
}

SampleReceiver::~SampleReceiver() { close(); }

void SampleReceiver::close() {
  if (!queue_) return;
  queue_->receiver_gone.store(true, std::memory_order_release);
  // What was queued goes now; a block the sender was putting in just then
  // goes with the queue, when the sender lets it go too.
  detail::SampleItem item;
  while (queue_->items.try_dequeue(item)) {
  }
  queue_.reset();
}

std::optional<SampleBlock> SampleReceiver::take(detail::SampleItem& item) {
  if (item.end) {
    ended_ = true;
    return std::nullopt;
  }
  ++taken_;
  return std::move(item.block);
}

std::optional<SampleBlock> SampleReceiver::receive() {
  if (!queue_ || ended_) return std::nullopt;
  detail::SampleItem item;
  queue_->items.wait_dequeue(item);
  return take(item);
}

std::optional<SampleBlock> SampleReceiver::receive_for(std::chrono::milliseconds wait) {
  if (!queue_ || ended_) return std::nullopt;
  detail::SampleItem item;
  if (!queue_->items.wait_dequeue_timed(item, wait)) return std::nullopt;
  return take(item);
}

std::optional<SampleBlock> SampleReceiver::try_receive() {
  if (!queue_ || ended_) return std::nullopt;
  detail::SampleItem item;
  if (!queue_->items.try_dequeue(item)) return std::nullopt;
  return take(item);
}

bool SampleReceiver::closed() const {
  if (!queue_ || ended_) return true;
  // The end may still wait behind the last block taken.
  return queue_->sender_gone.load(std::memory_order_acquire) &&
         queue_->sent.load(std::memory_order_relaxed) == taken_;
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
