#pragma once

#include <memory>
#include <string>

#include <re2/re2.h>

#include "base/value/json.hpp"
#include "spec/verifier/operator_kind.hpp"
#include "zorv/operators/operator_verdict.hpp"

namespace velk::zorv {

// contains, not_contains, contains_ignore_case, starts_with, ends_with on two
// texts.
OperatorOutcome match_text(spec::OperatorKind kind, const Json& actual, const Json& expected);

// is_email, is_url, is_uuid, is_ipv4, is_ipv6, is_json on a text.
OperatorOutcome validate_text(spec::OperatorKind kind, const Json& actual);

// A pattern compiled for matches_regex and not_matches_regex: unanchored
// search, Perl-like syntax with Unicode classes, linear time. A pattern that
// does not compile keeps the engine's error text.
class CompiledPattern {
 public:
  explicit CompiledPattern(const std::string& pattern);

  const std::string& pattern() const noexcept { return regex_->pattern(); }
  const RE2& regex() const noexcept { return *regex_; }
  bool ok() const noexcept { return regex_->ok(); }

 private:
  std::shared_ptr<const RE2> regex_;
};

OperatorOutcome match_regex(spec::OperatorKind kind, const CompiledPattern& pattern, const Json& actual);

}  // namespace velk::zorv
