#include "gandrel/query/json_lines_encoder.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "base/json/json_writer.hpp"
#include "base/text/hex.hpp"
#include "base/time/civil_date.hpp"
#include "base/time/rfc3339_format.hpp"
#include "ingest/variant/query_json_columns.hpp"

namespace velk::gandrel {
namespace {

using ingest::QueryJsonColumnError;

std::string_view name_of(const ArrowSchema& schema) {
  return schema.name != nullptr ? std::string_view(schema.name) : std::string_view();
}

std::string_view bytes_of(const ArrowArrayView& view, std::int64_t row) {
  const ArrowBufferView bytes = ArrowArrayViewGetBytesUnsafe(&view, row);
  return {bytes.data.as_char, static_cast<std::size_t>(bytes.size_bytes)};
}

void append_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof(digits), value);
  out.append(digits, result.ptr);
}

void append_timestamp(std::string& out, const ArrowSchemaView& type, std::int64_t value) {
  std::int64_t per_second = 1;
  switch (type.time_unit) {
    case NANOARROW_TIME_UNIT_SECOND: per_second = 1; break;
    case NANOARROW_TIME_UNIT_MILLI: per_second = 1'000; break;
    case NANOARROW_TIME_UNIT_MICRO: per_second = 1'000'000; break;
    case NANOARROW_TIME_UNIT_NANO: per_second = 1'000'000'000; break;
  }
  // The part below the second is taken as the remainder: seconds times
  // per_second would leave the 64-bit range near its ends.
  const std::int64_t below_second = value % per_second;
  const std::int64_t seconds = time::floor_div(value, per_second);
  const std::int64_t units = below_second < 0 ? below_second + per_second : below_second;
  const auto nanos = static_cast<std::uint32_t>(units * (1'000'000'000 / per_second));
  std::string text = time::rfc3339_z_text(time::UtcInstant{seconds, nanos});
  // A timestamp without a zone is a wall-clock time: no zone is written.
  if (type.timezone == nullptr || type.timezone[0] == '\0') text.pop_back();
  json::append_json_string(out, text);
}

void append_value(std::string& out, const ArrowSchema& schema, const ArrowArrayView& view, std::int64_t row);

void append_struct(std::string& out, const ArrowSchema& schema, const ArrowArrayView& view, std::int64_t row) {
  out += '{';
  bool first = true;
  for (std::int64_t i = 0; i < schema.n_children; ++i) {
    const ArrowArrayView& child = *view.children[i];
    if (ArrowArrayViewIsNull(&child, row)) continue;
    if (!first) out += ',';
    first = false;
    json::append_json_string(out, name_of(*schema.children[i]));
    out += ':';
    append_value(out, *schema.children[i], child, row);
  }
  out += '}';
}

void append_list(std::string& out, const ArrowSchema& schema, const ArrowArrayView& view, std::int64_t row) {
  const std::int64_t begin = ArrowArrayViewListChildOffset(&view, row);
  const std::int64_t end = ArrowArrayViewListChildOffset(&view, row + 1);
  const ArrowArrayView& elements = *view.children[0];
  out += '[';
  for (std::int64_t i = begin; i < end; ++i) {
    if (i > begin) out += ',';
    if (ArrowArrayViewIsNull(&elements, i)) {
      out += "null";
    } else {
      append_value(out, *schema.children[0], elements, i);
    }
  }
  out += ']';
}

void append_value(std::string& out, const ArrowSchema& schema, const ArrowArrayView& view, std::int64_t row) {
  ArrowSchemaView type;
  if (ArrowSchemaViewInit(&type, &schema, nullptr) != NANOARROW_OK) {
    throw QueryJsonColumnError("column " + std::string(name_of(schema)) + " has an unreadable type");
  }
  switch (type.type) {
    case NANOARROW_TYPE_NA: out += "null"; return;
    case NANOARROW_TYPE_BOOL: out += ArrowArrayViewGetIntUnsafe(&view, row) != 0 ? "true" : "false"; return;
    case NANOARROW_TYPE_INT8:
    case NANOARROW_TYPE_INT16:
    case NANOARROW_TYPE_INT32:
    case NANOARROW_TYPE_INT64: out += std::to_string(ArrowArrayViewGetIntUnsafe(&view, row)); return;
    case NANOARROW_TYPE_UINT8:
    case NANOARROW_TYPE_UINT16:
    case NANOARROW_TYPE_UINT32:
    case NANOARROW_TYPE_UINT64: out += std::to_string(ArrowArrayViewGetUIntUnsafe(&view, row)); return;
    case NANOARROW_TYPE_FLOAT:
    case NANOARROW_TYPE_DOUBLE: append_double(out, ArrowArrayViewGetDoubleUnsafe(&view, row)); return;
    case NANOARROW_TYPE_STRING:
    case NANOARROW_TYPE_LARGE_STRING:
    case NANOARROW_TYPE_STRING_VIEW: json::append_json_string(out, bytes_of(view, row)); return;
    case NANOARROW_TYPE_BINARY:
    case NANOARROW_TYPE_LARGE_BINARY:
    case NANOARROW_TYPE_BINARY_VIEW:
    case NANOARROW_TYPE_FIXED_SIZE_BINARY: {
      const std::string_view bytes = bytes_of(view, row);
      const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      json::append_json_string(out, text::to_hex_lower(raw));
      return;
    }
    case NANOARROW_TYPE_DATE32: {
      std::string text = time::rfc3339_z_text(time::UtcInstant{ArrowArrayViewGetIntUnsafe(&view, row) * 86'400, 0});
      json::append_json_string(out, text.substr(0, text.find('T')));
      return;
    }
    case NANOARROW_TYPE_TIMESTAMP: append_timestamp(out, type, ArrowArrayViewGetIntUnsafe(&view, row)); return;
    case NANOARROW_TYPE_STRUCT: append_struct(out, schema, view, row); return;
    case NANOARROW_TYPE_LIST:
    case NANOARROW_TYPE_LARGE_LIST: append_list(out, schema, view, row); return;
    default:
      throw QueryJsonColumnError("column " + std::string(name_of(schema)) + " of type " + schema.format +
                                 " has no JSON form");
  }
}

}  // namespace

void write_json_lines(const ingest::RecordBatch& batch, std::string& buffer, std::size_t flush_above,
                      const std::function<void(std::string&)>& write) {
  const ArrowSchema& schema = *batch.schema.get();
  nanoarrow::UniqueArrayView view;
  ArrowError error{};
  if (ArrowArrayViewInitFromSchema(view.get(), &schema, &error) != NANOARROW_OK ||
      ArrowArrayViewSetArray(view.get(), batch.array.get(), &error) != NANOARROW_OK) {
    throw QueryJsonColumnError(error.message);
  }
  std::vector<std::optional<ingest::PrecomputedJsonEncoder>> encoders;
  for (std::int64_t i = 0; i < schema.n_children; ++i) {
    encoders.push_back(ingest::query_json_encoder_factory(*schema.children[i], *view->children[i]));
  }
  for (std::int64_t row = 0; row < batch.rows(); ++row) {
    buffer += '{';
    bool first = true;
    for (std::int64_t i = 0; i < schema.n_children; ++i) {
      const std::optional<ingest::PrecomputedJsonEncoder>& encoder = encoders[static_cast<std::size_t>(i)];
      const auto index = static_cast<std::size_t>(row);
      const bool null =
          encoder ? static_cast<bool>(encoder->nulls[index]) : ArrowArrayViewIsNull(view->children[i], row);
      if (null) continue;
      if (!first) buffer += ',';
      first = false;
      json::append_json_string(buffer, name_of(*schema.children[i]));
      buffer += ':';
      if (encoder) {
        buffer += encoder->texts[index];
      } else {
        append_value(buffer, *schema.children[i], *view->children[i], row);
      }
    }
    buffer += "}\n";
    if (buffer.size() > flush_above) write(buffer);
  }
  write(buffer);
}

}  // namespace velk::gandrel
