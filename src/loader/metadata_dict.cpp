#include "loader/metadata_dict.hpp"

#include <utility>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "cards/metadata.hpp"

namespace velk::loader {

ConfigError metadata_dict_error(std::string message) {
  return ConfigError::schema_mismatch(std::move(message), std::string(kMetadataDictPath));
}

spec::CardKind metadata_dict_kind(std::string_view text) {
  const std::optional<spec::CardKind> kind = spec::card_kind_from_name(text);
  if (!kind) throw metadata_dict_error("unknown CardKind: " + std::string(text));
  return *kind;
}

Json metadata_dict_defaults(const VelkConfig& config, const Json& metadata, spec::CardKind kind) {
  cards::Metadata record;
  try {
    record = record::read_from_value<cards::Metadata, cards::MetadataDictCodec>(metadata);
  } catch (const ReadError& error) {
    throw metadata_dict_error("metadata dict invalid: " + error.message());
  }
  apply_workspace_defaults(record, kind, config);
  Json write_back = Json::object();
  if (record.space) write_back["space"] = record.space->text();
  if (!record.labels.empty()) {
    Json& labels = write_back["labels"] = Json::object();
    for (const auto& [key, value] : record.labels) labels[key] = value;
  }
  if (!record.annotations.empty()) {
    Json& annotations = write_back["annotations"] = Json::object();
    for (const auto& [key, value] : record.annotations) annotations[key] = value;
  }
  return write_back;
}

}  // namespace velk::loader
