#pragma once

// The span links of an InsertBatch request, from the contexts a sealed
// message carries.

#include <memory>
#include <string_view>
#include <vector>

#include "ingest/insert/insert_batch_messages.hpp"
#include "ingest/queue/correlation_context.hpp"

namespace velk::gandrel {

// One link a context, in order: trace id and span id decoded from
// hexadecimal (either case), the tracestate copied, the flags byte widened.
// A context whose trace id or span id is not hexadecimal (a character
// outside 0-9, a-f, A-F, or an odd length) is left out; an empty id stays,
// as empty bytes.
std::vector<ingest::BatchSpanLink> batch_links(
    const std::vector<std::shared_ptr<const ingest::CorrelationContext>>& contexts);

// Whether gRPC can carry the text as a metadata value: tabs and the bytes
// 0x20 to 0xFF other than 0x7F only.
bool usable_as_metadata(std::string_view value);

}  // namespace velk::gandrel
