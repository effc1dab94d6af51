// Test-only functions over the error mapping, the boundary utility errors
// and the execution route reader.
#include <Python.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "agent/agent_card_error.hpp"
#include "agent/agent_loop_error.hpp"
#include "agent/tool_call_error.hpp"
#include "agent_card_holder_probe.hpp"
#include "agent_card_probe.hpp"
#include "agent_probe.hpp"
#include "agent_run_probe.hpp"
#include "agent_values_probe.hpp"
#include "base/crypto/crypto_error.hpp"
#include "base/error/failure_report.hpp"
#include "base/failure/failure.hpp"
#include "base/fs/fs_error.hpp"
#include "base/id/uuid.hpp"
#include "base/json/json_reader.hpp"
#include "base/json/value_depth.hpp"
#include "base/record/record.hpp"
#include "base/record/yaml_source.hpp"
#include "base/runtime/runtime_error.hpp"
#include "base/text/base64.hpp"
#include "base/time/rfc3339_parse.hpp"
#include "base/yaml/document_stream.hpp"
#include "base/yaml/emitter.hpp"
#include "cli/command_line.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/verifier_card_file.hpp"
#include "client/error/client_error.hpp"
#include "client_handle_probe.hpp"
#include "data_probe.hpp"
#include "drune/provider_name.hpp"
#include "drune/providers/provider_error.hpp"
#include "gandrel/query/query_stream_failure.hpp"
#include "hook_probe.hpp"
#include "loader/config_error.hpp"
#include "loader/loader_diagnostic.hpp"
#include "model_probe.hpp"
#include "net/http/http_error.hpp"
#include "net/stream/stream_error.hpp"
#include "prompt_probe.hpp"
#include "python/binding/binding.hpp"
#include "python/binding/type_name.hpp"
#include "python/cli/cli_interrupt.hpp"
#include "python/convert/conversion_failures.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/boundary_errors.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/errors/error_into_python.hpp"
#include "python/errors/error_registration.hpp"
#include "python/errors/native_failures.hpp"
#include "python/errors/utils_error.hpp"
#include "python/route/execution_route_from_python.hpp"
#include "python/submodules/provider_objects.hpp"
#include "session_probe.hpp"
#include "shipment_probe.hpp"
#include "spec/card/spec_decode_error.hpp"
#include "spec/common/ref.hpp"
#include "spec/error/storage_error.hpp"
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
#include "spec/prompt/prompt_spec_error.hpp"
#include "spec/table/table_field.hpp"
#include "spec/verifier/eval_plan.hpp"
#include "support/single_document.hpp"
#include "tool_probe.hpp"

