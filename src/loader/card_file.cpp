#include "loader/card_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/record/yaml_value.hpp"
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

LoaderDiagnostic not_regular_file(const stdfs::path& card_path) {
  return diagnostic_from_error(
      spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope, "loader entry is not a regular file"), card_path);
}

// An open descriptor, closed when its scope ends.
class OpenDescriptor {
 public:
  explicit OpenDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~OpenDescriptor() { ::close(descriptor_); }
  OpenDescriptor(const OpenDescriptor&) = delete;
  OpenDescriptor& operator=(const OpenDescriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// The text of a card file opened by its canonical path: a regular file.
std::string text_of_open_card_file(int descriptor, const stdfs::path& card_path) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) throw LoaderFailure(io_diagnostic(errno, card_path));
  if (!S_ISREG(status.st_mode)) throw LoaderFailure(not_regular_file(card_path));
  try {
    return fs::read_open_file(descriptor, card_path);
  } catch (const fs::FsError& failure) {
    throw LoaderFailure(io_diagnostic(failure.error_number(), card_path));
  }
}

// The text of a card file, its path made canonical first.
std::string text_of_card_file_by_name(const stdfs::path& card_path, const stdfs::path& root) {
  const stdfs::path canonical = canonicalize_within_workspace(root, card_path, card_path);
  std::error_code error;
  const stdfs::file_status status = stdfs::status(canonical, error);
  if (error) throw LoaderFailure(io_diagnostic(error.value(), card_path));
  if (!stdfs::is_regular_file(status)) throw LoaderFailure(not_regular_file(card_path));
  try {
    return fs::read_file(canonical);
  } catch (const fs::FsError& failure) {
    throw LoaderFailure(io_diagnostic(failure.error_number(), card_path));
  }
}

// A path already canonical is opened at once; any other path, or one that
// fails to open that way, goes through canonicalization, which reports why.
std::string card_file_text(const stdfs::path& card_path, const stdfs::path& root) {
  std::string text;
  if (const int descriptor = open_canonical_file(root.native(), card_path); descriptor >= 0) {
    const OpenDescriptor open_file(descriptor);
    text = text_of_open_card_file(open_file.get(), card_path);
  } else {
    text = text_of_card_file_by_name(card_path, root);
  }
  if (const auto bad = text::find_utf8_error(text)) {
    throw LoaderFailure(yaml_error_diagnostic(ReadError("invalid UTF-8: " + text::utf8_error_text(*bad)), card_path));
  }
  return text;
}

LoadedCard read_card_document(yaml::Document& document, const stdfs::path& card_path, const stdfs::path& root) {
  CheckedCardDocument checked;
  try {
    checked = check_card_document(document.root);
  } catch (const ReadError& failure) {
    throw LoaderFailure(yaml_error_diagnostic(failure, card_path));
  }
  if (document.failure) throw LoaderFailure(yaml_error_diagnostic(*document.failure, card_path));
  resolve_file_tags(document.root, card_path, false, root);
  RawCardEnvelope envelope = read_card_envelope(document, card_path);
  try {
    // The check refused every other pair of keys of one text; keys told apart
    // by their tags are one member of the spec's JSON value.
    spec::CardSpec spec = checked.tagged_keys
                              ? spec::parse_card_spec(envelope.kind, record::json_value_of(*envelope.spec))
                              : spec::parse_card_spec(envelope.kind, *envelope.spec);
    return LoadedCard{card_path,
                      envelope.kind,
                      std::move(envelope.api_version),
                      std::move(envelope.metadata),
                      std::move(spec),
                      std::move(envelope.artifacts)};
  } catch (const spec::SpecDecodeError& failure) {
    throw LoaderFailure(diagnostic_from_error(
        spec::VelkError(
            spec::VelkErrorKind::LoaderInvalidEnvelope,
            "Invalid spec for kind " + std::string(spec::card_kind_name(envelope.kind)) + ": " + failure.what()),
        card_path));
  }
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
