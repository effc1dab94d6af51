#include "python/registry/card_holder_registration.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fs/fs_error.hpp"
#include "base/fs/temp_directory.hpp"
#include "base/record/record.hpp"
#include "base/runtime/blocking_call.hpp"
#include "client/registry/python_card_envelope.hpp"
#include "loader/loader_diagnostic.hpp"
#include "loader/registration_manifest.hpp"
#include "python/binding/binding.hpp"
#include "python/binding/module.hpp"
#include "python/cards/data_card_class.hpp"
#include "python/cards/model_card_class.hpp"
#include "python/cards/prompt_card_class.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/data/interface_errors.hpp"
#include "python/model/interface_error_mapping.hpp"
#include "python/registry/call_options_classes.hpp"
#include "python/registry/version_bump_class.hpp"
#include "python/runtime/run_blocking.hpp"
#include "spec/identity/version_error.hpp"
#include "spec/identity/version_rules.hpp"

namespace velk::python {
namespace {

using spec::CardKind;

constexpr std::string_view kNoSaveVersion = "0.1.0";

spec::VelkError invalid_card_spec(std::string message, Json details = Json()) {
  return spec::VelkError(spec::VelkErrorKind::RegistryInvalidCardSpec, std::move(message), std::move(details));
}

spec::VelkError invalid_version_block(std::string message, std::string_view field) {
  return spec::VelkError(spec::VelkErrorKind::RegistryInvalidVersionBlock, std::move(message),
                         Json{{"field", std::string(field)}});
}

template <class T>
bool is_instance(PyObject* object) {
  return PyObject_TypeCheck(object, type_object<T>()) != 0;
}

CardKind holder_kind(PyObject* card) {
  if (card != nullptr && is_instance<DataCardObject>(card)) return CardKind::Data;
  if (card != nullptr && is_instance<ModelCardObject>(card)) return CardKind::Model;
  if (card != nullptr && is_instance<PromptCardObject>(card)) return CardKind::Prompt;
  throw invalid_card_spec("Cards.register requires a velk DataCard, ModelCard, or PromptCard");
}

std::string kind_name(CardKind kind) { return std::string(spec::card_kind_name(kind)); }

cards::VersionBump version_bump_of(PyObject* version_bump) {
  if (version_bump == nullptr) return cards::PatchBump{};
  if (!is_instance<cards::VersionBump>(version_bump)) throw data_validation_error("version_bump must be a VersionBump");
  return SharedBorrow<cards::VersionBump>(version_bump).value();
}

// The keyword dictionary the holder's save receives (None: the interface's
// defaults).
Ref save_kwargs_of(CardKind kind, PyObject* save_args) {
  if (save_args == nullptr) return Ref::borrow(Py_None);
  if (kind == CardKind::Prompt) throw data_validation_error("PromptCard registration does not accept save_args");
  if (kind == CardKind::Data) {
    if (!is_instance<DataSaveArgsObject>(save_args)) {
      throw data_validation_error("DataCard registration requires DataSaveArgs");
    }
    return SharedBorrow<DataSaveArgsObject>(save_args).value().values;
  }
  if (!is_instance<ModelSaveArgsObject>(save_args)) {
    throw data_validation_error("ModelCard registration requires ModelSaveArgs");
  }
  return SharedBorrow<ModelSaveArgsObject>(save_args).value().values;
}

fs::TempDirectory working_directory() {
  try {
    return fs::TempDirectory::create(".tmp");
  } catch (const fs::FsError& error) {
    throw local_io_error(error.what());
  }
}

std::string text_attribute(PyObject* card, const char* name) {
  Ref value = get_attribute(card, name);
  return FromPython<std::string>::convert(value.get());
}

void set_text_attribute(PyObject* card, const char* name, const std::string& text) {
  Ref value = ToPython<std::string>::convert(text);
  if (PyObject_SetAttrString(card, name, value.get()) != 0) PythonError::throw_pending();
}

// The holder's version: none (empty), an exact pin or a scope.
std::optional<spec::RegisterVersion> version_intent(const std::string& text) {
  if (text.empty()) return std::nullopt;
  try {
    return spec::parse_register_version(text);
  } catch (const spec::VersionError& error) {
    throw invalid_version_block("invalid card version: " + std::string(error.what()), "metadata.version");
  }
}

// The full version the local save carries while the card is saved.
std::string save_version(const std::optional<spec::RegisterVersion>& intent) {
  if (!intent) return std::string(kNoSaveVersion);
  if (intent->kind == spec::RegisterVersion::Kind::Pin) return intent->text;
  std::string scope = intent->text;
  if (!scope.empty() && (scope.front() == '^' || scope.front() == '~')) scope.erase(0, 1);
  const auto dots = std::count(scope.begin(), scope.end(), '.');
  if (dots == 0) scope += ".0.0";
  if (dots == 1) scope += ".0";
  return scope;
}

// Saves the holder with the save version in place and gives its envelope
// as compact JSON; the holder's own version is back afterwards, whether or
// not the save succeeded.
std::string save_holder(PyObject* card, CardKind kind, const std::string& version, PyObject* save_kwargs,
                        const std::filesystem::path& directory) {
  const std::string own_version = text_attribute(card, "version");
  set_text_attribute(card, "version", version);
  std::string envelope;
  try {
    if (kind == CardKind::Prompt) {
      Ref path = python_path(directory / "card.json");
      call_method_with(card, "save", {path.get()});
    } else {
      Ref path = python_path(directory);
      call_method_with(card, "save", {path.get(), save_kwargs});
    }
    Ref text = call_method_with(card, "_to_card_envelope_json", {});
    envelope = FromPython<std::string>::convert(text.get());
  } catch (...) {
    set_text_attribute(card, "version", own_version);
    throw;
  }
  set_text_attribute(card, "version", own_version);
  return envelope;
}

client::PythonCardEnvelope read_envelope(const std::string& text, CardKind kind) {
  client::PythonCardEnvelope envelope = client::read_python_card_envelope_json(text);
  if (envelope.api_version != "velk/v1" || envelope.kind != kind) {
    throw invalid_card_spec("card envelope kind or apiVersion does not match the native holder");
  }
  return envelope;
}

// The manifest of the working directory, then the registration; on the
// shared runtime, the manifest on a blocking worker.
runtime::Task<client::RegistrationResult> register_task(client::Cards cards, loader::CardSubmission submission,
                                                        std::filesystem::path directory) {
  auto manifest_of = [directory] {
    try {
      return loader::build_registration_manifest(directory);
    } catch (const loader::LoaderFailure& failure) {
      throw loader::diagnostics_to_error(failure.diagnostics());
    }
  };
  loader::RegistrationManifest manifest = co_await runtime::blocking_call(std::move(manifest_of));
  client::RegistrationRequest request;
  submission.artifacts = std::move(manifest.artifacts);
  request.submissions.push_back(std::move(submission));
  request.artifact_sources = std::move(manifest.files);
  co_return co_await cards.register_cards(request);
}

// The server identity written into the card: uid, version, space (when the
// reference has one), name. A refused assignment puts back those made
// before it, so the card keeps its identity whole.
void write_identity(PyObject* card, const spec::CardRef& root) {
  std::vector<std::pair<const char*, std::string>> identity = {{"uid", root.uid->text()},
                                                               {"version", root.version.text()}};
  if (root.space) identity.emplace_back("space", root.space->text());
  identity.emplace_back("name", root.name.text());
  std::vector<std::pair<const char*, std::string>> previous;
  try {
    for (const auto& [name, text] : identity) {
      std::string before = text_attribute(card, name);
      set_text_attribute(card, name, text);
      previous.emplace_back(name, std::move(before));
    }
  } catch (const PythonError& error) {
    UtilsError failure = interface_error_from_pyerr(error);
    for (auto entry = previous.rbegin(); entry != previous.rend(); ++entry) {
      try {
        set_text_attribute(card, entry->first, entry->second);
      } catch (const PythonError&) {
        PyErr_Clear();
      }
    }
    throw failure;
  }
}

}  // namespace

client::RegistrationResult register_card_holder(const client::Cards& cards, PyObject* card, PyObject* version_bump,
                                                PyObject* save_args, std::optional<CardKind> expected) {
  const CardKind kind = holder_kind(card);
  if (expected && *expected != kind) {
    throw invalid_card_spec("typed registry expects " + kind_name(*expected) + ", got " + kind_name(kind),
                            Json{{"expected_kind", kind_name(*expected)}, {"actual_kind", kind_name(kind)}});
  }
  const cards::VersionBump bump = version_bump_of(version_bump);
  fs::TempDirectory directory = working_directory();
  Ref save_kwargs = save_kwargs_of(kind, save_args);
  const std::optional<spec::RegisterVersion> intent = version_intent(text_attribute(card, "version"));
  const std::string envelope_text = save_holder(card, kind, save_version(intent), save_kwargs.get(), directory.path());
  client::PythonCardEnvelope envelope = read_envelope(envelope_text, kind);
  const bool pinned = intent && intent->kind == spec::RegisterVersion::Kind::Pin;
  if (pinned && version_bump != nullptr) {
    throw invalid_version_block(
        "version_bump cannot be combined with an exact metadata.version pin; use a scope or omit version",
        "version_bump");
  }
  envelope.metadata.version = intent;
  envelope.metadata.bump = pinned ? std::nullopt : std::optional<cards::VersionBump>(bump);
  envelope.metadata.uid.reset();
  envelope.metadata.spec_hash.reset();
  envelope.metadata.artifact_hash.reset();
  loader::CardSubmission submission{std::move(envelope.metadata),
                                    std::move(envelope.api_version),
                                    {},
                                    loader::SpecText::of_value(envelope.spec),
                                    kind};
  client::RegistrationResult receipt =
      run_blocking_traced(register_task(cards, std::move(submission), directory.path()));
  if (!receipt.root.uid) throw data_validation_error("registration response did not contain a Card UID");
  write_identity(card, receipt.root);
  return receipt;
}

}  // namespace velk::python
