#include "base/record/source.hpp"

namespace velk::record {

void Source::fail_invalid_type(std::string_view expected) {
  const auto found = take_found();
  throw error_here(invalid_type(found, expected));
}

}  // namespace velk::record
