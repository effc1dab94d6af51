#include "python/agent/agent_argument_errors.hpp"

#include <string>

namespace velk::python {

agent::AgentLoopError output_type_not_callable_error() {
  return agent::invalid_argument_error("output_type", "must be a callable class (e.g. a pydantic.BaseModel subclass)");
}

agent::AgentLoopError mock_provider_with_base_url_error() {
  return agent::invalid_argument_error("mock_provider", "cannot be combined with provider_base_url");
}

agent::AgentCardError prompt_card_not_found_error(const spec::CardRef& card_ref) {
  return agent::AgentCardError(agent::AgentCardError::PromptCardNotFound{card_ref});
}

spec::VelkError unresolved_prompt_path_error() {
  Json details = Json::object();
  details["field"] = "prompt";
  return spec::VelkError(spec::VelkErrorKind::RegistryUnresolvedPathRef,
                         "prompt path must be rewritten by the loader before runtime resolution", std::move(details));
}

spec::VelkError agent_provider_setup_error(const drune::ProviderError& failure) {
  Json details = Json::object();
  details["provider_code"] = std::string(drune::provider_error_code(failure));
  return spec::VelkError(spec::VelkErrorKind::AgentProviderCall, std::string("provider call failed: ") + failure.what(),
                         std::move(details));
}

}  // namespace velk::python
