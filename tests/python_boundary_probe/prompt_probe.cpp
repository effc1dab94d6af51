#include "prompt_probe.hpp"

#include "drune/envelope/provider_request.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/submodules/generation_settings_classes.hpp"
#include "python/submodules/prompt/prompt_hand_over.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "python/submodules/view_support.hpp"

namespace velk::boundary_probe {
namespace {

using python::PromptObject;
using python::Ref;

Ref prompt_probe_envelope(const drune::ProviderRequest& request) {
  return python::json_value_into_python(drune::provider_request_to_json_value(request));
}

Ref prompt_probe_render(const PromptObject& prompt, python::VarKwargs kwargs) {
  return prompt_probe_envelope(python::render_prompt_request(prompt, kwargs));
}

Ref prompt_probe_render_without_values(const PromptObject& prompt) {
  return prompt_probe_envelope(python::render_without_values(prompt.spec));
}

Ref prompt_probe_apply_model_settings(const PromptObject& prompt, PyObject* settings) {
  return python::prompt_into_python(python::apply_model_settings(prompt.spec, settings));
}

Ref prompt_probe_request(const PromptObject& prompt) {
  return prompt_probe_envelope(python::prompt_request_copy(prompt));
}

bool prompt_probe_has_output_class(const PromptObject& prompt) { return static_cast<bool>(prompt.output_type); }

// What a view's getter gives for a free-form value whose text is not UTF-8,
// which Python refuses to decode.
Ref prompt_probe_view_value_with_broken_text() {
  return python::view_json_into_python(Json::object({{"text", std::string("\xff")}}));
}

}  // namespace

void add_prompt_probe(PyObject* module) {
  using python::function;
  static const python::MethodEntry entries[] = {
      function<"render_prompt_request(prompt, **kwargs)", &prompt_probe_render>("The request render() gives."),
      function<"render_without_values(prompt)", &prompt_probe_render_without_values>("The agent loop's rendering."),
      function<"apply_model_settings(prompt, settings)", &prompt_probe_apply_model_settings>("A copy with settings."),
      function<"prompt_request(prompt)", &prompt_probe_request>("The prompt's request."),
      function<"prompt_has_output_class(prompt)", &prompt_probe_has_output_class>("Whether it keeps the class."),
      function<"view_value_with_broken_text()", &prompt_probe_view_value_with_broken_text>("A view's failed value."),
  };
  python::add_class<PromptObject>(module);
  python::add_generation_settings_classes(module);
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe
