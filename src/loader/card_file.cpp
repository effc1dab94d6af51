#include "loader/card_file.hpp"

#include <system_error>
#include <utility>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/utf8_check.hpp"
#include "base/yaml/document_stream.hpp"
#include "loader/card_yaml.hpp"
#include "loader/file_tags.hpp"
#include "loader/loader_diagnostic.hpp"
#include "loader/workspace_paths.hpp"
#include "spec/card/spec_decode_error.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;

std::string card_file_text(const stdfs::path& card_path, const stdfs::path& root) {
  const stdfs::path canonical = canonicalize_within_workspace(root, card_path, card_path);
  std::error_code error;
  const stdfs::file_status status = stdfs::status(canonical, error);
  if (error) throw LoaderFailure(io_diagnostic(error.value(), card_path));
  if (!stdfs::is_regular_file(status)) {
    throw LoaderFailure(diagnostic_from_error(
        spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope, "loader entry is not a regular file"), card_path));
  }
  std::string text;
  try {
    text = fs::read_file(canonical);
  } catch (const fs::FsError& failure) {
    throw LoaderFailure(io_diagnostic(failure.error_number(), card_path));
  }
  if (const auto bad = text::find_utf8_error(text)) {
    throw LoaderFailure(yaml_error_diagnostic(ReadError("invalid UTF-8: " + text::utf8_error_text(*bad)), card_path));
  }
  return text;
}

LoadedCard read_card_document(yaml::Document& document, const stdfs::path& card_path, const stdfs::path& root) {
  try {
    check_card_document(document.root);
  } catch (const ReadError& failure) {
    throw LoaderFailure(yaml_error_diagnostic(failure, card_path));
  }
  if (document.failure) throw LoaderFailure(yaml_error_diagnostic(*document.failure, card_path));
  resolve_file_tags(document.root, card_path, false, root);
  RawCardEnvelope envelope = read_card_envelope(document, card_path);
  LoadedCard card;
  try {
    card.spec = spec::parse_card_spec(envelope.kind, std::move(envelope.spec));
  } catch (const spec::SpecDecodeError& failure) {
    throw LoaderFailure(diagnostic_from_error(
        spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope,
                        "Invalid spec for kind " + std::string(spec::card_kind_name(envelope.kind)) + ": " +
                            failure.what()),
        card_path));
  }
  card.source_path = card_path;
  card.kind = envelope.kind;
  card.api_version = std::move(envelope.api_version);
  card.metadata = std::move(envelope.metadata);
  card.artifacts = std::move(envelope.artifacts);
  return card;
}

}  // namespace

std::vector<LoadedCard> read_card_file(const stdfs::path& card_path, const stdfs::path& root) {
  const std::string text = card_file_text(card_path, root);
  std::vector<LoadedCard> cards;
  LoaderDiagnostics diagnostics;
  yaml::DocumentStream stream(text);
  while (std::optional<yaml::Document> document = stream.next()) {
    try {
      cards.push_back(read_card_document(*document, card_path, root));
    } catch (LoaderFailure& failure) {
      for (LoaderDiagnostic& diagnostic : failure.take_diagnostics()) diagnostics.push_back(std::move(diagnostic));
    }
  }
  if (!diagnostics.empty()) throw LoaderFailure(std::move(diagnostics));
  return cards;
}

}  // namespace velk::loader
