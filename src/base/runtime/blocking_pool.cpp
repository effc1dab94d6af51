#include "base/runtime/blocking_pool.hpp"

#include <utility>

namespace velk::runtime {
namespace {

// The pool whose thread is calling, or null.
thread_local BlockingPool* pool_of_thread = nullptr;

// Enough threads for many runs whose callbacks sleep or wait on I/O at once;
// callbacks that compute take turns at the interpreter lock anyway.
constexpr std::size_t kSharedPoolThreads = 64;

}  // namespace

BlockingPool::BlockingPool(std::size_t max_threads) : max_threads_(max_threads > 0 ? max_threads : 1) {}

BlockingPool::~BlockingPool() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
    threads = std::move(threads_);
  }
  wake_.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void BlockingPool::submit(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    jobs_.push_back(std::move(job));
    start_thread_if_needed();
  }
  wake_.notify_one();
}

std::size_t BlockingPool::thread_count() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return threads_.size();
}

void BlockingPool::start_thread_if_needed() {
  if (jobs_.size() <= idle_) return;
  if (threads_.size() - waiting_nested_ >= max_threads_) return;
  threads_.emplace_back([this] { work(); });
  ++idle_;  // counted idle until it takes its first job
}

void BlockingPool::work() {
  pool_of_thread = this;
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left to run
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    --idle_;
    hold.unlock();
    job();
    job = nullptr;
    hold.lock();
    ++idle_;
  }
}

void BlockingPool::begin_nested_wait() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    ++waiting_nested_;
    start_thread_if_needed();
  }
  wake_.notify_one();
}

void BlockingPool::end_nested_wait() {
  std::lock_guard<std::mutex> hold(mutex_);
  --waiting_nested_;
}

BlockingPool& shared_blocking_pool() {
  // Never destroyed: its threads may be inside jobs while static objects are
  // torn down at exit.
  static BlockingPool* pool = new BlockingPool(kSharedPoolThreads);
  return *pool;
}

bool on_blocking_pool_thread() noexcept { return pool_of_thread != nullptr; }

NestedWaitScope::NestedWaitScope() noexcept : pool_(pool_of_thread) {
  if (pool_ != nullptr) pool_->begin_nested_wait();
}

NestedWaitScope::~NestedWaitScope() {
  if (pool_ != nullptr) pool_->end_nested_wait();
}

}  // namespace velk::runtime
