#include "python/gandrel/query_stream_class.hpp"

#include <asio/experimental/awaitable_operators.hpp>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

#include "base/failure/failure.hpp"
#include "base/runtime/cancel_signal.hpp"
#include "base/runtime/task.hpp"
#include "gandrel/query/query_stream_failure.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/thread_record.hpp"
#include "python/convert/conversion_failures.hpp"
#include "python/gandrel/gandrel_arguments.hpp"
#include "python/gandrel/poisoning_lock.hpp"
#include "python/gandrel/query_result_classes.hpp"
#include "python/runtime/run_blocking.hpp"

namespace velk::python {

namespace {

// One answer of the stream's poll, its failure caught, so that a race ends
// with it whatever it is.
struct StreamStep {
  std::optional<ingest::RecordBatch> batch;
  std::exception_ptr failure;
};

runtime::Task<StreamStep> stream_step(gandrel::QueryStream& stream) {
  StreamStep step;
  try {
    step.batch = co_await gandrel::query_stream_next(stream);
  } catch (...) {
    step.failure = std::current_exception();
  }
  co_return step;
}

// The stream's next step, or none once the abort handle fired (read before
// the poll, and raced against every wait of it).
runtime::Task<std::optional<StreamStep>> abortable_step(gandrel::QueryStream& stream,
                                                        std::shared_ptr<runtime::CancelSignal> abort) {
  if (abort->fired()) co_return std::nullopt;
  using namespace asio::experimental::awaitable_operators;
  runtime::Task<StreamStep> step = stream_step(stream);
  runtime::Task<void> aborted = abort->wait();
  std::variant<StreamStep, std::monostate> first = co_await (std::move(step) || std::move(aborted));
  if (first.index() == 1) co_return std::nullopt;
  co_return std::get<0>(std::move(first));
}

// The validated completion of the stream.
struct Completed {
  gandrel::ValidatedQueryTerminal terminal;
};

// What one `next_ipc` comes to: a batch's IPC stream, completion, or a
// failure (with the terminal the stream retained, if any).
struct NextOutcome {
  std::variant<std::string, Completed, std::exception_ptr> result;
  std::optional<gandrel::ValidatedQueryTerminal> retained;
};

NextOutcome failed(std::exception_ptr failure) { return NextOutcome{std::move(failure), std::nullopt}; }

template <class Error>
NextOutcome failed(Error error) {
  return failed(std::make_exception_ptr(std::move(error)));
}

}  // namespace

struct QueryStreamSlots {
  explicit QueryStreamSlots(std::unique_ptr<gandrel::QueryStream> open) : stream(std::move(open)) {}

  // The consumer lock guards nothing: `next_ipc` calls run one at a time.
  PoisoningLock consumer_lock{"query consumer lock poisoned"};

  PoisoningLock stream_lock{"query stream lock poisoned"};
  // Empty once the stream was closed, failed or completed.
  std::unique_ptr<gandrel::QueryStream> stream;

  PoisoningLock abort_lock{"query abort lock poisoned"};
  // The abort handle of the poll in progress, with its poll number.
  std::shared_ptr<runtime::CancelSignal> abort;
  std::uint64_t abort_poll = 0;
  std::uint64_t polls = 0;

  PoisoningLock terminal_lock{"terminal lock poisoned"};
  std::optional<gandrel::ValidatedQueryTerminal> terminal;

