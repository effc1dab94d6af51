#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "spec/error/velk_error.hpp"

namespace velk::spec {

inline constexpr std::size_t kFilterMaxLength = 4096;
inline constexpr std::size_t kFilterMaxDepth = 8;
inline constexpr std::size_t kFilterMaxPredicates = 64;

// A syntax failure with its details {"offset", "expected", "found"}.
VelkError filter_syntax_error(std::string message, std::size_t offset, std::string_view expected,
                              std::string_view found);

// The limit failures with their details {"cap", "actual", "limit"}.
VelkError filter_length_error(std::size_t length);
VelkError filter_depth_error(std::size_t depth);
VelkError filter_predicate_count_error(std::size_t count);

}  // namespace velk::spec
