#include "client/registry/destination_directory.hpp"

#include <optional>
#include <system_error>

#include "base/fs/read_file.hpp"
#include "base/json/json_writer.hpp"
#include "base/value/json.hpp"
#include "base/yaml/document_stream.hpp"
#include "client/registry/bundle_records.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

namespace stdfs = std::filesystem;

// The manifest's apiVersion names a hydrated bundle.
bool is_bundle_manifest(const stdfs::path& manifest) {
  std::error_code error;
  if (!stdfs::is_regular_file(manifest, error)) return false;
  std::string text;
  try {
    text = fs::read_file(manifest);
  } catch (const std::exception&) {
    return false;
  }
  yaml::DocumentStream stream(text);
  const std::optional<yaml::Document> document = stream.next();
  if (!document || document->failure || !document->root.is_mapping()) return false;
  for (const yaml::MappingEntry& entry : document->root.entries) {
    if (entry.key.is_scalar() && entry.key.text == "apiVersion") {
      return entry.value.is_scalar() && entry.value.text == kBundleApiVersion;
    }
  }
  return false;
}

}  // namespace

bool destination_is_replaceable(const stdfs::path& destination) {
  std::error_code error;
  const stdfs::file_status status = stdfs::status(destination, error);
  if (status.type() == stdfs::file_type::not_found) return true;
  if (error || status.type() != stdfs::file_type::directory) return false;
  stdfs::directory_iterator entries(destination, error);
  if (error) return false;
  if (entries == stdfs::directory_iterator()) return true;
  std::error_code marker_error;
  return stdfs::is_regular_file(destination / kDownloadMarkerName, marker_error) ||
         is_bundle_manifest(destination / kBundleManifestName);
}

void check_destination_replaceable(const stdfs::path& destination) {
  if (destination_is_replaceable(destination)) return;
  Json details = Json::object();
  details["destination"] = destination.string();
  throw spec::VelkError(spec::VelkErrorKind::RegistryInvalidCardSpec,
                        "destination " + destination.string() + " holds content velk did not write",
                        std::move(details));
}

std::string download_marker_text(const std::string& card_uid) {
  Json marker = Json::object();
  marker["card_uid"] = card_uid;
  return json::compact_json_text(marker) + "\n";
}

}  // namespace velk::client
