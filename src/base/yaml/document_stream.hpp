#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "base/yaml/node.hpp"
#include "base/yaml/yaml_error.hpp"

namespace velk::yaml {

inline constexpr std::string_view kMoreThanOneDocument =
    "deserializing from YAML containing more than one document is not supported";

// One document of a YAML stream.
struct Document {
  // The document's node; an empty plain scalar when the document has no
  // content. When `failure` is set, only what was read before it, with the
  // nodes it cut short marked `cut`.
  Node root;
  // The text held no document at all (empty, or comments only); `root` is
  // then an empty plain scalar.
  bool from_empty_stream = false;
  // What cut the document short: a syntax error of the text,
  // "unknown anchor", "recursion limit exceeded" (more than 128 nested
  // collections) or "repetition limit exceeded" (alias expansion beyond
  // 100 per parse event of the document). A reader that types the nodes
  // reports its own failures in `root` first: they lie before this one.
  std::optional<YamlError> failure;
};

// Reads the documents of a YAML text one at a time. A text with no
// document gives one empty document. After a syntax error the text cannot
// be followed further: that document is the last. After any other failure
// the rest of its document is skipped and the next one is read, unless
// that rest nests collections more than 512 deep: such a text ends there.
class DocumentStream {
 public:
  // `text` must outlive the stream.
  explicit DocumentStream(std::string_view text);
  ~DocumentStream();
  DocumentStream(const DocumentStream&) = delete;
  DocumentStream& operator=(const DocumentStream&) = delete;

  // The next document, or none after the last.
  std::optional<Document> next();

 private:
  class Parser;
  struct Reading;

  // Reads the events of the next document into `reading`; false when the
  // stream has none.
  bool read_document(Reading& reading);
  // Reads events up to the end of the document, or ends the stream.
  void skip_rest_of_document(std::size_t depth);

  std::unique_ptr<Parser> parser_;
  // Aliases are written with '*': a text without one holds none, and its
  // documents are built as their events come, none of them kept.
  bool may_hold_aliases_;
  bool finished_ = false;
  bool first_ = true;
};

}  // namespace velk::yaml
