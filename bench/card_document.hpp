#pragma once

#include <cstddef>
#include <string>

namespace velk::bench {

// A deterministic JSON document of about `target_bytes` bytes: an array of
// card-like objects (metadata, labels, specs, arrays of numbers and texts),
// indented like the documents people write.
std::string card_document_json(std::size_t target_bytes);

}  // namespace velk::bench
