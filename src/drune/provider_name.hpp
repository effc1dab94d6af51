#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/failure/failure.hpp"

#include "base/record/record.hpp"

namespace velk::drune {

// The provider a prompt, agent, card or raw request is addressed to: one of
// the built-in providers or a provider registered under a name of its own.
struct ProviderName {
  enum class Kind { OpenAi, Anthropic, Google, Vertex, Kuv, Custom };

  Kind kind = Kind::OpenAi;
  // The registered name of a Custom provider, exactly as given.
  std::string custom_name;

  static ProviderName custom(std::string name) { return {Kind::Custom, std::move(name)}; }

  // The provider id: the built-in id or the registered name.
  std::string_view id() const;

  friend bool operator==(const ProviderName&, const ProviderName&) = default;
};

// A provider id that names no provider; what() is the refusal message.
class ProviderNameError : public velk::Failure {
 public:
  using velk::Failure::Failure;
  FailureReport report() const override;
};

// Turns a provider id into a ProviderName (case-sensitive): a built-in id,
// or a registered name of lowercase ASCII letters, digits, "_" and "-"
// that begins with a letter or a digit. Throws ProviderNameError otherwise.
ProviderName parse_provider_name(std::string_view id);

// Read from a JSON string through parse_provider_name; written as its id.
struct ProviderNameCodec {
  static ProviderName read(record::Source& source);
  static void write(record::Sink& sink, const ProviderName& name) { sink.string(name.id()); }
};

}  // namespace velk::drune

namespace velk::record {
template <>
struct Codec<drune::ProviderName> : drune::ProviderNameCodec {};
}  // namespace velk::record
