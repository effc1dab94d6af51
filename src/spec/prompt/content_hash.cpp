#include "spec/prompt/content_hash.hpp"

#include "base/crypto/sha256.hpp"
#include "spec/prompt/canonical_json.hpp"
#include "spec/prompt/prompt_errors.hpp"
#include "spec/prompt/prompt_to_spec.hpp"

namespace velk::spec {

Json hashed_prompt_value(const AuthoredPrompt& authored) { return record::write_value(authored); }

std::string prompt_content_hash(const PromptSpec& prompt) {
  const PromptSpec checked = prompt_to_checked_spec(prompt);
  AuthoredPrompt authored;
  try {
    authored = prompt_to_spec(checked);
  } catch (const PromptSpecError& error) {
    throw VelkError(VelkErrorKind::Internal,
                    std::string("a compiled PromptSpec always serializes its authored form: ") + error.what());
  }
  return "sha256:" + crypto::sha256_hex(write_canonical_json(hashed_prompt_value(authored)));
}

}  // namespace velk::spec
