#include "loader/card_envelope.hpp"

#include <utility>

#include "base/record/yaml_source.hpp"
#include "base/record/yaml_value.hpp"
#include "base/yaml/scalar.hpp"
#include "loader/card_yaml.hpp"
#include "loader/loader_diagnostic.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/identity/rule_codecs.hpp"

namespace velk::loader {
namespace {

using record::Source;

enum class EnvelopeMember { ApiVersion, Kind, Metadata, Spec, Artifacts };

constexpr std::string_view member_name(EnvelopeMember member) {
  switch (member) {
    case EnvelopeMember::ApiVersion: return "apiVersion";
    case EnvelopeMember::Kind: return "kind";
    case EnvelopeMember::Metadata: return "metadata";
    case EnvelopeMember::Spec: return "spec";
    case EnvelopeMember::Artifacts: return "artifacts";
  }
  return {};
}

// The failure of one envelope member, carried past the record reader so that
// it is classified by the member and not by its text.
struct EnvelopeMemberFailure {
  EnvelopeMember member;
  std::string text;
};

template <EnvelopeMember Member, typename As>
struct EnvelopeMemberCodec {
  static auto read(Source& source) {
    try {
      return As::read(source);
    } catch (const ReadError& error) {
      throw EnvelopeMemberFailure{Member, error.what()};
    }
  }
  template <typename T>
  static void write(record::Sink& sink, const T& value) {
    As::write(sink, value);
  }
};

// A value read by `As` where null stands for an empty mapping.
template <typename As>
struct NullAsEmptyMappingCodec {
  static auto read(Source& source) {
    if (source.peek() != record::Kind::Null) return As::read(source);
    source.take_null();
    const Json empty = Json::object();
    record::ParsedSource in_place_of_null(empty, record::Form::Parsed, source.flavour());
    return As::read(in_place_of_null);
  }
  template <typename T>
  static void write(record::Sink& sink, const T& value) {
    As::write(sink, value);
  }
};

using ArtifactEntryCodec = NullAsEmptyMappingCodec<record::Codec<ArtifactManifestEntry>>;

// A byte count: a negative integer is a wrong value, not a wrong type.
struct ByteCountCodec {
  static std::uint64_t read(Source& source) {
    if (source.peek() == record::Kind::Signed) {
      source.fail_here(record::invalid_value(record::found_signed(source.take_signed()), "u64"));
    }
    return record::Codec<std::uint64_t>::read(source);
  }
  static void write(record::Sink& sink, std::uint64_t count) { record::Codec<std::uint64_t>::write(sink, count); }
};

// The artifacts list: null is the empty list.
struct ArtifactListCodec {
  using List = record::ListCodec<ArtifactEntryCodec>;
  static std::vector<ArtifactManifestEntry> read(Source& source) {
    if (source.peek() != record::Kind::Null) return List::read(source);
    source.take_null();
    return {};
  }
  static void write(record::Sink& sink, const std::vector<ArtifactManifestEntry>& list) { List::write(sink, list); }
};

// The spec's node, checked as a value held whole and read by kind from the
// node itself once the envelope is read. Envelopes are read from YAML only.
struct SpecNodeCodec {
  static const yaml::Node* read(Source& source) { return &dynamic_cast<record::YamlSource&>(source).take_json_node(); }
  static void write(record::Sink& sink, const yaml::Node* spec) {
    record::Codec<Json>::write(sink, record::json_value_of(*spec));
  }
};

// Card files count annotation values in characters.
struct CardFileMetadataCodec {
  static cards::Metadata read(Source& source) {
    const record::RecordSpec& spec = cards::metadata_record_spec<cards::AnnotationLimit::Characters>();
    cards::Metadata metadata{};
    record::read_record(source, spec, &metadata, spec.label);
    return metadata;
  }
  static void write(record::Sink& sink, const cards::Metadata& metadata) {
    record::write_record(sink, cards::metadata_record_spec<cards::AnnotationLimit::Characters>(), &metadata);
  }
};

}  // namespace

const record::RecordSpec& describe(record::Tag<ArtifactManifestEntry>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "ArtifactManifestEntry", Unknown::Refuse, LeaveOff::DefaultedOnly,
      {
          required<&ArtifactManifestEntry::relative_path, spec::ArtifactPathCodec>("relative_path"),
          optional<&ArtifactManifestEntry::sha256>("sha256"),
          optional<&ArtifactManifestEntry::size_bytes, OptionalCodec<ByteCountCodec>>("size_bytes"),
          optional<&ArtifactManifestEntry::content_type>("content_type"),
      });
  return spec;
}

