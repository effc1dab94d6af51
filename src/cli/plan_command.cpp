#include "cli/plan_command.hpp"

#include <unistd.h>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure/write_error.hpp"
#include "base/record/record.hpp"
#include "base/text/utf8.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/json_document_output.hpp"
#include "cli/terminal/terminal_style.hpp"
#include "loader/submission_artifacts.hpp"
#include "loader/workspace_loader.hpp"
#include "spec/identity/card_ref_record.hpp"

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

// The diagnostics of the report, each as the loader writes it. A path that
// is not UTF-8 fails the whole write with WriteError.
struct DiagnosticsCodec {
  static void write(record::Sink& sink, const loader::LoaderDiagnostics& diagnostics) {
    sink.begin_array();
    for (const loader::LoaderDiagnostic& diagnostic : diagnostics) {
      if (!text::is_valid_utf8(diagnostic.path.string())) throw WriteError("path contains invalid UTF-8 characters");
      sink.json(loader::diagnostic_to_json(diagnostic));
    }
    sink.end_array();
  }
};

// Every member is written, an absent space or version as null.
const record::RecordSpec& describe(record::Tag<PlannedCard>) {
  using namespace record;
  static const RecordSpec spec("PlannedCard", Unknown::Refuse,
                               {
                                   required<&PlannedCard::kind>("kind"),
                                   written_as_null(optional<&PlannedCard::space>("space")),
                                   required<&PlannedCard::name>("name"),
                                   written_as_null(optional<&PlannedCard::version>("version")),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<PlanReport>) {
  using namespace record;
  static const RecordSpec spec("PlanReport", Unknown::Refuse,
                               {
                                   required<&PlanReport::ok>("ok"),
                                   required<&PlanReport::cards>("cards"),
                                   required<&PlanReport::diagnostics, DiagnosticsCodec>("diagnostics"),
                               });
  return spec;
}

void print_plan_failure(std::ostream& out, const loader::LoaderDiagnostics& diagnostics, OutputFormat format,
                        const TextStyle& style) {
  if (format == OutputFormat::Json) {
    PlanReport report{false, {}, diagnostics};
    try {
      out << record::write_indented_text(report) << '\n';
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
    print_json_document(report);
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
    loader::CardWorkspace workspace = loader::load_card_workspace(args.path, 0, loader::FreedMemory::HandedBack);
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
