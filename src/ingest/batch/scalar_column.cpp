#include "ingest/batch/scalar_column.hpp"

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/json/json_lexer.hpp"
#include "base/time/civil_date.hpp"
#include "base/time/timestamp_micros.hpp"

namespace velk::ingest {
namespace {

struct Integer {
  bool negative = false;
  std::int64_t signed_value = 0;
  std::uint64_t unsigned_value = 0;
};

// Runs `read` over the text's one JSON value; nothing when the text holds
// something else or more.
template <class T, class Read>
std::optional<T> read_value(std::string_view text, Read read) {
  json::Lexer lexer(text);
  try {
    lexer.skip_whitespace();
    std::optional<T> value = read(lexer);
    if (value) lexer.end_document();
    return value;
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

std::optional<bool> read_boolean(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return read_value<bool>(text, [](json::Lexer& lexer) -> std::optional<bool> {
    if (lexer.peek() == 't') {
      lexer.consume();
      lexer.parse_ident("rue");
      return true;
    }
    if (lexer.peek() == 'f') {
      lexer.consume();
      lexer.parse_ident("alse");
      return false;
    }
    return std::nullopt;
  });
}

// The number at the lexer, as the JSON reader reads it; nothing, with
// nothing read, for a value that is no number.
std::optional<json::Number> lexed_number(json::Lexer& lexer) {
  const int c = lexer.peek();
  if (c == '-') {
    lexer.consume();
    return lexer.parse_number(true);
  }
  if (c >= '0' && c <= '9') return lexer.parse_number(false);
  return std::nullopt;
}

std::optional<json::Number> read_number(std::string_view text) { return read_value<json::Number>(text, lexed_number); }

// The value of a text of at most 18 digits without a leading zero (but
// "0"), after a "-" for a value below zero: nothing for any other text.
std::optional<Integer> read_short_integer(std::string_view text) {
  constexpr std::size_t kShortDigits = 18;
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || digits.size() > kShortDigits) return std::nullopt;
  if (digits.front() == '0' && (negative || digits.size() > 1)) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) return Integer{true, -value, 0};
  return Integer{false, 0, static_cast<std::uint64_t>(value)};
}

// A number written without fraction and exponent that fits 64 bits.
std::optional<Integer> read_integer(std::string_view text) {
  if (const auto integer = read_short_integer(text)) return integer;
  if (text.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
  const auto number = read_number(text);
  if (!number) return std::nullopt;
  switch (number->kind) {
    case json::NumberKind::kUnsigned: return Integer{false, 0, number->unsigned_value};
    case json::NumberKind::kSigned: return Integer{true, number->signed_value, 0};
    case json::NumberKind::kFloat:
      // "-0" is the integer 0; anything else here is beyond 64 bits.
      if (number->float_value == 0.0) return Integer{false, 0, 0};
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<double> read_double(std::string_view text) {
  const auto number = read_number(text);
  if (!number) return std::nullopt;
  switch (number->kind) {
    case json::NumberKind::kUnsigned: return static_cast<double>(number->unsigned_value);
    case json::NumberKind::kSigned: return static_cast<double>(number->signed_value);
    case json::NumberKind::kFloat: return number->float_value;
  }
  return std::nullopt;
}

// The content of a text that is one JSON string of printable ASCII without
// escapes, which is its own decoding; nothing for any other text.
std::optional<std::string_view> plain_string(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  const std::string_view content = text.substr(1, text.size() - 2);
  for (const char c : content) {
    if (c < 0x20 || c == '"' || c == '\\' || static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  }
  return content;
}

// Runs `use` on the decoded text of a cell that holds one JSON string (the
// view lasts for the call); false when the cell holds something else.
template <class Use>
bool with_string(std::string_view text, Use use) {
  if (const std::optional<std::string_view> plain = plain_string(text)) return use(*plain);
  json::Lexer lexer(text);
  std::string_view value;
  try {
    if (lexer.skip_whitespace() != '"') return false;
    lexer.consume();
    value = lexer.parse_string();
    lexer.end_document();
  } catch (const ReadError&) {
    return false;
  }
  return use(value);
}

std::optional<std::int64_t> signed_in(const Integer& value, std::int64_t low, std::int64_t high) {
  if (value.negative) {
    if (value.signed_value < low) return std::nullopt;
    return value.signed_value;
  }
  if (value.unsigned_value > static_cast<std::uint64_t>(high)) return std::nullopt;
  return static_cast<std::int64_t>(value.unsigned_value);
}

// The bytes of `width` written as lowercase hex digits into `bytes`.
bool read_hex_bytes(std::string_view hex, std::int32_t width, std::string& bytes) {
  if (hex.size() != static_cast<std::size_t>(width) * 2) return false;
  bytes.clear();
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = nibble(hex[i]);
    const int low = nibble(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

// The decoded text of a cell holding one JSON string: the text's own bytes,
// or a copy in `scratch` when it has escapes.
std::optional<std::string_view> read_text(std::string_view text, std::string& scratch) {
  std::optional<std::string_view> value;
  with_string(text, [&](std::string_view decoded) {
    if (text.find('\\') == std::string_view::npos) {
      value = decoded;
    } else {
      value = scratch.assign(decoded);
    }
    return true;
  });
  return value;
}

template <std::int64_t kLow, std::int64_t kHigh>
std::optional<ScalarValue> read_signed(const spec::table::ArrowType&, std::string_view text, std::string&) {
  const auto integer = read_integer(text);
  const auto value = integer ? signed_in(*integer, kLow, kHigh) : std::nullopt;
  if (!value) return std::nullopt;
  return ScalarValue{*value};
}

template <std::uint64_t kHigh>
std::optional<ScalarValue> read_unsigned(const spec::table::ArrowType&, std::string_view text, std::string&) {
  const auto integer = read_integer(text);
  if (!integer || integer->negative || integer->unsigned_value > kHigh) return std::nullopt;
  return ScalarValue{integer->unsigned_value};
}

std::optional<ScalarValue> read_boolean_cell(const spec::table::ArrowType&, std::string_view text, std::string&) {
  const auto value = read_boolean(text);
  if (!value) return std::nullopt;
  return ScalarValue{std::int64_t{*value ? 1 : 0}};
}

// Float32 columns take the nearest double, narrowed to float when stored.
std::optional<ScalarValue> read_float(const spec::table::ArrowType&, std::string_view text, std::string&) {
  const auto value = read_double(text);
  if (!value) return std::nullopt;
  return ScalarValue{*value};
}

std::optional<ScalarValue> read_text_cell(const spec::table::ArrowType&, std::string_view text, std::string& scratch) {
  const auto value = read_text(text, scratch);
  if (!value) return std::nullopt;
  return ScalarValue{*value};
}

std::optional<ScalarValue> read_fixed_size_binary(const spec::table::ArrowType& type, std::string_view text,
                                                  std::string& scratch) {
  std::string hex;
  const auto digits = read_text(text, hex);
  if (!digits || !read_hex_bytes(*digits, type.width, scratch)) return std::nullopt;
  return ScalarValue{std::string_view(scratch)};
}

std::optional<ScalarValue> read_date32(const spec::table::ArrowType&, std::string_view text, std::string&) {
  std::optional<std::int32_t> days;
  with_string(text, [&](std::string_view date) {
    days = read_date32_days(date);
    return true;
  });
  if (!days) return std::nullopt;
  return ScalarValue{std::int64_t{*days}};
}

std::optional<ScalarValue> read_timestamp(const spec::table::ArrowType& type, std::string_view text, std::string&) {
  std::optional<std::int64_t> micros;
  with_string(text, [&](std::string_view value) {
    micros = type.tz ? time::parse_utc_timestamp_micros(value) : time::parse_naive_timestamp_micros(value);
    return true;
  });
  if (!micros) return std::nullopt;
  return ScalarValue{*micros};
}

// A number read as an integer: read_integer's value, except that a float
// ("-0", or beyond 64 bits) is left to the text.
std::optional<Integer> lexed_integer(const json::Number& number) {
  if (number.kind == json::NumberKind::kUnsigned) return Integer{false, 0, number.unsigned_value};
  if (number.kind == json::NumberKind::kSigned) return Integer{true, number.signed_value, 0};
  return std::nullopt;
}

template <std::int64_t kLow, std::int64_t kHigh>
bool lex_signed(json::Lexer& lexer, std::optional<ScalarValue>& value) {
  const std::optional<json::Number> number = lexed_number(lexer);
  if (!number) return false;
  const auto integer = lexed_integer(*number);
  const auto in_range = integer ? signed_in(*integer, kLow, kHigh) : std::nullopt;
  if (in_range) value = ScalarValue{*in_range};
  return true;
}

template <std::uint64_t kHigh>
bool lex_unsigned(json::Lexer& lexer, std::optional<ScalarValue>& value) {
  const std::optional<json::Number> number = lexed_number(lexer);
  if (!number) return false;
  const auto integer = lexed_integer(*number);
  if (integer && !integer->negative && integer->unsigned_value <= kHigh) value = ScalarValue{integer->unsigned_value};
  return true;
}

bool lex_float(json::Lexer& lexer, std::optional<ScalarValue>& value) {
  const std::optional<json::Number> number = lexed_number(lexer);
  if (!number) return false;
  switch (number->kind) {
    case json::NumberKind::kUnsigned: value = ScalarValue{static_cast<double>(number->unsigned_value)}; break;
    case json::NumberKind::kSigned: value = ScalarValue{static_cast<double>(number->signed_value)}; break;
    case json::NumberKind::kFloat: value = ScalarValue{number->float_value}; break;
  }
  return true;
}

bool lex_boolean(json::Lexer& lexer, std::optional<ScalarValue>& value) {
  const int c = lexer.peek();
  if (c != 't' && c != 'f') return false;
  lexer.consume();
  lexer.parse_ident(c == 't' ? "rue" : "alse");
  value = ScalarValue{std::int64_t{c == 't' ? 1 : 0}};
  return true;
}

// A text without escapes is its own bytes; one with escapes is left to the
// text, since the lexer's decoding lasts only until its next string.
bool lex_text(json::Lexer& lexer, std::optional<ScalarValue>& value) {
  if (lexer.peek() != '"') return false;
  lexer.consume();
  const std::string_view decoded = lexer.parse_string();
  const std::string_view text = lexer.text();
  if (decoded.data() >= text.data() && decoded.data() < text.data() + text.size()) value = ScalarValue{decoded};
  return true;
}

// The array type and cell conversion of a supported scalar type.
std::optional<std::pair<ArrowErrorCode (*)(ArrowSchema*, const spec::table::ArrowType&), ScalarReader>> scalar_kind(
    const spec::table::ArrowType& type) {
  switch (type.id) {
    case spec::table::ArrowTypeId::Boolean:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_BOOL); },
          &read_boolean_cell};
    case spec::table::ArrowTypeId::Int8:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_INT8); },
          &read_signed<-128, 127>};
    case spec::table::ArrowTypeId::Int16:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_INT16); },
          &read_signed<-32768, 32767>};
    case spec::table::ArrowTypeId::Int32:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_INT32); },
          &read_signed<std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()>};
    case spec::table::ArrowTypeId::Int64:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_INT64); },
          &read_signed<std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()>};
    case spec::table::ArrowTypeId::UInt8:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_UINT8); },
          &read_unsigned<255>};
    case spec::table::ArrowTypeId::UInt16:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_UINT16); },
          &read_unsigned<65535>};
    case spec::table::ArrowTypeId::UInt32:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_UINT32); },
          &read_unsigned<std::numeric_limits<std::uint32_t>::max()>};
    case spec::table::ArrowTypeId::UInt64:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_UINT64); },
          &read_unsigned<std::numeric_limits<std::uint64_t>::max()>};
    case spec::table::ArrowTypeId::Float32:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_FLOAT); },
          &read_float};
    case spec::table::ArrowTypeId::Float64:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_DOUBLE); },
          &read_float};
    case spec::table::ArrowTypeId::Utf8:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_STRING); },
          &read_text_cell};
    case spec::table::ArrowTypeId::LargeUtf8:
      return std::pair{+[](ArrowSchema* s, const spec::table::ArrowType&) {
                         return ArrowSchemaSetType(s, NANOARROW_TYPE_LARGE_STRING);
                       },
                       &read_text_cell};
    case spec::table::ArrowTypeId::FixedSizeBinary:
      if (type.width <= 0) return std::nullopt;
      return std::pair{+[](ArrowSchema* s, const spec::table::ArrowType& t) {
                         return ArrowSchemaSetTypeFixedSize(s, NANOARROW_TYPE_FIXED_SIZE_BINARY, t.width);
                       },
                       &read_fixed_size_binary};
    case spec::table::ArrowTypeId::Date32:
      return std::pair{
          +[](ArrowSchema* s, const spec::table::ArrowType&) { return ArrowSchemaSetType(s, NANOARROW_TYPE_DATE32); },
          &read_date32};
    case spec::table::ArrowTypeId::Timestamp:
      if (type.unit != spec::table::TimeUnit::Microsecond) return std::nullopt;
      return std::pair{+[](ArrowSchema* s, const spec::table::ArrowType& t) {
                         return ArrowSchemaSetTypeDateTime(s, NANOARROW_TYPE_TIMESTAMP, NANOARROW_TIME_UNIT_MICRO,
                                                           t.tz ? t.tz->c_str() : nullptr);
                       },
                       &read_timestamp};
    default: return std::nullopt;
  }
}

