#pragma once

// The records of the trusted-issuer and workload-binding administration:
// what the client registers and what the platform answers.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "client/auth/secret_text_codec.hpp"
#include "net/http/sensitive_text.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/identity/url_rules.hpp"

namespace velk::client {

// How the platform authenticates to an issuer; written as its variant name.
enum class IssuerClientAuth : std::uint8_t { SecretBasic, SecretPost, PrivateKeyJwt, Public };

// The claims of an issuer's tokens that give a principal's identity: claim
// paths. Read from an object (no other member) or an array; an absent or
// null email or groups is absent, and left out when written.
struct ClaimMappingPayload {
  std::string subject;
  std::optional<std::string> email;
  std::optional<std::string> groups;

  friend bool operator==(const ClaimMappingPayload&, const ClaimMappingPayload&) = default;
};

// A group of the issuer and the platform roles it grants.
using GroupRoleMap = std::map<std::string, std::vector<std::string>>;

// The body of an issuer registration, written as compact JSON in member
// order: client_secret and jwks_ttl_secs as null when absent; default_roles
// left out when empty (the platform then grants its default role).
struct TrustedIssuerPayload {
  std::string issuer;
  std::string expected_audience;
  std::string client_id;
  IssuerClientAuth client_auth = IssuerClientAuth::Public;
  std::optional<net::SensitiveText> client_secret;
  ClaimMappingPayload claim_mapping;
  GroupRoleMap group_role_map;
  std::vector<std::string> default_roles;
  spec::IssuerPrincipalKind principal_kind = spec::IssuerPrincipalKind::Workload;
  std::optional<std::uint64_t> jwks_ttl_secs;
};

// One trusted issuer as the platform reports it: all ten members required,
// no other member accepted.
struct TrustedIssuerView {
  std::string issuer;
  std::string jwks_uri;
  std::string expected_audience;
  std::string client_id;
  std::string client_auth;
  std::string principal_kind;
  std::int64_t jwks_ttl_secs = 0;
  ClaimMappingPayload claim_mapping;
  GroupRoleMap group_role_map;
  std::vector<std::string> default_roles;

  friend bool operator==(const TrustedIssuerView&, const TrustedIssuerView&) = default;
};

// The body of a binding creation: audience written as null when absent.
struct WorkloadBindingPayload {
  std::string issuer;
  std::string subject;
  std::optional<std::string> audience;
  spec::CardRef card_ref;
};

// One binding as the platform reports it; audience absent or null reads as
// absent; no other member accepted.
struct WorkloadBindingView {
  std::string issuer;
  std::string subject;
  std::optional<std::string> audience;
  spec::CardRef card_ref;

  friend bool operator==(const WorkloadBindingView&, const WorkloadBindingView&) = default;
};

const record::Enumeration<IssuerClientAuth>& describe(record::Tag<IssuerClientAuth>);
const record::RecordSpec& describe(record::Tag<ClaimMappingPayload>);
const record::RecordSpec& describe(record::Tag<TrustedIssuerPayload>);
const record::RecordSpec& describe(record::Tag<TrustedIssuerView>);
const record::RecordSpec& describe(record::Tag<WorkloadBindingPayload>);
const record::RecordSpec& describe(record::Tag<WorkloadBindingView>);

}  // namespace velk::client

namespace velk::record {

// The principal kind, in lower case.
template <>
struct Codec<spec::IssuerPrincipalKind> {
  static spec::IssuerPrincipalKind read(Source& source);
  static void write(Sink& sink, spec::IssuerPrincipalKind kind);
};

}  // namespace velk::record
