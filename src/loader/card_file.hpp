#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cards/metadata.hpp"
#include "loader/card_envelope.hpp"
#include "spec/card/card_spec.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::loader {

// One card read from a card file.
struct LoadedCard {
  // The card file's path exactly as given to read_card_file.
  std::filesystem::path source_path;
  spec::CardKind kind = spec::CardKind::Data;
  std::string api_version;
  // As read; the workspace defaults come later.
  cards::Metadata metadata;
  spec::CardSpec spec;
  std::vector<ArtifactManifestEntry> artifacts;
};

// Reads a card file: UTF-8 text of one or more YAML documents, one card per
// document, whatever the file's name. Gives the cards in document order, or
// throws LoaderFailure with the file's diagnostics, each naming `card_path`:
// - the file alone: the path escapes the canonical `root` or cannot be made
//   canonical, is no regular file ("loader entry is not a regular file"),
//   cannot be read, or is not UTF-8 (VELK_LOADER_400_YAML_SYNTAX
//   "invalid UTF-8: ...");
// - one per failing document, every document read (after a syntax error
//   the text cannot be followed, so nothing after it): the YAML rules
//   (check_card_document and the reader's own), !file tags
//   (resolve_file_tags), the envelope (read_card_envelope), and the spec
//   read by kind (VELK_LOADER_400_INVALID_ENVELOPE "Invalid spec for kind
//   <Kind>: spec decode failed for kind <Kind>: <reason>").
// A file with any diagnostic gives no card.
std::vector<LoadedCard> read_card_file(const std::filesystem::path& card_path, const std::filesystem::path& root);

}  // namespace velk::loader