  NextOutcome next();
  NextOutcome consume();
  NextOutcome poll_stream(const std::shared_ptr<runtime::CancelSignal>& abort_handle);
  NextOutcome poll_held_stream(const std::shared_ptr<runtime::CancelSignal>& abort_handle);
  NextOutcome settle(NextOutcome outcome);
};

// Runs with the interpreter lock released. Failures come back as values,
// so that only an internal fault leaves a held lock poisoned.
NextOutcome QueryStreamSlots::next() {
  PoisoningLock::Held consuming = consumer_lock.take();
  try {
    return consume();
  } catch (const Failure&) {
    return failed(std::current_exception());
  }
}

NextOutcome QueryStreamSlots::consume() {
  auto abort_handle = std::make_shared<runtime::CancelSignal>();
  std::uint64_t poll = 0;
  {
    PoisoningLock::Held held = abort_lock.take();
    poll = ++polls;
    abort = abort_handle;
    abort_poll = poll;
  }
  NextOutcome outcome = poll_stream(abort_handle);
  {
    PoisoningLock::Held held = abort_lock.take();
    if (abort != nullptr && abort_poll == poll) abort.reset();
  }
  return settle(std::move(outcome));
}

NextOutcome QueryStreamSlots::poll_stream(const std::shared_ptr<runtime::CancelSignal>& abort_handle) {
  try {
    PoisoningLock::Held held = stream_lock.take();
    return poll_held_stream(abort_handle);
  } catch (const Failure&) {
    // Only the refusal of a poisoned lock: the poll turns its own failures
    // into values.
    return failed(std::current_exception());
  }
}

NextOutcome QueryStreamSlots::poll_held_stream(const std::shared_ptr<runtime::CancelSignal>& abort_handle) {
  if (stream == nullptr) return failed(field_invalid_error("stream", "query stream is closed"));
  // A poll ends one way or another; only a batch leaves the stream open.
  std::unique_ptr<gandrel::QueryStream> polled = std::move(stream);
  std::optional<StreamStep> step;
  try {
    step = block_on_traced(runtime::TraceContext{}, abortable_step(*polled, abort_handle));
  } catch (const Failure&) {
    return failed(std::current_exception());
  } catch (const PythonError&) {
    return failed(std::current_exception());
  }
  if (!step) return failed(gandrel::QueryStreamFailure::protocol("query stream poll aborted"));
  if (step->failure) return NextOutcome{step->failure, polled->retained_terminal()};
  if (!step->batch) {
    const std::optional<gandrel::ValidatedQueryTerminal>& retained = polled->retained_terminal();
    if (!retained) return failed(gandrel::QueryStreamFailure::incomplete());
    return NextOutcome{Completed{*retained}, std::nullopt};
  }
  std::string bytes;
  try {
    bytes = record_batch_to_ipc(*step->batch);
  } catch (const Failure&) {
    return failed(std::current_exception());
  }
  stream = std::move(polled);
  return NextOutcome{std::move(bytes), std::nullopt};
}

NextOutcome QueryStreamSlots::settle(NextOutcome outcome) {
  std::optional<gandrel::ValidatedQueryTerminal> keep = std::move(outcome.retained);
  if (auto* completed = std::get_if<Completed>(&outcome.result)) keep = completed->terminal;
  if (!keep) return outcome;
  try {
    PoisoningLock::Held held = terminal_lock.take();
    terminal = std::move(keep);
  } catch (const Failure&) {
    return failed(std::current_exception());
  }
  return outcome;
}

QueryStreamObject::QueryStreamObject(std::unique_ptr<gandrel::QueryStream> stream)
    : request_id(stream->request_id()), slots(std::make_unique<QueryStreamSlots>(std::move(stream))) {}
QueryStreamObject::QueryStreamObject(QueryStreamObject&&) noexcept = default;
QueryStreamObject& QueryStreamObject::operator=(QueryStreamObject&&) noexcept = default;
QueryStreamObject::~QueryStreamObject() = default;

namespace {

constexpr std::string_view kQueryStreamDoc =
    "Native terminal-validating stream used by Python's async iterator facade.\n"
    "\n"
    "The facade calls `next_ipc` until it answers `None`, then reads `terminal`, which\n"
    "holds the validated terminal; should it nevertheless be `None`, the facade calls\n"
    "`raise_incomplete_error`. To stop early it calls `close`, which may come from\n"
    "another thread while a `next_ipc` is blocked.";

constexpr std::string_view kNextIpcDoc =
    "Returns the next Arrow IPC batch, or `None` after validated completion.\n"
    "\n"
    "Each batch is one complete Arrow IPC stream (schema, the batch, end-of-stream).\n"
    "Blocks with the interpreter lock released; calls run one at a time.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_SPEC_400_VALIDATION` once the stream is closed, completed or\n"
    "failed; the stream's protocol, terminal and transport failures; the error of a\n"
    "failed terminal's problem; `VELK_ZORV_502_QUERY_STREAM_PROTOCOL` when `close`\n"
    "aborted the poll. After any failure the reply is gone.";

constexpr std::string_view kCloseDoc =
    "Explicitly drops the native response stream to propagate cancellation.\n"
    "\n"
    "Aborts a `next_ipc` blocked on another thread and closes the reply's connection;\n"
    "sends no request (cancelling on the service is `Gandrel.cancel`). Closing again\n"
    "changes nothing.";

constexpr std::string_view kRaiseIncompleteDoc =
    "Raises the typed incomplete-stream exception for facade invariant failures.\n"
    "\n"
    "Always raises `VelkError` `VELK_ZORV_502_QUERY_STREAM_INCOMPLETE`.";

Ref next_ipc(const QueryStreamObject& self) {
  NextOutcome outcome;
  {
    InterpreterRelease release;
    outcome = self.slots->next();
  }
  if (auto* bytes = std::get_if<std::string>(&outcome.result)) {
    return Ref::checked(PyBytes_FromStringAndSize(bytes->data(), static_cast<Py_ssize_t>(bytes->size())));
  }
  if (std::holds_alternative<Completed>(outcome.result)) return Ref::borrow(Py_None);
  std::rethrow_exception(std::get<std::exception_ptr>(outcome.result));
}

void close_stream(const QueryStreamObject& self) {
  QueryStreamSlots& slots = *self.slots;
  {
    PoisoningLock::Held held = slots.abort_lock.take();
    if (slots.abort != nullptr) std::exchange(slots.abort, nullptr)->fire();
  }
  std::unique_ptr<gandrel::QueryStream> dropped;
  {
    // A poll in progress takes the interpreter lock to look for signals, so
    // the wait for it must not hold that lock.
    InterpreterRelease release;
    PoisoningLock::Held held = slots.stream_lock.take();
    dropped = std::move(slots.stream);
  }
}

std::optional<QueryTerminalObject> stream_terminal(const QueryStreamObject& self) {
  PoisoningLock::Held held = self.slots->terminal_lock.take();
  if (!self.slots->terminal) return std::nullopt;
  return QueryTerminalObject{*self.slots->terminal};
}

std::string stream_request_id(const QueryStreamObject& self) { return self.request_id; }

void raise_incomplete_error() { throw gandrel::QueryStreamFailure::incomplete(); }

}  // namespace

template <>
const ClassSpec& class_spec<QueryStreamObject>() {
  static const ClassSpec spec =
      ClassBuilder<QueryStreamObject>("_NativeGandrelQueryStream", "velk._velk.gandrel", std::string(kQueryStreamDoc))
          .method<"next_ipc() -> bytes | None", &next_ipc>(kNextIpcDoc)
          .getter<&stream_terminal>("terminal", "Returns the typed terminal after validated completion, else `None`.")
          .getter<&stream_request_id>("request_id", "Returns the canonical server lifecycle request identity.")
          .method<"close()", &close_stream>(kCloseDoc)
          .static_method<"raise_incomplete_error()", &raise_incomplete_error>(kRaiseIncompleteDoc)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
