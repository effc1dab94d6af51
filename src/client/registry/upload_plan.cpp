#include "client/registry/upload_plan.hpp"

#include "spec/identity/upload_id.hpp"

namespace velk::client {

const record::RecordSpec& describe(record::Tag<HeaderPair>) {
  using namespace record;
  static const RecordSpec spec("HeaderPair", Unknown::Refuse,
                               {
                                   required<&HeaderPair::name>("name"),
                                   required<&HeaderPair::value>("value"),
                               });
  return spec;
}

// The data of a plan is never read from an array.
const record::RecordSpec& describe(record::Tag<SinglePutPlan>) {
  using namespace record;
  static const RecordSpec spec = RecordSpec("SinglePutPlan", Unknown::Ignore,
                                            {
                                                required<&SinglePutPlan::put_url>("put_url"),
                                                required<&SinglePutPlan::ttl_secs>("ttl_secs"),
                                                defaulted<&SinglePutPlan::required_headers>("required_headers"),
                                            })
                                     .without_positional_form();
  return spec;
}

const record::RecordSpec& describe(record::Tag<LocalFsPlan>) {
  using namespace record;
  static const RecordSpec spec = RecordSpec("LocalFsPlan", Unknown::Ignore,
                                            {
                                                required<&LocalFsPlan::put_url>("put_url"),
                                                required<&LocalFsPlan::ttl_secs>("ttl_secs"),
                                            })
                                     .without_positional_form();
  return spec;
}

const record::RecordSpec& describe(record::Tag<MultipartPlan>) {
  using namespace record;
  static const RecordSpec spec = RecordSpec("MultipartPlan", Unknown::Ignore,
                                            {
                                                required<&MultipartPlan::part_count>("part_count"),
                                                required<&MultipartPlan::part_size_bytes>("part_size_bytes"),
                                                required<&MultipartPlan::part_url_ttl_secs>("part_url_ttl_secs"),
                                                defaulted<&MultipartPlan::required_headers>("required_headers"),
                                            })
                                     .without_positional_form();
  return spec;
}

const record::RecordSpec& describe(record::Tag<AzureBlockBlobPlan>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("AzureBlockBlobPlan", Unknown::Ignore,
                 {
                     required<&AzureBlockBlobPlan::sas_url>("sas_url"),
                     required<&AzureBlockBlobPlan::block_size_bytes>("block_size_bytes"),
                     required<&AzureBlockBlobPlan::block_count_planned>("block_count_planned"),
                 })
          .without_positional_form();
  return spec;
}

const record::UnionSpec& describe(record::Tag<UploadPlan>) {
  using namespace record;
  static const UnionSpec spec =
      UnionDecl<UploadPlan>::adjacently_tagged("UploadPlan", "protocol", "data", Unknown::Ignore)
          .tag_read_as(AdjacentTag::Name)
          .struct_variant<SinglePutPlan>("single_put", "SinglePut")
          .struct_variant<LocalFsPlan>("local_fs", "LocalFs")
          .struct_variant<MultipartPlan>("multipart", "Multipart")
          .struct_variant<AzureBlockBlobPlan>("azure_block_blob", "AzureBlockBlob");
  return spec;
}

std::string UploadIdCodec::read(record::Source& source) {
  const std::string text = record::read_text(source);
  try {
    return spec::parse_upload_id(text);
  } catch (const spec::UploadIdError& failure) {
    source.fail_here(failure.what());
  }
}

UploadPlan read_upload_plan_json(std::string_view text) { return record::read_from_text<UploadPlan>(text); }

std::vector<HeaderPair> read_header_pairs_json(std::string_view text) {
  return record::read_from_text<std::vector<HeaderPair>>(text);
}

}  // namespace velk::client
