#include "drune/google_auth/token_json.hpp"

#include <openssl/crypto.h>

namespace velk::drune {

TokenJson::~TokenJson() {
  if (access_token) wipe_text(*access_token);
  if (private_key) wipe_text(*private_key);
}

const record::RecordSpec& describe(record::Tag<TokenJson>) {
  using namespace record;
  static const RecordSpec spec("TokenJson", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   optional<&TokenJson::access_token>("access_token"),
                                   optional<&TokenJson::expires_in>("expires_in"),
                                   optional<&TokenJson::client_email>("client_email"),
                                   optional<&TokenJson::token_uri>("token_uri"),
                                   optional<&TokenJson::private_key>("private_key"),
                               });
  return spec;
}

TokenJson read_token_json(std::string_view text) { return record::read_from_text<TokenJson>(text); }

void wipe_text(std::string& text) noexcept {
  // The whole buffer: a short text lives in the object itself.
  OPENSSL_cleanse(text.data(), text.capacity());
  text.clear();
}

}  // namespace velk::drune
