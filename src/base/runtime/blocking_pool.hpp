#pragma once

// Threads for work that blocks the thread it runs on: calls into outside code
// (an interpreter's callbacks) that may sleep, wait on I/O or take locks of
// their own. Such work never runs on the runtime's workers, where it would
// stall every other task of the worker.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velk::runtime {

// A pool of threads started on demand, at most `max_threads` of them; jobs
// beyond that wait in order. A thread that waits inside a job for other work
// (a nested blocking call: see NestedWaitScope) does not count against the
// limit while it waits, so nested calls cannot starve the pool. Threads stay
// for the pool's lifetime once started.
class BlockingPool {
 public:
  explicit BlockingPool(std::size_t max_threads);
  // Runs the jobs still queued, then joins the threads.
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Queues the job. A job must not throw; the submitting side catches what
  // it wants to hand back.
  void submit(std::function<void()> job);

  // Threads started so far.
  std::size_t thread_count() const;

 private:
  friend class NestedWaitScope;

  void work();
  // Starts a thread when a job waits and no idle thread is left to take it;
  // the lock is held.
  void start_thread_if_needed();
  void begin_nested_wait();
  void end_nested_wait();

  const std::size_t max_threads_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  std::size_t waiting_nested_ = 0;
  bool stopping_ = false;
};

// The process-wide pool, built by the first call and never destroyed.
BlockingPool& shared_blocking_pool();

// Whether the calling thread is a thread of some blocking pool.
bool on_blocking_pool_thread() noexcept;

// Declares, for its lifetime, that the calling thread waits for other work
// to finish. On a pool thread the pool may then start another thread in its
// place; anywhere else it does nothing.
class NestedWaitScope {
 public:
  NestedWaitScope() noexcept;
  ~NestedWaitScope();
  NestedWaitScope(const NestedWaitScope&) = delete;
  NestedWaitScope& operator=(const NestedWaitScope&) = delete;

 private:
  BlockingPool* pool_;
};

}  // namespace velk::runtime
