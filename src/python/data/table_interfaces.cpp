// The Python classes `ArrowInterface` and `ParquetInterface` of velk.data:
// a PyArrow table saved as Parquet or Arrow IPC, and a Parquet file or
// table-like source saved as `data/data.parquet`.
#include <string>
#include <system_error>
#include <utility>

#include "python/binding/module.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/data/builtin_data_saves.hpp"
#include "python/data/builtin_interface_members.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/data/interface_docs.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/interface_steps.hpp"
#include "spec/model_data/data_artifact_path.hpp"

namespace velk::python {
namespace {

ArrowInterfaceObject make_arrow_interface(Ref data, std::string format) {
  std::string normalized = normalize_option_text(format);
  parse_arrow_format(normalized);
  return ArrowInterfaceObject(ArrowState{std::move(normalized), std::move(data)});
}

const std::string& arrow_format(const ArrowInterfaceObject& object) { return object.state_of().format; }

void write_ipc_file(PyObject* table, const std::filesystem::path& file) {
  Ref pyarrow = import_python_module("pyarrow");
  Ref ipc = import_python_module("pyarrow.ipc");
  Ref path_text = Ref::checked(PyUnicode_DecodeFSDefault(file.c_str()));
  Ref mode = to_python(std::string_view("wb"));
  Ref sink = call_method_with(pyarrow.get(), "OSFile", {path_text.get(), mode.get()});
  Ref schema = get_attribute(table, "schema");
  Ref writer = call_method_with(ipc.get(), "new_file", {sink.get(), schema.get()});
  call_method_with(writer.get(), "write_table", {table});
  call_method_with(writer.get(), "close", {});
  call_method_with(sink.get(), "close", {});
}

void arrow_load(ArrowInterfaceObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  ArrowState& state = object.state_of();
  const spec::DataInterface record = live_data_interface_to_spec(state);
  const std::filesystem::path artifact = spec::data_artifact_path(record, path.path);
  require_regular_file(artifact);
  state.source = converting_python_errors([&] {
    if (std::get<spec::data_interface::ArrowMeta>(record).format == spec::ArrowFormat::Ipc) {
      Ref ipc = import_python_module("pyarrow.ipc");
      Ref reader = call_with_path_and_kwargs(ipc.get(), "open_file", artifact, nullptr);
      return call_method_with(reader.get(), "read_all", {});
    }
    Ref parquet = import_python_module("pyarrow.parquet");
    return call_with_path_and_kwargs(parquet.get(), "read_table", artifact, nullptr);
  });
}

ParquetInterfaceObject make_parquet_interface(Ref data, std::string compression,
                                              std::optional<std::uint32_t> row_group_size) {
  std::string normalized = normalize_option_text(compression);
  parse_compression(normalized);
  return ParquetInterfaceObject(ParquetState{std::move(normalized), row_group_size, std::move(data)});
}

const std::string& parquet_compression(const ParquetInterfaceObject& object) { return object.state_of().compression; }
std::optional<std::uint32_t> parquet_row_group_size(const ParquetInterfaceObject& object) {
  return object.state_of().row_group_size;
}

bool same_file(const std::filesystem::path& left, const std::filesystem::path& right) {
  std::error_code error;
  return std::filesystem::equivalent(left, right, error) && !error;
}

// A copy of the source file is the new artifact. A source that is the
// artifact itself stays as it is.
FileDigest copy_parquet_file(fs::StagedTree& staged, const std::filesystem::path& source,
                             const std::filesystem::path& artifact) {
  require_regular_file(source);
  if (same_file(source, artifact)) return digest_file(artifact);
  const std::filesystem::path copy = staged_file(staged, artifact);
  std::error_code error;
  std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing, error);
  if (error) throw local_io_error(error.message());
  return digest_file(copy);
}

std::uint64_t parquet_column_count_or_zero(PyObject* source) {
  try {
    return interface_column_count(DataInterfaceKind::Parquet, source);
  } catch (const spec::VelkError&) {
    return 0;
  }
}

void parquet_load(ParquetInterfaceObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  ParquetState& state = object.state_of();
  const std::filesystem::path artifact = spec::data_artifact_path(live_data_interface_to_spec(state), path.path);
  require_regular_file(artifact);
  state.source = converting_python_errors([&] {
    Ref parquet = import_python_module("pyarrow.parquet");
    return call_with_path_and_kwargs(parquet.get(), "read_table", artifact, nullptr);
  });
}

}  // namespace

