#include "python/submodules/prompt/prompt_builder_error.hpp"

#include "spec/prompt/prompt_card_error.hpp"
#include "spec/prompt/prompt_errors.hpp"

namespace velk::python {
namespace {

using K = spec::VelkErrorKind;

struct PromptErrorText {
  std::string operator()(const PromptBuilderError::ModelEmpty&) const { return "prompt model must be non-empty"; }
  std::string operator()(const PromptBuilderError::UnsupportedProvider& e) const {
    return "unsupported provider value: " + e.provider;
  }
  std::string operator()(const PromptBuilderError::SchemaNotObject&) const {
    return "response_format JsonSchema schema must be a JSON object";
  }
  std::string operator()(const PromptBuilderError::RoleUnsupported& e) const {
    return "role helper " + e.role + " is unsupported for provider request " + e.provider;
  }
  std::string operator()(const PromptBuilderError::ValidationFailed& e) const {
    return "prompt validation failed: " + e.source;
  }
  std::string operator()(const PromptBuilderError::LoaderIo& e) const {
    return "prompt loader IO failed at " + e.path + ": " + e.source;
  }
  std::string operator()(const PromptBuilderError::WrongProvider& e) const {
    return "provider response is '" + e.actual + "', not '" + e.expected + "'";
  }
  std::string operator()(const PromptBuilderError::WrongVariant& e) const {
    return "variant is '" + e.actual + "', not '" + e.expected + "'";
  }
  std::string operator()(const spec::PromptSpecError& e) const { return e.what(); }
  std::string operator()(const spec::VelkError& e) const { return e.text(); }
};

struct PromptErrorCatalogue {
  const PromptBuilderError& error;

  spec::VelkError operator()(const PromptBuilderError::ModelEmpty&) const {
    return spec::to_velk_error(spec::prompt_card_error::EmptyModel{});
  }
  spec::VelkError operator()(const PromptBuilderError::UnsupportedProvider& e) const {
    return {K::PromptProviderMismatch, error.text(), Json{{"provider", e.provider}}};
  }
  spec::VelkError operator()(const PromptBuilderError::SchemaNotObject&) const {
    return spec::to_velk_error(spec::prompt_card_error::InvalidResponseSchema{});
  }
  spec::VelkError operator()(const PromptBuilderError::RoleUnsupported& e) const {
    return {K::PromptProviderMismatch, error.text(), Json{{"provider", e.provider}, {"role", e.role}}};
  }
  spec::VelkError operator()(const PromptBuilderError::ValidationFailed& e) const {
    return {K::PromptInvalid, error.text(), Json{{"field", "prompt"}, {"source", e.source}}};
  }
  spec::VelkError operator()(const PromptBuilderError::LoaderIo& e) const {
    return spec::to_velk_error(spec::prompt_card_error::LoaderIo{e.path, e.source});
  }
  spec::VelkError operator()(const PromptBuilderError::WrongProvider& e) const {
    return {K::PromptProviderMismatch, error.text(), Json{{"expected", e.expected}, {"actual", e.actual}}};
  }
  spec::VelkError operator()(const PromptBuilderError::WrongVariant& e) const {
    return {K::PromptProviderMismatch, error.text(), Json{{"expected", e.expected}, {"actual", e.actual}}};
  }
  spec::VelkError operator()(const spec::PromptSpecError& e) const { return e.to_velk_error(); }
  spec::VelkError operator()(const spec::VelkError& e) const { return e; }
};

}  // namespace

std::string PromptBuilderError::text() const { return std::visit(PromptErrorText{}, value_); }

spec::VelkError to_velk_error(const PromptBuilderError& error) {
  return std::visit(PromptErrorCatalogue{error}, error.value());
}

void throw_prompt_error(const PromptBuilderError& error) { throw python::to_velk_error(error); }

}  // namespace velk::python
