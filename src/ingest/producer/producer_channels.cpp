#include "ingest/producer/producer_channels.hpp"

#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <utility>

namespace velk::ingest {

ProducerChannels::ProducerChannels(const asio::io_context::executor_type& executor, std::uint64_t wake_bytes)
    : wake_bytes_(wake_bytes), wake_(executor, 1) {}

bool ProducerChannels::send_rows(std::span<PackedRow> rows, const std::shared_ptr<ByteReservation>& reservation,
                                 std::uint64_t estimate, const std::shared_ptr<const CorrelationContext>& context) {
  bool wake_task = false;
  {
    const std::lock_guard lock(mutex_);
    if (rows_closed_) return false;
    // Rows already waiting mean the task has yet to take them: it takes
    // every row before it waits again.
    const bool was_empty = rows_.empty();
    for (PackedRow& row : rows) {
      waiting_bytes_ += estimate;
      rows_.push_back(StagedRow{std::move(row), reservation, estimate, context});
    }
    wake_task = lingering_ ? waiting_bytes_ >= linger_room_ : was_empty;
  }
  if (wake_task) wake();
  return true;
}

bool ProducerChannels::start_linger_wait(std::uint64_t staged_bytes) {
  const std::lock_guard lock(mutex_);
  if (!rows_.empty()) return false;
  lingering_ = true;
  linger_room_ = wake_bytes_ > staged_bytes ? wake_bytes_ - staged_bytes : 0;
  return true;
}

void ProducerChannels::end_linger_wait() {
  const std::lock_guard lock(mutex_);
  lingering_ = false;
}

bool ProducerChannels::try_send_command(ProducerCommand& command) {
  {
    const std::lock_guard lock(mutex_);
    if (commands_closed_ || command_) return false;
    command_.emplace(std::move(command));
  }
  wake();
  return true;
}

void ProducerChannels::senders_gone() {
  {
    const std::lock_guard lock(mutex_);
    rows_closed_ = true;
    commands_closed_ = true;
  }
  wake();
}

void ProducerChannels::take_rows(std::vector<StagedRow>& taken) {
  const std::lock_guard lock(mutex_);
  taken.swap(rows_);
  waiting_bytes_ = 0;
}

void ProducerChannels::close_rows() {
  const std::lock_guard lock(mutex_);
  rows_closed_ = true;
}

bool ProducerChannels::rows_closed() const {
  const std::lock_guard lock(mutex_);
  return rows_closed_ && rows_.empty();
}

std::optional<ProducerCommand> ProducerChannels::take_command() {
  const std::lock_guard lock(mutex_);
  std::optional<ProducerCommand> command = std::move(command_);
  command_.reset();
  return command;
}

bool ProducerChannels::commands_closed() const {
  const std::lock_guard lock(mutex_);
  return commands_closed_ && !command_;
}

void ProducerChannels::end() {
  std::vector<StagedRow> dropped_rows;
  std::optional<ProducerCommand> dropped_command;
  {
    const std::lock_guard lock(mutex_);
    rows_closed_ = true;
    commands_closed_ = true;
    dropped_rows.swap(rows_);
    waiting_bytes_ = 0;
    dropped_command.swap(command_);
  }
  in_channel.fetch_sub(dropped_rows.size(), std::memory_order_acq_rel);
  claim_released_.notify_all();
}

runtime::Task<void> ProducerChannels::wait(std::optional<std::chrono::steady_clock::time_point> deadline) {
  using namespace asio::experimental::awaitable_operators;
  if (!deadline) {
    co_await wake_.async_receive(asio::use_awaitable);
    co_return;
  }
  // The loser of the race is cancelled: both complete with their error as a
  // value rather than an exception, which would build an error text on every
  // wake-up (and cannot while the process exits and the error categories
  // are gone).
  asio::steady_timer timer(co_await asio::this_coro::executor, *deadline);
  auto woken = wake_.async_receive(asio::experimental::as_tuple(asio::use_awaitable));
  auto timed_out = timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
  co_await (std::move(woken) || std::move(timed_out));
}

void ProducerChannels::wake() { wake_.try_send(asio::error_code{}, true); }

bool ProducerChannels::claim_command() {
  std::unique_lock lock(mutex_);
  bool claimed = false;
  claim_released_.wait(lock, [&] {
    bool expected = false;
    claimed = command_pending_.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
    return claimed || commands_closed_;
  });
  return claimed;
}

void ProducerChannels::clear_command_claim() {
  {
    const std::lock_guard lock(mutex_);
    command_pending_.store(false, std::memory_order_release);
  }
  claim_released_.notify_all();
}

}  // namespace velk::ingest
