#include "spec/graph/spec_walk.hpp"

#include <string>

#include "spec/graph/binding_refs.hpp"

namespace velk::spec {
namespace {

std::string indexed(const std::string& label, std::size_t index) { return label + "[" + std::to_string(index) + "]"; }

void visit_ref_list(const std::string& label, const std::vector<Ref>& refs, const SpecRefVisitor& visit) {
  for (std::size_t i = 0; i < refs.size(); ++i) visit(ref_holder(indexed(label, i), refs[i]));
}

// An agent's spec under `prefix`: its prompt (a reference, or an inline
// prompt that is not entered), then its bindings.
void visit_agent_body(const std::string& prefix, const AgentSpec& spec, const SpecRefVisitor& visit) {
  visit(ref_holder(prefix + ".prompt", spec.prompt));
  visit_binding_refs(prefix + ".verified_by", spec.verified_by, visit);
}

// A judge reference, then the agent it holds inline, if any.
void visit_judge(const std::string& label, const InlineableRef<AgentSpec>& judge, const SpecRefVisitor& visit) {
  visit(ref_holder(label, judge));
  if (const auto* body = std::get_if<AgentSpec>(&judge.form)) visit_agent_body(label, *body, visit);
}

void visit_data(const DataSpec& spec, const SpecRefVisitor& visit) {
  visit_ref_list("spec.card_refs", spec.card_refs, visit);
  for (const auto& [name, split] : spec.splits) {
    if (const auto* rows = std::get_if<Ref>(&split.strategy)) {
      visit(ref_holder("spec.splits[" + name + "].strategy.Materialized", *rows));
    }
  }
  if (const auto* text = std::get_if<data_interface::TextMeta>(&spec.interface); text && text->manifest_ref) {
    visit(ref_holder("spec.interface.Text.manifest_ref", *text->manifest_ref));
  }
  if (const auto* image = std::get_if<data_interface::ImageMeta>(&spec.interface); image && image->manifest_ref) {
    visit(ref_holder("spec.interface.Image.manifest_ref", *image->manifest_ref));
  }
}

void visit_verifier(const VerifierSpec& spec, const SpecRefVisitor& visit) {
  const std::string prefix = "spec.implementation.spec";
  if (const auto* drift = std::get_if<DriftSpec>(&spec.implementation)) {
    if (const auto* distribution = std::get_if<DistributionSignal>(&drift->signal)) {
      visit(ref_holder(prefix + ".signal.Distribution.baseline_ref", distribution->baseline_ref));
    }
  } else if (const auto* eval = std::get_if<EvalSpec>(&spec.implementation)) {
    if (eval->dataset) visit(ref_holder(prefix + ".dataset", *eval->dataset));
    for (const auto& [id, task] : eval->tasks) {
      if (const auto* judge = std::get_if<LlmJudgeTask>(&task)) {
        visit_judge(prefix + ".tasks[" + id.text() + "].LlmJudge.judge_ref", judge->judge_ref, visit);
      }
    }
  } else if (const auto* judge = std::get_if<LlmJudgeTask>(&std::get<VerifierTask>(spec.implementation))) {
    visit_judge(prefix + ".judge_ref", judge->judge_ref, visit);
  }
}

void visit_service(const ServiceSpec& spec, const SpecRefVisitor& visit) {
  for (std::size_t i = 0; i < spec.components.size(); ++i) {
    const std::string label = indexed("spec.components", i);
    visit(ref_holder(label + ".ref", spec.components[i].ref));
    visit_binding_refs(label + ".verified_by", spec.components[i].verified_by, visit);
  }
  visit_binding_refs("spec.verified_by", spec.verified_by, visit);
}

struct KindWalk {
  const SpecRefVisitor& visit;

  void operator()(const DataSpec& spec) const { visit_data(spec, visit); }
  void operator()(const ModelSpec& spec) const { visit_ref_list("spec.card_refs", spec.card_refs, visit); }
  void operator()(const ExperimentSpec& spec) const {
    visit_ref_list("spec.target_refs", spec.target_refs, visit);
    visit_ref_list("spec.card_refs", spec.card_refs, visit);
  }
  void operator()(const PromptSpec&) const {}
  void operator()(const AgentSpec& spec) const { visit_agent_body("spec", spec, visit); }
  void operator()(const VerifierSpec& spec) const { visit_verifier(spec, visit); }
  void operator()(const ServiceSpec& spec) const { visit_service(spec, visit); }
  void operator()(const McpSpec& spec) const { visit_ref_list("spec.tool_refs", spec.tool_refs, visit); }
  void operator()(const AuditSpec& spec) const {
    visit_ref_list("spec.subject_refs", spec.subject_refs, visit);
    visit_ref_list("spec.policy_refs", spec.policy_refs, visit);
    visit_ref_list("spec.evidence_refs", spec.evidence_refs, visit);
  }
  void operator()(const ArtifactSpec& spec) const {
    if (spec.schema_ref) visit(ref_holder("spec.schema_ref", *spec.schema_ref));
  }
  // Policy, Trigger, Operator and Source specs hold no reference.
  void operator()(const PolicySpec&) const {}
  void operator()(const TriggerSpec&) const {}
  void operator()(const OperatorSpec&) const {}
  void operator()(const SourceSpec&) const {}
};

}  // namespace

void visit_spec_refs(const CardSpec& spec, const SpecRefVisitor& visit) { spec.visit(KindWalk{visit}); }

std::vector<SpecRefHolder> spec_ref_holders(const CardSpec& spec) {
  std::vector<SpecRefHolder> holders;
  visit_spec_refs(spec, [&](const SpecRefHolder& holder) { holders.push_back(holder); });
  return holders;
}

std::vector<CardRef> collect_spec_card_refs(const CardSpec& spec) {
  return collect_spec_card_refs(spec_ref_holders(spec));
}

std::vector<std::string> collect_spec_path_refs(const CardSpec& spec) {
  return collect_spec_path_refs(spec_ref_holders(spec));
}

std::vector<CardRef> collect_spec_sibling_refs(const CardSpec& spec) {
  return collect_spec_sibling_refs(spec_ref_holders(spec));
}

std::vector<SpecRefHolder> decode_and_list_spec_refs(CardKind kind, const Json& spec) {
  return spec_ref_holders(parse_card_spec(kind, spec));
}

}  // namespace velk::spec
