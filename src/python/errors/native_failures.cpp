#include "python/errors/native_failures.hpp"

#include <string>

#include "agent/agent_card_error.hpp"
#include "agent/agent_loop_error.hpp"
#include "agent/nested_agent_errors.hpp"
#include "agent/tool_call_error.hpp"
#include "base/crypto/crypto_error.hpp"
#include "base/error/read_error.hpp"
#include "base/error/write_error.hpp"
#include "base/fs/fs_error.hpp"
#include "base/id/uuid.hpp"
#include "base/json/value_depth.hpp"
#include "base/runtime/interruption.hpp"
#include "base/runtime/runtime_error.hpp"
#include "base/text/base64.hpp"
#include "base/time/rfc3339_parse.hpp"
#include "base/yaml/emitter.hpp"
#include "cli/args/parse_error.hpp"
#include "cli/cli_error.hpp"
#include "cli/verifier_card_file.hpp"
#include "client/error/client_error.hpp"
#include "drune/provider_name.hpp"
#include "drune/providers/provider_error.hpp"
#include "loader/config_error.hpp"
#include "loader/loader_diagnostic.hpp"
#include "net/http/http_error.hpp"
#include "net/stream/stream_error.hpp"
#include "python/binding/guard.hpp"
#include "python/binding/python_error.hpp"
#include "python/errors/boundary_errors.hpp"
#include "python/errors/error_into_python.hpp"
#include "python/errors/utils_error_into_python.hpp"
#include "python/errors/provider_failures.hpp"
#include "python/files/local_file_error.hpp"
#include "spec/card/spec_decode_error.hpp"
#include "spec/filter/query_terminal.hpp"
#include "spec/graph/graph_error.hpp"
#include "spec/identity/artifact_path.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/gateway_fields.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/semver.hpp"
#include "spec/identity/upload_id.hpp"
#include "spec/identity/url_parse_error.hpp"
#include "spec/identity/url_rules.hpp"
#include "spec/identity/version_error.hpp"
#include "spec/model_data/data_spec_check.hpp"
#include "spec/model_data/model_spec_check.hpp"
#include "spec/prompt/prompt_errors.hpp"
#include "spec/table/table_field.hpp"
#include "spec/verifier/eval_plan.hpp"

