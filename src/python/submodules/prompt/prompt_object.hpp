#pragma once

// The native value of the Python class `Prompt`, and the functions behind
// its constructors, methods and properties (one file per group).

#include <Python.h>

#include <optional>
#include <string>

#include "drune/envelope/provider_request.hpp"
#include "python/binding/arguments.hpp"
#include "python/binding/class_spec.hpp"
#include "python/binding/ref.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/submodules/prompt/media_ref.hpp"
#include "python/submodules/prompt/response_format_value.hpp"
#include "spec/prompt/prompt_spec.hpp"
#include "spec/prompt/text_binding.hpp"

namespace velk::python {

struct PromptObject {
  spec::PromptSpec spec;
  // The pydantic class given as `output`; shared by the copies the message
  // builders make, left behind by binding.
  Ref output_type;
};

template <>
const ClassSpec& class_spec<PromptObject>();
template <>
const ClassSpec& class_spec<MediaRefObject>();
template <>
const ClassSpec& class_spec<ResponseFormatObject>();

// A new Python `Prompt` around the record.
Ref wrap_prompt_object(PromptObject prompt);

// Construction (prompt_construction.cpp).
PromptObject make_prompt(PyObject* messages, std::string model, PyObject* provider, std::optional<std::string> system,
                         PyObject* response_format, PyObject* output, std::optional<std::string> operation,
                         PyObject* cache, PyObject* model_settings);
PromptObject prompt_openai_chat(std::string model, std::optional<std::string> system, PyObject* messages,
                                PyObject* response_format, PyObject* output, PyObject* cache, PyObject* model_settings);
PromptObject prompt_openai_responses(std::string model, std::optional<std::string> instructions, PyObject* messages,
                                     PyObject* response_format, PyObject* output, PyObject* model_settings);
PromptObject prompt_anthropic(std::string model, std::optional<std::string> system, PyObject* messages,
                              PyObject* response_format, PyObject* output, PyObject* model_settings);
PromptObject prompt_gemini(std::string model, std::optional<std::string> system, PyObject* messages,
                           PyObject* response_format, PyObject* output, PyObject* model_settings);
PromptObject prompt_vertex(std::string model, std::optional<std::string> system, PyObject* messages,
                           PyObject* response_format, PyObject* output, PyObject* model_settings);
PromptObject prompt_system(const PromptObject& prompt, std::string text);
PromptObject prompt_user(const PromptObject& prompt, PyObject* content);
PromptObject prompt_assistant(const PromptObject& prompt, PyObject* content);
PromptObject prompt_tool_result(const PromptObject& prompt, std::string tool_use_id, std::string content,
                                bool is_error);

// Binding and rendering (prompt_binding.cpp).
PromptObject prompt_bind(const PromptObject& prompt, std::optional<std::string> name, PyObject* value,
                         VarKwargs kwargs);
void prompt_bind_mut(PromptObject& prompt, std::optional<std::string> name, PyObject* value, VarKwargs kwargs);
PromptObject prompt_bind_media(const PromptObject& prompt, std::string name, const MediaRefObject& media);
void prompt_bind_media_mut(PromptObject& prompt, std::string name, const MediaRefObject& media);
// The finished native request of `render(**kwargs)`: every media variable
// bound, every declared text variable given by a keyword. The prompt is
// not changed.
drune::ProviderRequest render_prompt_request(const PromptObject& prompt, const VarKwargs& kwargs);
// `render(**kwargs)`: that request as a new `ProviderRequest` object.
Ref prompt_render(const PromptObject& prompt, VarKwargs kwargs);

// Properties (prompt_accessors.cpp).
std::string prompt_provider(const PromptObject& prompt);
// A new settings object holding a copy of the request's settings; None for
// the request kinds without generation settings.
Ref prompt_model_settings(const PromptObject& prompt);
Ref prompt_messages(const PromptObject& prompt);
Ref prompt_last_message(const PromptObject& prompt);
Ref prompt_system_messages(const PromptObject& prompt);
std::string prompt_model(const PromptObject& prompt);
void set_prompt_model(PromptObject& prompt, std::string model);
// A `ProviderRequest` object (copied) or any JSON-like value read as the
// request envelope, then finished as every built request is.
void set_prompt_request(PromptObject& prompt, PyObject* request);
std::vector<std::string> prompt_variables(const PromptObject& prompt);
std::vector<std::string> prompt_media_variables(const PromptObject& prompt);
Ref prompt_response_schema(const PromptObject& prompt);
std::optional<std::string> prompt_response_schema_name(const PromptObject& prompt);
// A copy of the prompt's native request, and the `request` property's
// `ProviderRequest` object holding one.
drune::ProviderRequest prompt_request_copy(const PromptObject& prompt);
Ref prompt_request(const PromptObject& prompt);
std::string prompt_repr(const PromptObject& prompt);

// Authored prompt files (prompt_files.cpp).
std::string prompt_str(const PromptObject& prompt);
std::string prompt_model_dump_json(const PromptObject& prompt);
Ref prompt_model_dump(const PromptObject& prompt);
void prompt_dump(const PromptObject& prompt, FileSystemPath path);
PromptObject prompt_load(FileSystemPath path);
PromptObject prompt_model_validate_json(std::string data);

}  // namespace velk::python
