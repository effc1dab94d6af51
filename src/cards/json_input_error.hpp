#pragma once

#include "base/failure/read_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cards {

// The error of JSON input a reader refused: VelkError VELK_SPEC_400_VALIDATION
// "JSON input failed validation: " and the read error's text (with its place
// when it has one), details {"source": that text}.
spec::VelkError json_input_validation_error(const ReadError& error);

}  // namespace velk::cards
