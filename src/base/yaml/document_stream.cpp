#include "base/yaml/document_stream.hpp"

#include <yaml.h>

#include <map>
#include <optional>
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

// Gives a scalar, collection start or collection end to the builder.
void build(const yaml_event_t& event, TreeBuilder& builder) {
  const Mark mark = mark_of(event.start_mark);
  switch (event.type) {
    case YAML_SCALAR_EVENT:
      builder.scalar(text_of(event.data.scalar.tag), mark,
                     std::string_view(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length),
                     style_of(event.data.scalar.style));
      return;
    case YAML_SEQUENCE_START_EVENT:
      builder.start_collection(NodeKind::kSequence, text_of(event.data.sequence_start.tag), mark);
      return;
    case YAML_MAPPING_START_EVENT:
      builder.start_collection(NodeKind::kMapping, text_of(event.data.mapping_start.tag), mark);
      return;
    default: builder.end_collection(); return;
  }
}

// Builds the recorded node whose first event is at `position`; gives the
// position after it. An alias builds its anchor's events once more.
std::size_t build_recorded(const RecordedEvents& recorded, std::size_t position, TreeBuilder& builder) {
  const std::vector<RecordedEvent>& events = recorded.events;
  const RecordedEvent& event = events[position];
  switch (event.type) {
    case RecordedEvent::Type::kAlias:
      builder.start_alias();
      build_recorded(recorded, event.target, builder);
      builder.end_alias();
      return position + 1;
    case RecordedEvent::Type::kScalar:
      builder.scalar(recorded.text_of(event.tag), event.mark, recorded.text_of(event.text), event.style);
      return position + 1;
    case RecordedEvent::Type::kSequenceStart:
    case RecordedEvent::Type::kMappingStart: break;
    case RecordedEvent::Type::kSequenceEnd:
    case RecordedEvent::Type::kMappingEnd:
      // Ends are consumed by their collections below.
      return position + 1;
  }
  const bool sequence = event.type == RecordedEvent::Type::kSequenceStart;
  const auto end = sequence ? RecordedEvent::Type::kSequenceEnd : RecordedEvent::Type::kMappingEnd;
  builder.start_collection(sequence ? NodeKind::kSequence : NodeKind::kMapping, recorded.text_of(event.tag),
                           event.mark);
  std::size_t next = position + 1;
  while (next < events.size() && events[next].type != end) next = build_recorded(recorded, next, builder);
  if (next < events.size()) builder.end_collection();
  return next + 1;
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

DocumentStream::DocumentStream(std::string_view text)
    : parser_(std::make_unique<Parser>(text)), may_hold_aliases_(text.find('*') != std::string_view::npos) {}

DocumentStream::~DocumentStream() = default;

// One document being read: built as its events come, or, when the text may
// hold aliases, its events recorded first and built at its end.
struct DocumentStream::Reading {
  explicit Reading(bool record) {
    if (record) recorded.emplace();
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  Document document;
  TreeBuilder builder{document.root};
  // The start of the last event read.
  Mark end_mark;
  std::optional<RecordedEvents> recorded;
  std::map<std::string, std::size_t, std::less<>> anchors;  // name -> index of the defining event
  // The builder refused an event: the tree stands as that left it.
  bool refused = false;
};

std::optional<Document> DocumentStream::next() {
  if (finished_) return std::nullopt;
  Reading reading(may_hold_aliases_);
  if (!read_document(reading)) return std::nullopt;

  Document& document = reading.document;
  try {
    if (reading.recorded) {
      reading.builder.limit_expansions(kExpansionsPerEvent * reading.recorded->events.size());
      if (!reading.recorded->events.empty()) build_recorded(*reading.recorded, 0, reading.builder);
    }
    if (!reading.refused) reading.builder.finish();
  } catch (const YamlError& error) {
    // It lies before any failure met while the events were read.
    document.failure = error;
  }
  if (!reading.builder.started()) {
    document.root.mark = reading.end_mark;
    // A document that failed before its first node has nothing but the cut.
    document.root.cut = document.failure.has_value();
  }
  return std::move(document);
}

bool DocumentStream::read_document(Reading& reading) {
  const bool first = first_;
  first_ = false;
  Document& document = reading.document;
  std::size_t depth = 0;

  for (;;) {
    Event event;
    if (!parser_->next(event)) {
      document.failure = parser_->error();
      finished_ = true;
      return true;
    }
    const yaml_event_t& raw = event.event;
    reading.end_mark = mark_of(raw.start_mark);
    switch (raw.type) {
      case YAML_STREAM_START_EVENT:
      case YAML_DOCUMENT_START_EVENT: break;
      case YAML_STREAM_END_EVENT:
        finished_ = true;
        document.from_empty_stream = first;
        return first;
      case YAML_DOCUMENT_END_EVENT: return true;
      case YAML_ALIAS_EVENT: {
        // Only a text that may hold aliases has one, and its events are
        // recorded.
        RecordedEvents& recorded = reading.recorded.value();
        const auto anchor = reading.anchors.find(text_of(raw.data.alias.anchor));
        if (anchor == reading.anchors.end()) {
          document.failure = YamlError("unknown anchor", mark_of(raw.start_mark));
          skip_rest_of_document(depth);
          return true;
        }
        recorded.events.push_back(record(raw, recorded));
        recorded.events.back().target = anchor->second;
        break;
      }
      default:
        if (reading.recorded) {
          RecordedEvents& recorded = *reading.recorded;
          recorded.events.push_back(record(raw, recorded));
          if (!recorded.events.back().anchor.empty()) {
            reading.anchors.insert_or_assign(std::string(recorded.text_of(recorded.events.back().anchor)),
                                             recorded.events.size() - 1);
          }
        } else {
          try {
            build(raw, reading.builder);
          } catch (const YamlError& error) {
            // Without aliases only the level past the nesting limit is
            // refused; the rest of the document is skipped below.
            document.failure = error;
            reading.refused = true;
          }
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
