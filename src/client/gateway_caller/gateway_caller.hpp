#pragma once

// The model caller of agents whose execution route is the platform's model
// gateway: each model call is one POST to the gateway in the provider's own
// dialect, with the platform's access token, and its answer comes back as
// the dialect's native response record.

#include <optional>
#include <string>

#include "client/velk_client.hpp"
#include "drune/agent/model_caller.hpp"
#include "drune/providers/provider_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {

class GatewayCaller : public drune::ModelCaller {
 public:
  // A caller over the client, with no run id and no card uid.
  explicit GatewayCaller(VelkClient client) : client_(std::move(client)) {}

  // The caller with the run's id (sent as velk-run-id) and the Agent card's
  // uid (sent as velk-card-uid).
  GatewayCaller with_run_identity(std::string run_id, std::string card_uid) &&;

  // Refuses a Vertex prompt, routes the request, then sends it once (never
  // again, not even after a 401, which only renews the token for later
  // calls) and reads the answer, racing the request's time-out and the
  // signal. Throws ProviderError naming "velk_gateway": BadRequest (Vertex,
  // a kind the gateway does not serve, a body not writable), Timeout (the
  // time-out or the signal), Connect "Velk gateway transport failed" (the
  // send or the body read failed), Decode (a 2xx answer that is not the
  // dialect's response), RemoteProblem (any other status, or a platform
  // failure: the URL refused, no token, a failed renewal).
  runtime::Task<drune::ProviderResponse> call(drune::ModelCallRequest request,
                                              const runtime::CancelSignal& cancel) const override;

  const std::optional<std::string>& run_id() const { return run_id_; }
  const std::optional<std::string>& card_uid() const { return card_uid_; }

 private:
  VelkClient client_;
  std::optional<std::string> run_id_;
  std::optional<std::string> card_uid_;
};

// The detail of every transport failure of a gateway call.
inline constexpr std::string_view kGatewayTransportFailed = "Velk gateway transport failed";

// The provider failure of a platform failure met on a gateway call: Connect
// with the fixed detail for an internal failure, otherwise RemoteProblem
// carrying the error's code, status, message (its problem detail when a
// text, else the code's title), field (the text at /details/field) and
// remediation.
drune::ProviderError gateway_failure_of(const spec::VelkError& error);

}  // namespace velk::client
