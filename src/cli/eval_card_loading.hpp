#pragma once

// The card of `velk eval run`: a Verifier card file whose implementation is
// an eval, checked before anything runs, and the judge the run may use.

#include <memory>
#include <string>

#include "cards/card.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/verifier/eval_spec.hpp"
#include "zorv/tasks/judge_invoker.hpp"

namespace velk::cli {

struct LoadedEvalCard {
  cards::Card card;
  std::shared_ptr<const spec::EvalSpec> eval;
  // The card as the run's eval_ref: Verifier, its space, name and exact
  // version (and uid when the card has one).
  spec::CardRef eval_ref;
};

// Reads and checks the card file named by `path`, in this order: the path
// names something (else RegistryRefUnsupported), the file reads as UTF-8
// (Io), its extension and envelope (CardExtensionUnsupported, Parse), a
// Verifier card with an eval implementation (NotEvalCard), a valid eval
// spec, an exact metadata.version and a metadata.space (EvalSpecInvalid).
// Throws CliError.
LoadedEvalCard load_eval_verifier_card(const std::string& path);

// Whether any task of the eval is an LLM judge task.
bool has_llm_judge_tasks(const spec::EvalSpec& eval);

// The judge gate: LLM judge tasks need `judge_mock` (else CliError
// JudgeMockRequired). With the flag and judge tasks the notice goes to
// standard error once. Gives the scripted judge when the flag is given,
// else none: a judge task is then never given a verdict it did not get.
std::shared_ptr<const zorv::JudgeInvoker> print_judge_mock_notice(const spec::EvalSpec& eval, bool judge_mock);

}  // namespace velk::cli
