#pragma once

// Card files as users write them, for the workspace loader's tests.

#include <filesystem>
#include <string>
#include <vector>

#include "loader/loader_diagnostic.hpp"

namespace velk::loader::fixtures {

// The metadata block of a card: name, then version and space when given.
inline std::string metadata_yaml(const std::string& name, const std::string& version, const std::string& space) {
  std::string text = "metadata:\n  name: " + name + "\n";
  if (!version.empty()) text += "  version: \"" + version + "\"\n";
  if (!space.empty()) text += "  space: " + space + "\n";
  return text;
}

// A flow list of YAML values, each written as given.
inline std::string flow_list(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i > 0 ? ", " : "") + items[i];
  return text + "]";
}

// A Data card whose spec.card_refs holds `refs` (path texts or reference
// mappings written as YAML).
inline std::string data_card(const std::string& name, const std::string& version = "1.0.0",
                             const std::string& space = "team", const std::vector<std::string>& refs = {}) {
  return "apiVersion: velk/v1\nkind: Data\n" + metadata_yaml(name, version, space) +
         "spec:\n"
         "  interface: {kind: Parquet, meta: {}}\n"
         "  schema: {columns: [[a, int8]]}\n"
         "  stats: {byte_count: 10, sha256: ab}\n"
         "  card_refs: " +
         flow_list(refs) + "\n";
}

// A Model card whose spec.card_refs holds `refs`.
inline std::string model_card(const std::string& name, const std::vector<std::string>& refs = {},
                              const std::string& version = "1.0.0", const std::string& space = "team") {
  return "kind: Model\n" + metadata_yaml(name, version, space) +
         "spec:\n"
         "  interface: {kind: Sklearn, meta: {framework_version: '1.4'}}\n"
         "  task_type: Regression\n"
         "  signature: {inputs: [[x, int8]], outputs: [[y, float32]]}\n"
         "  card_refs: " +
         flow_list(refs) + "\n";
}

// A Policy card: an empty spec, no references.
inline std::string policy_card(const std::string& name, const std::string& version = "1.0.0",
                               const std::string& space = "team") {
  return "kind: Policy\n" + metadata_yaml(name, version, space) + "spec: {}\n";
}

// A sibling reference written as YAML.
inline std::string sibling_yaml(const std::string& kind, const std::string& name, const std::string& version = "1.0.0",
                                const std::string& space = "team") {
  return "{sibling: {kind: " + kind + ", name: " + name + ", version: '" + version + "', space: " + space + "}}";
}

// What a failed load gives, one line per diagnostic: code, then message
// without the code, then the path's final name ("<loader>" as it is).
inline std::vector<std::string> diagnostic_lines(const LoaderDiagnostics& diagnostics) {
  std::vector<std::string> lines;
  for (const LoaderDiagnostic& diagnostic : diagnostics) {
    const std::string prefix = "[" + diagnostic.code + "] ";
    std::string message = diagnostic.message.rfind(prefix, 0) == 0 ? diagnostic.message.substr(prefix.size())
                                                                   : "MISSING CODE PREFIX " + diagnostic.message;
    lines.push_back(diagnostic.code + " | " + message + " | " + diagnostic.path.filename().string());
  }
  return lines;
}

}  // namespace velk::loader::fixtures
