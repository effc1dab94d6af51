#include "client/registry/stored_artifact_records.hpp"

#include "spec/identity/rule_codecs.hpp"
#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::client {

const record::RecordSpec& describe(record::Tag<DownloadInitRequest>) {
  using namespace record;
  static const RecordSpec spec("DownloadInitRequest", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&DownloadInitRequest::card_uid>("card_uid"),
                                   required<&DownloadInitRequest::relative_path>("relative_path"),
                                   written_as_null(optional<&DownloadInitRequest::ttl_secs>("ttl_secs")),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<DownloadPlan>) {
  using namespace record;
  static const RecordSpec spec("DownloadPlan", Unknown::Refuse,
                               {
                                   required<&DownloadPlan::get_url>("get_url"),
                                   required<&DownloadPlan::ttl_secs>("ttl_secs"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<DownloadInitResponse>) {
  using namespace record;
  static const RecordSpec spec("DownloadInitResponse", Unknown::Refuse,
                               {
                                   required<&DownloadInitResponse::plan>("plan"),
                                   required<&DownloadInitResponse::size_bytes>("size_bytes"),
                                   required<&DownloadInitResponse::sha256>("sha256"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<StoredArtifactEntry>) {
  using namespace record;
  static const RecordSpec spec(
      "StoredArtifactEntry", Unknown::Refuse, LeaveOff::DefaultedOnly,
      {
          required<&StoredArtifactEntry::relative_path, spec::ArtifactPathCodec>("relative_path"),
          required<&StoredArtifactEntry::sha256>("sha256"),
          required<&StoredArtifactEntry::size_bytes>("size_bytes"),
          optional<&StoredArtifactEntry::content_type>("content_type"),
      });
  return spec;
}

const record::RecordSpec& describe(record::Tag<ArtifactInventoryResponse>) {
  using namespace record;
  static const RecordSpec spec("ArtifactInventoryResponse", Unknown::Refuse,
                               {required<&ArtifactInventoryResponse::artifacts>("artifacts")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<StoredObjectRef>) {
  using namespace record;
  static const RecordSpec spec("StoredObjectRef", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&StoredObjectRef::storage_path>("storage_path"),
                                   required<&StoredObjectRef::size_bytes>("size_bytes"),
                                   required<&StoredObjectRef::sha256>("sha256"),
                                   optional<&StoredObjectRef::content_type>("content_type"),
                                   optional<&StoredObjectRef::sse_marker>("sse_marker"),
                                   required<&StoredObjectRef::created_at, spec::UtcInstantCodec>("created_at"),
                               });
  return spec;
}

std::string write_download_init_request_json(const DownloadInitRequest& request) { return record::write_text(request); }

DownloadInitResponse read_download_init_response_json(std::string_view text) {
  return record::read_from_text<DownloadInitResponse>(text);
}

std::vector<StoredArtifactEntry> read_stored_artifact_entries_json(std::string_view text) {
  return record::read_from_text<std::vector<StoredArtifactEntry>>(text);
}

ArtifactInventoryResponse read_artifact_inventory_response_json(std::string_view text) {
  return record::read_from_text<ArtifactInventoryResponse>(text);
}

}  // namespace velk::client
