#include <utility>
#include <vector>

#include "python/binding/binding.hpp"
#include "python/submodules/prompt/prompt_arguments.hpp"
#include "python/submodules/prompt/prompt_builder_error.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "python/submodules/provider_objects.hpp"
#include "spec/prompt/media_binding.hpp"
#include "spec/prompt/render_prompt.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kPromptNothingToBind = "must provide either (name, value) or keyword arguments for binding";

// Names and the str() of their values; the text bindings point into it.
struct PromptBindingList {
  std::vector<std::pair<std::string, std::string>> pairs;

  std::vector<spec::TextBinding> views() const {
    std::vector<spec::TextBinding> bindings;
    bindings.reserve(pairs.size());
    for (const auto& [name, value] : pairs) bindings.emplace_back(name, value);
    return bindings;
  }
};

std::string prompt_binding_text(PyObject* value) {
  Ref text = Ref::checked(PyObject_Str(value));
  return std::string(utf8_view(text.get()));
}

// The (name, value) pair when both are given, then every keyword in order.
PromptBindingList bindings_from_python(const std::optional<std::string>& name, PyObject* value,
                                       const VarKwargs& kwargs) {
  return converting_python_errors([&] {
    PromptBindingList list;
    if (name && value != nullptr && value != Py_None) list.pairs.emplace_back(*name, prompt_binding_text(value));
    if (kwargs.dict) {
      PyObject* key = nullptr;
      PyObject* item = nullptr;
      Py_ssize_t position = 0;
      while (PyDict_Next(kwargs.dict.get(), &position, &key, &item)) {
        list.pairs.emplace_back(std::string(utf8_view(key)), prompt_binding_text(item));
      }
    }
    return list;
  });
}

void prompt_bind_into(spec::PromptSpec& prompt, const PromptBindingList& list) {
  if (list.pairs.empty()) throw_prompt_error(PromptBuilderError::ValidationFailed{std::string(kPromptNothingToBind)});
  const std::vector<spec::TextBinding> bindings = list.views();
  spec::bind_text_variables(prompt, bindings);
}

void prompt_bind_media_into(spec::PromptSpec& prompt, const std::string& name, const MediaRefObject& media) {
  spec::validate_prompt_media(prompt, name, media.source, media.kind);
}

}  // namespace

PromptObject prompt_bind(const PromptObject& prompt, std::optional<std::string> name, PyObject* value,
                         VarKwargs kwargs) {
  const PromptBindingList list = bindings_from_python(name, value, kwargs);
  spec::PromptSpec copy = prompt.spec;
  prompt_bind_into(copy, list);
  return PromptObject{std::move(copy), {}};
}

void prompt_bind_mut(PromptObject& prompt, std::optional<std::string> name, PyObject* value, VarKwargs kwargs) {
  prompt_bind_into(prompt.spec, bindings_from_python(name, value, kwargs));
}

PromptObject prompt_bind_media(const PromptObject& prompt, std::string name, const MediaRefObject& media) {
  spec::PromptSpec copy = prompt.spec;
  prompt_bind_media_into(copy, name, media);
  return PromptObject{std::move(copy), {}};
}

void prompt_bind_media_mut(PromptObject& prompt, std::string name, const MediaRefObject& media) {
  // Media binding edits in place only once every check has passed.
  spec::PromptSpec copy = prompt.spec;
  prompt_bind_media_into(copy, name, media);
  prompt.spec = std::move(copy);
}

drune::ProviderRequest render_prompt_request(const PromptObject& prompt, const VarKwargs& kwargs) {
  const PromptBindingList list = bindings_from_python(std::nullopt, nullptr, kwargs);
  const std::vector<spec::TextBinding> bindings = list.views();
  return spec::render_prompt(prompt.spec, bindings);
}

Ref prompt_render(const PromptObject& prompt, VarKwargs kwargs) {
  return provider_request_into_python(
      std::make_shared<const drune::ProviderRequest>(render_prompt_request(prompt, kwargs)));
}

}  // namespace velk::python
