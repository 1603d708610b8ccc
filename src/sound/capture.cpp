// The channel of captured sample blocks and the tap that fills it.

#include <algorithm>
#include <cstdlib>

#include <concurrentqueue/concurrentqueue.h>
#include <concurrentqueue/lightweightsemaphore.h>

#include <zarn_3d/sound/sound.hpp>

namespace zarn_3d::sound {

namespace detail {
namespace {
// The RefusedSampleMemory guards alive. Read only when a queue asks for
// memory, which it seldom does: it uses its emptied blocks again.
std::atomic<int> refusals{0};
}  // namespace

RefusedSampleMemory::RefusedSampleMemory() { refusals.fetch_add(1); }
RefusedSampleMemory::~RefusedSampleMemory() { refusals.fetch_sub(1); }

// The queue's memory, which a test can refuse: the queue then fails the
// way it does when the memory has run out.
struct SampleQueueTraits : moodycamel::ConcurrentQueueDefaultTraits {
  static void* malloc(std::size_t size) {
    if (refusals.load(std::memory_order_relaxed) > 0) return nullptr;
    return std::malloc(size);
  }
  static void free(void* ptr) { std::free(ptr); }
};

// The audio thread sends without a lock: the queue is lock-free, and the
// semaphore wakes a waiting receiver without ever making the sender wait.
// The semaphore counts one for every block handed over and one for the
// stream's end or for a block that could not be handed over. Neither of
// those two is an item in the queue: telling of them allocates nothing, so
// they cannot be lost the way a block can when the memory runs out.
struct SampleQueue {
  moodycamel::ConcurrentQueue<SampleBlock, SampleQueueTraits> blocks;
  // There is one sender; its producer keeps its blocks in the order sent.
  // Declared after the queue it belongs to, so it goes first.
  moodycamel::ProducerToken producer{blocks};
  moodycamel::LightweightSemaphore ready;
  std::atomic<std::uint64_t> sent{0};  // blocks handed over
  std::atomic<bool> sender_gone{false};
  std::atomic<bool> lost{false};
  std::atomic<bool> receiver_gone{false};

  // The stream ends at a block that could not be handed over.
  void lose() {
    lost.store(true, std::memory_order_release);
    ready.signal();
  }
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
  // Published with the count, which is final now.
  queue_->sender_gone.store(true, std::memory_order_release);
  queue_->ready.signal();
  queue_.reset();
}

void SampleSender::send(SampleBlock block) {
  if (!queue_ || queue_->receiver_gone.load(std::memory_order_acquire)) return;
  detail::SampleQueue& q = *queue_;
  if (q.lost.load(std::memory_order_relaxed)) return;
  if (!q.blocks.enqueue(q.producer, std::move(block))) {
    // Out of memory. A sound track with a hole in it would run out of step
    // with the picture, so the stream ends here, after the blocks before it.
    q.lose();
    return;
  }
  // Counted once it is in, so the count never runs ahead of the blocks.
  q.sent.fetch_add(1, std::memory_order_release);
  q.ready.signal();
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
  SampleBlock block;
  while (queue_->blocks.try_dequeue(block)) {
  }
  queue_.reset();
}

// After a count of the semaphore: a block, or the end once every block
// handed over was taken.
std::optional<SampleBlock> SampleReceiver::next() {
  detail::SampleQueue& q = *queue_;
  SampleBlock block;
  for (;;) {
    if (q.blocks.try_dequeue(block)) {
      ++taken_;
      return block;
    }
    if (q.sent.load(std::memory_order_acquire) == taken_) {
      ended_ = true;
      return std::nullopt;
    }
    // A block counted but not yet seen from this thread: it is on its way.
  }
}

std::optional<SampleBlock> SampleReceiver::receive() {
  if (!queue_ || ended_) return std::nullopt;
  queue_->ready.wait();
  return next();
}

std::optional<SampleBlock> SampleReceiver::receive_for(std::chrono::milliseconds wait) {
  if (!queue_ || ended_) return std::nullopt;
  if (!queue_->ready.wait(std::chrono::duration_cast<std::chrono::microseconds>(wait).count())) return std::nullopt;
  return next();
}

std::optional<SampleBlock> SampleReceiver::try_receive() {
  if (!queue_ || ended_) return std::nullopt;
  if (!queue_->ready.tryWait()) return std::nullopt;
  return next();
}

bool SampleReceiver::closed() const {
  if (!queue_ || ended_) return true;
  // The end may still wait behind the last block taken.
  return (queue_->sender_gone.load(std::memory_order_acquire) || queue_->lost.load(std::memory_order_acquire)) &&
         queue_->sent.load(std::memory_order_acquire) == taken_;
}

bool SampleReceiver::lost() const { return queue_ && queue_->lost.load(std::memory_order_acquire); }

std::pair<SampleSender, SampleReceiver> sample_channel() {
  auto queue = std::make_shared<detail::SampleQueue>();
  if (!queue->producer.valid()) {
    // No memory for the sender's producer: the queue could take no block,
    // so the stream is lost before its first one.
    queue->lose();
  }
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
