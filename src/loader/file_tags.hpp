#pragma once

#include <filesystem>

#include "base/yaml/node.hpp"

namespace velk::loader {

// Replaces every !file node of a card document by the whole text of the
// file it names. !file is legal only inside an inline body: the value of a
// key "judge_ref" or "prompt" that is a mapping lacking one of the text keys
// "kind", "name" and "version" (a mapping with all three is a reference);
// of a key "target" likewise, when the enclosing mapping has "type: agent";
// of a key "inline" in any letter case, whatever it holds. The node must hold
// a relative path text without ".." components, naming a regular UTF-8 file
// inside the workspace root, resolved from the card file's directory.
//
// Walks depth first in document order and throws LoaderFailure with the
// first failure, which names `card_path`. The document must have passed
// check_card_document.
void resolve_file_tags(yaml::Node& node, const std::filesystem::path& card_path, bool inside_inline_body,
                       const std::filesystem::path& root);

}  // namespace velk::loader
