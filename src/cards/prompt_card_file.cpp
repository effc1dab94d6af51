#include "cards/prompt_card_file.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <system_error>

#include "base/failure/read_error.hpp"
#include "base/failure/write_error.hpp"
#include "base/fs/atomic_write.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/json/json_reader.hpp"
#include "base/json/value_depth.hpp"
#include "base/yaml/emitter.hpp"
#include "cards/card_helper.hpp"
#include "cards/envelope_readers.hpp"
#include "cards/envelope_writer.hpp"
#include "cards/path_text.hpp"
#include "cards/single_yaml_document.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/uuid_v7.hpp"
#include "spec/prompt/prompt_card_error.hpp"
#include "spec/prompt/prompt_errors.hpp"

namespace velk::cards {

namespace {

spec::VelkError prompt_file_validation(std::string message, Json details = Json()) {
  return spec::VelkError(spec::VelkErrorKind::Validation, std::move(message), std::move(details));
}

Json parse_prompt_card_text(spec::PromptFileFormat format, std::string_view text) {
  try {
    if (format == spec::PromptFileFormat::Json) return json::parse_json_text(text);
    return read_single_yaml_document<Json>(text, record::YamlScalars::TypedFirst);
  } catch (const ReadError& error) {
    throw prompt_file_validation(format == spec::PromptFileFormat::Json ? "failed to parse prompt card JSON"
                                                                        : "failed to parse prompt card YAML",
                                 Json{{"source", error.what()}});
  }
}

void fill_when_absent(Json& object, std::string_view member, Json value) {
  if (!object.contains(member)) object[std::string(member)] = std::move(value);
}

// The members an authored prompt card may leave out.
void fill_prompt_card_defaults(Json& document) {
  if (!document.is_object()) throw prompt_file_validation("prompt card authoring file must be an object");
  fill_when_absent(document, "apiVersion", kApiVersion);
  fill_when_absent(document, "kind", "Prompt");
  fill_when_absent(document, "metadata", Json::object());
  Json& metadata = document["metadata"];
  if (!metadata.is_object()) throw prompt_file_validation("prompt card metadata must be an object");
  fill_when_absent(metadata, "space", "default");
  fill_when_absent(metadata, "name", "prompt");
  fill_when_absent(metadata, "version", "0.1.0");
  if (!metadata.contains("uid")) metadata["uid"] = spec::new_uuid_v7();
}

// The whole file's text in the format chosen.
std::string write_prompt_card_text(spec::PromptFileFormat format, EnvelopeToWrite card) {
  const bool json = format == spec::PromptFileFormat::Json;
  const auto serialize_error = [json](const velk::Failure& failure) {
    return spec::VelkError(spec::VelkErrorKind::Internal,
                           json ? "failed to serialize prompt card JSON" : "failed to serialize prompt card YAML",
                           Json{{"source", failure.what()}});
  };
  try {
    return json ? write_card_document_json(card) : write_card_yaml(card);
  } catch (const WriteError& error) {
    throw serialize_error(error);
  } catch (const json::ValueTooDeepError& error) {
    throw serialize_error(error);
  } catch (const yaml::EmitError& error) {
    throw serialize_error(error);
  }
}

}  // namespace

spec::VelkError prompt_card_io_error(const std::filesystem::path& path, std::string_view error) {
  return spec::to_velk_error(spec::prompt_card_error::LoaderIo{path_display_text(path), std::string(error)});
}

void write_prompt_card_file(EnvelopeToWrite card, const std::filesystem::path& path) {
  const spec::PromptFileFormat format = spec::prompt_file_format_from_extension(path_extension_text(path));
  const std::string text = write_prompt_card_text(format, card);
  const std::filesystem::path parent = path.parent_path();
  if (!parent.empty()) {
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) throw prompt_card_io_error(parent, fs::os_error_text(error.value()));
  }
  try {
    fs::write_file_atomically(path, text);
  } catch (const fs::FsError& error) {
    throw prompt_card_io_error(path, error.what());
  }
}

Card read_prompt_card_file(const std::filesystem::path& path) {
  const std::optional<std::string> extension = path_extension_text(path);
  const spec::PromptFileFormat format = spec::prompt_file_format_from_extension(extension);
  std::string text;
  try {
    text = fs::read_file(path);
  } catch (const fs::FsError& error) {
    throw prompt_card_io_error(path, error.what());
  }
  Json document = parse_prompt_card_text(format, text);
  fill_prompt_card_defaults(document);
  try {
    return read_card_envelope_value(std::move(document));
  } catch (const ReadError& error) {
    throw prompt_file_validation("failed to parse local prompt card", Json{{"source", error.what()}});
  }
}

}  // namespace velk::cards
