#pragma once

#include <atomic>
#include <cstdint>

namespace velk::python {

// The borrow counter of a native instance: 0 when free, n > 0 while n shared
// borrows are active, -1 while one exclusive borrow is active. Borrows are
// taken with compare-and-swap and given back with an atomic add, so a
// conflicting borrow is refused at once instead of waiting.
class BorrowFlag {
 public:
  bool try_share() noexcept {
    int32_t current = state_.load(std::memory_order_relaxed);
    while (current >= 0) {
      if (state_.compare_exchange_weak(current, current + 1, std::memory_order_acquire)) return true;
    }
    return false;
  }
  void unshare() noexcept { state_.fetch_add(-1, std::memory_order_release); }

  bool try_take_exclusive() noexcept {
    int32_t expected = 0;
    return state_.compare_exchange_strong(expected, kExclusive, std::memory_order_acquire);
  }
  void give_back_exclusive() noexcept { state_.fetch_add(1, std::memory_order_release); }

  bool exclusively_borrowed() const noexcept { return state_.load(std::memory_order_acquire) == kExclusive; }

 private:
  static constexpr int32_t kExclusive = -1;
  std::atomic<int32_t> state_{0};
};

}  // namespace velk::python
