#include "spec/filter/filter_errors.hpp"

namespace velk::spec {

VelkError filter_syntax_error(std::string message, std::size_t offset, std::string_view expected,
                              std::string_view found) {
  Json details = Json::object();
  details["offset"] = offset;
  details["expected"] = std::string(expected);
  details["found"] = std::string(found);
  return VelkError(VelkErrorKind::QueryInvalidSyntax, std::move(message), std::move(details));
}

namespace {

VelkError limit_error(std::string message, std::string_view cap, std::size_t actual, std::size_t limit) {
  Json details = Json::object();
  details["cap"] = std::string(cap);
  details["actual"] = actual;
  details["limit"] = limit;
  return VelkError(VelkErrorKind::QueryTooComplex, std::move(message), std::move(details));
}

}  // namespace

VelkError filter_length_error(std::size_t length) {
  return limit_error(
      "query string length " + std::to_string(length) + " exceeds max " + std::to_string(kFilterMaxLength),
      "input_length", length, kFilterMaxLength);
}

VelkError filter_depth_error(std::size_t depth) {
  return limit_error("query nesting depth " + std::to_string(depth) + " exceeds max " + std::to_string(kFilterMaxDepth),
                     "depth", depth, kFilterMaxDepth);
}

VelkError filter_predicate_count_error(std::size_t count) {
  return limit_error(
      "query has " + std::to_string(count) + " predicates; max is " + std::to_string(kFilterMaxPredicates),
      "predicate_count", count, kFilterMaxPredicates);
}

}  // namespace velk::spec
