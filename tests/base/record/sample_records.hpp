#pragma once

// Small records declared only for the tests of the record layer.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"

namespace velk::record::samples {

struct Point {
  std::uint32_t x = 0;
  std::optional<std::string> label;
  std::vector<std::string> tags;
  friend bool operator==(const Point&, const Point&) = default;
};

// Its positional form needs the optional member's element; the defaulted
// tail may be left off.
inline const RecordSpec& describe(Tag<Point>) {
  static const RecordSpec spec("Point", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&Point::x>("x"),
                                   optional<&Point::label>("label"),
                                   defaulted<&Point::tags>("tags"),
                               });
  return spec;
}

// A record whose optional tail may be left off in positional form.
struct Pair {
  std::string first;
  std::optional<std::int64_t> second;
  friend bool operator==(const Pair&, const Pair&) = default;
};

inline const RecordSpec& describe(Tag<Pair>) {
  static const RecordSpec spec("Pair", Unknown::Ignore,
                               {
                                   required<&Pair::first>("first"),
                                   optional<&Pair::second>("second"),
                               });
  return spec;
}

// An optional member before a required one, and a record whose positional
// form needs every element.
struct Gap {
  std::string first;
  std::optional<std::string> middle;
  std::string last;
  std::vector<std::string> tags;
  friend bool operator==(const Gap&, const Gap&) = default;
};

inline const RecordSpec& describe(Tag<Gap>) {
  static const RecordSpec spec("Gap", Unknown::Ignore,
                               {
                                   required<&Gap::first>("first"),
                                   optional<&Gap::middle>("middle"),
                                   required<&Gap::last>("last"),
                                   defaulted<&Gap::tags>("tags"),
                               });
  return spec;
}

struct Whole {
  std::string first;
  std::vector<std::string> tags;
  friend bool operator==(const Whole&, const Whole&) = default;
};

inline const RecordSpec& describe(Tag<Whole>) {
  static const RecordSpec spec("Whole", Unknown::Ignore, LeaveOff::Nothing,
                               {
                                   required<&Whole::first>("first"),
                                   defaulted<&Whole::tags>("tags"),
                               });
  return spec;
}

struct Settings {
  std::uint32_t max_tokens = 0;
  std::optional<float> temperature;
  std::optional<std::string> stop;
  Json extra = Json::object();
  friend bool operator==(const Settings&, const Settings&) = default;
};

inline const RecordSpec& describe(Tag<Settings>) {
  static const RecordSpec spec("Settings", Unknown::Ignore,
                               {
                                   required<&Settings::max_tokens>("max_tokens"),
                                   optional<&Settings::temperature>("temperature"),
                                   optional<&Settings::stop>("stop"),
                                   catch_all<&Settings::extra>(),
                               });
  return spec;
}

struct Request {
  std::string model;
  std::optional<bool> stream;
  std::optional<Json> metadata;
  Settings settings;
  friend bool operator==(const Request&, const Request&) = default;
};

inline const RecordSpec& describe(Tag<Request>) {
  static const RecordSpec spec("Request", Unknown::Ignore,
                               {
                                   required<&Request::model>("model"),
                                   optional<&Request::stream>("stream"),
                                   optional<&Request::metadata, OptionalCodec<JsonObjectCodec>>("metadata"),
                                   flattened<&Request::settings>(),
                               });
  return spec;
}

struct Circle {
  double radius = 0;
  friend bool operator==(const Circle&, const Circle&) = default;
};

inline const RecordSpec& describe(Tag<Circle>) {
  static const RecordSpec spec("Circle", Unknown::Refuse, {required<&Circle::radius>("radius")});
  return spec;
}

struct Square {
  std::uint32_t side = 0;
  std::optional<std::string> colour;
  friend bool operator==(const Square&, const Square&) = default;
};

inline const RecordSpec& describe(Tag<Square>) {
  static const RecordSpec spec("Square", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {required<&Square::side>("side"), optional<&Square::colour>("colour")});
  return spec;
}

struct Blank {
  friend bool operator==(const Blank&, const Blank&) = default;
};

