#include "base/runtime/task.hpp"

#include <asio/system_error.hpp>

namespace velk::runtime {

namespace detail {

void end_spawned_task(SpawnedTask& task, std::exception_ptr error) noexcept {
  task.finished = true;
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const asio::system_error& failure) {
    if (failure.code() == asio::error::operation_aborted) return;
  } catch (...) {
  }
  std::terminate();
}

}  // namespace detail

void TaskHandle::cancel() noexcept {
  if (!task_) return;
  auto task = std::move(task_);
  asio::post(task->executor, [task] {
    if (!task->finished) task->cancel.emit(asio::cancellation_type::terminal);
  });
}

TaskHandle spawn(Runtime& runtime, Task<void> task) {
  auto spawned = std::make_shared<detail::SpawnedTask>(runtime.context_for_new_task().get_executor());
  // A background task outlives the operation that started it and serves
  // later callers too, so it carries no caller's trace context.
  const Executor executor(spawned->executor, TraceContext{});
  asio::co_spawn(executor, std::move(task),
                 asio::bind_cancellation_slot(spawned->cancel.slot(), [spawned](std::exception_ptr error) {
                   detail::end_spawned_task(*spawned, error);
                 }));
  return TaskHandle(std::move(spawned));
}

}  // namespace velk::runtime
