#pragma once

#include <string>
#include <string_view>

#include "client/admin/principal_records.hpp"

namespace velk::cli {

// Printed after a credential that is shown this once.
inline constexpr std::string_view kOneTimeCredentialNotice =
    "This is the only time the credential is shown. Store it now.";

// "<id>  <prefix>  created <created_at>  <state>": "revoked <when>" when
// revoked, else "expires <when>" when an expiry is set, else "live".
std::string credential_line(const client::CredentialMetadata& credential);

}  // namespace velk::cli
