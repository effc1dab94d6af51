#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cards/card.hpp"
#include "spec/error/catalogue_failure.hpp"

namespace velk::cli {

// Why the eval command cannot take a card file. what() is the report the
// command shows.
class VerifierCardFileError : public spec::CatalogueFailure {
 public:
  enum class Kind {
    // The extension names no reader: "verifier card file extension is not
    // supported: <path>".
    CardExtensionUnsupported,
    // The reader refused the text: "<label> parse failed for <path>:
    // <reader's text>", the label "eval-backed Verifier card JSON" or
    // "eval-backed Verifier card YAML".
    Parse,
  };

  VerifierCardFileError(Kind kind, const std::string& report) : spec::CatalogueFailure(report), kind_(kind) {}

  Kind kind() const noexcept { return kind_; }

  spec::VelkError to_velk_error() const override;

 private:
  Kind kind_;
};

// Reads the text of the eval command's card file with the reader its
// extension names, compared exactly: "json" reads JSON text, "yaml" and
// "yml" YAML. The card may be of any kind; the command's own checks come
// after. Paths are shown in their display form. Throws
// VerifierCardFileError.
cards::Card read_verifier_card_file(const std::filesystem::path& path, std::string_view text);

}  // namespace velk::cli