namespace velk::python {
namespace {

// Sets the Python exception of the error; a failure of the interpreter
// while building it is set in its place.
void raise_in_python(const spec::VelkError& error) {
  try {
    velk_error_into_pyerr(error).restore();
  } catch (const PythonError& failure) {
    failure.restore();
  }
}

void raise_utils_error(const UtilsError& error) {
  try {
    utils_error_into_pyerr(error).restore();
  } catch (const PythonError& failure) {
    failure.restore();
  }
}

spec::VelkError validation(std::string message) {
  return spec::VelkError(spec::VelkErrorKind::Validation, std::move(message));
}

spec::VelkError internal(std::string message) {
  return spec::VelkError(spec::VelkErrorKind::Internal, std::move(message));
}

// A command-line failure outside the command line's own report: the
// platform error it wraps, else Internal with its message and its code.
spec::VelkError cli_error_to_velk_error(const cli::CliError& failure) {
  if (const spec::VelkError* wrapped = failure.platform_error()) return *wrapped;
  return spec::VelkError(spec::VelkErrorKind::Internal, failure.message(), Json{{"code", failure.code()}});
}

// What the interrupting side raised: the Python exception a callback raised,
// or any other failure translated as itself.
bool raise_interruption_cause(const runtime::Interruption& interruption) {
  try {
    std::rethrow_exception(interruption.cause());
  } catch (const PythonError& raised) {
    raised.restore();
    return true;
  } catch (...) {
    return translate_native_failure(std::current_exception());
  }
}

}  // namespace

bool translate_native_failure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const spec::VelkError& failure) {
    raise_in_python(failure);
  } catch (const UtilsError& failure) {
    raise_utils_error(failure);
  } catch (const agent::ToolCallError& failure) {
    raise_in_python(agent::tool_error_to_catalogue(failure));
  } catch (const spec::PromptSpecError& failure) {
    raise_in_python(spec::spec_error_to_catalogue(failure));
  } catch (const loader::ConfigError& failure) {
    raise_in_python(loader::config_error_to_velk_error(failure));
  } catch (const loader::LoaderFailure& failure) {
    raise_in_python(loader::diagnostics_to_error(failure.diagnostics()));
  } catch (const spec::ModelSpecError& failure) {
    raise_in_python(spec::model_spec_error_to_velk_error(failure));
  } catch (const spec::DataSpecError& failure) {
    raise_in_python(spec::data_spec_error_to_velk_error(failure));
  } catch (const spec::GraphError& failure) {
    raise_in_python(spec::graph_error_to_velk_error(failure));
  } catch (const spec::EvalPlanError& failure) {
    raise_in_python(spec::VelkError(spec::VelkErrorKind::ZorvTaskDagInvalid, failure.what()));
  } catch (const spec::table::TableSchemaError& failure) {
    raise_in_python(spec::VelkError(spec::GandrelError(spec::GandrelErrorKind::SchemaParse, {failure.what()})));
  } catch (const spec::QueryTerminalError&) {
    raise_in_python(spec::VelkError(spec::GandrelError(spec::GandrelErrorKind::QueryStreamProtocol)));
  } catch (const spec::GatewayFieldError& failure) {
    raise_in_python(spec::VelkError(spec::VelkErrorKind::GatewayInvalidConfiguration, failure.what(),
                                    Json{{"field", failure.field()}}));
  } catch (const spec::ArtifactPathError& failure) {
    raise_in_python(spec::VelkError(spec::VelkErrorKind::RegistryInvalidArtifactPath, failure.what()));
  } catch (const spec::IdentifierError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const spec::UploadIdError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const spec::CardRefParseError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const spec::VersionError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const spec::SemverError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const spec::UrlError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const spec::UrlParseError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const spec::OriginError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const spec::SpecDecodeError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const agent::AgentLoopError& failure) {
    raise_in_python(agent::agent_error_to_catalogue(failure));
  } catch (const agent::AgentCardError& failure) {
    raise_in_python(agent::agent_card_error_to_catalogue(failure));
  } catch (const agent::SessionStoreError& failure) {
    raise_in_python(spec::VelkError(failure.kind() == agent::SessionStoreError::Kind::RecentFailed
                                        ? spec::VelkErrorKind::SessionRecentFailed
                                        : spec::VelkErrorKind::SessionAppendFailed,
                                    failure.what(), Json::object()));
  } catch (const agent::RunJournalError& failure) {
    raise_in_python(spec::VelkError(spec::VelkErrorKind::AgentJournalAppend, failure.what(), Json::object()));
  } catch (const agent::ToolSchemaError& failure) {
    raise_in_python(agent::agent_error_to_catalogue(agent::AgentLoopError(agent::AgentLoopError::Tool{failure})));
  } catch (const cli::CliError& failure) {
    raise_in_python(cli_error_to_velk_error(failure));
  } catch (const cli::args::ArgParseError& failure) {
    raise_in_python(validation(failure.message()));
  } catch (const cli::VerifierCardFileError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const client::ClientError& failure) {
    raise_in_python(client::client_error_to_velk_error(failure));
  } catch (const drune::ProviderError& failure) {
    raise_in_python(provider_error_to_velk_error(failure));
  } catch (const drune::DruneRuntimeError& failure) {
    raise_in_python(drune_runtime_error_to_velk_error(failure));
  } catch (const drune::ProviderNameError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const id::UuidParseError& failure) {
    raise_in_python(validation("UUID parsing failed: " + failure.message()));
  } catch (const time::DateTimeParseError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const text::Base64Error& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const json::ValueTooDeepError& failure) {
    raise_in_python(validation(failure.what()));
  } catch (const ReadError& failure) {
    raise_in_python(utils_error_from_json(failure));
  } catch (const WriteError& failure) {
    raise_in_python(internal_error_with_source("JSON conversion failed", failure.what()));
  } catch (const LocalFileError& failure) {
    raise_in_python(utils_error_from_io(failure.what()));
  } catch (const fs::FsError& failure) {
    raise_in_python(utils_error_from_io(failure.what()));
  } catch (const crypto::CryptoError& failure) {
    raise_in_python(internal(failure.what()));
  } catch (const yaml::EmitError& failure) {
    raise_in_python(internal(failure.what()));
  } catch (const runtime::RuntimeFault& failure) {
    raise_in_python(internal(failure.what()));
  } catch (const net::HttpError& failure) {
    raise_in_python(spec::VelkError(spec::VelkErrorKind::ClientTransportDown, failure.what()));
  } catch (const net::StreamError& failure) {
    raise_in_python(internal(failure.what()));
  } catch (const runtime::Interruption& failure) {
    return raise_interruption_cause(failure);
  } catch (...) {
    return false;
  }
  return true;
}

void register_native_failure_translator() { set_failure_translator(&translate_native_failure); }

}  // namespace velk::python
