#include "base/runtime/runtime.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "base/runtime/runtime_error.hpp"

namespace velk::runtime {

namespace {

thread_local Runtime* worker_of = nullptr;
thread_local asio::io_context* worker_context = nullptr;

std::atomic<std::uint64_t> runtimes_built{0};

}  // namespace

// One worker: a thread and the I/O context only it runs (so the context
// takes no locks for handing work between threads).
struct Worker {
  asio::io_context context{1};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keep_running{context.get_executor()};
  std::thread thread;
};

struct Runtime::State {
  // Tells this runtime from one built later at the same address.
  const std::uint64_t serial = ++runtimes_built;
  std::vector<std::unique_ptr<Worker>> workers;
  std::atomic<std::size_t> next{0};

  void stop() noexcept {
    for (auto& worker : workers) {
      worker->keep_running.reset();
      worker->context.stop();
    }
    for (auto& worker : workers) {
      if (worker->thread.joinable()) worker->thread.join();
    }
  }
};

Runtime::Runtime(std::size_t worker_count) : state_(std::make_unique<State>()) {
  state_->workers.reserve(worker_count);
  try {
    for (std::size_t i = 0; i < worker_count; ++i) {
      Worker& worker = *state_->workers.emplace_back(std::make_unique<Worker>());
      worker.thread = std::thread([this, &worker] {
        worker_of = this;
        worker_context = &worker.context;
        worker.context.run();
      });
    }
  } catch (...) {
    state_->stop();
    throw;
  }
}

Runtime::~Runtime() {
  state_->stop();
  // Tasks still pending are destroyed with their contexts, all at once, after
  // every worker has stopped: a task may hold work of another worker.
  state_->workers.clear();
}

std::size_t Runtime::worker_count() const noexcept { return state_->workers.size(); }

asio::io_context& Runtime::context(std::size_t index) noexcept { return state_->workers[index]->context; }

asio::io_context& Runtime::next_context() noexcept {
  const std::size_t turn = state_->next.fetch_add(1, std::memory_order_relaxed);
  return state_->workers[turn % state_->workers.size()]->context;
}

asio::io_context& Runtime::context_for_new_task() noexcept {
  if (worker_of == this) return *worker_context;
  // Another thread keeps to the worker it was first given, so that its
  // successive calls find the connections and caches of that worker.
  thread_local std::uint64_t given_by = 0;
  thread_local asio::io_context* given = nullptr;
  if (given_by != state_->serial) {
    given = &next_context();
    given_by = state_->serial;
  }
  return *given;
}

Runtime* Runtime::current() noexcept { return worker_of; }

asio::io_context* Runtime::current_context() noexcept { return worker_context; }

void refuse_blocking_on_worker() {
  if (worker_of != nullptr) {
    throw RuntimeFault("cannot block on the runtime from a thread that is already driving it");
  }
}

}  // namespace velk::runtime
