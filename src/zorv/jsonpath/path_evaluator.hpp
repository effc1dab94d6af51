#pragma once

#include <vector>

#include "base/value/json.hpp"
#include "zorv/jsonpath/path_syntax.hpp"

namespace velk::zorv::jsonpath {

// Appends to `nodes` the nodes `query` selects from `root`, in the order the
// query yields them; the pointers point into `root`.
void select_nodes(const Query& query, const Json& root, std::vector<const Json*>& nodes);

}  // namespace velk::zorv::jsonpath
