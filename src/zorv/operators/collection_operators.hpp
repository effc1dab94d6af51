#pragma once

#include <cstdint>

#include "base/value/json.hpp"
#include "spec/verifier/operator_kind.hpp"
#include "zorv/operators/operator_verdict.hpp"

namespace velk::zorv {

// has_min_length (`bound` is the minimum) and has_max_length (the maximum)
// on a text.
OperatorOutcome text_length_bound(spec::OperatorKind kind, std::uint64_t bound, const Json& actual);

// is_empty and is_non_empty on a text, array or object.
OperatorOutcome emptiness(spec::OperatorKind kind, const Json& actual);

// length (`bound` is the expected length), length_greater_than and
// length_less_than on a text, array or object.
OperatorOutcome compare_length(spec::OperatorKind kind, std::uint64_t bound, const Json& actual);

// in and not_in: the actual among the elements of the expected array.
OperatorOutcome membership(spec::OperatorKind kind, const Json& actual, const Json& expected);

// is_subset, is_superset, is_disjoint, all_of, any_of, none_of on two arrays.
OperatorOutcome set_relation(spec::OperatorKind kind, const Json& actual, const Json& expected);

OperatorOutcome unique_values(const Json& actual);

}  // namespace velk::zorv
