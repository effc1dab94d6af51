#pragma once

// What the local server's setup step prints: the tenant's identity and, on
// first provisioning, its one-time administrator credential.

#include <optional>
#include <string_view>

#include "base/id/uuid.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::cli {

struct SetupResponse {
  id::Uuid tenant_id;
  std::optional<net::SensitiveText> admin_credential;
};

// Reads the lines "admin_credential: <credential>" (the first one counts;
// the rest of the line as it is) and the first tenant line, "tenant_id:
// <uuid>" or "Tenant `<name>` ... (<uuid>)", whose UUID must be of version 7.
// Throws the ServerDev CliError of stage "setup response" without one.
SetupResponse read_setup_response(std::string_view output);

}  // namespace velk::cli
