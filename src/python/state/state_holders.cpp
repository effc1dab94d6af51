#include "python/state/state_holders.hpp"

#include <optional>
#include <utility>

#include "base/failure/failure.hpp"
#include "client/state/state_lookups.hpp"
#include "python/binding/binding.hpp"
#include "python/binding/python_error.hpp"
#include "python/cards/agent_card_class.hpp"
#include "python/cards/data_card_class.hpp"
#include "python/cards/data_card_envelope_methods.hpp"
#include "python/cards/data_card_hydration.hpp"
#include "python/cards/model_card_class.hpp"
#include "python/cards/model_card_persistence.hpp"
#include "python/cards/prompt_card_class.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/registry/card_envelope_class.hpp"
#include "python/state/artifact_trust.hpp"
#include "python/state/hydration_errors.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::python {
namespace {

// Runs `step`; a failure of it becomes the card's hydration error of
// `stage` and `reason`, the underlying error discarded.
template <class Step>
auto hydration_step(const client::HydratedStateIndex& index, const std::string& key, std::string_view stage,
                    std::string_view reason, Step&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const Failure&) {
  } catch (const PythonError&) {
  }
  throw card_hydration_error(index, key, stage, reason);
}

// The text of a failed artifact load.
std::string artifact_failure_text(const Failure& failure) {
  if (const auto* catalogued = dynamic_cast<const spec::CatalogueFailure*>(&failure)) {
    const spec::VelkError error = catalogued->to_velk_error();
    std::string text = error.text();
    if (error.details().is_object() && error.details().contains("source")) {
      text += ": " + error.details()["source"].dump();
    }
    return text;
  }
  return failure.what();
}

template <class Load>
void load_card_artifacts(const client::HydratedStateIndex& index, const std::string& key, std::string_view reason,
                         Load&& load) {
  try {
    load();
  } catch (const PythonError& error) {
    throw artifact_load_error(index, key, reason, exception_text(error.value()));
  } catch (const Failure& failure) {
    throw artifact_load_error(index, key, reason, artifact_failure_text(failure));
  }
}

PyObject* override_interface(const StateOverrides& overrides, const std::string& key) {
  const auto found = overrides.interfaces.find(key);
  return found == overrides.interfaces.end() ? nullptr : found->second.get();
}

Ref loader_options(const StateOverrides& overrides, const std::string& key) {
  const auto found = overrides.load_kwargs.find(key);
  return found == overrides.load_kwargs.end() ? Ref() : json_value_into_python(found->second);
}

FileSystemPath verified_artifact_dir(const client::HydratedStateIndex& index, const std::string& key) {
  const std::filesystem::path* directory = client::state_artifact_dir_by_key(index, key);
  if (directory == nullptr) {
    throw card_hydration_error(index, key, "artifact_load", "verified artifact directory is missing");
  }
  return FileSystemPath{*directory};
}

template <class T>
Ref allocate_holder(const client::HydratedStateIndex& index, const std::string& key, T holder) {
  return hydration_step(index, key, "python_allocation", "Python holder allocation failed",
                        [&] { return new_instance<T>(std::move(holder)); });
}

void build_prompts(const client::HydratedStateIndex& index, StateHolders& holders) {
  for (const auto& [key, card] : index.typed_cards.prompts) {
    PromptCardObject holder = hydration_step(index, key, "prompt", "prompt hydration failed",
                                             [&card = card] { return prompt_card_holder_from_native(card); });
    holders.prompts.emplace(key, allocate_holder(index, key, std::move(holder)));
  }
}

