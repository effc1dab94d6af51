// The Python class `ProviderRequest` of velk.prompt: one rendered native
// request, its text and dict forms, its conversation values and its typed
// dialect views.
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "base/record/record.hpp"
#include "base/text/debug.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/records/record_into_python.hpp"
#include "python/submodules/provider_objects.hpp"
#include "python/submodules/request_views.hpp"
#include "spec/prompt/provider_dispatch.hpp"
#include "spec/prompt/request_conversation.hpp"

namespace velk::python {
namespace {

// The wording of a request handed in from Python: the envelope's own
// refusals name a null "unit value"; the dialect bodies it carries are read
// by their readers, which name it "null".
constexpr record::Flavour kPythonRequestFlavour{"unit value", &record::kJsonFlavour};

constexpr std::string_view kProviderRequestDoc =
    "Opaque Python wrapper around a rendered native provider request.\n"
    "\n"
    "The request sits behind a shared, reference-counted owner, so the nested view classes\n"
    "(such as `OpenAiChatRequest` and `OpenAiChatMessage`) share the same allocation with\n"
    "zero copies.";

std::string provider_request_provider_text(const ProviderRequestObject& object) {
  return std::string(spec::request_provider_name(*object.request).id());
}

std::string provider_request_repr(const ProviderRequestObject& object) {
  return "ProviderRequest(provider=" + text::debug_quoted(provider_request_provider_text(object)) + ")";
}

// The indented document; a writer failure is shown rather than raised.
std::string provider_request_str(const ProviderRequestObject& object) {
  try {
    return record::write_indented_text(*object.request);
  } catch (const WriteError& failure) {
    return std::string("failed to serialize JSON: ") + failure.what();
  } catch (const json::ValueTooDeepError& failure) {
    return std::string("failed to serialize JSON: ") + failure.what();
  }
}

std::string provider_request_model_dump_json(const ProviderRequestObject& object) {
  return record::write_text(*object.request);
}

Ref provider_request_model_dump(const ProviderRequestObject& object) { return record_into_python(*object.request); }

Ref provider_request_model_validate_json(std::string json_data) {
  return provider_request_into_python(
      std::make_shared<const drune::ProviderRequest>(record::read_from_text<drune::ProviderRequest>(json_data)));
}

// A conversation value in Python objects; a Python failure on the way is
// raised as the VelkError it stands for.
Ref provider_conversation_into_python(const Json& value) {
  return converting_python_errors([&] { return json_value_into_python(value); });
}

Ref provider_request_messages(const ProviderRequestObject& object) {
  return provider_conversation_into_python(spec::request_messages_value(*object.request));
}

Ref provider_request_last_message(const ProviderRequestObject& object) {
  const Json messages = spec::request_messages_value(*object.request);
  if (!messages.is_array() || messages.empty()) return Ref::borrow(Py_None);
  return provider_conversation_into_python(messages.back());
}

Ref provider_request_system(const ProviderRequestObject& object) {
  return provider_conversation_into_python(spec::request_system_value(*object.request));
}

// The view of one dialect, or the provider-mismatch error naming `expected`.
template <class View, class Body>
Ref provider_request_dialect_view(const ProviderRequestObject& object, std::string_view expected) {
  if (!std::holds_alternative<Body>(*object.request)) {
    throw wrong_provider_error(expected, spec::request_provider_name(*object.request));
  }
  return new_instance(View{object.request});
}

Ref provider_request_openai(const ProviderRequestObject& object) {
  return provider_request_dialect_view<ChatRequestView, drune::OpenAiChatRequest>(object, "openai");
}

Ref provider_request_openai_responses(const ProviderRequestObject& object) {
  return provider_request_dialect_view<ResponsesRequestView, drune::OpenAiResponsesRequest>(object, "openai_responses");
}

Ref provider_request_anthropic(const ProviderRequestObject& object) {
  return provider_request_dialect_view<AnthropicRequestView, drune::AnthropicMessagesRequest>(object, "anthropic");
}

Ref provider_request_gemini(const ProviderRequestObject& object) {
  return provider_request_dialect_view<GeminiRequestView, drune::GoogleGenerateContentRequest>(object, "gemini");
}

}  // namespace

template <>
const ClassSpec& class_spec<ProviderRequestObject>() {
  static const ClassSpec spec =
      ClassBuilder<ProviderRequestObject>("ProviderRequest", "velk.prompt", std::string(kProviderRequestDoc))
          .not_subclassable()
          .method<"model_dump() -> JsonObject", &provider_request_model_dump>(
              "Return the native provider request as a Python dictionary.\n"
              "Escape hatch for `RawV1` and any provider variant without a typed projection.")
          .method<"model_dump_json()", &provider_request_model_dump_json>(
              "Return the native provider request as a JSON string.\n"
              "Escape hatch for `RawV1` and any provider variant without a typed projection.")
          .static_method<"model_validate_json(json_data) -> velk.prompt.ProviderRequest",
                         &provider_request_model_validate_json>(
              "Read a native provider request from the JSON text of `model_dump_json`.")
          .getter<&provider_request_provider_text>(
              "provider",
              "Return the request dialect's default provider, such as \"google\" for a "
              "Vertex body.\n`Prompt.provider` names the dispatch destination.")
          .method<"openai() -> velk.prompt.OpenAiChatRequest", &provider_request_openai>(
              "Return a typed `OpenAI` Chat Completions request accessor.\n"
              "Raises `VelkError` when the provider is not openai chat.")
          .method<"openai_responses() -> velk.prompt.OpenAiResponsesRequest", &provider_request_openai_responses>(
              "Return a typed `OpenAI` Responses API request accessor.\n"
              "Raises `VelkError` when the provider is not openai responses.\n\n# Errors\n\n"
              "Returns [`PromptBuilderError::WrongProvider`] for another request format.")
          .method<"anthropic() -> velk.prompt.AnthropicMessagesRequest", &provider_request_anthropic>(
              "Return a typed Anthropic Messages request accessor.\n"
              "Raises `VelkError` when the provider is not anthropic.\n\n# Errors\n\n"
              "Returns [`PromptBuilderError::WrongProvider`] for another request format.")
          .method<"gemini() -> velk.prompt.GeminiRequest", &provider_request_gemini>(
              "Return a typed Google Gemini request accessor.\n"
              "Raises `VelkError` when the provider is not google/gemini.\n\n# Errors\n\n"
              "Returns [`PromptBuilderError::WrongProvider`] for another request format.")
          .getter<&provider_request_messages, "list[JsonObject] | None">(
              "messages", "Return native request messages or content turns as Python objects.")
          .getter<&provider_request_last_message, "JsonObject | None">(
              "message", "Return the last native request message or content turn.")
          .getter<&provider_request_system, "str | list[JsonObject] | JsonObject | None">(
              "system", "Return native system instructions when the provider has that field.")
          .repr<&provider_request_repr>()
          .str<&provider_request_str>()
          .build();
  return spec;
}

Ref provider_request_into_python(SharedProviderRequest request) {
  return new_instance(ProviderRequestObject{std::move(request)});
}

drune::ProviderRequest provider_request_from_python(PyObject* value) {
  if (PyObject_TypeCheck(value, type_object_for_check<ProviderRequestObject>())) {
    SharedBorrow<ProviderRequestObject> object(value);
    return *object.value().request;
  }
  Json json;
  try {
    json = py_to_json_value(value);
  } catch (const PythonError& error) {
    throw velk_error_from_python(error);
  }
  return record::read_from_value<drune::ProviderRequest>(json, kPythonRequestFlavour);
}

spec::VelkError wrong_provider_error(std::string_view expected, const drune::ProviderName& actual) {
  const std::string actual_text(actual.id());
  Json details = Json::object();
  details["expected"] = std::string(expected);
  details["actual"] = actual_text;
  return spec::VelkError(spec::VelkErrorKind::PromptProviderMismatch,
                         "provider response is '" + actual_text + "', not '" + std::string(expected) + "'",
                         std::move(details));
}

}  // namespace velk::python
