#include "spec/error/velk_problem.hpp"

namespace velk::spec {

VelkProblem velk_error_to_problem(const VelkError& error) {
  VelkProblem problem;
  problem.code = std::string(error_code_str(error));
  problem.type = std::string(kProblemsBaseUri) + problem.code;
  problem.title = std::string(error_code_title(error));
  problem.status = error_code_http_status(error);
  problem.remediation = std::string(error_code_remediation(error));
  if (const auto* storage = error.storage_error()) {
    problem.detail = storage_error_to_string(*storage);
    problem.details = storage_error_to_json(*storage);
  } else if (const auto* gandrel = error.gandrel_error()) {
    problem.detail = gandrel_error_to_string(*gandrel);
    problem.details = gandrel_error_to_json(*gandrel);
  } else {
    problem.detail = error.message();
    problem.details = error.details();
  }
  return problem;
}

Json velk_problem_to_json(const VelkProblem& problem) {
  Json json = Json::object();
  json["type"] = problem.type;
  json["title"] = problem.title;
  json["status"] = problem.status;
  json["detail"] = problem.detail;
  json["code"] = problem.code;
  json["details"] = problem.details;
  json["remediation"] = problem.remediation;
  return json;
}

Json velk_error_to_problem_json(const VelkError& error) {
  return velk_problem_to_json(velk_error_to_problem(error));
}

}  // namespace velk::spec
