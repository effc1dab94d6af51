#pragma once

// The small specs of the Policy, Mcp, Audit and Artifact kinds: free texts,
// references to other cards and value maps. Texts are kept as written and
// checked against no grammar; unknown members are ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/value/json.hpp"
#include "spec/common/ref.hpp"
#include "spec/kinds/non_secret_value.hpp"

namespace velk::spec {

// A named expression and the action taken when it applies.
struct PolicyRule {
  std::string name;
  std::string expression;
  std::string action;
  ValueMap metadata;
  friend bool operator==(const PolicyRule&, const PolicyRule&) = default;
};

struct PolicySpec {
  std::optional<std::string> description;
  std::vector<PolicyRule> rules;
  std::optional<std::string> enforcement;
  ValueMap details;
  friend bool operator==(const PolicySpec&, const PolicySpec&) = default;
};

// An MCP server with its transport, the cards of its tools and its scopes.
struct McpSpec {
  std::optional<std::string> description;
  std::string server_name;
  std::optional<std::string> transport;
  std::vector<Ref> tool_refs;
  std::vector<std::string> scopes;
  ValueMap details;
  friend bool operator==(const McpSpec&, const McpSpec&) = default;
};

struct AuditSpec {
  std::optional<std::string> description;
  std::vector<Ref> subject_refs;
  std::vector<Ref> policy_refs;
  std::vector<Ref> evidence_refs;
  ValueMap details;
  friend bool operator==(const AuditSpec&, const AuditSpec&) = default;
};

// The framework adapter of an artifact; its version is free text.
struct FrameworkAdapterRef {
  std::string name;
  std::string version;
  ValueMap config;
  friend bool operator==(const FrameworkAdapterRef&, const FrameworkAdapterRef&) = default;
};

struct ArtifactSpec {
  std::string artifact_kind;
  std::vector<std::string> artifact_uris;
  std::optional<std::string> content_type;
  std::optional<std::uint64_t> size_bytes;
  std::optional<std::string> integrity;
  std::optional<Ref> schema_ref;
  std::optional<FrameworkAdapterRef> framework_adapter;
  std::optional<std::string> external_uri;
  ValueMap metadata;
  friend bool operator==(const ArtifactSpec&, const ArtifactSpec&) = default;
};

const record::RecordSpec& describe(record::Tag<PolicyRule>);
const record::RecordSpec& describe(record::Tag<PolicySpec>);
const record::RecordSpec& describe(record::Tag<McpSpec>);
const record::RecordSpec& describe(record::Tag<AuditSpec>);
const record::RecordSpec& describe(record::Tag<FrameworkAdapterRef>);
const record::RecordSpec& describe(record::Tag<ArtifactSpec>);

}  // namespace velk::spec