void build_envelopes(const client::HydratedStateIndex& index, StateHolders& holders) {
  for (const auto& [key, envelope] : index.envelopes_by_key) {
    const spec::CardRef& card_ref = client::state_card_by_key(index, key);
    const std::vector<std::string>& aliases = client::state_aliases_by_key(index, key);
    if (aliases.empty()) {
      throw spec::VelkError(spec::VelkErrorKind::SdkInvalidStateBundle, "Card has no stable alias",
                            Json{{"card_ref", spec::card_ref_to_json_value(card_ref)}});
    }
    Ref object =
        hydration_step(index, key, "python_allocation", "Python envelope allocation failed", [&, &envelope = envelope] {
          return new_instance<CardEnvelopeObject>(CardEnvelopeObject{envelope, card_ref, aliases});
        });
    holders.envelopes.emplace(key, std::move(object));
  }
}

void build_agents(const client::HydratedStateIndex& index, StateHolders& holders) {
  for (const auto& [key, card] : index.typed_cards.agents) {
    AgentCardObject holder = hydration_step(index, key, "prompt", "agent holder construction failed",
                                            [&card = card] { return agent_card_holder_from_native(card); });
    const client::AgentWithPrompt agent = client::state_agent_card(index, primary_alias(index, key));
    const auto prompt = holders.prompts.find(spec::fmt_card_ref(agent.prompt_ref));
    if (prompt == holders.prompts.end()) {
      throw card_hydration_error(index, key, "prompt", "agent prompt holder is missing");
    }
    holder.hydrated_prompt_card = prompt->second;
    holders.agents.emplace(key, allocate_holder(index, key, std::move(holder)));
  }
}

void build_models(const client::HydratedStateIndex& index, const StateOverrides& overrides, StateHolders& holders) {
  for (const auto& [key, card] : index.typed_cards.models) {
    ModelCardObject holder =
        hydration_step(index, key, "interface", "model holder construction failed", [&card = card] {
          return ModelCardObject{card, Ref(), std::nullopt};
        });
    hydration_step(index, key, "interface", "model interface hydration failed",
                   [&, &key = key] { hydrate_model_card(holder, override_interface(overrides, key)); });
    FileSystemPath directory = verified_artifact_dir(index, key);
    load_card_artifacts(index, key, "model artifact load failed", [&, &key = key] {
      Ref options = loader_options(overrides, key);
      load_model_card(holder, directory, options.get());
    });
    holders.models.emplace(key, allocate_holder(index, key, std::move(holder)));
  }
}

void build_data(const client::HydratedStateIndex& index, const StateOverrides& overrides, StateHolders& holders) {
  for (const auto& [key, card] : index.typed_cards.data) {
    DataCardObject holder = hydration_step(index, key, "interface", "data holder construction failed",
                                           [&card = card] { return data_card_holder_from_native(card); });
    hydration_step(index, key, "interface", "data interface hydration failed",
                   [&, &key = key] { hydrate_data_card(holder, override_interface(overrides, key)); });
    FileSystemPath directory = verified_artifact_dir(index, key);
    load_card_artifacts(index, key, "data artifact load failed", [&, &key = key] {
      Ref options = loader_options(overrides, key);
      data_card_load(holder, directory, options.get());
    });
    holders.data.emplace(key, allocate_holder(index, key, std::move(holder)));
  }
}

int visit_all(const std::map<std::string, Ref>& objects, visitproc visit, void* arg) {
  for (const auto& [key, object] : objects) {
    if (const int status = visit_ref(object, visit, arg); status != 0) return status;
  }
  return 0;
}

}  // namespace

int StateHolders::traverse(visitproc visit, void* arg) const {
  for (const auto* objects : {&envelopes, &prompts, &agents, &models, &data}) {
    if (const int status = visit_all(*objects, visit, arg); status != 0) return status;
  }
  return 0;
}

void StateHolders::clear() {
  envelopes.clear();
  prompts.clear();
  agents.clear();
  models.clear();
  data.clear();
}

StateHolders build_state_holders(const client::HydratedStateIndex& index, const StateOverrides& overrides) {
  check_model_artifact_trust(index, overrides);
  StateHolders holders;
  build_prompts(index, holders);
  build_envelopes(index, holders);
  build_agents(index, holders);
  build_models(index, overrides, holders);
  build_data(index, overrides, holders);
  return holders;
}

}  // namespace velk::python
