#include "spec/error/velk_error_record.hpp"

#include <string>
#include <utility>

#include "base/record/declare.hpp"
#include "base/record/record.hpp"
#include "spec/error/nested_error_record.hpp"

namespace velk::spec {
namespace {

using record::Source;

// The two fields of every coded variant.
struct CodedErrorBody {
  std::string message;
  Json details;
};

const record::RecordSpec& coded_error_body_spec() {
  using namespace velk::record;
  static const RecordSpec spec("VelkError", Unknown::Ignore,
                               {
                                   required<&CodedErrorBody::message>("message"),
                                   required<&CodedErrorBody::details>("details"),
                               });
  return spec;
}

const record::UnionSpec& velk_error_union();

VelkErrorKind kind_of(const record::VariantSpec& variant) {
  return static_cast<VelkErrorKind>(&variant - velk_error_union().variants.data());
}

void read_catalogue_coded_variant(Source& source, void* value, const record::VariantSpec& variant) {
  CodedErrorBody body;
  record::read_record(source, coded_error_body_spec(), &body, variant.label);
  static_cast<std::optional<VelkError>*>(value)->emplace(kind_of(variant), std::move(body.message),
                                                         std::move(body.details));
}

// Storage and Zorv: the nested error stands among the record's members, so
// the body is a map; the sequence form has nothing to read it from.
void read_catalogue_nested_variant(Source& source, void* value, const record::VariantSpec& variant) {
  if (source.peek() != record::Kind::Object) source.fail_invalid_type(variant.label);
  auto& out = *static_cast<std::optional<VelkError>*>(value);
  if (kind_of(variant) == VelkErrorKind::Storage) {
    out.emplace(read_storage_error_record(source));
  } else {
    out.emplace(read_gandrel_error_record(source));
  }
}

const record::UnionSpec& velk_error_union() {
  static const record::UnionSpec spec = [] {
    record::UnionSpec tagged;
    tagged.name = "VelkError";
    tagged.tagging = record::Tagging::Internal;
    tagged.tag = "kind";
    tagged.expected = "internally tagged enum VelkError";
    for (std::size_t i = 0; i < kVelkErrorKindCount; ++i) {
      const auto kind = static_cast<VelkErrorKind>(i);
      record::VariantSpec variant;
      variant.tag = velk_error_kind_tag(kind);
      variant.shape = record::VariantShape::Struct;
      variant.label = "struct variant VelkError::" + std::string(velk_error_variant_name(kind));
      const bool nested = kind == VelkErrorKind::Storage || kind == VelkErrorKind::Zorv;
      variant.read = nested ? &read_catalogue_nested_variant : &read_catalogue_coded_variant;
      tagged.tags.push_back(variant.tag);
      tagged.variants.push_back(std::move(variant));
    }
    return tagged;
  }();
  return spec;
}

}  // namespace

VelkError read_velk_error(Source& source) {
  std::optional<VelkError> error;
  record::read_union(source, velk_error_union(), &error);
  return std::move(*error);
}

std::optional<VelkError> read_velk_error_record(const Json& value) {
  return record::read_from_value<std::optional<VelkError>>(value);
}

}  // namespace velk::spec
