#pragma once

#include <string>

#include "spec/filter/filter_query.hpp"

namespace velk::spec {

// The canonical text of a filter: single blanks, lower-case keywords,
// parentheses only where the tree's grouping needs them, numbers and
// durations in one fixed form. Parsing it gives back the same tree.
std::string render_filter_query(const FilterQuery& query);

}  // namespace velk::spec
