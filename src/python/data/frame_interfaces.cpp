// The Python classes `PandasInterface` and `PolarsInterface` of velk.data:
// a data frame saved as `data/data.parquet` by the frame's own writer.
#include <string>
#include <utility>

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

template <class State>
BuiltinInterfaceObject<State> make_frame_interface(Ref data, const std::string& compression) {
  std::string normalized = normalize_option_text(compression);
  parse_compression(normalized);
  return BuiltinInterfaceObject<State>(State{std::move(normalized), std::move(data)});
}

PandasInterfaceObject make_pandas_interface(Ref data, std::string compression) {
  return make_frame_interface<PandasState>(std::move(data), compression);
}

PolarsInterfaceObject make_polars_interface(Ref data, std::string compression) {
  return make_frame_interface<PolarsState>(std::move(data), compression);
}

const std::string& pandas_compression(const PandasInterfaceObject& object) { return object.state_of().compression; }
const std::string& polars_compression(const PolarsInterfaceObject& object) { return object.state_of().compression; }

void pandas_load(PandasInterfaceObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  PandasState& state = object.state_of();
  const std::filesystem::path artifact = spec::data_artifact_path(live_data_interface_to_spec(state), path.path);
  require_regular_file(artifact);
  state.source = converting_python_errors([&] {
    Ref pandas = import_python_module("pandas");
    Ref kwargs = keyword_dict({{"engine", to_python(std::string_view("pyarrow"))}});
    return call_with_path_and_kwargs(pandas.get(), "read_parquet", artifact, kwargs.get());
  });
}

void polars_load(PolarsInterfaceObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  PolarsState& state = object.state_of();
  const std::filesystem::path artifact = spec::data_artifact_path(live_data_interface_to_spec(state), path.path);
  require_regular_file(artifact);
  state.source = converting_python_errors([&] {
    Ref polars = import_python_module("polars");
    return call_with_path_and_kwargs(polars.get(), "read_parquet", artifact, nullptr);
  });
}

}  // namespace

spec::DataStats stage_data_save(const PandasState& state, const std::filesystem::path& card_dir, fs::StagedTree& staged,
                                const SaveKeywords& /*save_kwargs*/) {
  PyObject* frame = require_source(state.source, "PandasInterface.save requires a pandas.DataFrame");
  require_data_kind(frame, DataInterfaceKind::Pandas, "pandas.DataFrame");
  const spec::DataInterface record = live_data_interface_to_spec(state);
  const std::filesystem::path artifact = spec::data_artifact_path(record, card_dir);
  const auto compression = std::get<spec::data_interface::PandasMeta>(record).compression;
  // pandas writes through PyArrow's Parquet writer, which only appends.
  const FileDigest digest =
      write_artifact(staged, artifact, WriterStream::append_only, [&](const std::filesystem::path& file) {
        Ref kwargs = keyword_dict({{"engine", to_python(std::string_view("pyarrow"))},
                                   {"compression", to_python(parquet_writer_text(compression))}});
        call_with_path_and_kwargs(frame, "to_parquet", file, kwargs.get());
      });
  return data_stats_of(digest, interface_column_count(DataInterfaceKind::Pandas, frame));
}

spec::DataStats stage_data_save(const PolarsState& state, const std::filesystem::path& card_dir, fs::StagedTree& staged,
                                const SaveKeywords& /*save_kwargs*/) {
  PyObject* frame = require_source(state.source, "PolarsInterface.save requires a polars.DataFrame");
  require_data_kind(frame, DataInterfaceKind::Polars, "polars.DataFrame");
  const spec::DataInterface record = live_data_interface_to_spec(state);
  const std::filesystem::path artifact = spec::data_artifact_path(record, card_dir);
  const auto compression = std::get<spec::data_interface::PolarsMeta>(record).compression;
  const FileDigest digest =
      write_artifact(staged, artifact, WriterStream::seekable, [&](const std::filesystem::path& file) {
        Ref kwargs = keyword_dict({{"compression", to_python(parquet_writer_text(compression))}});
        call_with_path_and_kwargs(frame, "write_parquet", file, kwargs.get());
      });
  return data_stats_of(digest, interface_column_count(DataInterfaceKind::Polars, frame));
}

template <>
const ClassSpec& class_spec<PandasInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<PandasInterfaceObject>(
          "PandasInterface", "velk.data",
          "Data interface for pandas `DataFrame` values.\n\n`save` validates a pandas `DataFrame`, writes "
          "`data/data.parquet` with the\nconfigured parquet compression, and returns deterministic `DataStats`.\n"
          "`load` reads the local parquet artifact back into a pandas `DataFrame`.")
          .constructor<"__new__(*, data: object = None, compression=\"snappy\")", &make_pandas_interface>()
          .base<DataInterfaceObject>()
          .getter<&pandas_compression>("compression")
          .getter<&has_source<PandasState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict() -> JsonObject", &interface_to_dict<PandasState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None) -> velk.data.DataStats", &save_through_staging<PandasState>>(
              interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &pandas_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<PolarsInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<PolarsInterfaceObject>(
          "PolarsInterface", "velk.data",
          "Data interface for polars `DataFrame` values.\n\n`save` validates a polars `DataFrame`, writes "
          "`data/data.parquet` with the\nconfigured parquet compression, and returns deterministic `DataStats`.\n"
          "`load` reads the local parquet artifact back into a polars `DataFrame`.")
          .constructor<"__new__(*, data: object = None, compression=\"snappy\")", &make_polars_interface>()
          .base<DataInterfaceObject>()
          .getter<&polars_compression>("compression")
          .getter<&has_source<PolarsState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict() -> JsonObject", &interface_to_dict<PolarsState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None) -> velk.data.DataStats", &save_through_staging<PolarsState>>(
              interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &polars_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
