// A card's YAML text, as Card.from_yaml gives it.
#include <cstddef>
#include <cstdint>

#include "base/failure/read_error.hpp"
#include "cards/envelope_readers.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    velk::cards::read_card_envelope_yaml(velk::fuzz::input_text(data, size));
  } catch (const velk::ReadError&) {
  }
  return 0;
}
