#include "ingest/query/query_frames.hpp"

#include <stdexcept>

#include "ingest/wire/protobuf_wire.hpp"

namespace velk::ingest {

namespace {

// Runs the reading of one known field, naming it in a failure's path.
template <typename Read>
void in_field(std::string_view message, std::string_view field, Read&& read) {
  try {
    read();
  } catch (ProtoDecodeError& error) {
    error.push(message, field);
    throw;
  }
}

std::uint32_t read_enum(ProtoReader& reader, const WireKey& key) {
  ProtoReader::expect(key, WireType::Varint);
  return static_cast<std::uint32_t>(reader.read_varint());
}

std::string_view read_bytes(ProtoReader& reader, const WireKey& key) {
  ProtoReader::expect(key, WireType::Delimited);
  return reader.read_delimited();
}

void read_schema(ProtoReader reader, QuerySchemaFrame& frame) {
  while (!reader.at_end()) {
    const WireKey key = reader.read_key();
    if (key.field == 1) {
      in_field("QuerySchemaFrame", "schema_fingerprint",
               [&] { frame.schema_fingerprint = read_utf8_string(read_bytes(reader, key)); });
    } else if (key.field == 2) {
      in_field("QuerySchemaFrame", "arrow_ipc_schema", [&] { frame.arrow_ipc_schema = read_bytes(reader, key); });
    } else {
      reader.skip(key);
    }
  }
}

void read_batch(ProtoReader reader, QueryBatchFrame& frame) {
  while (!reader.at_end()) {
    const WireKey key = reader.read_key();
    if (key.field == 1) {
      in_field("QueryBatchFrame", "arrow_ipc_batch", [&] { frame.arrow_ipc_batch = read_bytes(reader, key); });
    } else {
      reader.skip(key);
    }
  }
}

void read_source_completion(ProtoReader reader, SourceCompletion& entry) {
  while (!reader.at_end()) {
    const WireKey key = reader.read_key();
    if (key.field == 1) {
      in_field("SourceCompletion", "source", [&] { entry.source = read_enum(reader, key); });
    } else if (key.field == 2) {
      in_field("SourceCompletion", "outcome", [&] { entry.outcome = read_enum(reader, key); });
    } else {
      reader.skip(key);
    }
  }
}

void read_warnings(ProtoReader& reader, const WireKey& key, std::vector<std::uint32_t>& warnings) {
  if (key.type == WireType::Varint) {
    warnings.push_back(static_cast<std::uint32_t>(reader.read_varint()));
    return;
  }
  ProtoReader::expect(key, WireType::Delimited);
  ProtoReader run(reader.read_delimited());
  while (!run.at_end()) warnings.push_back(static_cast<std::uint32_t>(run.read_varint()));
}

void read_terminal(ProtoReader reader, QueryTerminalFrame& frame) {
  constexpr std::string_view kName = "QueryTerminalFrame";
  while (!reader.at_end()) {
    const WireKey key = reader.read_key();
    switch (key.field) {
      case 1: in_field(kName, "outcome", [&] { frame.outcome = read_enum(reader, key); }); break;
      case 3:
        in_field(kName, "row_count", [&] {
          ProtoReader::expect(key, WireType::Varint);
          frame.row_count = reader.read_varint();
        });
        break;
      case 4: in_field(kName, "warnings", [&] { read_warnings(reader, key, frame.warnings); }); break;
      case 5:
        in_field(kName, "source_completion", [&] {
          const std::string_view bytes = read_bytes(reader, key);
          SourceCompletion entry;
          read_source_completion(reader.nested(bytes), entry);
          frame.source_completion.push_back(entry);
        });
        break;
      case 7: in_field(kName, "arrow_ipc_eos", [&] { frame.arrow_ipc_eos = read_bytes(reader, key); }); break;
      case 8:
        in_field(kName, "query_class", [&] { frame.query_class = static_cast<QueryClass>(read_enum(reader, key)); });
        break;
      case 9: in_field(kName, "error_problem_json", [&] { frame.error_problem_json = read_bytes(reader, key); }); break;
      default: reader.skip(key);
    }
  }
}

// The `frame` member: a later one of the same kind merges into the held
// one, one of another kind replaces it.
template <typename Frame, typename Read>
void read_frame_member(ProtoReader& reader, const WireKey& key, QueryStreamFrame& frame, Read read) {
  in_field("QueryStreamFrame", "frame", [&] {
    const std::string_view bytes = read_bytes(reader, key);
    if (!std::holds_alternative<Frame>(frame)) frame = Frame{};
    read(reader.nested(bytes), std::get<Frame>(frame));
  });
}

std::optional<std::string_view> name_of(std::uint32_t value, std::initializer_list<std::string_view> names) {
  if (value == 0 || value > names.size()) return std::nullopt;
  return *(names.begin() + (value - 1));
}

}  // namespace

QueryStreamFrame decode_query_stream_frame(std::string_view bytes) {
  ProtoReader reader(bytes);
  QueryStreamFrame frame;
  while (!reader.at_end()) {
    const WireKey key = reader.read_key();
    switch (key.field) {
      case 1: read_frame_member<QuerySchemaFrame>(reader, key, frame, read_schema); break;
      case 2: read_frame_member<QueryBatchFrame>(reader, key, frame, read_batch); break;
      case 3: read_frame_member<QueryTerminalFrame>(reader, key, frame, read_terminal); break;
      default: reader.skip(key);
    }
  }
  return frame;
}

std::optional<std::string_view> query_outcome_name(std::uint32_t value) {
  return name_of(value, {"success", "degraded", "failed"});
}
std::optional<std::string_view> query_warning_name(std::uint32_t value) {
  return name_of(value, {"live_tail_unavailable", "stale_cut_replanned"});
}
std::optional<std::string_view> query_source_name(std::uint32_t value) {
  return name_of(value, {"iceberg", "hot_sealed", "live_tail"});
}
std::optional<std::string_view> source_outcome_name(std::uint32_t value) {
  return name_of(value, {"complete", "unavailable"});
}

void write_source_completion_member(std::string& out, const std::vector<SourceCompletion>& entries) {
  out += "\"source_completion\":[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto source = query_source_name(entries[i].source);
    const auto outcome = source_outcome_name(entries[i].outcome);
    if (!source || !outcome) throw std::invalid_argument("a source completion without a wire name");
    if (i > 0) out += ',';
    out += "{\"source\":\"" + std::string(*source) + "\",\"outcome\":\"" + std::string(*outcome) + "\"}";
  }
  out += ']';
}

void write_arrow_ipc_eos_member(std::string& out, std::string_view marker) {
  out += "\"arrow_ipc_eos\":[";
  for (std::size_t i = 0; i < marker.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(static_cast<unsigned char>(marker[i]));
  }
  out += ']';
}

}  // namespace velk::ingest
