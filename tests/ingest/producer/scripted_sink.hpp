#pragma once

// A sink that answers each send as the test scripts it (acknowledge, fail
// retryably or for good, stall until released or for ever) and records
// every call; and the producer batches of a small table.

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime/cancel_signal.hpp"
#include "ingest/batch/row_batch_builder.hpp"
#include "ingest/producer/producer_batch.hpp"
#include "ingest/staging/insert_batch_sink.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::ingest::producer_testing {

using Clock = std::chrono::steady_clock;

enum class Answer {
  Ack,
  // Acknowledges after 30 ms.
  SlowAck,
  Retryable,
  Terminal,
  Stall,
  StallUntilReleased,
};

struct SentCall {
  std::string table;
  id::Uuid batch_id;
  std::uint64_t rows = 0;
  Clock::time_point at;
  std::shared_ptr<const std::string> payload;
  std::vector<std::shared_ptr<const CorrelationContext>> contexts;
};

inline QueueError service_failure(const std::string& text) {
  return QueueError::sink(spec::VelkError(spec::VelkErrorKind::ClientTransportDown, text));
}

class ScriptedSink : public InsertBatchSink {
 public:
  // Answers in order, then `otherwise` for every later call.
  explicit ScriptedSink(std::vector<Answer> answers = {}, Answer otherwise = Answer::Ack)
      : answers_(answers.begin(), answers.end()), otherwise_(otherwise) {}

  runtime::Task<SendOutcome> send(const SealedMessage& message) override {
    Answer answer = otherwise_;
    {
      const std::lock_guard lock(mutex_);
      calls_.push_back(
          SentCall{message.table, message.batch_id, message.rows, Clock::now(), message.payload, message.contexts});
      if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
      }
      ++running_;
      most_running_ = std::max(most_running_, running_);
    }
    struct Leaving {
      ScriptedSink* sink;
      ~Leaving() {
        const std::lock_guard lock(sink->mutex_);
        --sink->running_;
      }
    } leaving{this};
    if (answer == Answer::SlowAck) {
      auto pausing = runtime::sleep_for(std::chrono::milliseconds(30));
      co_await std::move(pausing);
    }
    if (answer == Answer::Stall) {
      auto stalling = runtime::sleep_for(std::chrono::hours(1));
      co_await std::move(stalling);
    }
    if (answer == Answer::StallUntilReleased) {
      auto waiting = released_.wait();
      co_await std::move(waiting);
    }
    SendOutcome outcome = send_outcome::Acked{message.batch_id, message.rows};
    if (answer == Answer::Retryable) outcome = send_outcome::Retryable{service_failure("try again")};
    if (answer == Answer::Terminal) outcome = send_outcome::Terminal{service_failure("refused " + message.table)};
    co_return outcome;
  }

  void release() { released_.fire(); }

  std::vector<SentCall> calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
  }
  std::size_t call_count() const { return calls().size(); }
  std::size_t most_running() const {
    const std::lock_guard lock(mutex_);
    return most_running_;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  Answer otherwise_;
  std::vector<SentCall> calls_;
  std::size_t running_ = 0;
  std::size_t most_running_ = 0;
  runtime::CancelSignal released_;
};

// Waits up to `limit` for the condition; whether it came true.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const Clock::time_point until = Clock::now() + limit;
  while (Clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

inline const std::vector<spec::table::ArrowField>& user_fields() {
  static const std::vector<spec::table::ArrowField> fields = {
      spec::table::ArrowField{"n", spec::table::arrow_type(spec::table::ArrowTypeId::Int64), false, false, {}},
      spec::table::ArrowField{"s", spec::table::arrow_type(spec::table::ArrowTypeId::Utf8), true, false, {}},
  };
  return fields;
}

// `count` rows {"n": i, "s": text} as one batch of the producer fields.
inline RecordBatch producer_rows(std::size_t count, const std::string& text = "x") {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < count; ++i)
    rows.push_back(R"({"n": )" + std::to_string(i) + R"(, "s": ")" + text + R"("})");
  std::vector<RowCell> cells;
  for (std::size_t i = 0; i < rows.size(); ++i) cells.push_back(RowCell{i, rows[i], false});
  auto built = build_struct_columns(user_fields(), "", cells);
  auto batch =
      assemble_producer_batch(std::move(std::get<StructColumns>(built).columns), producer_fields(user_fields()),
                              static_cast<std::int64_t>(count), std::string("card-1"), std::nullopt);
  return std::move(std::get<RecordBatch>(batch));
}

}  // namespace velk::ingest::producer_testing
