// A card's JSON text, as Card.from_json and the platform's replies give it.
#include <cstddef>
#include <cstdint>

#include "cards/envelope_readers.hpp"
#include "fuzz_input.hpp"
#include "spec/error/velk_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    velk::cards::read_card_envelope_json(velk::fuzz::input_text(data, size));
  } catch (const velk::spec::VelkError&) {
  }
  return 0;
}
