#include "gandrel/handle/pool_key.hpp"

#include <type_traits>
#include <variant>

#include "base/crypto/sha256.hpp"
#include "base/text/hex.hpp"
#include "client/auth/saved_login_source.hpp"

namespace velk::gandrel {

std::string trim_endpoint(std::string_view url) {
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  return std::string(url);
}

std::string credential_fingerprint(const client::TokenCredential& credential) {
  crypto::Sha256 hasher;
  std::visit(
      [&](const auto& held) {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, client::AccessTokenCredential>) {
          hasher.update(held.token.view());
        } else if constexpr (std::is_same_v<Held, client::ApiKeyCredential>) {
          hasher.update(held.key.view());
        } else if constexpr (std::is_same_v<Held, client::WorkloadTokenCredential>) {
          hasher.update(held.token.view());
        } else if constexpr (std::is_same_v<Held, client::SavedLoginCredential>) {
          hasher.update(held.source->label());
        } else {
          hasher.update(held.subject_token.view());
          hasher.update(held.audience == client::TokenAudience::Gandrel ? "gandrel" : "velk");
          hasher.update(credential_fingerprint(held.actor->credential()));
        }
      },
      credential);
  const crypto::Sha256Digest digest = hasher.finish();
  return text::to_hex_lower(digest);
}

}  // namespace velk::gandrel
