#pragma once

// Provider credentials of the model gateway: the redacted view the platform
// answers and the write record that alone carries secret material.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

struct EnvironmentSource {
  std::string binding;
  friend bool operator==(const EnvironmentSource&, const EnvironmentSource&) = default;
};

struct ExternalSecretSource {
  std::string backend;
  std::string reference;
  friend bool operator==(const ExternalSecretSource&, const ExternalSecretSource&) = default;
};

struct ManagedSecretView {
  friend bool operator==(const ManagedSecretView&, const ManagedSecretView&) = default;
};

// The secret is zeroed when released, also when a read fails half-way.
struct ManagedSecretWrite {
  net::SensitiveText secret;
};

// Where the secret comes from. A kind is a one-member object named by the
// kind (the view's managed kind is the bare string "managed_secret"); the
// members inside a kind are all required and no other is accepted.
using ProviderCredentialSourceView = std::variant<EnvironmentSource, ExternalSecretSource, ManagedSecretView>;
using ProviderCredentialWriteSource = std::variant<EnvironmentSource, ExternalSecretSource, ManagedSecretWrite>;

enum class ProviderCredentialState : std::uint8_t { Active, Revoked };

// The redacted view: no member ever holds the secret. The two optional
// instants are written as null when absent.
struct ProviderCredentialView {
  std::string name;
  std::string provider;
  ProviderCredentialSourceView source;
  ProviderCredentialState state = ProviderCredentialState::Active;
  time::UtcInstant created_at;
  time::UtcInstant updated_at;
  std::optional<time::UtcInstant> rotated_at;
  std::optional<time::UtcInstant> revoked_at;

  friend bool operator==(const ProviderCredentialView&, const ProviderCredentialView&) = default;
};

// What the command line sends to create or rotate a credential. It has no
// printed form; its text leaves the process only as a request body.
struct ProviderCredentialWrite {
  std::string name;
  std::string provider;
  ProviderCredentialWriteSource source;
};

const record::RecordSpec& describe(record::Tag<EnvironmentSource>);
const record::RecordSpec& describe(record::Tag<ExternalSecretSource>);
const record::RecordSpec& describe(record::Tag<ManagedSecretWrite>);
const record::UnionSpec& describe(record::Tag<ProviderCredentialSourceView>);
const record::UnionSpec& describe(record::Tag<ProviderCredentialWriteSource>);
const record::Enumeration<ProviderCredentialState>& describe(record::Tag<ProviderCredentialState>);
const record::RecordSpec& describe(record::Tag<ProviderCredentialView>);
const record::RecordSpec& describe(record::Tag<ProviderCredentialWrite>);

// One view from JSON text; only whitespace may follow it. Throws ReadError.
ProviderCredentialView parse_provider_credential_json(std::string_view text);
// The view as a JSON value, members in declaration order (for Python).
Json provider_credential_value(const ProviderCredentialView& view);
// The view as text indented by two spaces.
std::string write_provider_credential_pretty(const ProviderCredentialView& view);

}  // namespace velk::client