using Shape = std::variant<Circle, Square, Blank>;

inline const UnionSpec& describe(Tag<Shape>) {
  static const UnionSpec spec = UnionDecl<Shape>::internally_tagged("Shape", "kind")
                                    .struct_variant<Circle>("circle", "Circle")
                                    .struct_variant<Square>("square", "Square")
                                    .unit_variant<Blank>("blank", "Blank");
  return spec;
}

// An untagged union of records (a type of its own: Implementation below
// holds the same alternatives).
struct Figure : std::variant<Circle, Square> {
  using variant::variant;
  friend bool operator==(const Figure&, const Figure&) = default;
};

inline const UnionSpec& describe(Tag<Figure>) {
  static const UnionSpec spec =
      UnionDecl<Figure>::untagged("Figure").variant<Circle>("Circle").variant<Square>("Square");
  return spec;
}

// An untagged union: a text, or a list of points.
using Body = std::variant<std::string, std::vector<Point>>;

inline const UnionSpec& describe(Tag<Body>) {
  static const UnionSpec spec =
      UnionDecl<Body>::untagged("Body").variant<std::string>("Text").variant<std::vector<Point>>("Points");
  return spec;
}

// A union of plain values is a type of its own, so that its declaration is
// found next to it.
struct Parameter : std::variant<std::int64_t, double, std::string> {
  using variant::variant;
};

inline const UnionSpec& describe(Tag<Parameter>) {
  static const UnionSpec spec =
      UnionDecl<Parameter>::adjacently_tagged("ParameterValue", "type", "value", Unknown::Ignore)
          .variant<std::int64_t>("int")
          .variant<double>("float")
          .variant<std::string>("str");
  return spec;
}

struct Major {
  friend bool operator==(const Major&, const Major&) = default;
};
struct Pre {
  std::string tag;
  friend bool operator==(const Pre&, const Pre&) = default;
};

inline const RecordSpec& describe(Tag<Pre>) {
  static const RecordSpec spec("Pre", Unknown::Refuse, {required<&Pre::tag>("tag")});
  return spec;
}

using Bump = std::variant<Major, Pre>;

inline const UnionSpec& describe(Tag<Bump>) {
  static const UnionSpec spec = UnionDecl<Bump>::externally_tagged("VersionBump")
                                    .unit_variant<Major>("major", "Major")
                                    .struct_variant<Pre>("pre", "Pre");
  return spec;
}

enum class Colour { Red, Green, Blue };

inline const Enumeration<Colour>& describe(Tag<Colour>) {
  static const Enumeration<Colour> spec("Colour",
                                        {{Colour::Red, "red"}, {Colour::Green, "green"}, {Colour::Blue, "blue"}});
  return spec;
}

// Nests without bound.
struct Tree {
  std::vector<Tree> children;
  friend bool operator==(const Tree&, const Tree&) = default;
};

inline const RecordSpec& describe(Tag<Tree>) {
  static const RecordSpec spec("Tree", Unknown::Ignore, {defaulted<&Tree::children>("children")});
  return spec;
}

}  // namespace velk::record::samples

