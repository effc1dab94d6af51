// A Variant cell as query answers carry it: the first byte of the input
// says how many of the following bytes are the metadata, the rest is the
// value. The same input read as a JSON text and encoded must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "fuzz_input.hpp"
#include "ingest/variant/json_to_variant.hpp"
#include "ingest/variant/variant_to_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = velk::fuzz::input_text(data, size);
  if (!input.empty()) {
    const std::string_view cell = input.substr(1);
    const std::size_t metadata_size = std::min<std::size_t>(static_cast<std::uint8_t>(input[0]), cell.size());
    try {
      velk::ingest::variant_to_json(cell.substr(0, metadata_size), cell.substr(metadata_size));
    } catch (const velk::ingest::VariantDecodeError&) {
    }
  }
  const auto encoded = velk::ingest::encode_json_as_variant(input);
  if (const auto* variant = std::get_if<velk::ingest::VariantBytes>(&encoded)) {
    try {
      velk::ingest::variant_to_json(variant->metadata, variant->value);
    } catch (const velk::ingest::VariantDecodeError&) {
      std::abort();  // what we write we must read
    }
  }
  return 0;
}
