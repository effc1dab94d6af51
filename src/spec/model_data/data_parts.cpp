#include "spec/model_data/data_parts.hpp"

#include <limits>

#include "base/time/rfc3339_format.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/model_data/col_value_json.hpp"

namespace velk::spec {

using namespace velk::record;

namespace {

const RecordSpec& column_rule_record() {
  static const RecordSpec record("Column", Unknown::Ignore,
                                 {
                                     required<&ColumnRule::name, ShortNameCodec>("name"),
                                     required<&ColumnRule::op>("op"),
                                     required<&ColumnRule::value>("value"),
                                 });
  return record;
}

const RecordSpec& index_range_record() {
  static const RecordSpec record("IndexRange", Unknown::Ignore,
                                 {
                                     required<&IndexRange::start>("start"),
                                     required<&IndexRange::stop>("stop"),
                                 });
  return record;
}

// A struct variant's content, which only the object form gives.
template <typename T>
T read_struct_content(Source& source, const RecordSpec& spec, std::string_view label) {
  if (source.peek() != Kind::Object) source.fail_invalid_type(label);
  T value{};
  read_record(source, spec, &value, label);
  return value;
}

constexpr std::string_view kColumnLabel = "struct variant SplitStrategy::Column";
constexpr std::string_view kIndexRangeLabel = "struct variant SplitStrategy::IndexRange";

ColValue col_value_from(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(number);
    }
    return static_cast<double>(number);
  }
  if (value.is_number_float()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_array()) {
    ColValueList list;
    for (const auto& element : value) list.push_back(col_value_from(element));
    return list;
  }
  throw ReadError(no_untagged_match("ColValue"));
}

}  // namespace

void check_short_name_key(Source& source, const std::string& key) {
  if (!is_valid_identifier(key, kShortNameMinLength)) {
    source.fail_here(std::string(identifier_error_text(IdentifierErrorKind::InvalidToken)));
  }
}

const Enumeration<SplitOp>& describe(Tag<SplitOp>) {
  static const Enumeration<SplitOp> spec("SplitOp",
                                         {
                                             {SplitOp::Eq, "Eq"},
                                             {SplitOp::Ne, "Ne"},
                                             {SplitOp::Gt, "Gt"},
                                             {SplitOp::Ge, "Ge"},
                                             {SplitOp::Lt, "Lt"},
                                             {SplitOp::Le, "Le"},
                                             {SplitOp::In, "In"},
                                         },
                                         Positions::FromBuffered);
  return spec;
}

const UnionSpec& describe(Tag<SplitStrategy>) {
  static const UnionSpec spec =
      UnionDecl<SplitStrategy>::adjacently_tagged("SplitStrategy", "kind", "value", Unknown::Ignore)
          .tag_read_as(AdjacentTag::NameInObjectForm)
          .variant<Ref>("Materialized")
          .variant<ColumnRule>("Column")
          .variant<IndexRange>("IndexRange")
          .variant<RowIndices>("Indices");
  return spec;
}

const RecordSpec& describe(Tag<DataStats>) {
  static const RecordSpec spec("DataStats", Unknown::Ignore,
                               {
                                   optional<&DataStats::row_count>("row_count"),
                                   optional<&DataStats::col_count>("col_count"),
                                   required<&DataStats::byte_count>("byte_count"),
                                   required<&DataStats::sha256>("sha256"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<SqlLogic>) {
  static const RecordSpec spec("SqlLogic", Unknown::Ignore,
                               {
                                   required<&SqlLogic::queries, ShortNameKeyedMapCodec<Codec<std::string>>>("queries"),
                                   optional<&SqlLogic::default_query, OptionalCodec<ShortNameCodec>>("default_query"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<DataSplit>) {
  static const RecordSpec spec("DataSplit", Unknown::Ignore,
                               {
                                   required<&DataSplit::label, ShortNameCodec>("label"),
                                   required<&DataSplit::strategy>("strategy"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<DataSchema>) {
  static const RecordSpec spec("DataSchema", Unknown::Ignore,
                               {
                                   defaulted_unless_empty<&DataSchema::columns>("columns"),
                               });
  return spec;
}

}  // namespace velk::spec

namespace velk::record {

spec::ColValue Codec<spec::ColValue>::read(Source& source) {
  const Json value = source.take_json();
  try {
    return spec::col_value_from(value);
  } catch (const ReadError& error) {
    source.fail_here(error.what());
  }
}

// A JSON value being built takes the column value's JSON value. The other
// targets are written kind by kind, so that each writes a float its own way:
// YAML keeps NaN and the infinities (.nan, .inf), JSON text writes null.
void Codec<spec::ColValue>::write(Sink& sink, const spec::ColValue& value) {
  if (auto* tree = dynamic_cast<ValueSink*>(&sink)) {
    tree->json(spec::col_value_to_json_value(value));
    return;
  }
  std::visit(
      [&](const auto& held) {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::int64_t>) {
          sink.signed_integer(held);
        } else if constexpr (std::is_same_v<Held, double>) {
          sink.double_float(held);
        } else if constexpr (std::is_same_v<Held, std::string>) {
          sink.string(held);
        } else if constexpr (std::is_same_v<Held, bool>) {
          sink.boolean(held);
        } else if constexpr (std::is_same_v<Held, time::UtcInstant>) {
          sink.string(time::rfc3339_z_text(held));
        } else {
          sink.begin_array();
          for (const auto& element : held) write(sink, element);
          sink.end_array();
        }
      },
      static_cast<const spec::ColValue::variant&>(value));
}

spec::ColumnRule Codec<spec::ColumnRule>::read(Source& source) {
  return spec::read_struct_content<spec::ColumnRule>(source, spec::column_rule_record(), spec::kColumnLabel);
}

void Codec<spec::ColumnRule>::write(Sink& sink, const spec::ColumnRule& rule) {
  write_record(sink, spec::column_rule_record(), &rule);
}

spec::IndexRange Codec<spec::IndexRange>::read(Source& source) {
  return spec::read_struct_content<spec::IndexRange>(source, spec::index_range_record(), spec::kIndexRangeLabel);
}

void Codec<spec::IndexRange>::write(Sink& sink, const spec::IndexRange& range) {
  write_record(sink, spec::index_range_record(), &range);
}

}  // namespace velk::record
