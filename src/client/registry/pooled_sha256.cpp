#include "client/registry/pooled_sha256.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "base/runtime/blocking_pool.hpp"

namespace velk::client {

struct PooledSha256::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> blocks;
  std::size_t queued_bytes = 0;
  bool hashing = false;   // a pool job is draining `blocks`
  crypto::Sha256 hasher;  // used by the draining job alone, or after it ended
};

namespace {

// Hashes the queued blocks in order until none is left.
void drain(const std::shared_ptr<PooledSha256::State>& state) {
  std::unique_lock lock(state->mutex);
  while (!state->blocks.empty()) {
    std::string block = std::move(state->blocks.front());
    state->blocks.pop_front();
    lock.unlock();
    state->hasher.update(block);
    lock.lock();
    state->queued_bytes -= block.size();
    state->changed.notify_all();
  }
  state->hashing = false;
  state->changed.notify_all();
}

}  // namespace

PooledSha256::PooledSha256() : state_(std::make_shared<State>()) {}

PooledSha256::~PooledSha256() = default;

void PooledSha256::update(std::string block) {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return state_->queued_bytes < kMaxQueuedHashBytes; });
  state_->queued_bytes += block.size();
  state_->blocks.push_back(std::move(block));
  if (state_->hashing) return;
  state_->hashing = true;
  runtime::shared_blocking_pool().submit([state = state_] { drain(state); });
}

crypto::Sha256Digest PooledSha256::finish() {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return !state_->hashing; });
  return state_->hasher.finish();
}

}  // namespace velk::client
