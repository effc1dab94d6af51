#include "client/admin/tenant_records.hpp"

#include "client/admin/uuid_codecs.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::client {
namespace {

struct TenantSlugCodec {
  static std::string read(record::Source& source) {
    std::string text = record::read_text(source);
    try {
      spec::is_valid_tenant_slug(text);
    } catch (const spec::IdentifierError& failure) {
      source.fail_here(failure.what());
    }
    return text;
  }
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

}  // namespace

const record::RecordSpec& describe(record::Tag<ProvisionedTenant>) {
  using namespace record;
  static const RecordSpec spec("ProvisionedTenant", Unknown::Ignore,
                               {
                                   required<&ProvisionedTenant::id, UuidV7Codec>("id"),
                                   required<&ProvisionedTenant::slug, TenantSlugCodec>("slug"),
                                   required<&ProvisionedTenant::display_name>("display_name"),
                                   required<&ProvisionedTenant::status>("status"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<ProvisionedTenantAdmin>) {
  using namespace record;
  static const RecordSpec spec("ProvisionedTenantAdmin", Unknown::Ignore,
                               {
                                   required<&ProvisionedTenantAdmin::principal_id, UuidCodec>("principal_id"),
                                   required<&ProvisionedTenantAdmin::credential>("credential"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<CreateTenantResponse>) {
  using namespace record;
  static const RecordSpec spec("CreateTenantResponse", Unknown::Ignore,
                               {
                                   required<&CreateTenantResponse::tenant>("tenant"),
                                   required<&CreateTenantResponse::admin>("admin"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<TenantListResponse>) {
  using namespace record;
  static const RecordSpec spec("TenantListResponse", Unknown::Ignore,
                               {required<&TenantListResponse::tenants>("tenants")});
  return spec;
}

}  // namespace velk::client