void check_scalar_setup(ArrowErrorCode code) {
  if (code != NANOARROW_OK) throw std::runtime_error("Arrow scalar column could not be set up");
}

std::uint64_t first_cell_row(const std::vector<RowCell>& cells) { return cells.empty() ? 0 : cells.front().row; }

}  // namespace

std::optional<ScalarReader> scalar_reader(const spec::table::ArrowType& type) {
  const auto kind = scalar_kind(type);
  if (!kind) return std::nullopt;
  return kind->second;
}

std::optional<ScalarValueReader> scalar_value_reader(const spec::table::ArrowType& type) {
  using spec::table::ArrowTypeId;
  switch (type.id) {
    case ArrowTypeId::Boolean: return &lex_boolean;
    case ArrowTypeId::Int8: return &lex_signed<-128, 127>;
    case ArrowTypeId::Int16: return &lex_signed<-32768, 32767>;
    case ArrowTypeId::Int32:
      return &lex_signed<std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()>;
    case ArrowTypeId::Int64:
      return &lex_signed<std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()>;
    case ArrowTypeId::UInt8: return &lex_unsigned<255>;
    case ArrowTypeId::UInt16: return &lex_unsigned<65535>;
    case ArrowTypeId::UInt32: return &lex_unsigned<std::numeric_limits<std::uint32_t>::max()>;
    case ArrowTypeId::UInt64: return &lex_unsigned<std::numeric_limits<std::uint64_t>::max()>;
    case ArrowTypeId::Float32:
    case ArrowTypeId::Float64: return &lex_float;
    case ArrowTypeId::Utf8:
    case ArrowTypeId::LargeUtf8: return &lex_text;
    default: return std::nullopt;
  }
}

