#include "cli/commands/credential_line.hpp"

namespace velk::cli {

std::string credential_line(const client::CredentialMetadata& credential) {
  std::string state = "live";
  if (credential.revoked_at) {
    state = "revoked " + *credential.revoked_at;
  } else if (credential.expires_at) {
    state = "expires " + *credential.expires_at;
  }
  return credential.id.hyphenated() + "  " + credential.prefix + "  created " + credential.created_at + "  " + state;
}

}  // namespace velk::cli
