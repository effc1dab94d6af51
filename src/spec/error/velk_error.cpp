#include "spec/error/velk_error.hpp"

#include <stdexcept>
#include <unordered_map>

#include "spec/error/velk_error_catalogue.hpp"

namespace velk::spec {
namespace {

constexpr std::size_t kShortestCode = 18;
constexpr std::size_t kLongestCode = 52;

bool is_nested(VelkErrorKind kind) { return kind == VelkErrorKind::Storage || kind == VelkErrorKind::Zorv; }

std::string coded_text(VelkErrorKind kind, const std::string& message) {
  std::string text = "[";
  text.append(velk_error_catalogue_entry(kind).code);
  text.append("] ");
  text.append(message);
  return text;
}

// The coded variants by their code strings.
std::unordered_map<std::string_view, VelkErrorKind> index_codes() {
  std::unordered_map<std::string_view, VelkErrorKind> index;
  for (const CatalogueEntry& entry : velk_error_catalogue()) {
    if (!entry.code.empty()) index.emplace(entry.code, entry.kind);
  }
  return index;
}

}  // namespace

VelkError::VelkError(VelkErrorKind kind, std::string message, Json details)
    : kind_(kind), payload_(Occurrence{std::move(message), std::move(details)}) {
  if (is_nested(kind_)) {
    throw std::invalid_argument("Storage and Zorv errors are built from their nested errors");
  }
  text_ = coded_text(kind_, std::get<Occurrence>(payload_).message);
}

VelkError::VelkError(VelkStorageError error)
    : kind_(VelkErrorKind::Storage), payload_(std::move(error)), text_(nested_error()->to_string()) {}

VelkError::VelkError(GandrelError error)
    : kind_(VelkErrorKind::Zorv), payload_(std::move(error)), text_(nested_error()->to_string()) {}

const NestedErrorValue* VelkError::nested_error() const {
  if (const auto* storage = storage_error()) return storage;
  return gandrel_error();
}

const std::string& VelkError::message() const {
  static const std::string kNoMessage;
  const auto* occurrence = std::get_if<Occurrence>(&payload_);
  return occurrence != nullptr ? occurrence->message : kNoMessage;
}

const Json& VelkError::details() const {
  static const Json kNoDetails;
  const auto* occurrence = std::get_if<Occurrence>(&payload_);
  return occurrence != nullptr ? occurrence->details : kNoDetails;
}

std::string_view error_code_str(const VelkError& error) {
  if (const NestedErrorValue* nested = error.nested_error()) return nested->code_str();
  return velk_error_catalogue_entry(error.kind()).code;
}

std::string_view error_code_title(const VelkError& error) {
  if (const NestedErrorValue* nested = error.nested_error()) return nested->title();
  return velk_error_catalogue_entry(error.kind()).title;
}

std::uint16_t error_code_http_status(const VelkError& error) {
  if (const NestedErrorValue* nested = error.nested_error()) return nested->http_status();
  return velk_error_catalogue_entry(error.kind()).status;
}

std::string_view error_code_remediation(const VelkError& error) {
  if (const NestedErrorValue* nested = error.nested_error()) return nested->remediation();
  return velk_error_catalogue_entry(error.kind()).remediation;
}

Json velk_error_to_json(const VelkError& error) {
  Json json = Json::object();
  json["kind"] = velk_error_kind_tag(error.kind());
  if (const NestedErrorValue* nested = error.nested_error()) {
    const Json members = nested->to_json();
    for (const auto& [name, value] : members.items()) json[name] = value;
    return json;
  }
  json["message"] = error.message();
  json["details"] = error.details();
  return json;
}

std::vector<std::string> all_error_codes() {
  std::vector<std::string> codes;
  codes.reserve(314);
  for (const CatalogueEntry& entry : velk_error_catalogue()) {
    if (entry.kind == VelkErrorKind::Storage) {
      for (const NestedErrorEntry& nested : VelkStorageError::entries()) codes.emplace_back(nested.code);
    } else if (entry.kind == VelkErrorKind::Zorv) {
      for (const NestedErrorEntry& nested : GandrelError::entries()) codes.emplace_back(nested.code);
    } else {
      codes.emplace_back(entry.code);
    }
  }
  return codes;
}

std::optional<VelkError> parse_error_code(std::string_view code, std::string message, Json details) {
  if (code.size() < kShortestCode || code.size() > kLongestCode) return std::nullopt;
  const std::optional<VelkErrorKind> kind = velk_error_kind_for_code(code);
  if (!kind) return std::nullopt;
  return VelkError(*kind, std::move(message), std::move(details));
}

std::string_view velk_error_variant_name(VelkErrorKind kind) { return velk_error_catalogue_entry(kind).variant_name; }

std::string_view velk_error_kind_tag(VelkErrorKind kind) { return velk_error_catalogue_entry(kind).tag; }

std::optional<VelkErrorKind> velk_error_kind_for_code(std::string_view code) {
  static const auto index = index_codes();
  const auto found = index.find(code);
  if (found == index.end()) return std::nullopt;
  return found->second;
}

}  // namespace velk::spec
