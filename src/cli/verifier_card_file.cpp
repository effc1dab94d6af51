#include "cli/verifier_card_file.hpp"

#include <optional>

#include "base/failure/read_error.hpp"
#include "cards/envelope_readers.hpp"
#include "cards/path_text.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cli {

namespace {

constexpr std::string_view kJsonCardLabel = "eval-backed Verifier card JSON";
constexpr std::string_view kYamlCardLabel = "eval-backed Verifier card YAML";

}  // namespace

cards::Card read_verifier_card_file(const std::filesystem::path& path, std::string_view text) {
  const std::string shown = cards::path_display_text(path);
  const std::optional<std::string> extension = cards::path_extension_text(path);
  const bool json = extension == "json";
  if (!json && extension != "yaml" && extension != "yml") {
    throw VerifierCardFileError(VerifierCardFileError::Kind::CardExtensionUnsupported,
                                "verifier card file extension is not supported: " + shown);
  }
  try {
    return json ? cards::read_verifier_card_json(text) : cards::read_card_envelope_yaml(text);
  } catch (const ReadError& error) {
    throw VerifierCardFileError(
        VerifierCardFileError::Kind::Parse,
        std::string(json ? kJsonCardLabel : kYamlCardLabel) + " parse failed for " + shown + ": " + error.what());
  }
}

spec::VelkError VerifierCardFileError::to_velk_error() const {
  return spec::VelkError(spec::VelkErrorKind::Validation, what());
}

}  // namespace velk::cli
