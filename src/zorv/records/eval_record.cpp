#include "zorv/records/eval_record.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "base/record/value_codecs.hpp"
#include "base/text/hex.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::zorv {

using namespace velk::record;

namespace {

constexpr std::string_view kNoWireVariant = "data did not match any variant of untagged enum Wire";

struct AnyVersionUuidCodec {
  static id::Uuid read(Source& source) {
    if (source.peek_for(Kind::String) != Kind::String) source.fail_invalid_type("a formatted UUID string");
    const std::string text = source.take_string();
    try {
      return id::Uuid::parse(text);
    } catch (const id::UuidParseError& error) {
      source.fail_here("UUID parsing failed: " + error.message());
    }
  }
  static void write(Sink& sink, const id::Uuid& value) { sink.string(value.hyphenated()); }
};

// The hex text of an id given as an array of its N bytes; none for any
// other value.
template <std::size_t N>
std::optional<std::string> hex_of_bytes(const Json& value) {
  const bool bytes =
      value.is_array() && value.size() == N &&
      std::all_of(value.begin(), value.end(), [](const Json& b) { return b.is_number_unsigned() && b <= 255; });
  if (!bytes) return std::nullopt;
  std::array<std::uint8_t, N> array{};
  for (std::size_t i = 0; i < N; ++i) array[i] = value[i].get<std::uint8_t>();
  return text::to_hex_lower(array);
}

// A trace or span id: hex text (taken as it stands), or an array of its
// bytes.
template <typename Id, std::size_t N>
Id read_wire_id(Source& source, Id (*parse)(std::string_view)) {
  std::optional<std::string> hex;
  if (source.peek() == Kind::String) {
    hex = source.take_string();
  } else {
    hex = hex_of_bytes<N>(Codec<Json>::read(source));
  }
  if (!hex) source.fail_here(std::string(kNoWireVariant));
  try {
    return parse(*hex);
  } catch (const spec::VelkError& error) {
    source.fail_here(error.message());
  }
}

struct TraceIdCodec {
  static spec::TraceId read(Source& source) { return read_wire_id<spec::TraceId, 16>(source, spec::parse_trace_id); }
  static void write(Sink& sink, const spec::TraceId& value) { sink.string(spec::trace_id_to_hex(value)); }
};

struct SpanIdCodec {
  static spec::SpanId read(Source& source) { return read_wire_id<spec::SpanId, 8>(source, spec::parse_span_id); }
  static void write(Sink& sink, const spec::SpanId& value) { sink.string(spec::span_id_to_hex(value)); }
};

}  // namespace

const RecordSpec& describe(Tag<EvalRecordObservation>) {
  static const RecordSpec spec(
      "EvalRecordObservation", Unknown::Refuse,
      {
          required<&EvalRecordObservation::record_id, AnyVersionUuidCodec>("record_id"),
          needs_element(optional<&EvalRecordObservation::session_id, OptionalCodec<AnyVersionUuidCodec>>("session_id")),
          required<&EvalRecordObservation::context>("context"),
          optional<&EvalRecordObservation::trace_id, OptionalCodec<TraceIdCodec>>("trace_id"),
          optional<&EvalRecordObservation::span_id, OptionalCodec<SpanIdCodec>>("span_id"),
          required<&EvalRecordObservation::created_at, spec::UtcInstantCodec>("created_at"),
          optional<&EvalRecordObservation::media>("media"),
      });
  return spec;
}

}  // namespace velk::zorv