namespace velk::boundary_probe {
namespace {

using python::Ref;

Json json_of(PyObject* object) { return object == nullptr ? Json() : python::py_to_json_value(object); }

// Throws the catalogue error of the code as a native error.
Ref raise_coded(std::string code, std::string message, PyObject* details) {
  std::optional<spec::VelkError> error = spec::parse_error_code(code, std::move(message), json_of(details));
  if (!error) python::throw_type_error("not a catalogue code: " + code);
  throw *std::move(error);
}

// Throws a storage error that carries no data.
Ref raise_storage_error() { throw spec::VelkError(spec::VelkStorageError(spec::StorageErrorKind::EncryptionMissing)); }

// Throws one failure of the named family of native failures, the way the
// native code throws it.
Ref raise_native_failure(std::string family) {
  using namespace velk::spec;
  if (family == "prompt_spec") throw PromptSpecError::missing_variable("topic");
  if (family == "config") throw loader::ConfigError::name_default_rejected("[defaults]");
  if (family == "loader") throw loader::LoaderFailure(loader::io_diagnostic(ENOENT, "/w/card.yml"));
  if (family == "model_spec") throw ModelSpecError(model_check::InputsEmpty{});
  if (family == "data_spec") throw DataSpecError(data_check::SqlQueriesEmpty{});
  if (family == "graph") throw GraphError::empty_submission_set();
  if (family == "eval_plan") throw EvalPlanError(EvalPlanError::SelfDependency{TaskId("t1")});
  if (family == "table_schema") throw table::TableSchemaError(table::InvalidSchema{"schema has no properties"});
  if (family == "query_terminal") {
    throw velk::gandrel::QueryStreamFailure::protocol("query terminal error is not a Velk problem document");
  }
  if (family == "gateway_field") throw GatewayFieldError("decimal", "must be a non-negative decimal");
  if (family == "artifact_path") check_artifact_path("/etc/passwd");
  if (family == "identifier") throw IdentifierError(IdentifierErrorKind::InvalidUuid7);
  if (family == "upload_id") parse_upload_id("upload-1");
  if (family == "card_ref") parse_card_ref("team/Data/name");
  if (family == "version") throw VersionError(VersionError::Kind::EmptyVersion);
  if (family == "semver") parse_semver("1.2");
  if (family == "url") parse_http_url("ftp://example.com");
  if (family == "url_parse") throw UrlParseError(url_fault::kEmptyHost);
  if (family == "origin") parse_origin_text("http://example.com");
  if (family == "spec_decode") throw SpecDecodeError("Data", "missing field `interface`");
  if (family == "verifier_card_file") cli::read_verifier_card_file("rules.txt", "");
  if (family == "cli_error") throw cli::cli_invalid_argument("kind", "<missing>", "required");
  if (family == "cli_platform_error") throw cli::CliError(VelkError(VelkErrorKind::Validation, "bad card"));
  if (family == "cli_parse") {
    cli::args::Matches matches;
    cli::cli_command_from_matches(matches);
  }
  if (family == "provider_name") drune::parse_provider_name("Not A Provider");
  if (family == "provider") throw drune::ProviderError(drune::ProviderError::Status{"openai", 429, "slow down", 2000});
  if (family == "provider_refused") throw drune::ProviderError(drune::ProviderError::Status{"anthropic", 404, "", {}});
  if (family == "provider_remote") {
    throw drune::ProviderError(
        drune::RemoteProblem{"VELK_GATEWAY_429_LIMIT_EXCEEDED", "limit reached", "wait", {}, 429});
  }
  if (family == "drune_runtime") {
    throw drune::DruneRuntimeError(
        drune::DruneRuntimeError::ProviderNotRegistered{drune::ProviderName::custom("mock")});
  }
  if (family == "drune_provider") {
    throw drune::DruneRuntimeError(drune::DruneRuntimeError::Provider{
        drune::ProviderName{}, drune::ProviderError(drune::ProviderError::Connect{"openai", "refused"})});
  }
  if (family == "agent_loop") throw agent::AgentLoopError(agent::AgentLoopError::MaxIterations{"a1", 3});
  if (family == "agent_session") {
    throw agent::AgentLoopError(
        agent::AgentLoopError::SessionRecentFailed{"s1", agent::SessionStoreError::recent_failed("timeout")});
  }
  if (family == "agent_tool_schema") throw agent::ToolSchemaError("search", "not an object");
  if (family == "agent_card") throw agent::AgentCardError(agent::AgentCardError::MissingName{});
  if (family == "session_store") throw agent::SessionStoreError::append_failed("full");
  if (family == "run_journal") throw agent::RunJournalError("disk full");
  if (family == "uuid") id::Uuid::parse("not-a-uuid");
  if (family == "date_time") time::parse_rfc3339("yesterday");
  if (family == "base64") text::base64_decode("a");
  if (family == "value_depth") throw json::ValueTooDeepError();
  if (family == "json_read") json::parse_json_text("{");
  if (family == "yaml_read")
    record::read_from_yaml<Json>(velk::testing::read_single_document("a: [1"), record::YamlScalars::AsWritten);
  if (family == "json_write") spec::ref_to_json_value(spec::Ref{spec::PathRef{"cards/\xff.yaml"}});
  if (family == "file_system") throw fs::FsError::from_errno(ENOENT, "/no/such/file");
  if (family == "crypto") throw crypto::CryptoError("sign failed: bad key");
  if (family == "yaml_write") throw yaml::EmitError("emitter refused the event");
  if (family == "runtime") throw runtime::RuntimeFault("the runtime could not be built");
  if (family == "http") throw net::HttpError(net::HttpErrorKind::Connect, "connection refused");
  if (family == "stream") throw net::StreamError("event stream line over the limit");
  if (family == "client") throw client::config_invalid("http_config.timeout_ms", "must be at least 1");
  if (family == "tool_call") throw agent::ToolCallError(agent::ToolCallError::NotRegistered{"x", {"a", "b"}});
  throw std::invalid_argument("the family is unknown or raised nothing: " + family);
}

// A failure type of a component the boundary has never heard of: it only
// derives from the base of every failure and says what it reports.
class ComponentFailure final : public Failure {
 public:
  explicit ComponentFailure(FailureReport report) : Failure("component failed"), report_(std::move(report)) {}
  FailureReport report() const override { return report_; }

