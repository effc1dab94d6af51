#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "base/yaml/document_stream.hpp"
#include "cards/card_helper.hpp"
#include "cards/metadata.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::loader {

// One artifact a card file declares: a file beside the card, named by an
// artifact path relative to the card file's directory.
struct ArtifactManifestEntry {
  std::string relative_path;
  std::optional<std::string> sha256;
  std::optional<std::uint64_t> size_bytes;
  std::optional<std::string> content_type;

  friend bool operator==(const ArtifactManifestEntry&, const ArtifactManifestEntry&) = default;
};

// `relative_path` follows the artifact path rule; other members are refused.
const record::RecordSpec& describe(record::Tag<ArtifactManifestEntry>);

// The members of one card document as read, before its spec is read by kind.
struct RawCardEnvelope {
  std::string api_version{cards::kApiVersion};
  spec::CardKind kind = spec::CardKind::Data;
  cards::Metadata metadata;
  // The spec's node in the document read, which it must outlive; it passed
  // the checks of a value held whole (record::YamlSource::take_json_node).
  const yaml::Node* spec = nullptr;
  std::vector<ArtifactManifestEntry> artifacts;
};

// Reads the envelope of one card document (after its !file tags were
// resolved). Keys other than apiVersion, kind, metadata, spec and artifacts
// are dropped unread ("api_version" is not "apiVersion"); a missing
// apiVersion is "velk/v1"; metadata, artifacts and each artifact read null
// as empty; annotation values hold at most 4096 characters.
//
// Throws LoaderFailure with one diagnostic naming `card_path`, classified by
// the member that failed, never by words in the reader's text:
// - a missing kind, metadata or spec (in that order):
//   VELK_LOADER_400_INVALID_ENVELOPE "Missing required field: <member>";
// - an apiVersion that is not text, or given twice: VELK_LOADER_400_INVALID_ENVELOPE
//   "Invalid field: apiVersion";
// - a kind, metadata or spec that fails to read, or is given twice:
//   VELK_LOADER_400_INVALID_ENVELOPE with the reader's text ("kind: unknown
//   card kind: Widget ...");
// - anything else (artifacts, a document that is no mapping, a key that is
//   no text): VELK_LOADER_400_YAML_SYNTAX with the reader's text.
RawCardEnvelope read_card_envelope(const yaml::Document& document, const std::filesystem::path& card_path);

}  // namespace velk::loader
