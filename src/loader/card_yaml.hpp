#pragma once

#include <filesystem>

#include "base/failure/read_error.hpp"
#include "base/yaml/node.hpp"
#include "loader/loader_diagnostic.hpp"

namespace velk::loader {

// What the check of a card document found beyond its rules.
struct CheckedCardDocument {
  // Some mapping key carries a local tag, which alone may tell two keys of
  // one text apart.
  bool tagged_keys = false;
};

// The rules a card file's YAML document keeps beyond the YAML reader's own
// (syntax, aliases, nesting depth), checked over the node tree in document
// order; the first failure is thrown as a yaml::YamlError placed at its node:
// - every scalar types by YAML's rules: a core-schema tag (!!bool, !!int,
//   !!float, !!null) must fit its scalar, and an integer beyond 64 bits fails
//   as "invalid type: integer `N` as u128, expected any YAML value" (i128
//   for a negative one);
// - no mapping holds two equal keys (equal variant and content, tags taken
//   into account: 1 and "1" differ): "duplicate entry with key ...", placed
//   at the mapping's start.
// Gives what the check found beyond them.
CheckedCardDocument check_card_document(const yaml::Node& root);

// VELK_LOADER_400_YAML_SYNTAX with the failure's whole text, located where
// the failure has a place.
LoaderDiagnostic yaml_error_diagnostic(const ReadError& failure, std::filesystem::path card_path);

}  // namespace velk::loader