namespace {

const record::RecordSpec& describe(record::Tag<RawCardEnvelope>) {
  using namespace velk::record;
  using E = EnvelopeMember;
  static const RecordSpec spec(
      "RawCardEnvelope", Unknown::Ignore,
      {
          defaulted<&RawCardEnvelope::api_version, EnvelopeMemberCodec<E::ApiVersion, Codec<std::string>>>(
              "apiVersion"),
          required<&RawCardEnvelope::kind, EnvelopeMemberCodec<E::Kind, Codec<spec::CardKind>>>("kind"),
          required<&RawCardEnvelope::metadata,
                   EnvelopeMemberCodec<E::Metadata, NullAsEmptyMappingCodec<CardFileMetadataCodec>>>("metadata"),
          required<&RawCardEnvelope::spec, EnvelopeMemberCodec<E::Spec, SpecNodeCodec>>("spec"),
          defaulted<&RawCardEnvelope::artifacts, EnvelopeMemberCodec<E::Artifacts, ArtifactListCodec>>("artifacts"),
      });
  return spec;
}

struct EnvelopeCodec {
  static RawCardEnvelope read(Source& source) {
    RawCardEnvelope envelope;
    const record::RecordSpec& spec = describe(record::Tag<RawCardEnvelope>{});
    record::read_record(source, spec, &envelope, spec.label);
    return envelope;
  }
};

LoaderDiagnostic envelope_diagnostic(spec::VelkErrorKind kind, std::string message,
                                     const std::filesystem::path& card_path) {
  return diagnostic_from_error(spec::VelkError(kind, std::move(message)), card_path);
}

LoaderDiagnostic member_failure_diagnostic(const EnvelopeMemberFailure& failure,
                                           const std::filesystem::path& card_path) {
  switch (failure.member) {
    case EnvelopeMember::ApiVersion:
      return envelope_diagnostic(spec::VelkErrorKind::LoaderInvalidEnvelope, "Invalid field: apiVersion", card_path);
    case EnvelopeMember::Kind:
    case EnvelopeMember::Metadata:
    case EnvelopeMember::Spec:
      return envelope_diagnostic(spec::VelkErrorKind::LoaderInvalidEnvelope, failure.text, card_path);
    case EnvelopeMember::Artifacts: break;
  }
  return envelope_diagnostic(spec::VelkErrorKind::LoaderYamlSyntax, failure.text, card_path);
}

// A failure of the envelope itself: a member missing or given twice, or a
// document that does not read as an envelope.
LoaderDiagnostic envelope_failure_diagnostic(const ReadError& error, const std::filesystem::path& card_path) {
  for (const EnvelopeMember member : {EnvelopeMember::Kind, EnvelopeMember::Metadata, EnvelopeMember::Spec}) {
    if (error.message() == record::missing_field(member_name(member))) {
      return envelope_diagnostic(spec::VelkErrorKind::LoaderInvalidEnvelope,
                                 "Missing required field: " + std::string(member_name(member)), card_path);
    }
  }
  for (const EnvelopeMember member : {EnvelopeMember::ApiVersion, EnvelopeMember::Kind, EnvelopeMember::Metadata,
                                      EnvelopeMember::Spec, EnvelopeMember::Artifacts}) {
    if (error.message() == record::duplicate_field(member_name(member))) {
      return member_failure_diagnostic(EnvelopeMemberFailure{member, error.what()}, card_path);
    }
  }
  return envelope_diagnostic(spec::VelkErrorKind::LoaderYamlSyntax, error.what(), card_path);
}

bool is_null_document(const yaml::Node& root) {
  return root.is_scalar() && yaml::scalar_type(root).kind == yaml::ScalarValue::Kind::kNull;
}

}  // namespace

RawCardEnvelope read_card_envelope(const yaml::Document& document, const std::filesystem::path& card_path) {
  try {
    if (is_null_document(document.root)) {
      // A null document holds no members: the first one required is missing.
      throw ReadError(record::missing_field(member_name(EnvelopeMember::Kind)));
    }
    return record::read_from_yaml<RawCardEnvelope, EnvelopeCodec>(document, record::YamlScalars::TypedFirst);
  } catch (const EnvelopeMemberFailure& failure) {
    throw LoaderFailure(member_failure_diagnostic(failure, card_path));
  } catch (const ReadError& error) {
    throw LoaderFailure(envelope_failure_diagnostic(error, card_path));
  }
}

}  // namespace velk::loader
