#include "base/record/record.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::spec {

// Every member is required and other members are ignored; the positional
// form lists the seven members in this order.
const record::RecordSpec& describe(record::Tag<VelkProblem>) {
  using namespace velk::record;
  static const RecordSpec spec("VelkProblem", Unknown::Ignore,
                               {
                                   required<&VelkProblem::type>("type"),
                                   required<&VelkProblem::title>("title"),
                                   required<&VelkProblem::status>("status"),
                                   required<&VelkProblem::detail>("detail"),
                                   required<&VelkProblem::code>("code"),
                                   required<&VelkProblem::details>("details"),
                                   required<&VelkProblem::remediation>("remediation"),
                               });
  return spec;
}

VelkProblem velk_error_to_problem(const VelkError& error) {
  VelkProblem problem;
  problem.code = std::string(error_code_str(error));
  problem.type = std::string(kProblemsBaseUri) + problem.code;
  problem.title = std::string(error_code_title(error));
  problem.status = error_code_http_status(error);
  problem.remediation = std::string(error_code_remediation(error));
  if (const NestedErrorValue* nested = error.nested_error()) {
    problem.detail = nested->to_string();
    problem.details = nested->to_json();
  } else {
    problem.detail = error.message();
    problem.details = error.details();
  }
  return problem;
}

Json velk_problem_to_json(const VelkProblem& problem) { return record::write_value(problem); }

Json velk_error_to_problem_json(const VelkError& error) { return velk_problem_to_json(velk_error_to_problem(error)); }

}  // namespace velk::spec
