#include "spec/model_data/positional_enum.hpp"

namespace velk::spec {

std::size_t read_enum_position(record::Source& source, std::size_t count) {
  const auto index = source.take_unsigned();
  if (index >= count) {
    source.fail_here(record::invalid_value(record::found_unsigned(index),
                                           "variant index 0 <= i < " + std::to_string(count)));
  }
  return static_cast<std::size_t>(index);
}

}  // namespace velk::spec