void append_scalar_value(ArrowArray* array, const ScalarValue& value) {
  ArrowErrorCode code = NANOARROW_OK;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    code = ArrowArrayAppendInt(array, *integer);
  } else if (const auto* unsigned_integer = std::get_if<std::uint64_t>(&value)) {
    code = ArrowArrayAppendUInt(array, *unsigned_integer);
  } else if (const auto* real = std::get_if<double>(&value)) {
    code = ArrowArrayAppendDouble(array, *real);
  } else {
    const std::string_view bytes = std::get<std::string_view>(value);
    ArrowBufferView view{};
    view.data.data = bytes.data();
    view.size_bytes = static_cast<std::int64_t>(bytes.size());
    code = ArrowArrayAppendBytes(array, view);
  }
  if (code != NANOARROW_OK) throw std::length_error("offsets");
}

std::optional<std::int32_t> read_date32_days(std::string_view text) {
  const std::string_view date = text.substr(0, text.find_first_of("T "));
  std::int64_t parts[3] = {0, 0, 0};
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t end = i < 2 ? date.find('-', start) : date.size();
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view part = date.substr(start, end - start);
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    // Eight digits already pass every year whose days fit 32 bits.
    if (part.empty() || part.size() > 8) return std::nullopt;
    for (const char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + (c - '0');
    }
    start = end + 1;
  }
  const auto [year, month, day] = parts;
  if (month < 1 || month > 12 || day < 1 ||
      day > static_cast<std::int64_t>(time::days_in_month(year, static_cast<unsigned>(month)))) {
    return std::nullopt;
  }
  const std::int64_t days =
      time::days_from_civil(time::CivilDate{year, static_cast<unsigned>(month), static_cast<unsigned>(day)});
  if (days < std::numeric_limits<std::int32_t>::min() || days > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(days);
}

