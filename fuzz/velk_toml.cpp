// A workspace's velk.toml.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.hpp"
#include "loader/config_error.hpp"
#include "loader/velk_toml_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    velk::loader::read_velk_toml(velk::fuzz::input_text(data, size), "velk.toml");
  } catch (const velk::loader::ConfigError&) {
  }
  return 0;
}
