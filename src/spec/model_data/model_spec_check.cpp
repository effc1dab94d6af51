#include "spec/model_data/model_spec_check.hpp"

#include <algorithm>
#include <set>

#include "base/text/unicode_space.hpp"
#include "spec/model_data/arrow_dtype_text.hpp"

namespace velk::spec {
namespace {

using namespace model_check;

[[noreturn]] void fail(ModelSpecFailure failure) { throw ModelSpecError(std::move(failure)); }

bool is_blank_text(std::string_view text) { return text::trim_unicode_space(text).empty(); }

void check_unique_names(const std::vector<FieldSpec>& fields, const char* side) {
  std::set<std::string_view> seen;
  for (const auto& field : fields) {
    if (!seen.insert(field.name).second) fail(DuplicateFieldName{field.name, side});
  }
}

void check_field(const FieldSpec& field) {
  if (field.dtype.empty() || text::trim_unicode_space(field.dtype) != field.dtype || !is_canonical_dtype(field.dtype)) {
    fail(InvalidDtype{field.dtype});
  }
  for (const auto& dim : field.shape) {
    if (dim.is_fixed() && dim.length() <= 0) fail(NonPositiveDim{field.name, dim.length()});
  }
}

void check_framework_version(const ModelInterface& interface) {
  if (is_blank_text(framework_version_of(interface))) {
    fail(FrameworkVersionEmpty{std::string(model_interface_kind(interface))});
  }
}

void check_meta(const model_interface::HuggingfaceMeta& meta) {
  if (meta.repo_id && is_blank_text(*meta.repo_id)) fail(HfRepoIdEmpty{});
  if (meta.revision && !is_hex_revision(*meta.revision)) fail(HfRevisionInvalid{*meta.revision});
}

void check_meta(const model_interface::CustomMeta& meta) {
  if (is_blank_text(meta.loader_module)) fail(CustomLoaderFieldEmpty{"loader_module"});
  if (is_blank_text(meta.loader_class)) fail(CustomLoaderFieldEmpty{"loader_class"});
}

template <typename Meta>
void check_meta(const Meta&) {}

struct ModelFailureConversion {
  VelkErrorKind kind;
  std::string message;
  Json details;
};

ModelFailureConversion convert_model_failure(const InputsEmpty&) {
  return {VelkErrorKind::ModelMissingSignature, "signature.inputs must be non-empty", {{"side", "inputs"}}};
}
ModelFailureConversion convert_model_failure(const OutputsEmpty&) {
  return {VelkErrorKind::ModelMissingSignature, "signature.outputs must be non-empty", {{"side", "outputs"}}};
}
ModelFailureConversion convert_model_failure(const DuplicateFieldName& f) {
  return {VelkErrorKind::ModelValidation,
          "duplicate " + f.side + " field name: " + f.name,
          {{"side", f.side}, {"name", f.name}, {"rule", "signature.field_uniqueness"}}};
}
ModelFailureConversion convert_model_failure(const FrameworkVersionEmpty& f) {
  return {VelkErrorKind::ModelValidation,
          f.interface_kind + ".framework_version must be non-empty",
          {{"interface_kind", f.interface_kind}, {"rule", "framework_version.non_empty"}}};
}
ModelFailureConversion convert_model_failure(const InvalidDtype& f) {
  return {VelkErrorKind::ModelDtypeNormalizeFailed,
          "dtype string `" + f.dtype + "` is not a canonical Arrow logical dtype",
          {{"dtype", f.dtype}}};
}
ModelFailureConversion convert_model_failure(const NonPositiveDim& f) {
  return {VelkErrorKind::ModelShapeInvalid,
          "shape dim Fixed must be > 0 (got " + std::to_string(f.value) + " in field `" + f.field + "`)",
          {{"field", f.field}, {"value", f.value}}};
}
ModelFailureConversion convert_model_failure(const HfRevisionInvalid& f) {
  return {VelkErrorKind::ModelHfRevisionInvalid,
          "HuggingfaceMeta.revision must match ^[a-f0-9]{7,40}$: " + f.revision,
          {{"revision", f.revision}, {"pattern", "^[a-f0-9]{7,40}$"}}};
}
ModelFailureConversion convert_model_failure(const HfRepoIdEmpty&) {
  return {VelkErrorKind::ModelValidation,
          "HuggingfaceMeta.repo_id must be non-empty when present",
          {{"field", "repo_id"}, {"rule", "non_empty_when_some"}}};
}
ModelFailureConversion convert_model_failure(const CustomLoaderFieldEmpty& f) {
  return {
      VelkErrorKind::ModelCustomLoaderInvalid, "CustomMeta." + f.field + " must be non-empty", {{"field", f.field}}};
}

}  // namespace

bool is_hex_revision(std::string_view revision) noexcept {
  return revision.size() >= 7 && revision.size() <= 40 && std::all_of(revision.begin(), revision.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

void validate_signature(const ModelSignature& signature) {
  if (signature.inputs.empty()) fail(InputsEmpty{});
  if (signature.outputs.empty()) fail(OutputsEmpty{});
  check_unique_names(signature.inputs, "inputs");
  check_unique_names(signature.outputs, "outputs");
  for (const auto& field : signature.inputs) check_field(field);
  for (const auto& field : signature.outputs) check_field(field);
}

ModelSignature new_model_signature(std::vector<FieldSpec> inputs, std::vector<FieldSpec> outputs) {
  ModelSignature signature{std::move(inputs), std::move(outputs)};
  validate_signature(signature);
  return signature;
}

void validate_model_spec(const ModelSpec& spec) {
  validate_signature(spec.signature);
  check_framework_version(spec.interface);
  std::visit([](const auto& meta) { check_meta(meta); }, static_cast<const ModelInterface::variant&>(spec.interface));
}

VelkError ModelSpecError::to_velk_error() const {
  auto conversion = std::visit([](const auto& failure) { return convert_model_failure(failure); }, failure());
  return VelkError(conversion.kind, std::move(conversion.message), std::move(conversion.details));
}

}  // namespace velk::spec
