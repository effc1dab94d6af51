#include "base/failure/read_error.hpp"
#include "base/fs/atomic_write.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/record/record.hpp"
#include "base/text/utf8.hpp"
#include "base/text/utf8_check.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/conversion_failures.hpp"
#include "python/records/record_into_python.hpp"
#include "python/submodules/prompt/prompt_builder_error.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "spec/prompt/parse_prompt_spec.hpp"
#include "spec/prompt/prompt_errors.hpp"
#include "spec/prompt/prompt_to_spec.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kPromptJsonConversionFailed = "JSON conversion failed";

// The authored specification; a prompt that has none fails with the
// boundary's JSON conversion error.
spec::AuthoredPrompt prompt_authored_for_output(const PromptObject& prompt) {
  try {
    return spec::prompt_to_spec(prompt.spec);
  } catch (const spec::PromptSpecError& error) {
    throw internal_error_with_source(std::string(kPromptJsonConversionFailed), error.what());
  }
}

// The extension of a path's final component: none without a dot, with only
// a leading dot, for "..", or when it is not UTF-8.
std::optional<std::string> prompt_file_extension(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string extension = name.substr(dot + 1);
  if (!text::is_valid_utf8(extension)) return std::nullopt;
  return extension;
}

spec::PromptFileFormat prompt_file_format(const std::filesystem::path& path) {
  const std::optional<std::string> extension = prompt_file_extension(path);
  return spec::prompt_file_format_from_extension(extension ? std::optional<std::string_view>(*extension)
                                                           : std::nullopt);
}

[[noreturn]] void prompt_throw_loader_io(const std::filesystem::path& path, const fs::FsError& error) {
  throw_prompt_error(
      PromptBuilderError::LoaderIo{text::utf8_lossy(path.string()), fs::os_error_text(error.error_number())});
}

}  // namespace

std::string prompt_str(const PromptObject& prompt) {
  try {
    return record::write_indented_text(spec::prompt_to_spec(prompt.spec));
  } catch (const std::exception& error) {
    // A request kind without a prompt format, or a value the writer refuses.
    return std::string("failed to serialize JSON: ") + error.what();
  }
}

std::string prompt_model_dump_json(const PromptObject& prompt) {
  return record::write_text(prompt_authored_for_output(prompt));
}

Ref prompt_model_dump(const PromptObject& prompt) { return record_into_python(prompt_authored_for_output(prompt)); }

void prompt_dump(const PromptObject& prompt, FileSystemPath path) {
  const spec::PromptFileFormat format = prompt_file_format(path.path);
  const spec::PromptSpec checked = spec::prompt_to_checked_spec(prompt.spec);
  const spec::AuthoredPrompt authored = spec::prompt_to_spec(checked);
  std::string text;
  try {
    text =
        format == spec::PromptFileFormat::Json ? record::write_indented_text(authored) : record::write_yaml(authored);
  } catch (const std::exception& error) {
    const char* message = format == spec::PromptFileFormat::Json ? "failed to serialize prompt spec JSON"
                                                                 : "failed to serialize prompt spec YAML";
    throw internal_error_with_source(message, error.what());
  }
  try {
    fs::write_file_atomically(path.path, text);
  } catch (const fs::FsError& error) {
    prompt_throw_loader_io(path.path, error);
  }
}

PromptObject prompt_load(FileSystemPath path) {
  std::string bytes;
  try {
    bytes = fs::read_file(path.path);
  } catch (const fs::FsError& error) {
    prompt_throw_loader_io(path.path, error);
  }
  const spec::PromptFileFormat format = prompt_file_format(path.path);
  return PromptObject{spec::parse_prompt_spec(format, bytes), {}};
}

PromptObject prompt_model_validate_json(std::string data) {
  const auto authored = record::read_from_text<spec::AuthoredPrompt>(data);
  try {
    return PromptObject{spec::validate_prompt(authored), {}};
  } catch (const spec::PromptSpecError& error) {
    throw internal_error_with_source(std::string(kPromptJsonConversionFailed), error.what());
  }
}

}  // namespace velk::python
