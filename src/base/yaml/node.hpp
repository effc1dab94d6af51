#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velk::yaml {

// Where a node begins, as the YAML parser counts: lines and columns from 0,
// columns in characters.
struct Mark {
  std::size_t line = 0;
  std::size_t column = 0;

  friend bool operator==(const Mark&, const Mark&) = default;
};

enum class NodeKind { kScalar, kSequence, kMapping };

enum class ScalarStyle { kPlain, kSingleQuoted, kDoubleQuoted, kLiteral, kFolded };

struct MappingEntry;

// One node of a YAML document as written: scalars keep their text and
// style, so each reader decides what a scalar means to it. Aliases have
// already been replaced by copies of the nodes they name.
struct Node {
  NodeKind kind = NodeKind::kScalar;
  // The tag after the document's tag directives were applied
  // ("!file", "tag:yaml.org,2002:int", "!" for the non-specific tag);
  // empty when the node has none.
  std::string tag;
  Mark mark;
  std::string text;                         // scalars only
  ScalarStyle style = ScalarStyle::kPlain;  // scalars only
  std::vector<Node> items;                  // sequences only
  std::vector<MappingEntry> entries;        // mappings only, in document order
  // The document's failure cut this node short: a sequence or mapping
  // whose end was never reached (what it holds was read), or a node never
  // read at all (left an empty plain scalar).
  bool cut = false;

  bool is_scalar() const { return kind == NodeKind::kScalar; }
  bool is_sequence() const { return kind == NodeKind::kSequence; }
  bool is_mapping() const { return kind == NodeKind::kMapping; }
  // A tag written with a leading "!" (after directives): !file, !pre, a lone !.
  bool has_local_tag() const { return !tag.empty() && tag.front() == '!'; }
};

struct MappingEntry {
  Node key;
  Node value;
};

}  // namespace velk::yaml
