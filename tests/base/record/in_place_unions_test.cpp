// Internally tagged and untagged unions read from JSON text read their
// objects in place where they can; every text must read as it reads when
// the union is read the general way, through a source that only passes the
// same text on (so the unions cannot tell it is text): the same value, the
// same outer member names, or the same failure with the same place.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "sample_records.hpp"
#include "support/passed_on_text.hpp"

namespace velk::record::in_place {
namespace {

struct TextEvent {
  std::string text;
  std::optional<std::vector<samples::Shape>> shapes;
  friend bool operator==(const TextEvent&, const TextEvent&) = default;
};

const RecordSpec& describe(Tag<TextEvent>) {
  static const RecordSpec spec("TextEvent", Unknown::Ignore,
                               {required<&TextEvent::text>("text"), optional<&TextEvent::shapes>("shapes")});
  return spec;
}

struct CallEvent {
  std::string name;
  Json input;
  std::uint32_t index = 0;
  std::optional<double> score;
  std::optional<samples::Figure> figure;
  friend bool operator==(const CallEvent&, const CallEvent&) = default;
};

const RecordSpec& describe(Tag<CallEvent>) {
  static const RecordSpec spec(
      "CallEvent", Unknown::Ignore,
      {required<&CallEvent::name>("name"), required<&CallEvent::input>("input"), required<&CallEvent::index>("index"),
       optional<&CallEvent::score>("score"), optional<&CallEvent::figure>("figure")});
  return spec;
}

struct StopEvent {
  friend bool operator==(const StopEvent&, const StopEvent&) = default;
};

// Tagged by "type": records as struct and newtype variants, a union as a
// newtype variant (never read in place) and a member-less variant.
using Event = std::variant<TextEvent, CallEvent, samples::Shape, StopEvent>;

const UnionSpec& describe(Tag<Event>) {
  static const UnionSpec spec = UnionDecl<Event>::internally_tagged("Event", "type")
                                    .struct_variant<TextEvent>("text", "Text")
                                    .variant<CallEvent>("call")
                                    .variant<samples::Shape>("shape")
                                    .unit_variant<StopEvent>("stop", "Stop");
  return spec;
}

struct TextPart {
  std::string text;
  friend bool operator==(const TextPart&, const TextPart&) = default;
};

const RecordSpec& describe(Tag<TextPart>) {
  static const RecordSpec spec("TextPart", Unknown::Ignore, {required<&TextPart::text>("text")});
  return spec;
}

struct CallPart {
  Json call;
  std::optional<std::string> text;
  friend bool operator==(const CallPart&, const CallPart&) = default;
};

const RecordSpec& describe(Tag<CallPart>) {
  static const RecordSpec spec("CallPart", Unknown::Refuse,
                               {required<&CallPart::call>("call"), optional<&CallPart::text>("text")});
  return spec;
}

// Untagged: a record that only a later member name rules in (a part with
// both "call" and "text" is a TextPart), and a value that is no record.
struct Part : std::variant<TextPart, CallPart, std::string> {
  using variant::variant;
  friend bool operator==(const Part&, const Part&) = default;
};

const UnionSpec& describe(Tag<Part>) {
  static const UnionSpec spec = UnionDecl<Part>::untagged("Part")
                                    .struct_variant<TextPart>("text", "Text")
                                    .struct_variant<CallPart>("call", "Call")
                                    .variant<std::string>("plain");
  return spec;
}

struct Reply {
  std::vector<Event> events;
  std::optional<std::vector<Part>> parts;
  friend bool operator==(const Reply&, const Reply&) = default;
};

const RecordSpec& describe(Tag<Reply>) {
  static const RecordSpec spec("Reply", Unknown::Refuse,
                               {required<&Reply::events>("events"), optional<&Reply::parts>("parts")});
  return spec;
}

using velk::testing::read_text_as;
using velk::testing::TextReader;

template <typename T>
void expect_same_both_ways(std::string_view text) {
  EXPECT_EQ(read_text_as<T>(text, TextReader::InPlace), read_text_as<T>(text, TextReader::PassedOn)) << text;
}

const std::vector<std::string>& event_texts() {
  static const std::vector<std::string> texts = {
      R"({"type":"text","text":"hi","shapes":[{"kind":"circle","radius":1.5},{"kind":"square","side":2}]})",
      R"({"type":"call","name":"f","input":{"a":[1,2.5,-3,"x\u00e9",null,true],"b":{}},"index":3,"figure":{"side":2}})",
      R"({"type":"call","extra":"\ud83d\ude00","name":"g","input":null,"index":0,"score":-0.5})",
      R"({ "type" : "stop" })",
      R"({"type":"stop","anything":[1,{"x":2}]})",
      R"({"type":"shape","kind":"circle","radius":2})",
      R"({"text":"the tag after","type":"text"})",
      R"({"type":"text","text":"a","type":"call"})",
      R"({"type":"text","text":"a","text":"b"})",
      R"({"type":"text","text":"a","skipped":"\uZZZZ"})",
      R"({"type":"text","text":"a","skipped":"\ud800"})",
      R"({"type":"text","text":"a","skipped":1e999})",
      R"({"type":"text","text":"a","skipped":18446744073709551616})",
      R"({"type":"call","name":"f","input":{"a":1,"a":2},"index":1})",
      R"({"type":"call","name":"f","input":1,"index":-1})",
      R"({"type":"call","name":"f","input":1,"index":1.0})",
      R"({"type":"call","name":"f","input":1,"index":4294967296})",
      R"({"type":"call","name":"f","input":1,"index":1,"figure":{"radius":1,"side":2}})",
      R"({"type":"text","text":5})",
      R"({"type":"text"})",
      R"({"type":"oval","text":"a"})",
      R"({"type":1,"text":"a"})",
      R"({"type":"text","text":"a","shapes":[{"radius":1,"kind":"circle"},{"kind":"blank","x":1}]})",
      R"(["text","a"])",
  };
  return texts;
}

// Values taken whole at the nesting limit and past it.
std::vector<std::string> deep_event_texts() {
  std::vector<std::string> texts;
  for (const std::size_t depth : {124, 125, 126, 127, 128, 140}) {
    texts.push_back(R"({"type":"call","name":"f","input":)" + std::string(depth, '[') + std::string(depth, ']') +
                    R"(,"index":1})");
    texts.push_back(R"({"type":"text","text":"a","skipped":)" + std::string(depth, '[') + std::string(depth, ']') +
                    "}");
  }
  return texts;
}

const std::vector<std::string>& part_texts() {
  static const std::vector<std::string> texts = {
      R"({"text":"t"})",
      R"({"call":{"x":1}})",
      R"({"call":{"x":1},"text":"both"})",
      R"({"text":"both","call":[1]})",
      R"({"call":1,"other":2})",
      R"({"text":"t","text":"u"})",
      R"({"text":7})",
      R"({"text":"t","skipped":"\ud800"})",
      R"({"call":"\uZZZZ"})",
      R"({})",
      R"("plain")",
      R"({"other":1})",
  };
  return texts;
}

// Each text, and each text with one byte taken out or changed: mostly
// broken texts, each failing at its own place.
std::vector<std::string> with_changes(const std::vector<std::string>& texts) {
  std::vector<std::string> all;
  for (const std::string& text : texts) {
    all.push_back(text);
    for (std::size_t at = 0; at < text.size(); ++at) {
      all.push_back(text.substr(0, at) + text.substr(at + 1));
      for (const char replacement : {'"', '}', ']', ',', '1', ':'}) {
        std::string changed = text;
        changed[at] = replacement;
        all.push_back(std::move(changed));
      }
    }
  }
  return all;
}

TEST(InPlaceUnions, EventsReadInPlaceAsTheGeneralWayReadsThem) {
  std::size_t read = 0;
  std::vector<std::string> texts = with_changes(event_texts());
  for (std::string& deep : deep_event_texts()) texts.push_back(std::move(deep));
  for (const std::string& text : texts) {
    expect_same_both_ways<Event>(text);
    expect_same_both_ways<Reply>(R"({"events":[)" + text + R"(,{"type":"stop"}]})");
    read += read_text_as<Event>(text, TextReader::InPlace).value.has_value() ? 1 : 0;
  }
  // Both outcomes were met many times.
  EXPECT_GT(read, 100u);
}

TEST(InPlaceUnions, PartsReadInPlaceAsTheGeneralWayReadsThem) {
  std::size_t read = 0;
  for (const std::string& text : with_changes(part_texts())) {
    expect_same_both_ways<Part>(text);
    expect_same_both_ways<Reply>(R"({"events":[],"parts":[)" + text + R"(,{"text":"t"}]})");
    read += read_text_as<Part>(text, TextReader::InPlace).value.has_value() ? 1 : 0;
  }
  EXPECT_GT(read, 50u);
}

// What the general way gives is kept: a second tag is refused, a skipped
// value is read whole, a repeated name in a value taken whole keeps its
// last value, and a later member name rules an earlier alternative in.
TEST(InPlaceUnions, KeepsWhatTheGeneralWayGives) {
  EXPECT_EQ(read_text_as<Event>(R"({"type":"text","text":"a","type":"call"})", TextReader::InPlace).failure,
            "duplicate field `type` at line 1 column 32");
  EXPECT_EQ(read_text_as<Event>(R"({"type":"text","text":"a","skipped":"\ud800"})", TextReader::InPlace).failure,
            "unexpected end of hex escape at line 1 column 44");
  EXPECT_EQ(
      read_text_as<Event>(R"({"type":"call","name":"f","input":{"a":1,"a":2},"index":1})", TextReader::InPlace).value,
      Event(CallEvent{"f", Json::parse(R"({"a":2})"), 1, std::nullopt, std::nullopt}));
  EXPECT_EQ(read_text_as<Part>(R"({"call":{"x":1},"text":"both"})", TextReader::InPlace).value, Part(TextPart{"both"}));
  EXPECT_EQ(read_text_as<Part>(R"({"call":{"x":1}})", TextReader::InPlace).value,
            Part(CallPart{Json::parse(R"({"x":1})"), std::nullopt}));
  EXPECT_EQ(read_text_as<Reply>(R"({"events":[{"type":"stop","x":1},{"type":"text","text":"t"}],"parts":["p"]})",
                                TextReader::InPlace)
                .value,
            (Reply{{StopEvent{}, TextEvent{"t", std::nullopt}}, std::vector<Part>{Part(std::string("p"))}}));
}

}  // namespace
}  // namespace velk::record::in_place
