#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/value/json.hpp"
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

// The JSON form, read from an object (members by name, other members
// ignored, all seven required) or an array (the seven members by position).
const record::RecordSpec& describe(record::Tag<VelkProblem>);

// The problem document of an error. For Storage and Zorv the detail is the
// nested error's text form and the details its JSON form.
VelkProblem velk_error_to_problem(const VelkError& error);

// The JSON form: all seven members, always, in the order type, title,
// status, detail, code, details, remediation.
Json velk_problem_to_json(const VelkProblem& problem);
Json velk_error_to_problem_json(const VelkError& error);

}  // namespace velk::spec
