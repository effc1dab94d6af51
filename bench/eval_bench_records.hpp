#pragma once

// The eval of the engine benchmarks: ten assertion tasks over records of a
// few fields, and the records as lines of a records file.

#include <cstddef>
#include <string>

#include "spec/verifier/eval_spec.hpp"

namespace velk::bench {

inline constexpr std::size_t kEvalBenchTasks = 10;

spec::EvalSpec ten_assertion_eval();

// One records-file line for record `index`; the same index gives the same
// line.
std::string eval_record_line(std::size_t index);

}  // namespace velk::bench
