// The Python class `JsonlInterface` of velk.data: records, or a JSON Lines
// file (plain, gzip or zstd), saved as one `data/data.jsonl[.gz|.zst]` file
// and loaded back as a list of the parsed records.
#include <string>
#include <utility>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/data/builtin_data_saves.hpp"
#include "python/data/builtin_interface_members.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/interface_docs.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/interface_steps.hpp"
#include "python/data/jsonl_codec.hpp"
#include "python/data/jsonl_lines.hpp"
#include "python/data/schema_inference.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/model_data/data_artifact_path.hpp"

namespace velk::python {
namespace {

JsonlInterfaceObject make_jsonl_interface(std::optional<Ref> data, std::string compression,
                                          std::optional<std::uint64_t> lines_per_file) {
  std::string normalized = normalize_option_text(compression);
  parse_jsonl_compression(normalized);
  return JsonlInterfaceObject(JsonlState{std::move(normalized), lines_per_file, std::move(data).value_or(Ref())});
}

const std::string& jsonl_compression(const JsonlInterfaceObject& object) { return object.state_of().compression; }
std::optional<std::uint64_t> jsonl_lines_per_file(const JsonlInterfaceObject& object) {
  return object.state_of().lines_per_file;
}

std::string read_jsonl_file(const std::filesystem::path& path) {
  require_regular_file(path);
  try {
    return fs::read_file(path);
  } catch (const fs::FsError& error) {
    throw local_io_error(error.what());
  }
}

// The uncompressed text of a source file, read through the compression its
// name says (the interface's own when the name says none).
std::string source_file_text(PyObject* source, spec::JsonlCompression own) {
  const std::string path = path_text(source);
  const std::optional<std::string_view> named = jsonl_compression_from_path(path);
  const spec::JsonlCompression compression = named ? parse_jsonl_compression(*named) : own;
  return decode_jsonl_bytes(read_jsonl_file(path), compression);
}

// The number of schema fields of the payload; 0 when it has none that can
// be read.
std::uint64_t jsonl_column_count(PyObject* payload) {
  try {
    return infer_data_schema("Jsonl", payload).size();
  } catch (const spec::VelkError&) {
    return 0;
  }
}

void jsonl_load(JsonlInterfaceObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  JsonlState& state = object.state_of();
  const spec::DataInterface record = live_data_interface_to_spec(state);
  const std::filesystem::path artifact = spec::data_artifact_path(record, path.path);
  const spec::JsonlCompression compression = std::get<spec::data_interface::JsonlMeta>(record).compression;
  const Json values = parse_jsonl_text(decode_jsonl_bytes(read_jsonl_file(artifact), compression));
  state.source = converting_python_errors([&] { return json_value_into_python(values); });
}

}  // namespace

spec::DataStats stage_data_save(const JsonlState& state, const std::filesystem::path& card_dir, fs::StagedTree& staged,
                                const SaveKeywords& /*save_kwargs*/) {
  PyObject* payload =
      require_source(state.source, "JsonlInterface.save requires a path, iterable of dicts, or file-like object");
  const spec::DataInterface record = live_data_interface_to_spec(state);
  const std::filesystem::path artifact = spec::data_artifact_path(record, card_dir);
  const spec::JsonlCompression compression = std::get<spec::data_interface::JsonlMeta>(record).compression;
  const std::string text =
      is_path_like(payload) ? source_file_text(payload, compression) : jsonl_text_of_records(payload);
  const FileDigest digest = write_artifact_bytes(staged, artifact, encode_jsonl_bytes(text, compression));
  return data_stats_of(digest, jsonl_column_count(payload));
}

template <>
const ClassSpec& class_spec<JsonlInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<JsonlInterfaceObject>(
          "JsonlInterface", "velk.data",
          "Data interface for JSON Lines records.\n\n`save` writes an iterable of records, one compact JSON value "
          "per line,\nor the text of a `.jsonl`, `.jsonl.gz` or `.jsonl.zst` file, as\n`data/data.jsonl`, "
          "compressed as `compression` says (`data.jsonl.gz`,\n`data.jsonl.zst`). `load` reads the artifact back "
          "as a list of the\nparsed records.")
          .constructor<"__new__(*, data: object = None, compression=\"none\", lines_per_file=None)",
                       &make_jsonl_interface>()
          .base<DataInterfaceObject>()
          .getter<&jsonl_compression>("compression")
          .getter<&jsonl_lines_per_file>("lines_per_file")
          .getter<&has_source<JsonlState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict() -> JsonObject", &interface_to_dict<JsonlState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None) -> velk.data.DataStats", &save_through_staging<JsonlState>>(
              interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &jsonl_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
