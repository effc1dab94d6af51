#include "gandrel/observe/verification_input.hpp"

#include <map>
#include <string>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/json/array_elements.hpp"
#include "base/json/json_writer.hpp"
#include "base/record/record.hpp"
#include "gandrel/observe/feature_map.hpp"
#include "gandrel/observe/observation_input.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel::observe {
namespace {

[[noreturn]] void refuse_input(std::string message, Json details = Json()) {
  throw spec::VelkError(spec::VelkErrorKind::SdkInvalidObservation, std::move(message), std::move(details));
}

Json received_details(const Json& value) {
  Json details = Json::object();
  details["received"] = std::string(json_kind_name(value));
  return details;
}

template <class Input>
Input context_input(const char* refusal, const Json& input, const std::vector<spec::MediaRef>& media) {
  if (!input.is_object()) refuse_input(refusal, received_details(input));
  Input built;
  built.context = input;
  if (!media.empty()) built.media = media;
  return built;
}

client::SampleCell sample_cell(const std::string& series, const FeatureValue& value) {
  auto [number, text] = project_feature(series, value);
  if (number.is_number()) return number.get<double>();
  return text.get<std::string>();
}

client::DriftSamplesInput drift_samples(const Json& input, const std::vector<spec::MediaRef>& media) {
  if (!media.empty()) refuse_input("a Drift Verifier takes no media", Json{{"media", media.size()}});
  if (!input.is_array()) refuse_input("a Drift Verifier judges a sequence of feature rows", received_details(input));
  if (input.empty()) refuse_input("a Drift Verifier needs at least one feature row");
  std::map<std::string, std::vector<client::SampleCell>> columns;
  for (std::size_t row = 0; row < input.size(); ++row) {
    for (const auto& [series, value] : read_feature_map(input[row])) {
      std::vector<client::SampleCell>& column = columns[series];
      column.resize(row);
      column.push_back(sample_cell(series, value));
    }
    for (auto& [series, column] : columns) column.resize(row + 1);
  }
  client::DriftSamplesInput samples;
  for (auto& [series, column] : columns) samples.columns.emplace_back(series, std::move(column));
  return samples;
}

[[noreturn]] void too_large(std::string message) {
  throw spec::VelkError(spec::VelkErrorKind::VerificationInputTooLarge, std::move(message), Json::object());
}

void check_context_size(const char* member, const client::ContextInput& input) {
  std::string text;
  json::append_compact_json(text, input.context);
  if (text.size() > kMaxContextBytes) {
    too_large(std::string(member) + " may be at most " + std::to_string(kMaxContextBytes) + " bytes");
  }
}

}  // namespace

std::vector<spec::MediaRef> read_verification_media(std::string_view text) {
  try {
    return record::read_from_text<std::vector<spec::MediaRef>>(text);
  } catch (const ReadError& error) {
    Json details = Json::object();
    details["field"] = "media";
    details["reason"] = error.what();
    throw spec::VelkError(spec::VelkErrorKind::Validation, std::string("media is invalid: ") + error.what(),
                          std::move(details));
  }
}

void check_row_integer_literals(std::string_view text) {
  const std::optional<std::vector<std::string_view>> rows = json::array_elements(text);
  if (!rows) return;
  for (const std::string_view row : *rows) check_feature_integer_literals(row);
}

client::VerificationInput verification_input(const spec::VerifierImplementation& implementation, const Json& input,
                                             const std::vector<spec::MediaRef>& media) {
  if (std::holds_alternative<spec::EvalSpec>(implementation)) {
    return context_input<client::EvalRecordInput>("an Eval Verifier judges one context object", input, media);
  }
  if (std::holds_alternative<spec::VerifierTask>(implementation)) {
    return context_input<client::TaskContextInput>("a task Verifier judges one context object", input, media);
  }
  return drift_samples(input, media);
}

void check_verification_limits(const client::VerificationInput& input) {
  if (const auto* eval = std::get_if<client::EvalRecordInput>(&input)) {
    check_context_size("eval_record.context", *eval);
  } else if (const auto* task = std::get_if<client::TaskContextInput>(&input)) {
    check_context_size("task_context.context", *task);
  } else {
    const auto& samples = std::get<client::DriftSamplesInput>(input);
    if (samples.columns.size() > kMaxDriftColumns) {
      too_large("drift_samples may carry at most " + std::to_string(kMaxDriftColumns) + " columns");
    }
    for (const auto& [series, cells] : samples.columns) {
      if (cells.size() > kMaxDriftColumnValues) {
        too_large("a drift_samples column may carry at most " + std::to_string(kMaxDriftColumnValues) + " values");
      }
    }
  }
}

}  // namespace velk::gandrel::observe
