#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json/json.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::record {
struct RecordSpec;
template <typename T>
struct Tag;
}  // namespace velk::record

namespace velk::spec {

// The base of every problem type URI; the code string follows it directly.
inline constexpr std::string_view kProblemsBaseUri = "https://velk.dev/problems/";

// The problem document of an error: an RFC 9457 problem details object
// extended with the code, the structured details and the remediation.
struct VelkProblem {
  std::string type;
  std::string title;
  std::uint16_t status = 0;
  std::string detail;
  std::string code;
  Json details;
  std::string remediation;

  friend bool operator==(const VelkProblem&, const VelkProblem&) = default;
};

// The record declaration behind the JSON form and the readers below.
const record::RecordSpec& describe(record::Tag<VelkProblem>);

// The problem document of an error. For Storage and Zorv the detail is the
// nested error's text form and the details its JSON form.
VelkProblem velk_error_to_problem(const VelkError& error);

// The JSON form: all seven members, always, in the order type, title,
// status, detail, code, details, remediation.
Json velk_problem_to_json(const VelkProblem& problem);
Json velk_error_to_problem_json(const VelkError& error);

// Reads a problem document from a JSON object (members by name, other
// members ignored, all seven required) or array (the seven members by
// position). Throws velk::ReadError with the record reader's texts, for
// example "missing field `remediation`".
VelkProblem read_velk_problem(const Json& value);

// Reads JSON text as above; a member given twice fails with "duplicate
// field `<name>`", and failures carry their line and column.
VelkProblem parse_velk_problem(std::string_view text);

}  // namespace velk::spec