 private:
  FailureReport report_;
};

Ref raise_component_failure(std::string code, std::string message, PyObject* details,
                            std::optional<std::string> cause) {
  FailureReport report = coded_report(code, std::move(message), json_of(details));
  report.cause = std::move(cause);
  throw ComponentFailure(std::move(report));
}

// Throws an error whose details are nested `depth` arrays deep.
Ref raise_deeply_nested(std::int64_t depth) {
  Json details = Json::array();
  for (std::int64_t level = 1; level < depth; ++level) details = Json::array({std::move(details)});
  throw spec::VelkError(spec::VelkErrorKind::Validation, "deep", std::move(details));
}

// Builds the exception of a catalogue error on a thread that does not hold
// the interpreter lock, and raises it.
Ref raise_from_worker_thread(std::string code, std::string message) {
  std::optional<spec::VelkError> error = spec::parse_error_code(code, std::move(message), Json());
  if (!error) python::throw_type_error("not a catalogue code: " + code);
  std::optional<python::PythonError> raised;
  {
    python::InterpreterRelease release;
    std::thread worker([&] { raised.emplace(python::velk_error_into_python(*error)); });
    worker.join();
  }
  throw *std::move(raised);
}

// A command that ends with the given status while a Ctrl-C arrives.
std::uint8_t interrupted_command(std::int64_t status) {
  std::raise(SIGINT);
  return python::settle_command_status(static_cast<std::uint8_t>(status));
}

// Calls the callable; an exception it raises comes back as a native error,
// which is raised again.
Ref call_and_reraise(PyObject* callable) {
  if (Ref result = Ref::steal(PyObject_CallNoArgs(callable))) return result;
  try {
    python::PythonError::throw_pending();
  } catch (const python::PythonError& raised) {
    throw python::velk_error_from_python(raised);
  }
}

// The native error an exception instance stands for, in its JSON form.
Ref error_of_exception(PyObject* exception) {
  const python::PythonError carried = python::PythonError::from_instance(Ref::borrow(exception));
  return python::json_value_into_python(spec::velk_error_to_json(python::python_exception_to_error(carried)));
}

python::UtilsError utils_error(const std::string& kind, std::string text, std::string extra) {
  using python::UtilsError;
  if (kind == "velk") return UtilsError::velk(spec::VelkError(spec::VelkErrorKind::Validation, std::move(text)));
  if (kind == "caused") {
    return UtilsError::caused(spec::VelkError(spec::VelkErrorKind::ToolInvocationFailed, std::move(text)),
                              std::move(extra));
  }
  if (kind == "python") return UtilsError::python(std::move(text));
  if (kind == "with_source") return UtilsError::with_source(std::move(text), std::move(extra));
  if (kind == "downcast") return UtilsError::downcast(std::move(text));
  if (kind == "json") return UtilsError::json(std::move(text));
  if (kind == "io") return UtilsError::io(std::move(text));
  return UtilsError::internal(std::move(text));
}

Ref raise_utils_error(std::string kind, std::string text, std::string extra) {
  throw utils_error(kind, std::move(text), std::move(extra));
}

std::string utils_error_text(std::string kind, std::string text, std::string extra) {
  return utils_error(kind, std::move(text), std::move(extra)).what();
}

std::string connection_id(PyObject* value) { return python::connection_id_from_python(json_of(value)).to_string(); }

// Reads the text as JSON; a syntax error is raised as the field error.
Ref field_invalid_json_text(std::string field, std::string text) {
  try {
    return python::json_value_into_python(json::parse_json_text(text));
  } catch (const ReadError& error) {
    throw python::field_invalid_error(field, error);
  }
}

Ref raise_downcast_error(PyObject* object, std::string expected) {
  throw python::utils_error_from_downcast(python::not_an_instance_message(object, expected));
}

Ref raise_gandrel_boundary_error(std::string message) { throw python::gandrel_boundary_error(std::move(message)); }

Ref raise_invalid_field_error(std::string field, std::string message) {
  throw python::invalid_field_error(field, std::move(message));
}

// The route read from the dict, in its JSON form.
Ref execution_route(PyObject* dict, std::string argument) {
  return python::json_value_into_python(record::write_value(python::execution_route_from_python(dict, argument)));
}

// Reads a native request from a Python value, as the `request` setter of a
// prompt does, and hands it back as a ProviderRequest object of this module.
Ref provider_request_from_value(Ref value) {
  return python::provider_request_into_python(
      std::make_shared<const drune::ProviderRequest>(python::provider_request_from_python(value.get())));
}

void exec_probe(PyObject* module) {
  using python::add_function;
  using python::function;
  python::register_native_failure_translator();
  python::register_error_classes(module);
  static const python::MethodEntry entries[] = {
      function<"raise_coded(code, message, details=None)", &raise_coded>("Raises a native catalogue error."),
      function<"raise_storage_error()", &raise_storage_error>("Raises a native storage error."),
      function<"raise_native_failure(family)", &raise_native_failure>("Raises a native failure of a family."),
      function<"raise_component_failure(code, message, details=None, cause=None)", &raise_component_failure>(
          "Raises a failure of a type the boundary does not name."),
      function<"raise_from_worker_thread(code, message)", &raise_from_worker_thread>("Raises from a thread."),
      function<"interrupted_command(status)", &interrupted_command>("Settles an interrupted command."),
      function<"raise_deeply_nested(depth)", &raise_deeply_nested>("Raises an error with deep details."),
      function<"call_and_reraise(callable)", &call_and_reraise>("Raises again what the callable raised."),
      function<"error_of_exception(exception)", &error_of_exception>("The native error of an exception."),
      function<"raise_utils_error(kind, text, extra='')", &raise_utils_error>("Raises a UtilsError."),
      function<"utils_error_text(kind, text, extra='')", &utils_error_text>("The text form of a UtilsError."),
      function<"connection_id(value)", &connection_id>("Reads a connection id."),
      function<"field_invalid_json_text(field, text)", &field_invalid_json_text>("Reads JSON text of a field."),
      function<"raise_downcast_error(object, expected)", &raise_downcast_error>("Raises a downcast error."),
      function<"raise_gandrel_boundary_error(message)", &raise_gandrel_boundary_error>("Raises it."),
      function<"raise_invalid_field_error(field, message)", &raise_invalid_field_error>("Raises it."),
      function<"execution_route(route, argument)", &execution_route>("Reads an execution route."),
      function<"provider_request_from_value(value)", &provider_request_from_value>("Reads a provider request."),
  };
  for (const python::MethodEntry& entry : entries) add_function(module, entry);
  add_shipment_classes(module);
  add_prompt_probe(module);
  add_tool_probe(module);
  add_agent_probe(module);
  add_agent_run_probe(module);
  add_agent_card_probe(module);
  add_agent_card_holder_probe(module);
  add_agent_values_probe(module);
  add_session_probe(module);
  add_hook_probe(module);
  add_client_handle_probe(module);
  add_data_probe(module);
  add_model_probe(module);
}

PyModuleDef_Slot kSlots[] = {{Py_mod_exec, python::exec_slot<&exec_probe>()}, {0, nullptr}};

PyModuleDef kModuleDef = {PyModuleDef_HEAD_INIT,
                          "_velk_boundary_probe",
                          "Test-only boundary functions.",
                          0,
                          nullptr,
                          kSlots,
                          nullptr,
                          nullptr,
                          nullptr};

}  // namespace
}  // namespace velk::boundary_probe

PyMODINIT_FUNC PyInit__velk_boundary_probe(void) { return PyModuleDef_Init(&velk::boundary_probe::kModuleDef); }
