#pragma once

#include <exception>

namespace velk::python {

// The boundary's one translator of native failures: every failure type of
// the native code is raised in Python as its platform error (VelkError or
// the subclass its code chooses); returns false for any other exception,
// which the guard raises as a panic because only a bug throws one.
//
// Family                                     Platform error
// spec::VelkError                            itself
// UtilsError                                 its platform error, with its cause
// agent::ToolCallError (tool calls)          tool_error_to_catalogue
// spec::PromptSpecError                      spec_error_to_catalogue
// loader::ConfigError (velk.toml)           config_error_to_velk_error
// spec::ModelSpecError, spec::DataSpecError  their catalogue conversions
// spec::GraphError                           graph_error_to_velk_error
// spec::EvalPlanError                        ZorvTaskDagInvalid
// spec::table::TableSchemaError              Zorv SchemaParse {detail}
// spec::QueryTerminalError                   Zorv QueryStreamProtocol
// spec::GatewayFieldError                    GatewayInvalidConfiguration {field}
// spec::ArtifactPathError                    RegistryInvalidArtifactPath
// drune::ProviderError (provider calls)      provider_error_to_velk_error
// drune::DruneRuntimeError (dispatches)      drune_runtime_error_to_velk_error
// cli::CliError                              the error it wraps, else
//                                              Internal {code}
// rule refusals of identifiers, versions,    Validation
//   card references, URLs, uploads, UUIDs,
//   dates, base64, provider names, card
//   specs, the eval command's card files,
//   refused command lines and too deeply
//   nested values
// ReadError (JSON and YAML readers),         Internal "JSON conversion failed" {source}
//   WriteError (record writers)
// fs::FsError, LocalFileError                Internal "local IO failed" {source}
// crypto, YAML writing, runtime faults,      Internal
//   malformed event streams
// net::HttpError (transport failures)        ClientTransportDown
//
// The message is the failure's text unless the table says otherwise.
bool translate_native_failure(const std::exception_ptr& error);

// Sets it as the module's one failure translator (set_failure_translator);
// module exec steps call it before anything can fail.
void register_native_failure_translator();

}  // namespace velk::python
