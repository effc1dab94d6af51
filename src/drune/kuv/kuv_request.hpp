#pragma once

// The request sent to the kuv judging system: a model, a state text and
// named questions. Maps are keyed by text and held in byte order of their
// keys; a key given twice keeps the value given last.

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::drune {

// What the two outcomes of a noul question mean.
struct KuvNoulCriteria {
  std::string true_text;   // wire member "true"
  std::string false_text;  // wire member "false"
  friend bool operator==(const KuvNoulCriteria&, const KuvNoulCriteria&) = default;
};

struct KuvNoulQuestion {
  std::string instructions;
  std::optional<KuvNoulCriteria> criteria;  // left out when absent
  friend bool operator==(const KuvNoulQuestion&, const KuvNoulQuestion&) = default;
};

struct KuvChoiceQuestion {
  std::string instructions;
  std::map<std::string, std::string> criteria;  // option label to description
  friend bool operator==(const KuvChoiceQuestion&, const KuvChoiceQuestion&) = default;
};

struct KuvScoreQuestion {
  std::string instructions;
  std::vector<std::string> criteria;
  friend bool operator==(const KuvScoreQuestion&, const KuvScoreQuestion&) = default;
};

struct KuvQuestion : std::variant<KuvNoulQuestion, KuvChoiceQuestion, KuvScoreQuestion> {
  using variant::variant;
};

struct KuvRequest {
  std::string model;
  std::string state;
  std::map<std::string, KuvQuestion> questions;
  friend bool operator==(const KuvRequest&, const KuvRequest&) = default;
};

const record::RecordSpec& describe(record::Tag<KuvNoulCriteria>);
const record::RecordSpec& describe(record::Tag<KuvNoulQuestion>);
const record::RecordSpec& describe(record::Tag<KuvChoiceQuestion>);
const record::RecordSpec& describe(record::Tag<KuvScoreQuestion>);
const record::UnionSpec& describe(record::Tag<KuvQuestion>);
const record::RecordSpec& describe(record::Tag<KuvRequest>);

// The `questions` member of a request: a map from name to question, held in
// byte order of the names.
std::map<std::string, KuvQuestion> read_kuv_questions_value(const Json& value);

Json write_kuv_request_value(const KuvRequest& request);
// Appends the compact JSON text of the request to `out`.
void write_kuv_request_text(const KuvRequest& request, std::string& out);

}  // namespace velk::drune
