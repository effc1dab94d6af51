#pragma once

// The platform errors of model provider failures that reach the boundary
// without the agent layer's own conversion.

#include "drune/providers/provider_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

// By the failure's code: authentication, rate limit, time-out and request
// kind mismatch to the prompt layer's provider errors of the same names; a
// request refused (by the provider, or before sending) to Validation; every
// other failure of the far side (statuses from 500, connecting, transport,
// an unreadable answer) to PromptProviderUpstream. A remote problem keeps
// its platform code where the catalogue has it, else UpstreamFailure. The
// message is the failure's text; the details name the provider and its
// code ("provider", "provider_code").
spec::VelkError provider_error_to_velk_error(const drune::ProviderError& error);

// ProviderNotRegistered to RuntimeProviderNotRegistered {"provider"},
// ResponseDecode to RuntimeResponseDecode {"schema_name", "message"}, and a
// client failure as its source is converted, with the dispatch's text.
spec::VelkError drune_runtime_error_to_velk_error(const drune::DruneRuntimeError& error);

}  // namespace velk::python
