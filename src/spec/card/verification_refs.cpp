#include "spec/card/verification_refs.hpp"

#include <string_view>

namespace velk::spec {
namespace {

constexpr std::string_view kImplementationSpec = "spec.implementation.spec";

const AgentSpec* inline_agent(const LlmJudgeTask& judge) { return std::get_if<AgentSpec>(&judge.judge_ref.form); }

void collect_service(const ServiceSpec& service, std::vector<VerificationRefs>& entries) {
  entries.push_back({"spec.verified_by", service.verified_by, false});
  for (std::size_t index = 0; index < service.components.size(); ++index) {
    entries.push_back(
        {"spec.components[" + std::to_string(index) + "].verified_by", service.components[index].verified_by, false});
  }
}

void collect_verifier(const VerifierSpec& verifier, std::vector<VerificationRefs>& entries) {
  if (const auto* single = std::get_if<VerifierTask>(&verifier.implementation)) {
    const auto* judge = std::get_if<LlmJudgeTask>(single);
    if (judge == nullptr) return;
    if (const auto* agent = inline_agent(*judge)) {
      entries.push_back({std::string(kImplementationSpec) + ".judge_ref.verified_by", agent->verified_by, true});
    }
  } else if (const auto* eval = std::get_if<EvalSpec>(&verifier.implementation)) {
    for (const auto& [id, task] : eval->tasks) {
      const auto* judge = std::get_if<LlmJudgeTask>(&task);
      if (judge == nullptr) continue;
      if (const auto* agent = inline_agent(*judge)) {
        entries.push_back(
            {std::string(kImplementationSpec) + ".tasks[" + id.text() + "].LlmJudge.judge_ref.verified_by",
             agent->verified_by, true});
      }
    }
  }
}

}  // namespace

std::vector<VerificationRefs> collect_verification_refs(const CardSpec& spec) {
  std::vector<VerificationRefs> entries;
  if (const auto* agent = spec.get_if<AgentSpec>()) {
    entries.push_back({"spec.verified_by", agent->verified_by, false});
  } else if (const auto* service = spec.get_if<ServiceSpec>()) {
    collect_service(*service, entries);
  } else if (const auto* verifier = spec.get_if<VerifierSpec>()) {
    collect_verifier(*verifier, entries);
  }
  return entries;
}

}  // namespace velk::spec
