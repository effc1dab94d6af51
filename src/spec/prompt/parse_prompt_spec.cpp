#include "spec/prompt/parse_prompt_spec.hpp"

#include <string>

#include "base/record/record.hpp"
#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::spec {

namespace {

PromptSpec compile_and_check(const AuthoredPrompt& authored) {
  PromptSpec prompt = validate_prompt(authored);
  check_variable_names(prompt);
  return prompt;
}

// A JSON text is compiled before what follows its value is looked at.
PromptSpec parse_json(std::string_view text) {
  record::TextSource source(text, record::kJsonFlavour);
  const AuthoredPrompt authored = record::Codec<AuthoredPrompt>::read(source);
  PromptSpec prompt = compile_and_check(authored);
  source.finish();
  return prompt;
}

// Text members of a YAML text are read as written; its first document is
// read before a second one is looked for.
AuthoredPrompt read_yaml(std::string_view text) {
  yaml::DocumentStream stream(text);
  const yaml::Document document = *stream.next();
  AuthoredPrompt authored = record::read_from_yaml<AuthoredPrompt>(document, record::YamlScalars::AsWritten);
  if (stream.next()) throw ReadError(std::string(yaml::kMoreThanOneDocument));
  return authored;
}

}  // namespace

PromptSpec parse_prompt_spec(PromptFileFormat format, std::string_view text) {
  const std::string message =
      format == PromptFileFormat::Json ? "failed to parse prompt spec JSON" : "failed to parse prompt spec YAML";
  auto failure = [&](std::string source) {
    return VelkError(VelkErrorKind::Validation, message, Json{{"source", std::move(source)}});
  };
  try {
    if (format == PromptFileFormat::Json) return parse_json(text);
    return compile_and_check(read_yaml(text));
  } catch (const ReadError& error) {
    throw failure(error.what());
  } catch (const PromptSpecError& error) {
    throw failure(error.what());
  } catch (const VelkError& error) {
    throw failure(error.text());
  }
}

}  // namespace velk::spec
