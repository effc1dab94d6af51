#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "base/record/record.hpp"

namespace velk::spec {

// The workflow an eval judges: its declared fields and their value types,
// ordered by the bytes of the field names.
enum class WorkflowFieldType { String, Integer, Float, Boolean, Object, Array, Any };

struct Workflow {
  std::map<std::string, WorkflowFieldType> fields;
  friend bool operator==(const Workflow&, const Workflow&) = default;
};

// Which records an eval takes.
struct RatioSampling {
  double ratio = 0;
  friend bool operator==(const RatioSampling&, const RatioSampling&) = default;
};
struct HashBucketSampling {
  std::string key_path;
  std::uint32_t modulus = 0;
  std::uint32_t bucket = 0;
  friend bool operator==(const HashBucketSampling&, const HashBucketSampling&) = default;
};
struct EveryNthSampling {
  std::uint32_t n = 0;
  friend bool operator==(const EveryNthSampling&, const EveryNthSampling&) = default;
};
struct EvalSampling : std::variant<RatioSampling, HashBucketSampling, EveryNthSampling> {
  using variant::variant;
};

// How the task results of a run become one verdict.
struct OverallPassRateGate {
  double threshold = 0;
  friend bool operator==(const OverallPassRateGate&, const OverallPassRateGate&) = default;
};
struct PerJudgePassRateGate {
  double threshold = 0;
  friend bool operator==(const PerJudgePassRateGate&, const PerJudgePassRateGate&) = default;
};
struct AllPassGate {
  friend bool operator==(const AllPassGate&, const AllPassGate&) = default;
};
struct EvalPassGate : std::variant<OverallPassRateGate, PerJudgePassRateGate, AllPassGate> {
  using variant::variant;
};

// How the context of a run is recorded.
enum class ContextCapture { Full, Hash, Redact };

const record::Enumeration<WorkflowFieldType>& describe(record::Tag<WorkflowFieldType>);
const record::RecordSpec& describe(record::Tag<Workflow>);
const record::RecordSpec& describe(record::Tag<RatioSampling>);
const record::RecordSpec& describe(record::Tag<HashBucketSampling>);
const record::RecordSpec& describe(record::Tag<EveryNthSampling>);
const record::UnionSpec& describe(record::Tag<EvalSampling>);
const record::RecordSpec& describe(record::Tag<OverallPassRateGate>);
const record::RecordSpec& describe(record::Tag<PerJudgePassRateGate>);
const record::UnionSpec& describe(record::Tag<EvalPassGate>);
const record::Enumeration<ContextCapture>& describe(record::Tag<ContextCapture>);

}  // namespace velk::spec
