#include "python/agent/agent_argument_errors.hpp"

#include <string>

#include "spec/identity/card_ref_record.hpp"

namespace velk::python {

spec::VelkError agent_invalid_argument_error(std::string_view argument, std::string_view reason) {
  std::string message = "invalid argument '";
  message.append(argument).append("': ").append(reason);
  Json details = Json::object();
  details["argument"] = std::string(argument);
  details["reason"] = std::string(reason);
  return spec::VelkError(spec::VelkErrorKind::AgentInvalidArgument, std::move(message), std::move(details));
}

spec::VelkError mock_provider_with_base_url_error() {
  return agent_invalid_argument_error("mock_provider", "cannot be combined with provider_base_url");
}

spec::VelkError prompt_card_not_found_error(const spec::CardRef& card_ref) {
  Json details = Json::object();
  details["card_ref"] = spec::card_ref_to_json_value(card_ref);
  return spec::VelkError(spec::VelkErrorKind::AgentPromptCardNotFound,
                         "Prompt Card not found: " + spec::fmt_card_ref(card_ref), std::move(details));
}

spec::VelkError unresolved_prompt_path_error() {
  Json details = Json::object();
  details["field"] = "prompt";
  return spec::VelkError(spec::VelkErrorKind::RegistryUnresolvedPathRef,
                         "prompt path must be rewritten by the loader before runtime resolution", std::move(details));
}

}  // namespace velk::python
