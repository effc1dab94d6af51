#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/value/json.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/error/gandrel_error.hpp"
#include "spec/error/storage_error.hpp"
#include "spec/error/velk_error_kind.hpp"

namespace velk::spec {

// The platform error: one variant of the catalogue with the data of this
// occurrence. A coded variant holds a message (text for a person) and
// details (any JSON value, null included); Storage and Zorv hold an error of
// their nested family instead. Thrown directly as the project's typed
// failure; what() is the text form: "[CODE] message" for a coded variant,
// the nested error's own message for Storage and Zorv.
class VelkError : public CatalogueFailure {
 public:
  // A coded variant. Throws std::invalid_argument for Storage and Zorv,
  // which are built from their nested errors below.
  VelkError(VelkErrorKind kind, std::string message, Json details = Json());
  explicit VelkError(VelkStorageError error);
  explicit VelkError(GandrelError error);

  VelkErrorKind kind() const { return kind_; }
  bool is_coded() const { return std::holds_alternative<Occurrence>(payload_); }
  // The message and details of a coded variant; empty text and null for
  // Storage and Zorv.
  const std::string& message() const;
  const Json& details() const;
  // The nested error of Storage or Zorv; nullptr for every other variant.
  const VelkStorageError* storage_error() const { return std::get_if<VelkStorageError>(&payload_); }
  const GandrelError* gandrel_error() const { return std::get_if<GandrelError>(&payload_); }
  // The nested error of Storage or Zorv, whatever its family; nullptr for
  // every other variant.
  const NestedErrorValue* nested_error() const;

  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& text() const { return text_; }
  VelkError to_velk_error() const override { return *this; }

  friend bool operator==(const VelkError& left, const VelkError& right) {
    return left.kind_ == right.kind_ && left.payload_ == right.payload_;
  }

 private:
  struct Occurrence {
    std::string message;
    Json details;
    friend bool operator==(const Occurrence&, const Occurrence&) = default;
  };

  VelkErrorKind kind_;
  std::variant<Occurrence, VelkStorageError, GandrelError> payload_;
  std::string text_;
};

// Catalogue lookups. For Storage and Zorv each answers with the entry of the
// nested error's own kind.
std::string_view error_code_str(const VelkError& error);
std::string_view error_code_title(const VelkError& error);
std::uint16_t error_code_http_status(const VelkError& error);
std::string_view error_code_remediation(const VelkError& error);

// The JSON form: an object tagged by "kind" (the variant's snake-case name).
// A coded variant adds "message" and "details"; Storage and Zorv add their
// nested error's "variant" and "data" members beside "kind".
Json velk_error_to_json(const VelkError& error);

// All 314 code strings: the coded variants before Storage, the 22 storage
// codes, the 65 ingest-and-query codes, then the coded variants after Zorv.
std::vector<std::string> all_error_codes();

// The coded variant that owns `code` (exact, case-sensitive match), holding
// the given message and details; empty for any other text, the codes of the
// nested families included.
std::optional<VelkError> parse_error_code(std::string_view code, std::string message, Json details);

// The variant name ("LoaderIo") and its snake-case tag ("loader_io").
std::string_view velk_error_variant_name(VelkErrorKind kind);
std::string_view velk_error_kind_tag(VelkErrorKind kind);
// The coded variant that owns `code`.
std::optional<VelkErrorKind> velk_error_kind_for_code(std::string_view code);

}  // namespace velk::spec
