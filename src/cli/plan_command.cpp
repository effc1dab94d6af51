#include "cli/plan_command.hpp"

#include <unistd.h>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure/write_error.hpp"
#include "base/json/json_writer.hpp"
#include "base/text/utf8.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/terminal/terminal_style.hpp"
#include "loader/submission_artifacts.hpp"
#include "loader/workspace_loader.hpp"

namespace velk::cli {

namespace {

// One card that would be registered.
struct PlannedCard {
  spec::CardKind kind = spec::CardKind::Data;
  std::optional<std::string> space;
  std::string name;
  std::optional<std::string> version;
};

struct PlanReport {
  bool ok = false;
  std::vector<PlannedCard> cards;
  loader::LoaderDiagnostics diagnostics;
};

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

// The report as indented JSON text (no final line break). A diagnostic path
// that is not UTF-8 fails the whole write with WriteError.
std::string write_plan_report_json(const PlanReport& report) {
  Json cards = Json::array();
  for (const PlannedCard& card : report.cards) {
    cards.push_back(Json{{"kind", spec::card_kind_name(card.kind)},
                         {"space", optional_text(card.space)},
                         {"name", card.name},
                         {"version", optional_text(card.version)}});
  }
  Json diagnostics = Json::array();
  for (const loader::LoaderDiagnostic& diagnostic : report.diagnostics) {
    if (!text::is_valid_utf8(diagnostic.path.string())) throw WriteError("path contains invalid UTF-8 characters");
    diagnostics.push_back(loader::diagnostic_to_json(diagnostic));
  }
  Json document = Json::object();
  document["ok"] = report.ok;
  document["cards"] = std::move(cards);
  document["diagnostics"] = std::move(diagnostics);
  return json::indented_json_text(document);
}

void print_plan_failure(std::ostream& out, const loader::LoaderDiagnostics& diagnostics, OutputFormat format,
                        const TextStyle& style) {
  if (format == OutputFormat::Json) {
    PlanReport report{false, {}, diagnostics};
    try {
      out << write_plan_report_json(report) << '\n';
    } catch (const WriteError&) {
      out << R"({"ok":false,"cards":[],"diagnostics":[]})" << '\n';
    }
    return;
  }
  for (const loader::LoaderDiagnostic& diagnostic : diagnostics) {
    out << style.paint(diagnostic.code + ":", Colour::Red) << ' ' << diagnostic.message << " ("
        << diagnostic.path.string() << ")\n";
  }
}

void print_plan_success(const PlanReport& report, OutputFormat format, const TextStyle& style) {
  if (format == OutputFormat::Json) {
    std::string text;
    try {
      text = write_plan_report_json(report);
    } catch (const WriteError& error) {
      throw CliError(CliErrorKind::Output, {error.what()});
    }
    std::cout << text << '\n';
    return;
  }
  std::cout << style.paint("plan valid:", Colour::Green) << ' ' << report.cards.size() << " card(s)\n";
  for (const PlannedCard& card : report.cards) {
    std::cout << "  " << spec::card_kind_name(card.kind) << ' ' << card.space.value_or("default") << '/' << card.name
              << '@' << card.version.value_or("auto") << '\n';
  }
  for (const loader::LoaderDiagnostic& diagnostic : report.diagnostics) {
    std::cout << style.paint("warning " + diagnostic.code + ":", Colour::Yellow) << ' ' << diagnostic.message << '\n';
  }
}

}  // namespace

CommandOutcome plan_card_workspace(const PlanArgs& args) {
  const TextStyle style = TextStyle::for_stream(STDOUT_FILENO);
  loader::LoaderDiagnostics warnings;
  loader::SubmissionArtifacts resolved;
  try {
    loader::CardWorkspace workspace = loader::load_card_workspace(args.path);
    warnings = workspace.diagnostics;
    resolved = loader::resolve_submission_artifacts(std::move(workspace));
  } catch (const loader::LoaderFailure& failure) {
    std::ostringstream plan;
    print_plan_failure(plan, failure.diagnostics(), args.format, style);
    return CommandFailure::coded_with_output(cli_card_load_failed(failure.diagnostics().size()), plan.str());
  }
  PlanReport report{true, {}, std::move(warnings)};
  for (const loader::CardSubmission& card : resolved.submissions) {
    std::optional<std::string> space;
    if (card.metadata.space) space = card.metadata.space->text();
    std::optional<std::string> version;
    if (card.metadata.version) version = card.metadata.version->text;
    report.cards.push_back(PlannedCard{card.kind, std::move(space), card.metadata.name.text(), std::move(version)});
  }
  print_plan_success(report, args.format, style);
  return std::uint8_t{0};
}

}  // namespace velk::cli
