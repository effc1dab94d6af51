#pragma once

#include <string>
#include <vector>

#include "spec/card/card_spec.hpp"

namespace velk::spec {

// One `verified_by` list of a card spec with the member path where it
// stands. `inline_judge` marks the list of a judge agent written inline in
// a verifier; the card graph adds edges only for the others.
struct VerificationRefs {
  std::string path;
  std::vector<VerificationBinding> refs;
  bool inline_judge = false;
  friend bool operator==(const VerificationRefs&, const VerificationRefs&) = default;
};

// Every `verified_by` list of the spec in a fixed order: a Service's own
// list, then its components' lists in order; a verifier's inline judge
// agents (the task's judge, or the eval's LLM judges in ascending task id
// order). An entry is given even for an empty list; other kinds give none.
// Throws ReadError when an inline judge's list does not read.
std::vector<VerificationRefs> collect_verification_refs(const CardSpec& spec);

}  // namespace velk::spec
