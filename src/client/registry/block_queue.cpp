#include "client/registry/block_queue.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "base/runtime/blocking_pool.hpp"

namespace velk::client {

struct BlockQueue::State {
  explicit State(Consumer consumer_in) : consumer(std::move(consumer_in)) {}

  const Consumer consumer;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Block> blocks;
  std::size_t queued_bytes = 0;
  bool consuming = false;  // a pool job is draining `blocks`
  std::exception_ptr failure;
};

namespace {

// Consumes the queued blocks in order until none is left.
void consume_queued(const std::shared_ptr<BlockQueue::State>& state) {
  std::unique_lock lock(state->mutex);
  while (!state->blocks.empty()) {
    const BlockQueue::Block block = std::move(state->blocks.front());
    state->blocks.pop_front();
    lock.unlock();
    std::exception_ptr failure;
    try {
      state->consumer(*block);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    state->queued_bytes -= block->size();
    if (failure) {
      state->failure = failure;
      for (const BlockQueue::Block& dropped : state->blocks) state->queued_bytes -= dropped->size();
      state->blocks.clear();
    }
    state->changed.notify_all();
  }
  state->consuming = false;
  state->changed.notify_all();
}

}  // namespace

BlockQueue::BlockQueue(Consumer consumer) : state_(std::make_shared<State>(std::move(consumer))) {}

BlockQueue::~BlockQueue() = default;

void BlockQueue::push(Block block) {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return state_->failure || state_->queued_bytes < kMaxQueuedBlockBytes; });
  if (state_->failure) std::rethrow_exception(state_->failure);
  state_->queued_bytes += block->size();
  state_->blocks.push_back(std::move(block));
  if (state_->consuming) return;
  state_->consuming = true;
  runtime::shared_blocking_pool().submit([state = state_] { consume_queued(state); });
}

void BlockQueue::drain() {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return !state_->consuming; });
  if (state_->failure) std::rethrow_exception(state_->failure);
}

}  // namespace velk::client
