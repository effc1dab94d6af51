// The Python class `SqlInterface` of velk.data: a bundle of named SQL query
// texts written as `data/sql.json` with its keys in byte order, so that one
// bundle always gives the same bytes, and read back as a Python object.
#include <string>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/json/json_reader.hpp"
#include "base/text/unicode_space.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/data/builtin_data_saves.hpp"
#include "python/data/builtin_interface_members.hpp"
#include "python/data/connection_hint_rules.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/interface_docs.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/interface_steps.hpp"
#include "python/data/sql_bundle.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/model_data/data_artifact_path.hpp"

namespace velk::python {
namespace {

SqlInterfaceObject make_sql_interface(std::optional<Ref> data, std::string dialect,
                                      std::optional<std::string> connection_hint) {
  const std::string_view trimmed = text::trim_unicode_space(dialect);
  if (trimmed.empty()) throw invalid_interface_option("dialect", dialect, {"duckdb", "postgres", "mysql", "sqlite"});
  if (connection_hint) require_credential_free_connection_hint(*connection_hint);
  return SqlInterfaceObject(
      SqlState{std::string(trimmed), std::move(connection_hint), std::move(data).value_or(Ref())});
}

const std::string& sql_dialect(const SqlInterfaceObject& object) { return object.state_of().dialect; }
std::optional<std::string> sql_connection_hint(const SqlInterfaceObject& object) {
  return object.state_of().connection_hint;
}

// The JSON value of a regular file as a Python object.
Ref read_json_file_to_py(const std::filesystem::path& path) {
  require_regular_file(path);
  std::string bytes;
  try {
    bytes = fs::read_file(path);
  } catch (const fs::FsError& error) {
    throw local_io_error(error.what());
  }
  Json value;
  try {
    value = json::parse_json_text(bytes);
  } catch (const ReadError& error) {
    throw json_conversion_error(error.what());
  }
  return converting_python_errors([&] { return json_value_into_python(value); });
}

void sql_load(SqlInterfaceObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  SqlState& state = object.state_of();
  const std::filesystem::path artifact = spec::data_artifact_path(live_data_interface_to_spec(state), path.path);
  state.source = read_json_file_to_py(artifact);
}

}  // namespace

spec::DataStats stage_data_save(const SqlState& state, const std::filesystem::path& card_dir, fs::StagedTree& staged,
                                const SaveKeywords& /*save_kwargs*/) {
  const SqlBundle bundle = read_sql_bundle(state.source.get());
  const std::filesystem::path artifact = spec::data_artifact_path(live_data_interface_to_spec(state), card_dir);
  const FileDigest digest = write_artifact_bytes(staged, artifact, sql_bundle_json_text(bundle));
  return data_stats_of(digest, 0);
}

template <>
const ClassSpec& class_spec<SqlInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<SqlInterfaceObject>(
          "SqlInterface", "velk.data",
          "Data interface for bundles of named SQL queries.\n\n`save` writes `{\"queries\": {name: sql}, "
          "\"default_query\": name}` (or a flat\nmapping of names to SQL texts) as `data/sql.json`, keys in byte "
          "order,\nso that equal bundles give equal bytes. `load` reads the file back.\nThe dialect and the "
          "connection hint say where the queries run; the\nhint never holds credentials: name an operator "
          "connection instead.")
          .constructor<"__new__(*, data: object = None, dialect, connection_hint=None)", &make_sql_interface>()
          .base<DataInterfaceObject>()
          .getter<&sql_dialect>("dialect")
          .getter<&sql_connection_hint>("connection_hint")
          .getter<&has_source<SqlState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict() -> JsonObject", &interface_to_dict<SqlState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None) -> velk.data.DataStats", &save_through_staging<SqlState>>(
              interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &sql_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
