#include "spec/kinds/run_kind.hpp"

#include "spec/identity/identifier_codecs.hpp"

namespace velk::spec {
namespace {

struct ExternalNameCodec {
  static run_kind::External read(record::Source& source) { return {record::read_text(source)}; }
  static void write(record::Sink& sink, const run_kind::External& value) { sink.string(value.name); }
};

}  // namespace

const record::UnionSpec& describe(record::Tag<RunKind>) {
  using namespace velk::record;
  static const UnionSpec spec = UnionDecl<RunKind>::adjacently_tagged("RunKind", "type", "value", Unknown::Ignore)
                                    .tag_read_as(AdjacentTag::Name)
                                    .unit_variant<run_kind::Training>("training", "Training")
                                    .unit_variant<run_kind::Inference>("inference", "Inference")
                                    .unit_variant<run_kind::OfflineEval>("offline_eval", "OfflineEval")
                                    .unit_variant<run_kind::DriftCheck>("drift_check", "DriftCheck")
                                    .unit_variant<run_kind::Import>("import", "Import")
                                    .unit_variant<run_kind::Workflow>("workflow", "Workflow")
                                    .unit_variant<run_kind::Remediation>("remediation", "Remediation")
                                    .variant<run_kind::External, ExternalNameCodec>("external");
  return spec;
}

const record::RecordSpec& describe(record::Tag<RunRef>) {
  using namespace velk::record;
  static const RecordSpec spec("RunRef", Unknown::Ignore,
                               {
                                   required<&RunRef::uid>("uid"),
                                   required<&RunRef::kind>("kind"),
                                   optional<&RunRef::space>("space"),
                                   defaulted_unless_empty<&RunRef::labels, LabelMapCodec>("labels"),
                               });
  return spec;
}

Json run_ref_to_json_value(const RunRef& run) { return record::write_value(run); }

std::string write_run_ref_json(const RunRef& run) { return record::write_text(run); }

const record::UnionSpec& describe(record::Tag<ParameterValue>) {
  using namespace velk::record;
  static const UnionSpec spec =
      UnionDecl<ParameterValue>::adjacently_tagged("ParameterValue", "type", "value", Unknown::Ignore)
          .tag_read_as(AdjacentTag::Name)
          .variant<std::int64_t>("int")
          .variant<double>("float")
          .variant<std::string>("str")
          .variant<bool>("bool")
          .variant<Json>("json");
  return spec;
}

}  // namespace velk::spec
