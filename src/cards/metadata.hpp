#pragma once

#include <optional>
#include <string>

#include "base/record/record.hpp"
#include "cards/member_codecs.hpp"
#include "cards/origin.hpp"
#include "cards/version_bump.hpp"
#include "spec/common/label_map.hpp"
#include "spec/identity/identifier_codecs.hpp"
#include "spec/identity/text_newtypes.hpp"

namespace velk::cards {

// A card's identity. Every text is kept exactly as read.
struct Metadata {
  spec::CardName name;
  std::optional<VersionPin> version;
  std::optional<VersionBump> bump;
  std::optional<spec::SpaceName> space;
  std::optional<spec::CardUid> uid;
  spec::LabelMap labels;
  AnnotationMap annotations;
  std::optional<std::string> spec_hash;
  std::optional<std::string> artifact_hash;
  std::optional<Origin> origin;

  friend bool operator==(const Metadata&, const Metadata&) = default;
};

// The declaration of Metadata, whose annotation limit counts `Limit`.
template <AnnotationLimit Limit>
const record::RecordSpec& metadata_record_spec() {
  using namespace velk::record;
  static const RecordSpec spec(
      "Metadata", Unknown::Ignore,
      {
          required<&Metadata::name>("name"),
          optional<&Metadata::version, OptionalCodec<VersionPinCodec>>("version"),
          optional<&Metadata::bump, OptionalCodec<VersionBumpCodec>>("bump"),
          optional<&Metadata::space>("space"),
          optional<&Metadata::uid>("uid"),
          defaulted_unless_empty<&Metadata::labels, spec::LabelMapCodec>("labels"),
          defaulted_unless_empty<&Metadata::annotations, BasicAnnotationMapCodec<Limit>>("annotations"),
          optional<&Metadata::spec_hash>("spec_hash"),
          optional<&Metadata::artifact_hash>("artifact_hash"),
          optional<&Metadata::origin>("origin"),
      });
  return spec;
}

// Card files: annotation values of at most 4096 bytes.
const record::RecordSpec& describe(record::Tag<Metadata>);

// A metadata dict given from Python: the same record, with annotation values
// of at most 4096 characters.
struct MetadataDictCodec {
  static Metadata read(record::Source& source) {
    const record::RecordSpec& spec = metadata_record_spec<AnnotationLimit::Characters>();
    Metadata metadata{};
    record::read_record(source, spec, &metadata, spec.label);
    return metadata;
  }
};

}  // namespace velk::cards