spec::DataStats stage_data_save(const ArrowState& state, const std::filesystem::path& card_dir, fs::StagedTree& staged,
                                const SaveKeywords& /*save_kwargs*/) {
  PyObject* table = require_source(state.source, "ArrowInterface.save requires a pyarrow.Table");
  require_data_kind(table, DataInterfaceKind::Arrow, "pyarrow.Table");
  const spec::DataInterface record = live_data_interface_to_spec(state);
  const std::filesystem::path artifact = spec::data_artifact_path(record, card_dir);
  const spec::ArrowFormat format = std::get<spec::data_interface::ArrowMeta>(record).format;
  // PyArrow's Parquet and IPC file writers only append to their streams.
  const FileDigest digest =
      write_artifact(staged, artifact, WriterStream::append_only, [&](const std::filesystem::path& file) {
        if (format == spec::ArrowFormat::Ipc) {
          write_ipc_file(table, file);
          return;
        }
        Ref parquet = import_python_module("pyarrow.parquet");
        call_with_value_and_path(parquet.get(), "write_table", table, file, nullptr);
      });
  return data_stats_of(digest, interface_column_count(DataInterfaceKind::Arrow, table));
}

spec::DataStats stage_data_save(const ParquetState& state, const std::filesystem::path& card_dir,
                                fs::StagedTree& staged, const SaveKeywords& /*save_kwargs*/) {
  PyObject* source = require_source(state.source, "ParquetInterface.save requires a parquet path or table-like source");
  const spec::DataInterface record = live_data_interface_to_spec(state);
  const std::filesystem::path artifact = spec::data_artifact_path(record, card_dir);
  FileDigest digest;
  if (is_path_like(source)) {
    digest = copy_parquet_file(staged, path_text(source), artifact);
  } else {
    const auto compression = std::get<spec::data_interface::ParquetMeta>(record).compression;
    digest = write_artifact(staged, artifact, WriterStream::append_only, [&](const std::filesystem::path& file) {
      Ref parquet = import_python_module("pyarrow.parquet");
      Ref kwargs = keyword_dict({{"compression", to_python(parquet_writer_text(compression))}});
      call_with_value_and_path(parquet.get(), "write_table", source, file, kwargs.get());
    });
  }
  return data_stats_of(digest, parquet_column_count_or_zero(source));
}

template <>
const ClassSpec& class_spec<ArrowInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<ArrowInterfaceObject>(
          "ArrowInterface", "velk.data",
          "Data interface for `PyArrow` table values.\n\n`save` validates a `pyarrow.Table` and writes either "
          "`data/data.parquet` or\n`data/data.arrow` based on `format`. `load` restores the table from the\nmatching "
          "local artifact.")
          .constructor<"__new__(*, data: object = None, format=\"parquet\")", &make_arrow_interface>()
          .base<DataInterfaceObject>()
          .getter<&arrow_format>("format")
          .getter<&has_source<ArrowState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict() -> JsonObject", &interface_to_dict<ArrowState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None) -> velk.data.DataStats", &save_through_staging<ArrowState>>(
              interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &arrow_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ParquetInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<ParquetInterfaceObject>(
          "ParquetInterface", "velk.data",
          "Data interface for an existing parquet file or table-like parquet source.\n\n`save` copies a path-like "
          "parquet file or writes a table-like source to\n`data/data.parquet`. `load` restores the local artifact as "
          "a `PyArrow` table.")
          .constructor<"__new__(*, data: object = None, compression=\"snappy\", row_group_size=None)",
                       &make_parquet_interface>()
          .base<DataInterfaceObject>()
          .getter<&parquet_compression>("compression")
          .getter<&parquet_row_group_size>("row_group_size")
          .getter<&has_source<ParquetState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict() -> JsonObject", &interface_to_dict<ParquetState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None) -> velk.data.DataStats", &save_through_staging<ParquetState>>(
              interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &parquet_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
