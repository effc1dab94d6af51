#include "spec/model_data/dtype_normalisation.hpp"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "spec/error/velk_error.hpp"

namespace velk::spec {
namespace {

[[noreturn]] void unsupported(std::string_view library, std::string_view text) {
  throw VelkError(VelkErrorKind::DataUnknownDataType,
                  "unsupported " + std::string(library) + " dtype: " + std::string(text));
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_white(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white(text.back())) text.remove_suffix(1);
  return text;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Removes every leading and trailing occurrence of `quote`.
std::string_view trim_quotes(std::string_view text, char quote) {
  while (!text.empty() && text.front() == quote) text.remove_prefix(1);
  while (!text.empty() && text.back() == quote) text.remove_suffix(1);
  return text;
}

std::string_view unquote(std::string_view text) { return trim_quotes(trim_quotes(trim(text), '\''), '"'); }

std::string_view strip_prefix(std::string_view text, std::string_view prefix) {
  return starts_with(text, prefix) ? text.substr(prefix.size()) : text;
}

// Pieces of an argument list, split at commas outside any bracket.
std::vector<std::string_view> split_top_level(std::string_view text) {
  std::vector<std::string_view> pieces;
  long depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '[' || c == '<' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '>' || c == '}') {
      --depth;
    } else if (c == ',' && depth == 0) {
      pieces.push_back(trim(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  pieces.push_back(trim(text.substr(start)));
  return pieces;
}

// The text between "<word>(" and a final ")", trimmed and unquoted.
std::optional<std::string_view> call_argument_text(std::string_view word, std::string_view text) {
  if (!starts_with(text, word) || text.size() < word.size() + 2 || text[word.size()] != '(' || text.back() != ')') {
    return std::nullopt;
  }
  return unquote(text.substr(word.size() + 1, text.size() - word.size() - 2));
}

// The inside of "<word>(...)" for any of `words`, untouched.
std::optional<std::string_view> call_inside(std::initializer_list<std::string_view> words, std::string_view text) {
  for (std::string_view word : words) {
    if (starts_with(text, word) && text.size() >= word.size() + 2 && text[word.size()] == '(' && text.back() == ')') {
      return text.substr(word.size() + 1, text.size() - word.size() - 2);
    }
  }
  return std::nullopt;
}

bool zone_names_a_zone(std::string_view zone) { return !zone.empty() && lowered(zone) != "none"; }

std::string parse_timestamp_params(std::string_view inside) {
  std::string unit;
  std::string zone;
  for (std::string_view piece : split_top_level(inside)) {
    if (piece.find("tz=") != std::string_view::npos) {
      zone = std::string(unquote(strip_prefix(piece, "tz=")));
    } else if (piece.find("unit=") != std::string_view::npos) {
      unit = std::string(unquote(strip_prefix(piece, "unit=")));
    } else if (unit.empty()) {
      unit = std::string(unquote(piece));
    }
  }
  return zone_names_a_zone(zone) ? unit + ", tz=" + zone : unit;
}

std::string normalize_prepared(std::string_view library, std::string_view compact);

std::string normalize_struct_fields(std::string_view body, std::string_view library) {
  std::string_view inner = trim(body);
  if (starts_with(inner, "{") && ends_with(inner, "}") && inner.size() >= 2) {
    inner = inner.substr(1, inner.size() - 2);
  } else {
    inner = body;
  }
  std::string out = "struct<";
  bool first = true;
  for (std::string_view piece : split_top_level(inner)) {
    if (piece.empty()) continue;
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos) unsupported(library, inner);
    const std::string_view name = unquote(piece.substr(0, colon));
    const std::string type = normalize_prepared(library, piece.substr(colon + 1));
    if (!first) out += ", ";
    first = false;
    out += std::string(name) + ":" + type;
  }
  return out + ">";
}

std::optional<std::string> exact(std::string_view text,
                                 std::initializer_list<std::pair<std::string_view, std::string_view>> table) {
  for (const auto& [from, to] : table) {
    if (text == from) return std::string(to);
  }
  return std::nullopt;
}

// pandas' time types in any of NumPy's units down to the nanosecond: older
// pandas writes "datetime64[ns]", pandas 3 defaults to "datetime64[us]".
std::optional<std::string> pandas_time_dtype(std::string_view low) {
  static constexpr std::array<std::string_view, 4> kUnits = {"s", "ms", "us", "ns"};
  for (std::string_view unit : kUnits) {
    const std::string u(unit);
    if (low == "datetime64[" + u + "]") return "timestamp[" + u + "]";
    if (low == "datetime64[" + u + ",utc]") return "timestamp[" + u + ", tz=UTC]";
    if (low == "timedelta64[" + u + "]") return "duration[" + u + "]";
  }
  return std::nullopt;
}

std::string normalize_pandas(std::string_view compact) {
  const std::string low = lowered(compact);
  if (auto known = exact(low, {{"int8", "int8"},
                               {"int16", "int16"},
                               {"int32", "int32"},
                               {"int64", "int64"},
                               {"uint8", "uint8"},
                               {"uint16", "uint16"},
                               {"uint32", "uint32"},
                               {"uint64", "uint64"},
                               {"float16", "float16"},
                               {"float32", "float32"},
                               {"float64", "float64"},
                               {"bool", "bool"},
                               {"object", "utf8"},
                               {"str", "utf8"},
                               {"string[python]", "utf8"},
                               {"string[pyarrow]", "utf8"},
                               {"string", "utf8"},
                               {"category", "dictionary<int32, utf8>"}})) {
    return *known;
  }
  if (auto time = pandas_time_dtype(low)) return *time;
  unsupported("pandas", low);
}

std::string normalize_numpy(std::string_view compact) {
  if (auto known = exact(compact, {{"str", "utf8"},
                                   {"str_", "utf8"},
                                   {"bool", "bool"},
                                   {"bool_", "bool"},
                                   {"bytes", "binary"},
                                   {"bytes_", "binary"},
                                   {"int8", "int8"},
                                   {"int16", "int16"},
                                   {"int32", "int32"},
                                   {"int64", "int64"},
                                   {"uint8", "uint8"},
                                   {"uint16", "uint16"},
                                   {"uint32", "uint32"},
                                   {"uint64", "uint64"},
                                   {"float16", "float16"},
                                   {"float32", "float32"},
                                   {"float64", "float64"}})) {
    return *known;
  }
  const std::string low = lowered(compact);
  if (starts_with(low, "|s")) return "binary";
  if (starts_with(low, "<u") || starts_with(low, "|u")) return "utf8";
  if (compact.size() > 10 && starts_with(compact, "datetime64[") && ends_with(compact, "]")) {
    return "timestamp[" + std::string(compact.substr(11, compact.size() - 12)) + "]";
  }
  unsupported("numpy", compact);
}

std::string normalize_torch(std::string_view compact) {
  const std::string_view rest = strip_prefix(compact, "torch.");
  static constexpr std::array<std::string_view, 10> kNames = {"int8",    "int16",   "int32",   "int64",    "uint8",
                                                              "float16", "float32", "float64", "bfloat16", "bool"};
  for (std::string_view name : kNames) {
    if (rest == name) return std::string(name);
  }
  unsupported("torch", rest);
}

std::string normalize_polars(std::string_view compact) {
  if (auto known = exact(compact, {{"Int8", "int8"},
                                   {"Int16", "int16"},
                                   {"Int32", "int32"},
                                   {"Int64", "int64"},
                                   {"UInt8", "uint8"},
                                   {"UInt16", "uint16"},
                                   {"UInt32", "uint32"},
                                   {"UInt64", "uint64"},
                                   {"Float32", "float32"},
                                   {"Float64", "float64"},
                                   {"Utf8", "utf8"},
                                   {"String", "utf8"},
                                   {"Boolean", "bool"},
                                   {"Date", "date32"},
                                   {"Categorical", "dictionary<int32, utf8>"}})) {
    return *known;
  }
  if (starts_with(compact, "Datetime(") && compact.size() >= 10 && ends_with(compact, ")")) {
    const std::vector<std::string_view> pieces = split_top_level(compact.substr(9, compact.size() - 10));
    const std::string_view unit = unquote(strip_prefix(pieces[0], "time_unit="));
    const std::string_view zone =
        pieces.size() > 1 ? unquote(strip_prefix(pieces[1], "time_zone=")) : std::string_view();
    if (zone_names_a_zone(zone)) return "timestamp[" + std::string(unit) + ", tz=" + std::string(zone) + "]";
    return "timestamp[" + std::string(unit) + "]";
  }
  if (auto argument = call_argument_text("Duration", compact)) {
    return "duration[" + std::string(unquote(strip_prefix(*argument, "time_unit="))) + "]";
  }
  if (auto element = call_argument_text("List", compact)) return "list<" + normalize_polars(*element) + ">";
  if (auto body = call_inside({"Struct"}, compact)) return normalize_struct_fields(*body, "polars");
  unsupported("polars", compact);
}

std::string normalize_pyarrow(std::string_view compact) {
  const std::string low = lowered(compact);
  if (auto known = exact(low, {{"bool", "bool"},           {"booltype", "bool"},
                               {"int8", "int8"},           {"int8type", "int8"},
                               {"int16", "int16"},         {"int16type", "int16"},
                               {"int32", "int32"},         {"int32type", "int32"},
                               {"int64", "int64"},         {"int64type", "int64"},
                               {"uint8", "uint8"},         {"uint8type", "uint8"},
                               {"uint16", "uint16"},       {"uint16type", "uint16"},
                               {"uint32", "uint32"},       {"uint32type", "uint32"},
                               {"uint64", "uint64"},       {"uint64type", "uint64"},
                               {"float16", "float16"},     {"float16type", "float16"},
                               {"halffloat", "float16"},   {"float32", "float32"},
                               {"float32type", "float32"}, {"float", "float32"},
                               {"float64", "float64"},     {"float64type", "float64"},
                               {"double", "float64"},      {"utf8", "utf8"},
                               {"utf8type", "utf8"},       {"string", "utf8"},
                               {"large_string", "utf8"},   {"largestringtype", "utf8"},
                               {"string_view", "utf8"},    {"utf8viewtype", "utf8"},
                               {"binary", "binary"},       {"binarytype", "binary"},
                               {"large_binary", "binary"}, {"largebinarytype", "binary"},
                               {"date32", "date32"},       {"date32type", "date32"},
                               {"date32[day]", "date32"},  {"date64", "date64"},
                               {"date64type", "date64"},   {"date64[ms]", "date64"}})) {
    return *known;
  }
  auto fail = [&]() -> std::string { unsupported("pyarrow", compact); };
  auto inner_of = [&](std::string_view prefix, char close) -> std::optional<std::string_view> {
    if (!starts_with(low, prefix) || compact.back() != close || compact.size() < prefix.size() + 1) return std::nullopt;
    if (!starts_with(compact, prefix)) fail();
    return compact.substr(prefix.size(), compact.size() - prefix.size() - 1);
  };
  if (auto inside = inner_of("timestamp[", ']')) return "timestamp[" + parse_timestamp_params(*inside) + "]";
  if (starts_with(low, "timestamp(")) {
    if (auto inside = call_inside({"Timestamp"}, compact)) return "timestamp[" + parse_timestamp_params(*inside) + "]";
    fail();
  }
  if (auto inside = inner_of("dictionary<", '>')) {
    const std::vector<std::string_view> pieces = split_top_level(*inside);
    std::optional<std::string_view> indices;
    std::optional<std::string_view> values;
    for (std::string_view piece : pieces) {
      if (piece.find("indices=") != std::string_view::npos) {
        indices = strip_prefix(piece, "indices=");
      } else if (piece.find("values=") != std::string_view::npos) {
        values = strip_prefix(piece, "values=");
      }
    }
    if (!indices) indices = pieces[0];
    if (!values) values = pieces.size() > 1 ? pieces[1] : std::string_view();
    const std::string index_type = normalize_pyarrow(trim(*indices));
    const std::string value_type = normalize_pyarrow(trim(*values));
    return "dictionary<" + index_type + ", " + value_type + ">";
  }
  if (starts_with(low, "dictionarytype(")) {
    auto inside = call_inside({"DictionaryType", "dictionarytype"}, compact);
    if (!inside) fail();
    const std::vector<std::string_view> pieces = split_top_level(*inside);
    if (pieces.size() < 2) fail();
    return "dictionary<" + normalize_pyarrow(pieces[0]) + ", " + normalize_pyarrow(pieces[1]) + ">";
  }
  for (std::string_view prefix : {std::string_view("list<"), std::string_view("large_list<")}) {
    if (auto inside = inner_of(prefix, '>')) {
      const std::size_t colon = inside->find(':');
      const std::string_view element = colon == std::string_view::npos ? *inside : inside->substr(colon + 1);
      return "list<" + normalize_pyarrow(trim(element)) + ">";
    }
  }
  if (starts_with(low, "listtype(") || starts_with(low, "largelisttype(")) {
    auto inside = call_inside({"ListType", "listtype", "LargeListType", "largelisttype"}, compact);
    if (!inside) fail();
    return "list<" + normalize_pyarrow(trim(*inside)) + ">";
  }
  if (auto inside = inner_of("struct<", '>')) return normalize_struct_fields(*inside, "pyarrow");
  if (starts_with(low, "structtype(")) {
    auto inside = call_inside({"StructType", "structtype"}, compact);
    if (!inside) fail();
    return normalize_struct_fields(*inside, "pyarrow");
  }
  return fail();
}

// `library` is the prepared (trimmed, lowered) name; `compact` the trimmed
// text without spaces.
std::string normalize_prepared(std::string_view library, std::string_view text) {
  std::string compact;
  for (char c : trim(text)) {
    if (c != ' ') compact.push_back(c);
  }
  if (library == "pandas") return normalize_pandas(compact);
  if (library == "polars") return normalize_polars(compact);
  if (library == "pyarrow" || library == "parquet" || library == "arrow") return normalize_pyarrow(compact);
  if (library == "numpy") return normalize_numpy(compact);
  if (library == "torch") return normalize_torch(compact);
  unsupported(library, compact);
}

}  // namespace

std::string normalize_dtype(std::string_view library, std::string_view dtype) {
  return normalize_prepared(lowered(trim(library)), dtype);
}

}  // namespace velk::spec
