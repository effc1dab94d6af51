#pragma once

// The shared state of one ingest handle: its producers by key, whether it
// is closed to writes, the direct sends in flight, and the budget, sink and
// settings every producer of the handle shares. Held by the client, its
// write paths and the drain task.

#include <chrono>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "ingest/producer/producer_handle.hpp"

namespace velk::ingest {

// The key of one producer: the handle's endpoint and credential
// fingerprint, then the table's namespace and name joined by ".".
struct ProducerKey {
  std::string endpoint;
  std::string credential_fingerprint;
  std::string table;

  friend auto operator<=>(const ProducerKey&, const ProducerKey&) = default;
  friend bool operator==(const ProducerKey&, const ProducerKey&) = default;
};

// The parts of a producer key where they are, to look a producer up
// without copying them; ordered as the key is.
struct ProducerKeyView {
  std::string_view endpoint;
  std::string_view credential_fingerprint;
  std::string_view table;

  friend auto operator<=>(const ProducerKeyView&, const ProducerKeyView&) = default;
  friend auto operator<=>(const ProducerKey& key, const ProducerKeyView& view) {
    return ProducerKeyView{key.endpoint, key.credential_fingerprint, key.table} <=> view;
  }
};

struct IngestHandle {
  IngestHandle(const IngestQueueConfig& queue_config, std::shared_ptr<InsertBatchSink> batch_sink,
               std::chrono::milliseconds message_retry_window = kDefaultRetryWindow)
      : config(queue_config),
        envelope(std::make_shared<ByteEnvelope>(queue_config)),
        sink(std::move(batch_sink)),
        retry_window(message_retry_window) {}

  const IngestQueueConfig config;
  const std::shared_ptr<ByteEnvelope> envelope;
  const std::shared_ptr<InsertBatchSink> sink;
  const std::chrono::milliseconds retry_window;

  // Taken before direct_sends_mutex when both are needed, never together
  // by the drain.
  std::mutex producers_mutex;
  std::map<ProducerKey, std::shared_ptr<ProducerHandle>, std::less<>> producers;
  // Set once, under producers_mutex, by the first shutdown.
  bool closed = false;

  std::mutex direct_sends_mutex;
  std::condition_variable direct_sends_done;
  std::uint64_t direct_sends = 0;
};

}  // namespace velk::ingest
