#include "ingest/producer/producer_task.hpp"

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <exception>
#include <utility>
#include <variant>

namespace velk::ingest {
namespace {

// How long the final drain waits between passes when nothing waits for a
// retry.
constexpr std::chrono::milliseconds kDrainPause{10};
// How long rows that found no budget wait before the next seal.
constexpr std::chrono::milliseconds kBackpressurePause{1};
// The row slots of the channel kept from one take to the next.
constexpr std::size_t kKeptRowSlots = 4096;

}  // namespace

ProducerTask::ProducerTask(std::string table, std::shared_ptr<const nanoarrow::UniqueSchema> schema,
                           std::shared_ptr<ByteEnvelope> envelope, std::shared_ptr<QueueCounters> counters,
                           const IngestQueueConfig& config, std::shared_ptr<ProducerChannels> channels,
                           std::shared_ptr<InsertBatchSink> sink, std::chrono::milliseconds retry_window)
    : queue_(std::move(table), std::move(schema), std::move(envelope), std::move(counters), config),
      channels_(std::move(channels)),
      sink_(std::move(sink)),
      linger_(static_cast<std::chrono::milliseconds::rep>(config.linger_ms)),
      max_message_bytes_(config.max_message_bytes),
      max_in_flight_(config.max_in_flight),
      retry_policy_(kMessageRetryPolicy) {
  retry_policy_.retry_window = retry_window;
}

runtime::Task<void> ProducerTask::run(std::shared_ptr<ProducerTask> task) {
  task->executor_ = co_await asio::this_coro::executor;
  auto serving = task->serve(task);
  co_await std::move(serving);
  task->channels_->end();
}

runtime::Task<void> ProducerTask::serve(std::shared_ptr<ProducerTask> self) {
  for (;;) {
    const std::optional<Clock::time_point> earliest_retry = queue_.earliest_retry();
    if (std::optional<ProducerCommand> command = channels_->take_command()) {
      auto processing = process(self, std::move(*command));
      const bool ended = co_await std::move(processing);
      if (ended) co_return;
      continue;
    }
    if (channels_->commands_closed()) {
      auto draining = drain_until_empty(self);
      co_await std::move(draining);
      co_return;
    }
    if (!finished_.empty()) {
      FlushReport discarded;
      const SendResult result = apply_outcome(take_finished(), discarded);
      if (result.kind == SendResult::Kind::Dropped && result.error) record(*result.error);
      // Rows that waited in the channel for this send's end go with the
      // rows staged before them.
      if (channels_->lifecycle() == ProducerLifecycle::Open) stage_waiting_rows();
      seal_if_due_and_dispatch(self);
      continue;
    }
    if (channels_->lifecycle() == ProducerLifecycle::Open) {
      if (stage_waiting_rows()) {
        seal_if_due_and_dispatch(self);
        continue;
      }
      if (channels_->rows_closed()) {
        auto draining = drain_until_empty(self);
        co_await std::move(draining);
        co_return;
      }
    }
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> wake_at;
    if (slot_free() && linger_deadline_) wake_at = linger_deadline_;
    if (slot_free() && earliest_retry && (!wake_at || *earliest_retry < *wake_at)) wake_at = earliest_retry;
    if (wake_at && *wake_at <= now) {
      seal_if_due_and_dispatch(self);
      continue;
    }
    // Until the linger deadline, or while every send slot is taken, rows
    // that arrive may wait in the channel: the deadline, or the end of a
    // send, which wakes the task, takes them in with the rest. A row that
    // woke the task each time would cost its sender a wake-up of the task's
    // thread.
    const bool lingering =
        ((wake_at && wake_at == linger_deadline_) || !slot_free()) && channels_->lifecycle() == ProducerLifecycle::Open;
    if (lingering && !channels_->start_linger_wait(queue_.staged_bytes())) continue;
    auto waiting = channels_->wait(wake_at);
    co_await std::move(waiting);
    if (lingering) channels_->end_linger_wait();
  }
}

runtime::Task<bool> ProducerTask::process(std::shared_ptr<ProducerTask> self, ProducerCommand command) {
  if (command.kind == ProducerCommand::Kind::Flush) {
    auto passing = flush_producer(self, FlushMode::QueuedOnly);
    PassResult pass = co_await std::move(passing);
    CommandReply reply;
    if (recorded_) {
      reply.error = std::exchange(recorded_, std::nullopt);
    } else if (pass.error) {
      reply.error = std::move(pass.error);
    } else {
      reply.acknowledged = std::move(pass.report.batch_ids);
    }
    channels_->clear_command_claim();
    command.reply.set_value(std::move(reply));
    co_return false;
  }

  channels_->set_lifecycle(ProducerLifecycle::Closing);
  channels_->close_rows();
  auto passing = flush_producer(self, FlushMode::UntilClosed);
  PassResult pass = co_await std::move(passing);
  CommandReply reply;
  if (recorded_) {
    reply.error = std::exchange(recorded_, std::nullopt);
  } else {
    reply.error = std::move(pass.error);
  }
  const bool ended = !reply.error;
  if (ended) {
    // Closed before the claim is released, so that a drain waiting for the
    // claim finds the producer closed rather than a channel about to be.
    channels_->set_lifecycle(ProducerLifecycle::Closed);
    channels_->end();
  }
  channels_->clear_command_claim();
  command.reply.set_value(std::move(reply));
  co_return ended;
}

runtime::Task<ProducerTask::PassResult> ProducerTask::flush_producer(std::shared_ptr<ProducerTask> self,
                                                                     FlushMode mode) {
  if (mode == FlushMode::QueuedOnly) {
    stage_waiting_rows();
  } else {
    for (;;) {
      if (stage_waiting_rows()) continue;
      if (channels_->rows_closed()) break;
      auto waiting = channels_->wait(std::nullopt);
      co_await std::move(waiting);
    }
  }

  PassResult pass;
  pass.error = std::exchange(recorded_, std::nullopt);
  linger_deadline_.reset();
  const Clock::time_point pass_now = Clock::now();
  for (;;) {
    try {
      queue_.seal_staged();
    } catch (const QueueError& failure) {
      if (failure.kind() != QueueError::Kind::Backpressure && !pass.error) pass.error = failure;
    }
    dispatch(self, pass_now);
    if (running_ == 0) break;
    while (finished_.empty()) {
      auto waiting = channels_->wait(std::nullopt);
      co_await std::move(waiting);
    }
    SendResult result = apply_outcome(take_finished(), pass.report);
    if (result.error && !pass.error) pass.error = std::move(result.error);
  }
  if (!pass.error && queue_.retained_size() > 0) pass.error = QueueError::flush_timeout();
  if (!pass.error && queue_.staged_row_count() > 0) pass.error = QueueError::backpressure();
  co_return pass;
}

runtime::Task<void> ProducerTask::drain_until_empty(std::shared_ptr<ProducerTask> self) {
  channels_->set_lifecycle(ProducerLifecycle::Closing);
  for (;;) {
    auto passing = flush_producer(self, FlushMode::UntilClosed);
    co_await std::move(passing);
    if (queue_.staged_row_count() == 0 && queue_.outbox_size() == 0 && queue_.retained_size() == 0) {
      channels_->set_lifecycle(ProducerLifecycle::Closed);
      co_return;
    }
    const Clock::time_point now = Clock::now();
    const Clock::time_point until = queue_.earliest_retry().value_or(now + kDrainPause);
    auto pausing = runtime::sleep_for(until > now ? until - now : Clock::duration::zero());
    co_await std::move(pausing);
  }
}

bool ProducerTask::stage_waiting_rows() {
  channels_->take_rows(taken_);
  if (taken_.empty()) return false;
  channels_->in_channel.fetch_sub(taken_.size(), std::memory_order_acq_rel);
  for (StagedRow& row : taken_) queue_.stage_row(std::move(row));
  taken_.clear();
  // The slots of an unusually large take are let go.
  if (taken_.capacity() > kKeptRowSlots) std::vector<StagedRow>().swap(taken_);
  return true;
}

void ProducerTask::seal_if_due_and_dispatch(const std::shared_ptr<ProducerTask>& self) {
  if (queue_.staged_row_count() > 0) {
    const Clock::time_point now = Clock::now();
    bool seal = false;
    if (queue_.staged_bytes() >= max_message_bytes_) {
      seal = true;
    } else if (linger_.count() == 0) {
      seal = slot_free();
    } else if (linger_deadline_ && now >= *linger_deadline_) {
      seal = slot_free();
    }
    std::chrono::milliseconds wait = linger_;
    if (seal) {
      linger_deadline_.reset();
      try {
        queue_.seal_staged();
      } catch (const QueueError& failure) {
        if (failure.kind() != QueueError::Kind::Backpressure) record(failure);
        // Rows refused for want of budget are tried again after a pause
        // even without a linger, so that the task never spins while the
        // sends that would free the budget wait for this worker.
        if (failure.kind() == QueueError::Kind::Backpressure) wait = std::max(linger_, kBackpressurePause);
      }
    }
    if (queue_.staged_row_count() > 0 && !linger_deadline_) linger_deadline_ = now + wait;
  }
  dispatch(self, Clock::now());
}

void ProducerTask::dispatch(const std::shared_ptr<ProducerTask>& self, Clock::time_point now) {
  while (slot_free()) {
    std::optional<MessageInFlight> next = queue_.next_message_to_send(now);
    if (!next) return;
    start_send(self, std::move(*next));
  }
}

void ProducerTask::start_send(const std::shared_ptr<ProducerTask>& self, MessageInFlight attempt) {
  ++running_;
  asio::co_spawn(executor_, run_send(self, std::move(attempt)), [](const std::exception_ptr& failure) {
    // An attempt reports every outcome itself; anything else is a bug.
    if (failure) std::terminate();
  });
}

runtime::Task<void> ProducerTask::run_send(std::shared_ptr<ProducerTask> self, MessageInFlight attempt) {
  auto sending = send_with_timeout(std::move(attempt), self->sink_, self->queue_.attempt_timeout());
  FinishedSend finished = co_await std::move(sending);
  self->finished_.push_back(std::move(finished));
  self->channels_->wake();
}

FinishedSend ProducerTask::take_finished() {
  FinishedSend finished = std::move(finished_.front());
  finished_.pop_front();
  --running_;
  return finished;
}

SendResult ProducerTask::apply_outcome(FinishedSend finished, FlushReport& report) {
  const Clock::time_point now = Clock::now();
  const id::Uuid batch_id = finished.sent.message.batch_id;
  const bool timed_out = std::holds_alternative<send_outcome::TimedOut>(finished.outcome);
  auto* retryable = std::get_if<send_outcome::Retryable>(&finished.outcome);
  if (timed_out || retryable != nullptr) {
    const auto first_failure = first_failures_.try_emplace(batch_id, now).first->second;
    if (retry_policy_.within_window(now - first_failure))
      return queue_.handle_send_outcome(std::move(finished.sent), std::move(finished.outcome), report, now);
    QueueError given_up = timed_out ? QueueError::flush_timeout() : retryable->error;
    finished.outcome = send_outcome::Terminal{std::move(given_up)};
  }
  first_failures_.erase(batch_id);
  return queue_.handle_send_outcome(std::move(finished.sent), std::move(finished.outcome), report, now);
}

void ProducerTask::record(const QueueError& error) {
  if (!recorded_) recorded_ = error;
}

}  // namespace velk::ingest
