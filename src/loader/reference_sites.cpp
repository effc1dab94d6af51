#include "loader/reference_sites.hpp"

#include <utility>

namespace velk::loader {
namespace {

using spec::Ref;

std::string indexed_label(const std::string& label, std::size_t index) {
  return label + "[" + std::to_string(index) + "]";
}

void visit_ref_list(const std::string& label, std::vector<Ref>& refs, const ReferenceSiteVisitor& visit) {
  for (std::size_t i = 0; i < refs.size(); ++i) visit({indexed_label(label, i), &refs[i]});
}

void visit_bindings(const std::string& label, std::vector<spec::VerificationBinding>& bindings,
                    const ReferenceSiteVisitor& visit) {
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    spec::VerificationBinding& binding = bindings[i];
    const std::string entry = indexed_label(label, i);
    visit({entry + ".verifier", &binding.verifier});
    if (binding.runs_on) visit({entry + ".runs_on", &*binding.runs_on});
    for (std::size_t j = 0; j < binding.on_failure.size(); ++j) {
      visit({entry + ".on_failure[" + std::to_string(j) + "]", &binding.on_failure[j]});
    }
  }
}

void visit_agent(const std::string& prefix, spec::AgentSpec& agent, const ReferenceSiteVisitor& visit) {
  visit({prefix + ".prompt", &agent.prompt});
  visit_bindings(prefix + ".verified_by", agent.verified_by, visit);
}

void visit_judge(const std::string& label, spec::InlineableRef<spec::AgentSpec>& judge,
                 const ReferenceSiteVisitor& visit) {
  visit({label, &judge});
  if (auto* body = std::get_if<spec::AgentSpec>(&judge.form)) visit_agent(label, *body, visit);
}

void visit_data(spec::DataSpec& data, const ReferenceSiteVisitor& visit) {
  visit_ref_list("spec.card_refs", data.card_refs, visit);
  for (auto& [name, split] : data.splits) {
    if (auto* rows = std::get_if<Ref>(&split.strategy))
      visit({"spec.splits[" + name + "].strategy.Materialized", rows});
  }
  if (auto* text = std::get_if<spec::data_interface::TextMeta>(&data.interface); text && text->manifest_ref) {
    visit({"spec.interface.Text.manifest_ref", &*text->manifest_ref});
  }
  if (auto* image = std::get_if<spec::data_interface::ImageMeta>(&data.interface); image && image->manifest_ref) {
    visit({"spec.interface.Image.manifest_ref", &*image->manifest_ref});
  }
}

void visit_verifier(spec::VerifierSpec& verifier, const ReferenceSiteVisitor& visit) {
  const std::string prefix = "spec.implementation.spec";
  if (auto* drift = std::get_if<spec::DriftSpec>(&verifier.implementation)) {
    if (auto* distribution = std::get_if<spec::DistributionSignal>(&drift->signal)) {
      visit({prefix + ".signal.Distribution.baseline_ref", &distribution->baseline_ref});
    }
  } else if (auto* eval = std::get_if<spec::EvalSpec>(&verifier.implementation)) {
    if (eval->dataset) visit({prefix + ".dataset", &*eval->dataset});
    for (auto& [id, task] : eval->tasks) {
      if (auto* judge = std::get_if<spec::LlmJudgeTask>(&task)) {
        visit_judge(prefix + ".tasks[" + id.text() + "].LlmJudge.judge_ref", judge->judge_ref, visit);
      }
    }
  } else if (auto* judge = std::get_if<spec::LlmJudgeTask>(&std::get<spec::VerifierTask>(verifier.implementation))) {
    visit_judge(prefix + ".judge_ref", judge->judge_ref, visit);
  }
}

void visit_service(spec::ServiceSpec& service, const ReferenceSiteVisitor& visit) {
  for (std::size_t i = 0; i < service.components.size(); ++i) {
    const std::string label = indexed_label("spec.components", i);
    visit({label + ".ref", &service.components[i].ref});
    visit_bindings(label + ".verified_by", service.components[i].verified_by, visit);
  }
  visit_bindings("spec.verified_by", service.verified_by, visit);
}

struct SiteWalk {
  const ReferenceSiteVisitor& visit;

  void operator()(spec::DataSpec& data) const { visit_data(data, visit); }
  void operator()(spec::ModelSpec& model) const { visit_ref_list("spec.card_refs", model.card_refs, visit); }
  void operator()(spec::ExperimentSpec& experiment) const {
    visit_ref_list("spec.target_refs", experiment.target_refs, visit);
    visit_ref_list("spec.card_refs", experiment.card_refs, visit);
  }
  void operator()(spec::AgentSpec& agent) const { visit_agent("spec", agent, visit); }
  void operator()(spec::VerifierSpec& verifier) const { visit_verifier(verifier, visit); }
  void operator()(spec::ServiceSpec& service) const { visit_service(service, visit); }
  void operator()(spec::McpSpec& mcp) const { visit_ref_list("spec.tool_refs", mcp.tool_refs, visit); }
  void operator()(spec::AuditSpec& audit) const {
    visit_ref_list("spec.subject_refs", audit.subject_refs, visit);
    visit_ref_list("spec.policy_refs", audit.policy_refs, visit);
    visit_ref_list("spec.evidence_refs", audit.evidence_refs, visit);
  }
  void operator()(spec::ArtifactSpec& artifact) const {
    if (artifact.schema_ref) visit({"spec.schema_ref", &*artifact.schema_ref});
  }
  // Prompt, Policy, Trigger, Operator and Source specs hold no reference.
  void operator()(spec::PromptSpec&) const {}
  void operator()(spec::PolicySpec&) const {}
  void operator()(spec::TriggerSpec&) const {}
  void operator()(spec::OperatorSpec&) const {}
  void operator()(spec::SourceSpec&) const {}
};

}  // namespace

void visit_reference_sites(spec::CardSpec& spec, const ReferenceSiteVisitor& visit) { spec.visit(SiteWalk{visit}); }

spec::CardRef* site_card(const ReferenceValue& value) {
  return std::visit(
      [](auto* site) -> spec::CardRef* {
        if (auto* card = std::get_if<spec::CardRef>(&site->form)) return card;
        if (auto* sibling = std::get_if<spec::SiblingRef>(&site->form)) return &sibling->sibling;
        return nullptr;
      },
      value);
}

const std::string* site_path(const ReferenceValue& value) {
  return std::visit(
      [](auto* site) -> const std::string* {
        if (const auto* path = std::get_if<spec::PathRef>(&site->form)) return &path->path;
        return nullptr;
      },
      value);
}

void set_site_sibling(const ReferenceValue& value, spec::CardRef card) {
  std::visit([&](auto* site) { site->form = spec::SiblingRef{std::move(card)}; }, value);
}

}  // namespace velk::loader
