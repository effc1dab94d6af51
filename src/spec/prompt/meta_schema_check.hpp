#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/value/json.hpp"
#include "spec/prompt/meta_schema_documents.hpp"

namespace velk::spec {

struct MetaSchemaViolation {
  // Where the violation lies in the checked schema: member names as
  // written and array indices in decimal, outermost first.
  std::vector<std::string> location;
  std::string message;
};

// Checks a schema document against the built-in meta-schema of `draft` and
// gives its first violation, or none. The document is walked once, however
// wide or deep. Throws json::ValueTooDeepError for a document nested deeper
// than json::kMaxValueDepth.
std::optional<MetaSchemaViolation> find_meta_schema_violation(const Json& schema, SchemaDraft draft);

}  // namespace velk::spec
