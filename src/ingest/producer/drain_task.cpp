#include "ingest/producer/drain_task.hpp"

#include <algorithm>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace velk::ingest {
namespace {

using Snapshot = std::vector<std::pair<std::string, std::shared_ptr<ProducerHandle>>>;

Snapshot copy_producers(const IngestHandle& handle) {
  Snapshot snapshot;
  for (const auto& [key, producer] : handle.producers) snapshot.emplace_back(key.table, producer);
  return snapshot;
}

std::optional<QueueError> without_task(const ProducerHandle& producer) {
  if (producer.lifecycle() == ProducerLifecycle::Closed) return std::nullopt;
  return QueueError::backpressure();
}

}  // namespace

std::optional<QueueError> command_producer(const ProducerHandle& producer, ProducerCommand::Kind kind) {
  ProducerChannels& channels = producer.channels();
  if (!channels.claim_command()) return without_task(producer);
  ProducerCommand command{kind, {}};
  std::future<CommandReply> reply = command.reply.get_future();
  if (!channels.try_send_command(command)) {
    channels.clear_command_claim();
    return without_task(producer);
  }
  try {
    return reply.get().error;
  } catch (const std::future_error&) {
    return QueueError::closed_to_admission();
  }
}

std::optional<QueueError> drain_ingest_handle(std::shared_ptr<IngestHandle> handle, bool shutdown) {
  Snapshot snapshot;
  {
    const std::lock_guard lock(handle->producers_mutex);
    if (shutdown) handle->closed = true;
    snapshot = copy_producers(*handle);
  }
  if (shutdown) {
    std::unique_lock lock(handle->direct_sends_mutex);
    handle->direct_sends_done.wait(lock, [&] { return handle->direct_sends == 0; });
  }
  std::sort(snapshot.begin(), snapshot.end(),
            [](const auto& left, const auto& right) { return left.first < right.first; });

  const ProducerCommand::Kind kind = shutdown ? ProducerCommand::Kind::Shutdown : ProducerCommand::Kind::Flush;
  std::optional<QueueError> first_failure;
  for (auto& [table, producer] : snapshot) {
    std::optional<QueueError> failure = command_producer(*producer, kind);
    if (failure && !first_failure) first_failure = std::move(failure);
    producer.reset();
  }

  if (shutdown) {
    const std::lock_guard lock(handle->producers_mutex);
    std::erase_if(handle->producers,
                  [](const auto& entry) { return entry.second->lifecycle() == ProducerLifecycle::Closed; });
  }
  return first_failure;
}

}  // namespace velk::ingest