BuildResult<ArrowColumn> build_scalar_column(const spec::table::ArrowType& type, std::string_view path,
                                             const std::vector<RowCell>& cells) {
  const auto kind = scalar_kind(type);
  if (!kind) {
    return RowBatchFailure{
        QueueError::schema_parse("row conversion does not support column type " + spec::table::display_text(type) +
                                 " for field `" + std::string(path) + "`"),
        first_cell_row(cells)};
  }
  ArrowColumn column;
  ArrowSchemaInit(column.schema.get());
  check_scalar_setup(kind->first(column.schema.get(), type));
  ArrowError error{};
  check_scalar_setup(ArrowArrayInitFromSchema(column.array.get(), column.schema.get(), &error));
  check_scalar_setup(ArrowArrayStartAppending(column.array.get()));
  std::string scratch;
  for (const RowCell& cell : cells) {
    if (!cell.text) {
      check_scalar_setup(ArrowArrayAppendNull(column.array.get(), 1));
      continue;
    }
    const std::optional<ScalarValue> value = kind->second(type, *cell.text, scratch);
    if (!value) return field_failure(cell.row, path, kValueMismatch);
    try {
      append_scalar_value(column.array.get(), *value);
    } catch (const std::length_error&) {
      return field_failure(cell.row, path, kOffsetsFull);
    }
  }
  return column;
}

