#pragma once

#include <optional>
#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/common/label_map.hpp"
#include "spec/identity/text_newtypes.hpp"

namespace velk::spec {

// What produced a run: {"type": "training"} ... or {"type": "external",
// "value": "<the producer's own name>"}.
namespace run_kind {
struct Training {
  friend bool operator==(const Training&, const Training&) = default;
};
struct Inference {
  friend bool operator==(const Inference&, const Inference&) = default;
};
struct OfflineEval {
  friend bool operator==(const OfflineEval&, const OfflineEval&) = default;
};
struct DriftCheck {
  friend bool operator==(const DriftCheck&, const DriftCheck&) = default;
};
struct Import {
  friend bool operator==(const Import&, const Import&) = default;
};
struct Workflow {
  friend bool operator==(const Workflow&, const Workflow&) = default;
};
struct Remediation {
  friend bool operator==(const Remediation&, const Remediation&) = default;
};
struct External {
  std::string name;
  friend bool operator==(const External&, const External&) = default;
};
}  // namespace run_kind

struct RunKind : std::variant<run_kind::Training, run_kind::Inference, run_kind::OfflineEval, run_kind::DriftCheck,
                              run_kind::Import, run_kind::Workflow, run_kind::Remediation, run_kind::External> {
  using variant::variant;
};

const record::UnionSpec& describe(record::Tag<RunKind>);

// One run of an experiment. The uid is kept as written; the space follows
// the identifier rule and the labels the label rules.
struct RunRef {
  std::string uid;
  RunKind kind;
  std::optional<SpaceName> space;
  LabelMap labels;
  friend bool operator==(const RunRef&, const RunRef&) = default;
};

const record::RecordSpec& describe(record::Tag<RunRef>);

// A run reference as a JSON value and as compact JSON text: "uid", "kind",
// then "space" when set and "labels" when not empty.
Json run_ref_to_json_value(const RunRef& run);
std::string write_run_ref_json(const RunRef& run);

// A typed parameter: {"type": "int" | "float" | "str" | "bool" | "json",
// "value": ...}; a json value is kept as given, member order included.
struct ParameterValue : std::variant<std::int64_t, double, std::string, bool, Json> {
  using variant::variant;
};

const record::UnionSpec& describe(record::Tag<ParameterValue>);

}  // namespace velk::spec
