#include "client/admin/http_connection_auth.hpp"

namespace velk::client {

bool operator==(const HttpAuthScheme& left, const HttpAuthScheme& right) {
  if (left.index() != right.index()) return false;
  const auto* left_header = std::get_if<HeaderScheme>(&left);
  return left_header == nullptr || *left_header == std::get<HeaderScheme>(right);
}

const record::RecordSpec& describe(record::Tag<BearerConnectionAuth>) {
  using namespace record;
  static const RecordSpec spec("BearerConnectionAuth", Unknown::Refuse,
                               {required<&BearerConnectionAuth::token>("token")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<BasicConnectionAuth>) {
  using namespace record;
  static const RecordSpec spec("BasicConnectionAuth", Unknown::Refuse,
                               {
                                   required<&BasicConnectionAuth::username>("username"),
                                   required<&BasicConnectionAuth::password>("password"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<HeaderConnectionAuth>) {
  using namespace record;
  static const RecordSpec spec("HeaderConnectionAuth", Unknown::Refuse,
                               {
                                   required<&HeaderConnectionAuth::name>("name"),
                                   required<&HeaderConnectionAuth::value>("value"),
                               });
  return spec;
}

const record::UnionSpec& describe(record::Tag<HttpConnectionAuth>) {
  using namespace record;
  static const UnionSpec spec = UnionDecl<HttpConnectionAuth>::internally_tagged("HttpConnectionAuth", "scheme")
                                    .struct_variant<BearerConnectionAuth>("bearer", "Bearer")
                                    .struct_variant<BasicConnectionAuth>("basic", "Basic")
                                    .struct_variant<HeaderConnectionAuth>("header", "Header");
  return spec;
}

const record::RecordSpec& describe(record::Tag<BearerScheme>) {
  static const record::RecordSpec spec("BearerScheme", record::Unknown::Ignore, {});
  return spec;
}

const record::RecordSpec& describe(record::Tag<BasicScheme>) {
  static const record::RecordSpec spec("BasicScheme", record::Unknown::Ignore, {});
  return spec;
}

const record::RecordSpec& describe(record::Tag<HeaderScheme>) {
  using namespace record;
  static const RecordSpec spec("HeaderScheme", Unknown::Refuse, {required<&HeaderScheme::name>("name")});
  return spec;
}

const record::UnionSpec& describe(record::Tag<HttpAuthScheme>) {
  using namespace record;
  static const UnionSpec spec = UnionDecl<HttpAuthScheme>::internally_tagged("HttpAuthScheme", "scheme")
                                    .struct_variant<BearerScheme>("bearer", "Bearer")
                                    .struct_variant<BasicScheme>("basic", "Basic")
                                    .struct_variant<HeaderScheme>("header", "Header");
  return spec;
}

}  // namespace velk::client
