#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/record/description.hpp"
#include "base/record/value_codecs.hpp"

namespace velk::record {

// The key of a type's declaration: `describe(Tag<T>)`, found next to T.
template <typename T>
struct Tag {};

template <typename T>
concept DescribedRecord = requires {
  { describe(Tag<T>{}) } -> std::same_as<const RecordSpec&>;
};

template <typename T>
concept DescribedUnion = requires {
  { describe(Tag<T>{}) } -> std::same_as<const UnionSpec&>;
};

template <typename E>
class Enumeration;

template <typename T>
concept DescribedEnum = std::is_enum_v<T> && requires {
  { describe(Tag<T>{}) } -> std::same_as<const Enumeration<T>&>;
};

template <DescribedRecord T>
struct Codec<T> {
  static T read(Source& source) {
    const auto& spec = describe(Tag<T>{});
    T value{};
    read_record(source, spec, &value, spec.label);
    return value;
  }
  static void write(Sink& sink, const T& value) { write_record(sink, describe(Tag<T>{}), &value); }
  static Shape shape() { return {Shape::Kind::Object}; }
};

template <DescribedUnion T>
struct Codec<T> {
  static T read(Source& source) {
    T value{};
    read_union(source, describe(Tag<T>{}), &value);
    return value;
  }
  static void write(Sink& sink, const T& value) { write_union(sink, describe(Tag<T>{}), &value); }
  static Shape shape() { return union_shape(describe(Tag<T>{})); }
};

// A C++ enumeration read and written by name.
template <typename E>
class Enumeration {
 public:
  Enumeration(std::string_view name, std::vector<std::pair<E, std::string_view>> values,
              Positions positions = Positions::Refused)
      : values_(std::move(values)), spec_(name, names_of(values_), positions) {}

  E read(Source& source) const { return values_[read_enum(source, spec_)].first; }
  void write(Sink& sink, E value) const {
    for (const auto& [held, name] : values_) {
      if (held == value) sink.string(name);
    }
  }
  Shape shape() const { return names_shape(spec_.as_union.tags); }

 private:
  static std::vector<std::string_view> names_of(const std::vector<std::pair<E, std::string_view>>& values) {
    std::vector<std::string_view> names;
    for (const auto& entry : values) names.push_back(entry.second);
    return names;
  }

