#pragma once

// The reply of the kuv judging system: the judging model, one answer per
// named question and the token counts. Maps are held in byte order of their
// keys; a key given twice keeps the value given last. Nothing is checked
// beyond the JSON types: confidences and probabilities are taken as sent.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "base/record/record.hpp"

namespace velk::drune {

struct KuvNoulAnswer {
  double noul = 0;
  friend bool operator==(const KuvNoulAnswer&, const KuvNoulAnswer&) = default;
};

struct KuvChoiceAnswer {
  std::string choice;
  double confidence = 0;
  std::map<std::string, double> probabilities;  // option label to probability
  friend bool operator==(const KuvChoiceAnswer&, const KuvChoiceAnswer&) = default;
};

struct KuvScoreAnswer {
  double score = 0;
  std::map<std::string, std::string> legend;
  std::optional<double> confidence;
  std::optional<std::map<std::string, double>> probabilities;
  friend bool operator==(const KuvScoreAnswer&, const KuvScoreAnswer&) = default;
};

struct KuvAnswer : std::variant<KuvNoulAnswer, KuvChoiceAnswer, KuvScoreAnswer> {
  using variant::variant;
};

struct KuvUsage {
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  friend bool operator==(const KuvUsage&, const KuvUsage&) = default;
};

struct KuvResponse {
  std::string model;
  std::map<std::string, KuvAnswer> answers;  // by question name
  std::optional<KuvUsage> usage;
  friend bool operator==(const KuvResponse&, const KuvResponse&) = default;
};

const record::RecordSpec& describe(record::Tag<KuvNoulAnswer>);
const record::RecordSpec& describe(record::Tag<KuvChoiceAnswer>);
const record::RecordSpec& describe(record::Tag<KuvScoreAnswer>);
const record::UnionSpec& describe(record::Tag<KuvAnswer>);
const record::RecordSpec& describe(record::Tag<KuvUsage>);
const record::RecordSpec& describe(record::Tag<KuvResponse>);

}  // namespace velk::drune
