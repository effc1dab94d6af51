#include "spec/prompt/content_hash.hpp"

#include "base/crypto/sha256.hpp"
#include "spec/prompt/canonical_json.hpp"
#include "spec/prompt/prompt_errors.hpp"
#include "spec/prompt/prompt_to_spec.hpp"

namespace velk::spec {

// The checked prompt's authored form is the one it was validated from
// (validation keeps it), so it is hashed as prompt_to_spec would give it.
std::string prompt_content_hash(const PromptSpec& prompt) {
  ValidatedSpec spec;
  try {
    spec = validated_prompt_spec(prompt);
  } catch (const PromptSpecError& error) {
    throw error.to_velk_error();
  }
  check_variable_names(spec.validated);
  CanonicalSink canonical;
  record::Codec<AuthoredPrompt>::write(canonical, spec.authored);
  return "sha256:" + crypto::sha256_hex(canonical.take());
}

}  // namespace velk::spec