  std::vector<std::pair<E, std::string_view>> values_;
  EnumSpec spec_;
};

template <DescribedEnum E>
struct Codec<E> {
  static E read(Source& source) { return describe(Tag<E>{}).read(source); }
  static void write(Sink& sink, E value) { describe(Tag<E>{}).write(sink, value); }
  static Shape shape() { return describe(Tag<E>{}).shape(); }
};

namespace detail {

template <auto Pointer>
struct MemberOf;

template <typename Class, typename Type, Type Class::*Pointer>
struct MemberOf<Pointer> {
  using Record = Class;
  using Value = Type;
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <auto Pointer, typename As>
MemberSpec member(std::string_view name, Presence presence) {
  using Record = typename MemberOf<Pointer>::Record;
  using Value = typename MemberOf<Pointer>::Value;
  MemberSpec spec;
  spec.name = name;
  spec.presence = presence;
  spec.may_leave_off = presence == Presence::Defaulted || presence == Presence::Optional;
  if constexpr (requires(Source & source) { As::read(source); }) {
    spec.read = [](Source& source, void* record) { static_cast<Record*>(record)->*Pointer = As::read(source); };
  }
  spec.absent = [](const void* record) {
    if constexpr (IsOptional<Value>::value) {
      return !(static_cast<const Record*>(record)->*Pointer).has_value();
    } else {
      return false;
    }
  };
  spec.write = [](Sink& sink, const void* record) { As::write(sink, static_cast<const Record*>(record)->*Pointer); };
  spec.member = [](void* record) -> void* { return &(static_cast<Record*>(record)->*Pointer); };
  spec.member_of = [](const void* record) -> const void* { return &(static_cast<const Record*>(record)->*Pointer); };
  spec.shape = &shape_of<As>;
  return spec;
}

template <typename... Ts>
std::variant<Ts...>& as_variant(std::variant<Ts...>& value) {
  return value;
}
template <typename... Ts>
const std::variant<Ts...>& as_variant(const std::variant<Ts...>& value) {
  return value;
}

}  // namespace detail

// --- members ---------------------------------------------------------------

// A member that must be given. `As` is the codec when the member's type
// alone does not say how it is read (for example JsonObjectCodec).
template <auto Pointer, typename As = Codec<typename detail::MemberOf<Pointer>::Value>>
MemberSpec required(std::string_view name) {
  return detail::member<Pointer, As>(name, Presence::Required);
}

// A std::optional member: missing or null is absent. A positional form may
// end before it unless the record's LeaveOff rule says otherwise.
template <auto Pointer, typename As = Codec<typename detail::MemberOf<Pointer>::Value>>
MemberSpec optional(std::string_view name) {
  static_assert(detail::IsOptional<typename detail::MemberOf<Pointer>::Value>::value,
                "an optional member is a std::optional");
  return detail::member<Pointer, As>(name, Presence::Optional);
}

// A member that keeps the record's default (its initialiser) when missing,
// also at the end of the positional form.
template <auto Pointer, typename As = Codec<typename detail::MemberOf<Pointer>::Value>>
MemberSpec defaulted(std::string_view name) {
  return detail::member<Pointer, As>(name, Presence::Defaulted);
}

// A defaulted member (a list or a map) that writers leave out when it is
// empty.
template <auto Pointer, typename As = Codec<typename detail::MemberOf<Pointer>::Value>>
MemberSpec defaulted_unless_empty(std::string_view name) {
  using Record = typename detail::MemberOf<Pointer>::Record;
  auto spec = detail::member<Pointer, As>(name, Presence::Defaulted);
  spec.absent = [](const void* record) { return (static_cast<const Record*>(record)->*Pointer).empty(); };
  return spec;
}

// A record whose members stand at the level of the enclosing record.
template <auto Pointer>
MemberSpec flattened() {
  using Value = typename detail::MemberOf<Pointer>::Value;
  static_assert(DescribedRecord<Value>, "a flattened member is a declared record");
  auto spec = detail::member<Pointer, Codec<Value>>("", Presence::Flattened);
  spec.flattened = []() -> const RecordSpec& { return describe(Tag<Value>{}); };
  return spec;
}

// An internally tagged union whose tag and variant members stand at the
// level of the enclosing record. The record claims its own members first;
// the union is then read from every member left, which it claims all.
template <auto Pointer>
MemberSpec flattened_union() {
  using Value = typename detail::MemberOf<Pointer>::Value;
  static_assert(DescribedUnion<Value>, "a flattened union is a declared union");
  auto spec = detail::member<Pointer, Codec<Value>>("", Presence::FlattenedUnion);
  spec.flattened_union = []() -> const UnionSpec& { return describe(Tag<Value>{}); };
  return spec;
}

// A velk::Json object that receives every member nobody claimed.
template <auto Pointer>
MemberSpec catch_all() {
  static_assert(std::is_same_v<typename detail::MemberOf<Pointer>::Value, Json>, "a catch-all is a velk::Json");
  return detail::member<Pointer, Codec<Json>>("", Presence::CatchAll);
}

// Member modifiers.
// An optional member whose element the positional form needs (null for
// absent) though the record's rule lets others be left off.
inline MemberSpec needs_element(MemberSpec spec) {
  spec.may_leave_off = false;
  return spec;
}
inline MemberSpec also_named(MemberSpec spec, std::string_view alias) {
  spec.aliases.push_back(alias);
  return spec;
}
inline MemberSpec written_as_null(MemberSpec spec) {
  spec.written_as_null = true;
  return spec;
}

// --- unions ----------------------------------------------------------------

// Declares a union U (a std::variant, or a type derived from one) variant by
// variant; each variant type appears once in U.
template <typename U>
class UnionDecl {
 public:
  static UnionDecl internally_tagged(std::string_view name, std::string_view tag) {
    return UnionDecl(name, Tagging::Internal, tag, {}, "internally tagged enum ");
  }
  static UnionDecl adjacently_tagged(std::string_view name, std::string_view tag, std::string_view content,
                                     Unknown unknown) {
    UnionDecl decl(name, Tagging::Adjacent, tag, content, "adjacently tagged enum ");
    decl.spec_.refuse_unknown = unknown == Unknown::Refuse;
    return decl;
  }
  static UnionDecl externally_tagged(std::string_view name) {
    return UnionDecl(name, Tagging::External, {}, {}, "enum ");
  }
  static UnionDecl untagged(std::string_view name) { return UnionDecl(name, Tagging::Untagged, {}, {}, "enum "); }

