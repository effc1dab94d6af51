#pragma once

// The debug form of an ingest-and-query service error.

#include <string>

#include "spec/error/gandrel_error.hpp"

namespace velk::gandrel {

// The variant's name; with fields, " { " then each "name: value" joined by
// ", " (texts quoted and escaped) and " }". The alternate form puts each
// field on a line of its own, indented by four spaces and ended by ",":
//   TableNotFound {
//       table: "ops.events",
//   }
std::string debug_gandrel_error(const spec::GandrelError& error, bool alternate = false);

}  // namespace velk::gandrel
