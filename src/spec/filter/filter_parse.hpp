#pragma once

#include <string_view>

#include "spec/error/velk_error.hpp"
#include "spec/filter/filter_query.hpp"

namespace velk::spec {

// Parses a card list filter. Throws VelkError: QueryInvalidSyntax for a
// lexical or grammar fault, QueryTooComplex when the text, its nesting or
// its number of predicates exceeds its limit. The first fault ends parsing.
FilterQuery parse_filter_query(std::string_view text);

}  // namespace velk::spec
