#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/record/declare.hpp"
#include "base/yaml/document_stream.hpp"
#include "base/yaml/scalar.hpp"

namespace velk::record {

// What a plain scalar is where a text is asked.
enum class YamlScalars {
  // Any scalar is a text exactly as written: a plain 1.4 is the text "1.4",
  // a plain true the text "true", a plain null the text "null"; so is any
  // scalar mapping key.
  AsWritten,
  // Plain scalars are typed by YAML's rules before they are read, keys
  // included: a plain 1.4 is a number and is refused where a text is asked,
  // and a plain 1 as a key of a value held whole (JSON keys are texts).
  TypedFirst,
};

// Reads records from the node tree of one YAML document.
// - Where a number, a boolean or null is asked, and in values held whole
//   (take_json, take_content), scalars are typed by YAML's core schema
//   (base/yaml/scalar.hpp): quoted scalars are texts, .inf and .nan are
//   floats. Where a text is asked, `YamlScalars` decides.
// - Where a record, a map or a list is asked, an empty plain scalar (a key
//   with nothing after it) is an empty one. Records are mappings only.
// - A local tag (!pre, !file) reaches the reader through peek_tag(); the
//   other calls read the node as if it had none, except that a value held
//   whole refuses it.
// - A mapping key met again reaches the reader, as from JSON text.
// - Failures name the node by its path ("metadata.labels.tier") and carry
//   its line and column: a value's failure is placed at the value, a
//   record's (a missing or repeated member) at the start of its mapping.
// - A document that its own failure cut short (a syntax error, an unknown
//   anchor, a limit) is read up to the cut; a reader that reaches the cut,
//   or finds fault with a node the cut left unfinished, gets that failure,
//   and finish() throws it when the reader never reached it.
// The document must outlive the source.
class YamlSource final : public Source {
 public:
  YamlSource(const yaml::Document& document, YamlScalars scalars);

  Form form() const override { return Form::Yaml; }
  Kind peek() override;
  Kind peek_for(Kind wanted) override;
  std::optional<std::string> peek_tag() override;
  void take_null() override {}
  bool take_boolean() override;
  std::uint64_t take_unsigned() override;
  std::int64_t take_signed() override;
  double take_float() override;
  std::string take_string() override;
  std::optional<std::size_t> enter_array() override;
  bool next_element() override;
  void leave_array(std::size_t taken) override;
  std::optional<std::size_t> enter_object() override;
  std::optional<std::string> next_key() override;
  void leave_object() override;
  Kind peek_enum() override;
  void leave_enum_object() override { leave_object(); }
  void skip() override;
  Json take_json() override;
  Content take_content() override;
  std::string take_found() override;
  // The next node, checked as take_json checks it, to be read later as the
  // JSON value it holds (json_value_of, YamlValueSource) while the document
  // lives.
  const yaml::Node& take_json_node();
  ReadError error_here(std::string message) override;
  [[noreturn]] void fail_at_next(std::string message) override;
  ReadError place(ReadError error, Container container) override;

  // Throws the document's failure when the read did not meet it.
  void finish();

 private:
  // How a node is reached from its container: by its key, or else by its
  // position.
  struct Step {
    const std::string* key;
    std::size_t index;
  };
  struct Frame {
    const yaml::Node* container;
    std::size_t index;
    std::size_t depth;  // the steps to the container
  };

  // The next node; the document's failure for a node never read.
  const yaml::Node& next();
  // The path of the node the first `depth` steps reach ("metadata.labels"),
  // rendered only when a failure names it.
  std::string path_of(std::size_t depth) const;
  std::string path() const { return path_of(steps_.size()); }
  // The next scalar typed by the core schema, failing at the node the
  // first `depth` steps reach.
  yaml::ScalarValue typed(const yaml::Node& scalar, std::size_t depth) const;
  yaml::ScalarValue typed(const yaml::Node& scalar) const { return typed(scalar, steps_.size()); }
  // Steps from the container being read to its node at `frame.index`.
  void step_into(const Frame& frame, Step step);
  void enter();
  void leave();
  // The document's failure, which ends the read as it stands: no reader of
  // an array or object gives it a place of its own.
  const yaml::YamlError& document_failure();
  [[noreturn]] void fail_with_document_failure() { throw document_failure(); }
  struct HeldPlace;
  void check_held_json(const yaml::Node& node, const HeldPlace& place);
  Content content_of(const yaml::Node& node, const HeldPlace& place);

  const yaml::Document& document_;
  YamlScalars scalars_;
  const yaml::Node* next_;
  std::vector<Step> steps_;  // from the root to next_
  // The arrays and objects entered. The tree builder has already bounded
  // the nesting to the readers' limit.
  std::vector<Frame> frames_;
  bool document_failed_ = false;
};

// Reads T from one document of a YAML stream (see YamlSource); the
// document's own failure comes after any failure met before its cut.
template <typename T, typename As = Codec<T>>
T read_from_yaml(const yaml::Document& document, YamlScalars scalars) {
  YamlSource source(document, scalars);
  T value = As::read(source);
  source.finish();
  return value;
}

}  // namespace velk::record