namespace velk::record::samples {

// An adjacently tagged union that refuses members other than its two.
using Implementation = std::variant<Circle, Square>;

inline const UnionSpec& describe(Tag<Implementation>) {
  static const UnionSpec spec =
      UnionDecl<Implementation>::adjacently_tagged("Implementation", "kind", "spec", Unknown::Refuse)
          .variant<Circle>("circle")
          .variant<Square>("square");
  return spec;
}

// Adjacently tagged unions whose tag is read as a name: one in both forms,
// one in the object form only. A step halts, moves by a count, or says an
// optional text.
struct Halt {
  friend bool operator==(const Halt&, const Halt&) = default;
};
using StepVariant = std::variant<Halt, std::int64_t, std::optional<std::string>>;
struct NamedStep : StepVariant {
  using variant::variant;
};
struct MixedStep : StepVariant {
  using variant::variant;
};

template <typename Step>
UnionSpec step_union(std::string_view name, AdjacentTag tag_read) {
  return UnionDecl<Step>::adjacently_tagged(name, "op", "arg", Unknown::Ignore)
      .tag_read_as(tag_read)
      .template unit_variant<Halt>("halt", "Halt")
      .template variant<std::int64_t>("move")
      .template variant<std::optional<std::string>>("say");
}

inline const UnionSpec& describe(Tag<NamedStep>) {
  static const UnionSpec spec = step_union<NamedStep>("NamedStep", AdjacentTag::Name);
  return spec;
}

inline const UnionSpec& describe(Tag<MixedStep>) {
  static const UnionSpec spec = step_union<MixedStep>("MixedStep", AdjacentTag::NameInObjectForm);
  return spec;
}

// A name-valued enumeration that a buffered value may also give by position.
enum class Size { Small, Medium, Large };

inline const Enumeration<Size>& describe(Tag<Size>) {
  static const Enumeration<Size> spec(
      "Size", {{Size::Small, "small"}, {Size::Medium, "medium"}, {Size::Large, "large"}}, Positions::FromBuffered);
  return spec;
}

// A record written with an absent member as null, read from objects only.
struct Marker {
  std::optional<std::string> note;
  std::optional<std::string> hidden;
  friend bool operator==(const Marker&, const Marker&) = default;
};

inline const RecordSpec& describe(Tag<Marker>) {
  static const RecordSpec spec =
      RecordSpec("Marker", Unknown::Refuse,
                 {written_as_null(optional<&Marker::note>("note")), optional<&Marker::hidden>("hidden")})
          .without_positional_form();
  return spec;
}

}  // namespace velk::record::samples

namespace velk::record::samples {

// A flattened part without a catch-all, in a record that refuses members
// nobody claims.
struct Limits {
  std::optional<std::uint32_t> top_k;
  friend bool operator==(const Limits&, const Limits&) = default;
};

inline const RecordSpec& describe(Tag<Limits>) {
  static const RecordSpec spec("Limits", Unknown::Ignore, {optional<&Limits::top_k>("top_k")});
  return spec;
}

struct StrictCall {
  std::string name;
  Limits limits;
  friend bool operator==(const StrictCall&, const StrictCall&) = default;
};

inline const RecordSpec& describe(Tag<StrictCall>) {
  static const RecordSpec spec("StrictCall", Unknown::Refuse,
                               {required<&StrictCall::name>("name"), flattened<&StrictCall::limits>()});
  return spec;
}

}  // namespace velk::record::samples

namespace velk::record::samples {

// A member read under two keys.
struct InlineData {
  std::string mime_type;
  std::string data;
  friend bool operator==(const InlineData&, const InlineData&) = default;
};

inline const RecordSpec& describe(Tag<InlineData>) {
  static const RecordSpec spec(
      "InlineData", Unknown::Refuse,
      {also_named(required<&InlineData::mime_type>("mime_type"), "mimeType"), required<&InlineData::data>("data")});
  return spec;
}

}  // namespace velk::record::samples

namespace velk::record::samples {

// An internally tagged union flattened between two members of its record,
// and that record flattened in turn.
struct Drawing {
  std::optional<std::string> title;
  Shape shape;
  std::optional<std::uint32_t> layer;
  friend bool operator==(const Drawing&, const Drawing&) = default;
};

inline const RecordSpec& describe(Tag<Drawing>) {
  static const RecordSpec spec("Drawing", Unknown::Refuse,
                               {
                                   optional<&Drawing::title>("title"),
                                   flattened_union<&Drawing::shape>(),
                                   optional<&Drawing::layer>("layer"),
                               });
  return spec;
}

struct Sheet {
  std::string name;
  Drawing drawing;
  friend bool operator==(const Sheet&, const Sheet&) = default;
};

inline const RecordSpec& describe(Tag<Sheet>) {
  static const RecordSpec spec("Sheet", Unknown::Refuse,
                               {required<&Sheet::name>("name"), flattened<&Sheet::drawing>()});
  return spec;
}

}  // namespace velk::record::samples
