#pragma once

// The failures of model provider calls: ProviderError, what one provider
// client's call or stream throws, and DruneRuntimeError, what a dispatch
// through a registry throws. Each has its one-line text (what()) and a stable
// code (provider_error_code).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/failure/failure.hpp"
#include "base/text/utf8_check.hpp"
#include "drune/envelope/provider_request.hpp"
#include "drune/provider_name.hpp"

namespace velk::drune {

// A problem answer that carries its own platform code (the model gateway's).
struct RemoteProblem {
  std::string code;
  std::string message;
  std::string remediation;
  std::optional<std::string> field;
  std::uint16_t status = 0;
  friend bool operator==(const RemoteProblem&, const RemoteProblem&) = default;
};

// The failure of one provider client call. `provider` is the lowercase name
// of the client that failed ("openai", "anthropic", "google", "vertex",
// "kuv", "mock"), or "transport" for a failure to build an HTTP client.
class ProviderError : public velk::Failure {
 public:
  // Credentials or endpoint settings missing or unusable.
  struct Auth {
    std::string provider;
    std::string detail;
    friend bool operator==(const Auth&, const Auth&) = default;
  };
  // The final reply's status was outside 200 to 299.
  struct Status {
    std::string provider;
    std::uint16_t status = 0;
    std::string body;
    std::optional<std::uint64_t> retry_after_ms;
    friend bool operator==(const Status&, const Status&) = default;
  };
  // No connection could be made.
  struct Connect {
    std::string provider;
    std::string detail;
    friend bool operator==(const Connect&, const Connect&) = default;
  };
  // The reply was too large, or the transport failed in another way (status
  // 0 when there was no reply).
  struct Upstream {
    std::string provider;
    std::uint16_t status = 0;
    std::string body;
    friend bool operator==(const Upstream&, const Upstream&) = default;
  };
  struct Timeout {
    std::string provider;
    friend bool operator==(const Timeout&, const Timeout&) = default;
  };
  // Refused before anything was sent.
  struct BadRequest {
    std::string provider;
    std::string detail;
    friend bool operator==(const BadRequest&, const BadRequest&) = default;
  };
  // A body or header value not writable, a reply not readable, or an HTTP
  // client not buildable.
  struct Decode {
    std::string provider;
    std::string message;
    friend bool operator==(const Decode&, const Decode&) = default;
  };
  // A request kind the client does not serve; `sent` is the kind's variant
  // name (request_variant_name).
  struct VariantMismatch {
    std::string sent;
    std::string provider;
    friend bool operator==(const VariantMismatch&, const VariantMismatch&) = default;
  };
  using Failure =
      std::variant<Auth, Status, Connect, Upstream, Timeout, BadRequest, Decode, VariantMismatch, RemoteProblem>;

  explicit ProviderError(Failure failure);

  const Failure& failure() const noexcept { return failure_; }
  // By the failure's code: authentication, rate limit, time-out and request
  // kind mismatch to the prompt layer's provider errors of the same names; a
  // request refused (by the provider, or before sending) to Validation;
  // every other failure of the far side (statuses from 500, connecting,
  // transport, an unreadable answer) to PromptProviderUpstream. A remote
  // problem keeps its platform code where the catalogue has it, else
  // UpstreamFailure. The message is the failure's text; the details name
  // the provider and its code ("provider", "provider_code").
  FailureReport report() const override;

  friend bool operator==(const ProviderError& left, const ProviderError& right) {
    return left.failure_ == right.failure_;
  }

 private:
  Failure failure_;
};

// The failure of a dispatch through a provider registry.
class DruneRuntimeError : public velk::Failure {
 public:
  struct ProviderNotRegistered {
    ProviderName provider;
    friend bool operator==(const ProviderNotRegistered&, const ProviderNotRegistered&) = default;
  };
  // The client's call failed; `provider` is the name it was dispatched to.
  struct Provider {
    ProviderName provider;
    ProviderError source;
    friend bool operator==(const Provider&, const Provider&) = default;
  };
  // An answer did not match the output schema its caller asked for.
  struct ResponseDecode {
    std::string schema_name;
    std::string message;
    friend bool operator==(const ResponseDecode&, const ResponseDecode&) = default;
  };
  using Failure = std::variant<ProviderNotRegistered, Provider, ResponseDecode>;

  explicit DruneRuntimeError(Failure failure);

  const Failure& failure() const noexcept { return failure_; }
  // ProviderNotRegistered to RuntimeProviderNotRegistered {"provider"},
  // ResponseDecode to RuntimeResponseDecode {"schema_name", "message"}, and
  // a client failure as its source reports, with the dispatch's text.
  FailureReport report() const override;

 private:
  Failure failure_;
};

// The stable codes: "DRUNE_PROVIDERS_..." for a client failure (by status
// for Status), the problem's own code for RemoteProblem, and
// "DRUNE_RUNTIME_404_PROVIDER" and "DRUNE_RUNTIME_422_RESPONSE_DECODE" for
// the dispatch failures; Provider gives its source's code.
std::string_view provider_error_code(const ProviderError& error) noexcept;
std::string_view provider_error_code(const DruneRuntimeError& error) noexcept;

// The name of a request kind in errors: "openai_chat_completion",
// "openai_responses", "openai_embeddings", then the kind names of the
// envelope.
std::string_view request_variant_name(ProviderRequestKind kind) noexcept;

// OpenAi, Anthropic, Google, Vertex, Kuv, or Custom("name").
std::string provider_name_debug(const ProviderName& name);

// The Auth failure of a provider.
ProviderError auth_error(std::string_view provider, std::string_view detail);
// The refusal of a request kind a client does not serve: VariantMismatch
// with the kind's name in errors (request_variant_name).
ProviderError variant_mismatch_error(ProviderRequestKind kind, std::string_view provider);
// The Decode failure "failed to parse header value" of a provider.
ProviderError header_value_error(std::string_view provider);
// The Decode failure of a JSON reading or writing error: its message, with
// " at line L column C" where it has a position.
ProviderError decode_error_from_json(std::string_view provider, const std::exception& error);
// The Decode failure of reply bytes that are not UTF-8.
ProviderError utf8_error_to_decode(std::string_view provider, const text::Utf8Error& error);

}  // namespace velk::drune
