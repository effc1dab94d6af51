#include "spec/error/velk_error.hpp"

#include <stdexcept>
#include <unordered_map>

#include "spec/error/velk_error_catalogue.hpp"

namespace velk::spec {
namespace {

constexpr std::size_t kShortestCode = 18;
constexpr std::size_t kLongestCode = 52;

bool is_nested(VelkErrorKind kind) {
  return kind == VelkErrorKind::Storage || kind == VelkErrorKind::Zorv;
}

std::string coded_text(VelkErrorKind kind, const std::string& message) {
  std::string text = "[";
  text.append(velk_error_catalogue_entry(kind).code);
  text.append("] ");
  text.append(message);
  return text;
}

template <typename Key>
std::unordered_map<std::string_view, VelkErrorKind> index_catalogue(Key key) {
  std::unordered_map<std::string_view, VelkErrorKind> index;
  for (const CatalogueEntry& entry : velk_error_catalogue()) {
    const std::string_view text = key(entry);
    if (!text.empty()) index.emplace(text, entry.kind);
  }
  return index;
}

std::optional<VelkErrorKind> look_up(const std::unordered_map<std::string_view, VelkErrorKind>& index,
                                     std::string_view text) {
  const auto found = index.find(text);
  if (found == index.end()) return std::nullopt;
  return found->second;
}

// A value in a debug text. Texts a caller built may hold bytes that are not
// UTF-8; they show as U+FFFD instead of failing the debug text.
std::string debug_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string nested_debug_string(const NestedErrorEntry& entry,
                                const std::vector<ErrorFieldValue>& data) {
  std::string text(entry.variant_name);
  if (data.empty()) return text;
  const ErrorDataSchema schema = nested_error_schema(entry);
  if (schema.shape == ErrorDataShape::Bare) {
    return text + "(" + debug_json(nested_error_json(entry, data)["data"]) + ")";
  }
  const Json fields = nested_error_json(entry, data)["data"];
  text += " {";
  bool first = true;
  for (const auto& [name, value] : fields.items()) {
    text += first ? " " : ", ";
    text += name + ": " + debug_json(value);
    first = false;
  }
  return text + " }";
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
    : kind_(VelkErrorKind::Storage), payload_(std::move(error)) {
  text_ = storage_error_to_string(std::get<VelkStorageError>(payload_));
}

VelkError::VelkError(GandrelError error) : kind_(VelkErrorKind::Zorv), payload_(std::move(error)) {
  text_ = gandrel_error_to_string(std::get<GandrelError>(payload_));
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
  if (const auto* storage = error.storage_error()) return storage_error_code_str(*storage);
  if (const auto* gandrel = error.gandrel_error()) return gandrel_error_code_str(*gandrel);
  return velk_error_catalogue_entry(error.kind()).code;
}

std::string_view error_code_title(const VelkError& error) {
  if (const auto* storage = error.storage_error()) return storage_error_title(*storage);
  if (const auto* gandrel = error.gandrel_error()) return gandrel_error_title(*gandrel);
  return velk_error_catalogue_entry(error.kind()).title;
}

std::uint16_t error_code_http_status(const VelkError& error) {
  if (const auto* storage = error.storage_error()) return storage_error_http_status(*storage);
  if (const auto* gandrel = error.gandrel_error()) return gandrel_error_http_status(*gandrel);
  return velk_error_catalogue_entry(error.kind()).status;
}

std::string_view error_code_remediation(const VelkError& error) {
  if (const auto* storage = error.storage_error()) return storage_error_remediation(*storage);
  if (const auto* gandrel = error.gandrel_error()) return gandrel_error_remediation(*gandrel);
  return velk_error_catalogue_entry(error.kind()).remediation;
}

std::string fmt_velk_error(const VelkError& error) { return error.text(); }

std::string velk_error_debug_string(const VelkError& error) {
  std::string text(velk_error_variant_name(error.kind()));
  if (const auto* storage = error.storage_error()) {
    return text + " { error: " +
           nested_debug_string(storage_error_entry(storage->kind()), storage->data()) + " }";
  }
  if (const auto* gandrel = error.gandrel_error()) {
    return text + " { error: " +
           nested_debug_string(gandrel_error_entry(gandrel->kind()), gandrel->data()) + " }";
  }
  return text + " { message: " + debug_json(Json(error.message())) + ", details: " + debug_json(error.details()) +
         " }";
}

Json velk_error_to_json(const VelkError& error) {
  Json json = Json::object();
  json["kind"] = velk_error_kind_tag(error.kind());
  Json nested;
  if (const auto* storage = error.storage_error()) {
    nested = storage_error_to_json(*storage);
  } else if (const auto* gandrel = error.gandrel_error()) {
    nested = gandrel_error_to_json(*gandrel);
  } else {
    json["message"] = error.message();
    json["details"] = error.details();
    return json;
  }
  for (auto& [name, value] : nested.items()) json[name] = value;
  return json;
}

std::vector<std::string> all_error_codes() {
  std::vector<std::string> codes;
  codes.reserve(314);
  for (const CatalogueEntry& entry : velk_error_catalogue()) {
    if (entry.kind == VelkErrorKind::Storage) {
      for (const NestedErrorEntry& nested : storage_error_entries()) codes.emplace_back(nested.code);
    } else if (entry.kind == VelkErrorKind::Zorv) {
      for (const NestedErrorEntry& nested : gandrel_error_entries()) codes.emplace_back(nested.code);
    } else {
      codes.emplace_back(entry.code);
    }
  }
  return codes;
}

std::optional<VelkError> parse_error_code(std::string_view code, std::string message,
                                          Json details) {
  if (code.size() < kShortestCode || code.size() > kLongestCode) return std::nullopt;
  const std::optional<VelkErrorKind> kind = velk_error_kind_for_code(code);
  if (!kind) return std::nullopt;
  return VelkError(*kind, std::move(message), std::move(details));
}

std::string_view velk_error_kind_code(VelkErrorKind kind) {
  return velk_error_catalogue_entry(kind).code;
}

std::string_view velk_error_kind_title(VelkErrorKind kind) {
  return velk_error_catalogue_entry(kind).title;
}

std::uint16_t velk_error_kind_http_status(VelkErrorKind kind) {
  return velk_error_catalogue_entry(kind).status;
}

std::string_view velk_error_kind_remediation(VelkErrorKind kind) {
  return velk_error_catalogue_entry(kind).remediation;
}

std::string_view velk_error_variant_name(VelkErrorKind kind) {
  return velk_error_catalogue_entry(kind).variant_name;
}

std::string_view velk_error_kind_tag(VelkErrorKind kind) {
  return velk_error_catalogue_entry(kind).tag;
}

std::optional<VelkErrorKind> velk_error_kind_from_tag(std::string_view tag) {
  static const auto index = index_catalogue([](const CatalogueEntry& entry) { return entry.tag; });
  return look_up(index, tag);
}

std::optional<VelkErrorKind> velk_error_kind_for_code(std::string_view code) {
  static const auto index = index_catalogue([](const CatalogueEntry& entry) { return entry.code; });
  return look_up(index, code);
}

}  // namespace velk::spec
