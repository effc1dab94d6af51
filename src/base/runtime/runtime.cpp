#include "base/runtime/runtime.hpp"

#include <algorithm>

#include "base/runtime/runtime_error.hpp"

namespace velk::runtime {

namespace {

thread_local Runtime* driven_runtime = nullptr;

}  // namespace

Runtime* Runtime::current() noexcept { return driven_runtime; }

Runtime::DrivingScope::DrivingScope(Runtime& runtime) {
  if (driven_runtime != nullptr) {
    throw RuntimeFault("cannot block on the runtime from a thread that is already driving it");
  }
  driven_runtime = &runtime;
}

Runtime::DrivingScope::~DrivingScope() { driven_runtime = nullptr; }

Runtime::Runtime(std::size_t worker_count) {
  workers_.reserve(worker_count);
  try {
    for (std::size_t i = 0; i < worker_count; ++i) workers_.emplace_back([this] { work(); });
  } catch (...) {
    stop();
    throw;
  }
}

Runtime::~Runtime() { stop(); }

void Runtime::stop() noexcept {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void Runtime::enqueue(Clock::time_point when, std::function<void()> run) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    timers_.push_back(Timer{when, next_sequence_++, std::move(run)});
    std::push_heap(timers_.begin(), timers_.end(), &later_first);
  }
  // The woken worker re-reads the earliest time, which may have moved forward.
  wake_.notify_one();
}

void Runtime::work() {
  driven_runtime = this;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (timers_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const Clock::time_point when = timers_.front().when;
    if (Clock::now() < when) {
      wake_.wait_until(lock, when);
      continue;
    }
    std::pop_heap(timers_.begin(), timers_.end(), &later_first);
    std::function<void()> run = std::move(timers_.back().run);
    timers_.pop_back();
    lock.unlock();
    run();
    lock.lock();
  }
}

}  // namespace velk::runtime
