#pragma once

// The failures of the prompt classes and the platform error each becomes.

#include <concepts>
#include <optional>
#include <string>
#include <variant>

#include "spec/error/velk_error.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::python {

class PromptBuilderError {
 public:
  struct ModelEmpty {};
  struct UnsupportedProvider {
    std::string provider;
  };
  struct SchemaNotObject {};
  struct RoleUnsupported {
    std::string provider;
    std::string role;
  };
  struct ValidationFailed {
    std::string source;
  };
  struct LoaderIo {
    std::string path;
    std::string source;
  };
  struct WrongProvider {
    std::string expected;
    std::string actual;
  };
  struct WrongVariant {
    std::string expected;
    std::string actual;
  };
  using Spec = spec::PromptSpecError;
  using Catalogue = spec::VelkError;
  using Variant = std::variant<ModelEmpty, UnsupportedProvider, SchemaNotObject, RoleUnsupported, ValidationFailed,
                               LoaderIo, WrongProvider, WrongVariant, Spec, Catalogue>;

  // Made from any one of the variants.
  template <class V>
  requires std::constructible_from<Variant, V> PromptBuilderError(V value)
      : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)

  const Variant& value() const { return value_; }
  // The error's own text ("prompt model must be non-empty", ...).
  std::string text() const;

 private:
  Variant value_;
};

// The platform error of a prompt failure: the catalogue entry of its variant
// with its details; a prompt-spec failure through its to_velk_error, a
// wrapped platform error unchanged.
spec::VelkError to_velk_error(const PromptBuilderError& error);

// Throws the platform error of the failure, for the boundary to raise.
[[noreturn]] void throw_prompt_error(const PromptBuilderError& error);

}  // namespace velk::python