  // Adjacent tagging: how the tag is read; a variant identifier unless
  // declared otherwise. A tag read as a name also takes, from a buffered
  // value, the position of the variant.
  UnionDecl&& tag_read_as(AdjacentTag tag_read) && {
    spec_.tag_read = tag_read;
    spec_.positions_in_buffered = tag_read != AdjacentTag::Identifier;
    return std::move(*this);
  }

  // Internal tagging: the tag's value is read by `read_tag`, which gives the
  // position of the variant it names.
  UnionDecl&& tag_read_by(std::size_t (*read_tag)(Source& source)) && {
    spec_.read_tag = read_tag;
    return std::move(*this);
  }

  // A variant holding one value of type X, read by its codec (a record X
  // names itself "struct X" in messages). In adjacent tagging a
  // std::optional X is absent when the content member is missing.
  template <typename X, typename As = Codec<X>>
  UnionDecl&& variant(std::string_view tag) && {
    auto spec = base<X>(tag, VariantShape::Newtype);
    spec.content_optional = detail::IsOptional<X>::value;
    if constexpr (DescribedRecord<X>) spec.record = []() -> const RecordSpec& { return describe(Tag<X>{}); };
    spec.reads_record = DescribedRecord<X> && std::is_same_v<As, Codec<X>>;
    spec.read = [](Source& source, void* value, const VariantSpec&) {
      static_cast<U*>(value)->template emplace<X>(As::read(source));
    };
    spec.write_body = [](Sink& sink, const void* value) {
      As::write(sink, std::get<X>(detail::as_variant(*static_cast<const U*>(value))));
    };
    spec.body_shape = &shape_of<As>;
    spec_.variants.push_back(std::move(spec));
    return std::move(*this);
  }

  // A variant whose members are those of the record X, named in messages
  // as "struct variant U::Name".
  template <typename X>
  UnionDecl&& struct_variant(std::string_view tag, std::string_view variant_name) && {
    static_assert(DescribedRecord<X>, "a struct variant holds a declared record");
    auto spec = base<X>(tag, VariantShape::Struct);
    spec.label = "struct variant " + std::string(spec_.name) + "::" + std::string(variant_name);
    spec.record = []() -> const RecordSpec& { return describe(Tag<X>{}); };
    spec.reads_record = true;
    spec.read = [](Source& source, void* value, const VariantSpec& variant) {
      X body{};
      read_record(source, describe(Tag<X>{}), &body, variant.label);
      static_cast<U*>(value)->template emplace<X>(std::move(body));
    };
    spec.write_body = [](Sink& sink, const void* value) {
      write_record(sink, describe(Tag<X>{}), &std::get<X>(detail::as_variant(*static_cast<const U*>(value))));
    };
    spec_.variants.push_back(std::move(spec));
    return std::move(*this);
  }

  // A variant without members; X is an empty type.
  template <typename X>
  UnionDecl&& unit_variant(std::string_view tag, std::string_view variant_name) && {
    auto spec = base<X>(tag, VariantShape::Unit);
    spec.label = "unit variant " + std::string(spec_.name) + "::" + std::string(variant_name);
    spec.read = [](Source&, void* value, const VariantSpec&) { static_cast<U*>(value)->template emplace<X>(); };
    spec_.variants.push_back(std::move(spec));
    return std::move(*this);
  }

  operator UnionSpec() && { return std::move(spec_); }

 private:
  UnionDecl(std::string_view name, Tagging tagging, std::string_view tag, std::string_view content,
            std::string_view expected_prefix) {
    spec_.name = name;
    spec_.tagging = tagging;
    spec_.tag = tag;
    spec_.content = content;
    spec_.expected = std::string(expected_prefix) + std::string(name);
  }

  template <typename X>
  VariantSpec base(std::string_view tag, VariantShape shape) {
    spec_.tags.push_back(tag);
    VariantSpec spec;
    spec.tag = tag;
    spec.shape = shape;
    spec.holds = [](const void* value) {
      return std::holds_alternative<X>(detail::as_variant(*static_cast<const U*>(value)));
    };
    spec.body = [](const void* value) -> const void* {
      return std::get_if<X>(&detail::as_variant(*static_cast<const U*>(value)));
    };
    return spec;
  }

  UnionSpec spec_;
};

}  // namespace velk::record
