#pragma once

// SHA-256 of a byte stream computed on the blocking pool while its producer
// goes on: the blocks it is fed are hashed in order by one pool job at a
// time. At most kMaxQueuedHashBytes wait to be hashed; feeding beyond that
// waits for the hashing to catch up.

#include <cstddef>
#include <memory>
#include <string>

#include "base/crypto/sha256.hpp"

namespace velk::client {

inline constexpr std::size_t kMaxQueuedHashBytes = 16 * 1024 * 1024;

class PooledSha256 {
 public:
  PooledSha256();
  // A job still hashing ends on its own; its result is dropped.
  ~PooledSha256();
  PooledSha256(const PooledSha256&) = delete;
  PooledSha256& operator=(const PooledSha256&) = delete;

  // Queues the block behind those fed before.
  void update(std::string block);
  // Waits for the blocks still queued; the digest of every byte fed. Call
  // once.
  crypto::Sha256Digest finish();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace velk::client
