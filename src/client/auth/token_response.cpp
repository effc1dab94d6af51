#include "client/auth/token_response.hpp"

namespace velk::client {

const record::Enumeration<AccessTokenType>& describe(record::Tag<AccessTokenType>) {
  static const record::Enumeration<AccessTokenType> spec("AccessTokenType", {{AccessTokenType::Bearer, "Bearer"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<TokenResponse>) {
  using namespace velk::record;
  static const RecordSpec spec("TokenResponse", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   required<&TokenResponse::access_token>("access_token"),
                                   required<&TokenResponse::token_type>("token_type"),
                                   required<&TokenResponse::expires_in>("expires_in"),
                                   optional<&TokenResponse::refresh_token>("refresh_token"),
                                   optional<&TokenResponse::issued_token_type>("issued_token_type"),
                               });
  return spec;
}

}  // namespace velk::client
