#pragma once

// The body behind flush and shutdown of an ingest handle: every pooled
// producer is commanded in turn, in the byte order of its table, and the
// first failure is the result. It blocks its thread while it waits, so it
// runs on the blocking pool, never on a worker of the runtime.

#include <memory>
#include <optional>

#include "ingest/producer/ingest_handle.hpp"

namespace velk::ingest {

// Flush (shutdown false): every producer seals, sends and has acknowledged
// everything it holds. Shutdown: the handle closes to writes, the direct
// sends in flight are awaited, every producer is drained and stopped, and
// those that closed leave the pool. Every producer is attempted whatever
// happens to the others.
std::optional<QueueError> drain_ingest_handle(std::shared_ptr<IngestHandle> handle, bool shutdown);

// Sends one command to the producer and waits for its answer. A command of
// another drain still outstanding is waited for first. A producer whose
// task has ended answers nothing: closed by a shutdown it holds nothing
// (success), otherwise Backpressure; a task that took the command and ended
// without answering gives ClosedToAdmission.
std::optional<QueueError> command_producer(const ProducerHandle& producer, ProducerCommand::Kind kind);

}  // namespace velk::ingest
