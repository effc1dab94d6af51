#include "base/runtime/runtime.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "base/runtime/runtime_error.hpp"

namespace velk::runtime {

namespace {

thread_local Runtime* worker_of = nullptr;

}  // namespace

struct Runtime::State {
  asio::io_context context;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keep_running{context.get_executor()};
  std::vector<std::thread> workers;

  void stop() noexcept {
    keep_running.reset();
    context.stop();
    for (std::thread& worker : workers) worker.join();
    workers.clear();
  }
};

Runtime::Runtime(std::size_t worker_count) : state_(std::make_unique<State>()) {
  state_->workers.reserve(worker_count);
  try {
    for (std::size_t i = 0; i < worker_count; ++i) {
      state_->workers.emplace_back([this] {
        worker_of = this;
        state_->context.run();
      });
    }
  } catch (...) {
    state_->stop();
    throw;
  }
}

Runtime::~Runtime() { state_->stop(); }

std::size_t Runtime::worker_count() const noexcept { return state_->workers.size(); }

asio::io_context& Runtime::context() noexcept { return state_->context; }

Runtime* Runtime::current() noexcept { return worker_of; }

void refuse_blocking_on_worker() {
  if (worker_of != nullptr) {
    throw RuntimeFault("cannot block on the runtime from a thread that is already driving it");
  }
}

}  // namespace velk::runtime
