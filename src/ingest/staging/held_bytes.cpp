#include "ingest/staging/held_bytes.hpp"

#include <algorithm>
#include <memory>

#include "ingest/staging/sealed_message.hpp"

namespace velk::ingest {
namespace {

// The allocator's header before each block, and its step and least block.
constexpr std::uint64_t kBlockHeader = 8;
constexpr std::uint64_t kBlockStep = 16;
constexpr std::uint64_t kLeastBlock = 32;
// A shared pointer's count block (with the object, when made with it).
constexpr std::uint64_t kSharedCounts = 24;
// std::string keeps up to 15 characters inside itself.
constexpr std::uint64_t kInlineText = 15;

std::uint64_t text_heap_bytes(const std::string& text) {
  return text.capacity() > kInlineText ? heap_block_bytes(text.capacity() + 1) : 0;
}

}  // namespace

std::uint64_t heap_block_bytes(std::uint64_t requested) {
  const std::uint64_t with_header = requested + kBlockHeader;
  return std::max(kLeastBlock, (with_header + kBlockStep - 1) / kBlockStep * kBlockStep);
}

std::uint64_t shared_reservation_held_bytes() { return heap_block_bytes(sizeof(ByteReservation) + kSharedCounts); }

std::uint64_t staged_row_held_bytes(const PackedRow& row) {
  return heap_block_bytes(row.byte_size()) + sizeof(StagedRow);
}

std::uint64_t context_held_bytes(const CorrelationContext& context) {
  return heap_block_bytes(sizeof(CorrelationContext) + kSharedCounts) + shared_reservation_held_bytes() +
         text_heap_bytes(context.first_identity) + text_heap_bytes(context.second_identity) +
         text_heap_bytes(context.extra);
}

std::uint64_t sealed_message_held_bytes(const std::string& payload) {
  return heap_block_bytes(payload.capacity() + 1) + heap_block_bytes(sizeof(std::string) + kSharedCounts) +
         shared_reservation_held_bytes() + sizeof(SealedMessage) +
         heap_block_bytes(kMaxMessageContexts * sizeof(std::shared_ptr<const CorrelationContext>)) +
         sizeof(RetainedMessage) + heap_block_bytes(sizeof(RetainedGuard));
}

}  // namespace velk::ingest
