#pragma once

// The Python objects a VelkState hands out, made once per card when the
// state is loaded: a CardEnvelope for every card, and a live holder for
// every Prompt, Agent, Model and Data card, shared by all its aliases.

#include <Python.h>

#include <map>
#include <string>

#include "client/state/state_index.hpp"
#include "python/binding/ref.hpp"
#include "python/state/state_overrides.hpp"

namespace velk::python {

struct StateHolders {
  std::map<std::string, Ref> envelopes;
  std::map<std::string, Ref> prompts;
  std::map<std::string, Ref> agents;
  std::map<std::string, Ref> models;
  std::map<std::string, Ref> data;

  int traverse(visitproc visit, void* arg) const;
  void clear();
};

// In six passes over the cards in key order: the models' artifact trust
// (check_model_artifact_trust), Prompt holders, envelopes, Agent holders
// (each sharing its prompt's PromptCard object), Model holders, Data
// holders. Model and Data holders get their interface (the override for the
// card, else one rebuilt from the persisted record) and load their artifacts
// from the card's verified artifact directory with the card's loader
// options. The first failure is thrown (the hydration errors of
// hydration_errors.hpp, the causes of load failures kept); nothing built
// before it survives.
StateHolders build_state_holders(const client::HydratedStateIndex& index, const StateOverrides& overrides);

}  // namespace velk::python
