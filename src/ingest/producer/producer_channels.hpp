#pragma once

// What connects one producer's task to the threads that admit rows and to
// the drains that flush or stop it: the unbounded row channel, the command
// channel of one waiting command, the flags both sides read, and the wake-up
// of the task.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "base/id/uuid.hpp"
#include "base/runtime/channel.hpp"
#include "base/runtime/task.hpp"
#include "ingest/queue/queue_error.hpp"
#include "ingest/staging/sealed_message.hpp"

namespace velk::ingest {

enum class ProducerLifecycle : std::uint8_t { Open = 0, Closing = 1, Closed = 2 };

// The answer to a command: the failure, or for a flush the batch ids
// acknowledged during its pass.
struct CommandReply {
  std::optional<QueueError> error;
  std::vector<id::Uuid> acknowledged;
};

struct ProducerCommand {
  enum class Kind { Flush, Shutdown };
  Kind kind = Kind::Flush;
  // Dropped without a value when the task ends before answering.
  std::promise<CommandReply> reply;
};

class ProducerChannels {
 public:
  // The task's wake-up is built on the executor it runs on; `wake_bytes`
  // (the producer's max_message_bytes) is what waiting rows must weigh to
  // wake a lingering task.
  ProducerChannels(const asio::io_context::executor_type& executor, std::uint64_t wake_bytes);
  ProducerChannels(const ProducerChannels&) = delete;
  ProducerChannels& operator=(const ProducerChannels&) = delete;

  // Sending side, any thread: the rows of one admission, moved in after
  // the rows already waiting, each with the reservation and context they
  // share and its estimate. False when the row channel is closed (the task
  // stopped taking rows or has ended); the rows are then left with the
  // caller. Wakes the task for the first rows that wait, except while it
  // lingers: then only once the waiting rows' estimates and its staged
  // bytes reach wake_bytes, the rest being taken at its linger deadline.
  bool send_rows(std::span<PackedRow> rows, const std::shared_ptr<ByteReservation>& reservation, std::uint64_t estimate,
                 const std::shared_ptr<const CorrelationContext>& context);
  // Takes the one command slot without waiting; false when it is taken or
  // the channel is closed (the command is left with the caller).
  bool try_send_command(ProducerCommand& command);
  // Every sending handle is gone: both channels report closed once empty.
  void senders_gone();

  // Receiving side, the task only. Every row waiting, in the order sent
  // (none when none waits), swapped into `taken`, which must be empty: its
  // memory then holds the rows sent next, so that rows sent in the steady
  // state cost no block of their own.
  void take_rows(std::vector<StagedRow>& taken);
  // Rows are no longer taken in: later sends are refused; those already
  // waiting are still taken.
  void close_rows();
  // Closed and nothing left to take.
  bool rows_closed() const;
  std::optional<ProducerCommand> take_command();
  bool commands_closed() const;
  // The task has ended: both channels close, what they still hold is
  // dropped (waiting rows give their reservations back, a queued command's
  // reply is dropped unanswered), and claim waiters are woken.
  void end();

  // The task, holding `staged_bytes` in staging, is about to wait for its
  // linger deadline or for a send's end: false, and nothing changes, when
  // rows wait already; end_linger_wait once it woke.
  bool start_linger_wait(std::uint64_t staged_bytes);
  void end_linger_wait();

  // Suspends the task until something was sent or handed to it (wake), or
  // until `deadline` when one is given.
  runtime::Task<void> wait(std::optional<std::chrono::steady_clock::time_point> deadline);
  // Wakes the task; any thread.
  void wake();

  // One command outstanding per producer: a drain claims it before sending
  // and the task clears the claim after the command is processed.
  // claim_command waits, blocking the thread, while another claim is held;
  // false when the command channel has closed meanwhile (nothing claimed).
  bool claim_command();
  void clear_command_claim();
  bool command_claimed() const { return command_pending_.load(std::memory_order_acquire); }

  std::atomic<std::uint64_t> in_channel{0};
  ProducerLifecycle lifecycle() const {
    return static_cast<ProducerLifecycle>(lifecycle_.load(std::memory_order_acquire));
  }
  void set_lifecycle(ProducerLifecycle state) {
    lifecycle_.store(static_cast<std::uint8_t>(state), std::memory_order_release);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<StagedRow> rows_;
  // The estimates of the rows in rows_.
  std::uint64_t waiting_bytes_ = 0;
  bool lingering_ = false;
  // While lingering: what waiting rows must weigh to wake the task.
  std::uint64_t linger_room_ = 0;
  const std::uint64_t wake_bytes_;
  bool rows_closed_ = false;
  std::optional<ProducerCommand> command_;
  bool commands_closed_ = false;
  std::condition_variable claim_released_;
  std::atomic<bool> command_pending_{false};
  std::atomic<std::uint8_t> lifecycle_{static_cast<std::uint8_t>(ProducerLifecycle::Open)};
  // One pending wake-up at most; more are the same wake-up.
  runtime::BoundedChannel<bool> wake_;
};

}  // namespace velk::ingest