BuildResult<ArrowColumn> build_dual_timestamp_column(const std::vector<spec::table::ArrowField>& children,
                                                     std::string_view path, const std::vector<RowCell>& cells) {
  std::vector<ArrowColumn> parts(2);
  for (std::size_t i = 0; i < 2; ++i) {
    ArrowSchemaInit(parts[i].schema.get());
    const auto& tz = children[i].type.tz;
    check_scalar_setup(ArrowSchemaSetTypeDateTime(parts[i].schema.get(), NANOARROW_TYPE_TIMESTAMP,
                                                  NANOARROW_TIME_UNIT_MICRO, tz ? tz->c_str() : nullptr));
    ArrowError error{};
    check_scalar_setup(ArrowArrayInitFromSchema(parts[i].array.get(), parts[i].schema.get(), &error));
    check_scalar_setup(ArrowArrayStartAppending(parts[i].array.get()));
  }
  std::vector<bool> validity;
  validity.reserve(cells.size());
  bool any_null = false;
  for (const RowCell& cell : cells) {
    std::optional<time::ZonedTimestampMicros> value;
    if (cell.text) {
      const bool zoned = with_string(*cell.text, [&](std::string_view text) {
        value = time::parse_zoned_timestamp_micros(text);
        return value.has_value();
      });
      if (!zoned) return field_failure(cell.row, path, kValueMismatch);
    }
    validity.push_back(value.has_value());
    any_null = any_null || !value;
    check_scalar_setup(ArrowArrayAppendInt(parts[0].array.get(), value ? value->utc : 0));
    check_scalar_setup(ArrowArrayAppendInt(parts[1].array.get(), value ? value->local : 0));
  }
  ArrowColumn column = assemble_struct_column(std::move(parts), children, static_cast<std::int64_t>(cells.size()),
                                              any_null ? std::optional(std::move(validity)) : std::nullopt);
  if (auto refused = validate_column(column)) {
    return RowBatchFailure{QueueError::schema_parse("nested column assembly failed: " + *refused),
                           first_cell_row(cells)};
  }
  return column;
}

}  // namespace velk::ingest
