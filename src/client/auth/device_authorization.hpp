#pragma once

// The device authorization reply of RFC 8628 section 3.2, as the command
// line's device login receives it.

#include <cstdint>
#include <optional>
#include <string>

#include "base/record/record.hpp"
#include "client/auth/secret_text_codec.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

struct DeviceAuthorization {
  net::SensitiveText device_code;
  std::string user_code;
  std::string verification_uri;  // also read under the name verification_url
  std::optional<std::string> verification_uri_complete;
  std::uint64_t expires_in = 0;
  std::uint64_t interval = 5;  // seconds between polls when the reply names none
};

const record::RecordSpec& describe(record::Tag<DeviceAuthorization>);

}  // namespace velk::client
