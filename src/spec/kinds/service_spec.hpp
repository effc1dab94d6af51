#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/common/ref.hpp"
#include "spec/kinds/non_secret_value.hpp"
#include "spec/kinds/verification_binding.hpp"

namespace velk::spec {

// Where a service component's code comes from; `kind` is free text.
struct ComponentSource {
  std::string path;
  std::string kind;
  friend bool operator==(const ComponentSource&, const ComponentSource&) = default;
};

// A provider credential named by provider and name; never its value.
struct CredentialRef {
  std::string provider;
  std::string name;
  friend bool operator==(const CredentialRef&, const CredentialRef&) = default;
};

// A table a service declares; its schema is kept exactly as written.
struct ServiceTable {
  std::string name;
  Json schema;
  friend bool operator==(const ServiceTable&, const ServiceTable&) = default;
};

enum class ServiceRuntimeKind { Api, Mcp, Agent };
enum class ServiceRuntimeMode { InProcess };

struct ServiceRuntimePolicy {
  bool runtime_hooks = false;
  friend bool operator==(const ServiceRuntimePolicy&, const ServiceRuntimePolicy&) = default;
};

struct ServiceRuntime {
  ServiceRuntimeKind kind = ServiceRuntimeKind::Api;
  std::optional<std::string> framework;
  std::optional<ServiceRuntimeMode> mode;
  std::optional<bool> strict;  // unset differs from false
  ValueMap config;
  std::optional<ServiceRuntimePolicy> policy;
  friend bool operator==(const ServiceRuntime&, const ServiceRuntime&) = default;
};

// One card of the service under a local alias (aliases are not checked).
struct ServiceComponent {
  std::string alias;
  Ref ref;
  std::vector<VerificationBinding> verified_by;
  std::optional<ComponentSource> source;
  ValueMap config;
  std::vector<CredentialRef> credential_refs;
  friend bool operator==(const ServiceComponent&, const ServiceComponent&) = default;
};

// The spec of a Service card. Every member may be left out; unknown members
// are refused. Texts, hashes included, are kept unchecked.
struct ServiceSpec {
  std::optional<std::string> description;
  std::optional<std::string> service_type;
  std::vector<ServiceComponent> components;
  std::vector<VerificationBinding> verified_by;
  std::vector<ServiceTable> tables;
  std::optional<std::string> entry_point;
  ValueMap deployment;
  std::optional<ServiceRuntime> runtime;
  ValueMap service_config;
  std::vector<CredentialRef> credential_refs;
  std::optional<std::string> content_hash;
  std::optional<std::string> lock_hash;
  ValueMap metadata;
  friend bool operator==(const ServiceSpec&, const ServiceSpec&) = default;
};

const record::RecordSpec& describe(record::Tag<ComponentSource>);
const record::RecordSpec& describe(record::Tag<CredentialRef>);
const record::RecordSpec& describe(record::Tag<ServiceTable>);
const record::Enumeration<ServiceRuntimeKind>& describe(record::Tag<ServiceRuntimeKind>);
const record::Enumeration<ServiceRuntimeMode>& describe(record::Tag<ServiceRuntimeMode>);
const record::RecordSpec& describe(record::Tag<ServiceRuntimePolicy>);
const record::RecordSpec& describe(record::Tag<ServiceRuntime>);
const record::RecordSpec& describe(record::Tag<ServiceComponent>);
const record::RecordSpec& describe(record::Tag<ServiceSpec>);

}  // namespace velk::spec
