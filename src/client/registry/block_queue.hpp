#pragma once

// Blocks of a byte stream handed to work on the blocking pool while their
// producer goes on: one pool job at a time consumes them, in order. At most
// kMaxQueuedBlockBytes wait; pushing beyond that waits for the consumer to
// catch up. A download writes its file and hashes its bytes through two of
// these, fed the same blocks.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace velk::client {

inline constexpr std::size_t kMaxQueuedBlockBytes = 16 * 1024 * 1024;

class BlockQueue {
 public:
  using Block = std::shared_ptr<const std::string>;
  // Called on the pool with each block in turn. What it throws is kept; the
  // blocks after it are dropped.
  using Consumer = std::function<void(const std::string& block)>;

  explicit BlockQueue(Consumer consumer);
  // A job still consuming ends on its own, keeping what its consumer holds.
  ~BlockQueue();
  BlockQueue(const BlockQueue&) = delete;
  BlockQueue& operator=(const BlockQueue&) = delete;

  // Queues the block behind those pushed before. Throws what the consumer
  // threw for an earlier block.
  void push(Block block);
  // Waits until every pushed block is consumed; throws what the consumer
  // threw.
  void drain();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace velk::client
