#pragma once

// What the queue's parts hold in memory, as the byte budget counts them:
// every heap block with the allocator's own bookkeeping and the objects
// that carry it, not only the bytes of the rows.

#include <cstdint>
#include <string>

#include "ingest/batch/packed_row.hpp"
#include "ingest/queue/correlation_context.hpp"

namespace velk::ingest {

// The heap taken by a block of `requested` bytes: its size with the
// allocator's header, in 16-byte steps, at least 32.
std::uint64_t heap_block_bytes(std::uint64_t requested);

// A reservation owned through a shared pointer, in one block with its
// counts.
std::uint64_t shared_reservation_held_bytes();

// What a staged row holds until it is sealed: its packed block and its
// place in the task's channel, then in staging.
std::uint64_t staged_row_held_bytes(const PackedRow& row);

// What a context holds while rows or messages keep it: its texts beyond
// the inline ones, and itself in its shared block.
std::uint64_t context_held_bytes(const CorrelationContext& context);

// What a sealed message of this payload holds until it is released: the
// payload's capacity, its shared blocks, the message with its contexts and
// batch id.
std::uint64_t sealed_message_held_bytes(const std::string& payload);

}  // namespace velk::ingest
