#include "base/yaml/document_stream.hpp"

#include <yaml.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/yaml/recorded_event.hpp"
#include "base/yaml/tree_builder.hpp"

namespace velk::yaml {
namespace {

// Nesting at which the rest of a document that already broke the limit is
// no longer read.
constexpr std::size_t kUnfollowableDepth = 4 * kMaxDepth;

Mark mark_of(const yaml_mark_t& mark) { return Mark{mark.line, mark.column}; }

std::string_view text_of(const yaml_char_t* text) {
  return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

RecordedText keep(RecordedEvents& recorded, std::string_view text) { return recorded.keep(text.data(), text.size()); }

ScalarStyle style_of(yaml_scalar_style_t style) {
  switch (style) {
    case YAML_SINGLE_QUOTED_SCALAR_STYLE: return ScalarStyle::kSingleQuoted;
    case YAML_DOUBLE_QUOTED_SCALAR_STYLE: return ScalarStyle::kDoubleQuoted;
    case YAML_LITERAL_SCALAR_STYLE: return ScalarStyle::kLiteral;
    case YAML_FOLDED_SCALAR_STYLE: return ScalarStyle::kFolded;
    default: return ScalarStyle::kPlain;
  }
}

// Owns one parse event.
struct Event {
  yaml_event_t event{};
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { yaml_event_delete(&event); }
};

RecordedEvent record(const yaml_event_t& event, RecordedEvents& texts) {
  RecordedEvent recorded;
  recorded.mark = mark_of(event.start_mark);
  switch (event.type) {
    case YAML_SCALAR_EVENT:
      recorded.type = RecordedEvent::Type::kScalar;
      recorded.anchor = keep(texts, text_of(event.data.scalar.anchor));
      recorded.tag = keep(texts, text_of(event.data.scalar.tag));
      recorded.text = texts.keep(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
      recorded.style = style_of(event.data.scalar.style);
      break;
    case YAML_SEQUENCE_START_EVENT:
      recorded.type = RecordedEvent::Type::kSequenceStart;
      recorded.anchor = keep(texts, text_of(event.data.sequence_start.anchor));
      recorded.tag = keep(texts, text_of(event.data.sequence_start.tag));
      break;
    case YAML_MAPPING_START_EVENT:
      recorded.type = RecordedEvent::Type::kMappingStart;
      recorded.anchor = keep(texts, text_of(event.data.mapping_start.anchor));
      recorded.tag = keep(texts, text_of(event.data.mapping_start.tag));
      break;
    case YAML_SEQUENCE_END_EVENT: recorded.type = RecordedEvent::Type::kSequenceEnd; break;
    case YAML_MAPPING_END_EVENT: recorded.type = RecordedEvent::Type::kMappingEnd; break;
    default:
      recorded.type = RecordedEvent::Type::kAlias;
      recorded.anchor = keep(texts, text_of(event.data.alias.anchor));
      break;
  }
  return recorded;
}

}  // namespace

class DocumentStream::Parser {
 public:
  explicit Parser(std::string_view text) {
    yaml_parser_initialize(&parser_);
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  ~Parser() { yaml_parser_delete(&parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // The next event; false with `error` set on a syntax error.
  bool next(Event& event) { return yaml_parser_parse(&parser_, &event.event) != 0; }

  YamlError error() const {
    const char* problem = parser_.problem;
    std::optional<std::string> context;
    if (parser_.context != nullptr) context = parser_.context;
    return YamlError::syntax(problem != nullptr ? problem : "libyaml parser failed", mark_of(parser_.problem_mark),
                             parser_.problem_offset, context, mark_of(parser_.context_mark));
  }

 private:
  yaml_parser_t parser_{};
};

DocumentStream::DocumentStream(std::string_view text) : parser_(std::make_unique<Parser>(text)) {}

DocumentStream::~DocumentStream() = default;

struct DocumentStream::RecordedDocument {
  RecordedEvents recorded;
  std::optional<YamlError> failure;
  Mark end_mark;
  bool from_empty_stream = false;
};

std::optional<Document> DocumentStream::next() {
  if (finished_) return std::nullopt;
  RecordedDocument recorded;
  if (!record_document(recorded)) return std::nullopt;

  Document document;
  document.root.mark = recorded.end_mark;
  document.from_empty_stream = recorded.from_empty_stream;
  document.failure = std::move(recorded.failure);
  // A document that failed before its first node has nothing but the cut.
  document.root.cut = recorded.recorded.events.empty() && document.failure.has_value();
  try {
    TreeBuilder(recorded.recorded).build(document.root);
  } catch (const YamlError& error) {
    // It lies before any failure met while the events were read.
    document.failure = error;
  }
  return document;
}

bool DocumentStream::record_document(RecordedDocument& document) {
  const bool first = first_;
  first_ = false;
  std::vector<RecordedEvent>& events = document.recorded.events;
  std::map<std::string, std::size_t, std::less<>> anchors;  // name -> index of the defining event
  std::size_t depth = 0;

  for (;;) {
    Event event;
    if (!parser_->next(event)) {
      document.failure = parser_->error();
      finished_ = true;
      return true;
    }
    const yaml_event_t& raw = event.event;
    document.end_mark = mark_of(raw.start_mark);
    switch (raw.type) {
      case YAML_STREAM_START_EVENT:
      case YAML_DOCUMENT_START_EVENT: break;
      case YAML_STREAM_END_EVENT:
        finished_ = true;
        document.from_empty_stream = first;
        return first;
      case YAML_DOCUMENT_END_EVENT: return true;
      case YAML_ALIAS_EVENT: {
        const auto anchor = anchors.find(text_of(raw.data.alias.anchor));
        if (anchor == anchors.end()) {
          document.failure = YamlError("unknown anchor", mark_of(raw.start_mark));
          skip_rest_of_document(depth);
          return true;
        }
        events.push_back(record(raw, document.recorded));
        events.back().target = anchor->second;
        break;
      }
      default:
        events.push_back(record(raw, document.recorded));
        if (!events.back().anchor.empty()) {
          anchors.insert_or_assign(std::string(document.recorded.text_of(events.back().anchor)), events.size() - 1);
        }
        if (raw.type == YAML_SEQUENCE_START_EVENT || raw.type == YAML_MAPPING_START_EVENT) {
          // The tree builder refuses the level past the limit at this event.
          if (++depth > kMaxDepth) {
            skip_rest_of_document(depth);
            return true;
          }
        } else if (raw.type == YAML_SEQUENCE_END_EVENT || raw.type == YAML_MAPPING_END_EVENT) {
          --depth;
        }
        break;
    }
  }
}

// The parser's work per event grows with the nesting, so a document nested
// far beyond the limit is not followed to its end: it ends the stream.
void DocumentStream::skip_rest_of_document(std::size_t depth) {
  for (;;) {
    Event event;
    if (!parser_->next(event)) {
      finished_ = true;
      return;
    }
    switch (event.event.type) {
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT:
        if (++depth > kUnfollowableDepth) {
          finished_ = true;
          return;
        }
        break;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT: --depth; break;
      case YAML_DOCUMENT_END_EVENT: return;
      case YAML_STREAM_END_EVENT: finished_ = true; return;
      default: break;
    }
  }
}

}  // namespace velk::yaml
