#include "cli/eval_summary.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "base/time/rfc3339_format.hpp"
#include "cards/path_text.hpp"
#include "spec/identity/card_kind.hpp"
#include "zorv/scoring/score_run.hpp"

namespace velk::cli {

namespace {

constexpr std::size_t kSubjectKeyWidth = 48;
constexpr std::size_t kScenarioIdWidth = 32;
constexpr std::size_t kSubjectRuleWidth = 78;
constexpr std::size_t kScenarioRuleWidth = 56;

std::string left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string fixed4(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4).ptr;
  return std::string(buffer, end);
}

std::string lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

}  // namespace

std::string eval_summary_text(const zorv::EvalResults& results, const std::optional<zorv::RunComparison>& comparison,
                              const std::filesystem::path& output_directory) {
  const zorv::RunIdentity& identity = results.identity;
  const zorv::EvalMetrics& metrics = results.metrics;
  std::string text =
      "EvalRun " + identity.run_id + " | eval_ref=" + lower(spec::card_kind_name(identity.eval_ref.kind)) +
      "::" + identity.eval_ref.name.text() + " | started " + time::rfc3339_utc_text(identity.started_at) + " | ended " +
      time::rfc3339_utc_text(identity.ended_at) + "\n";
  text += "overall: " + std::to_string(metrics.passed_tasks) + " / " + std::to_string(metrics.total_tasks) +
          " tasks passed (" + fixed4(metrics.pass_rate) + "); " + std::to_string(metrics.passed_scenarios) + " / " +
          std::to_string(metrics.total_scenarios) + " scenarios passed (" + fixed4(metrics.scenario_pass_rate) + ")\n";
  if (const auto& verdict = results.pass_gate_verdict) {
    text += std::string("pass_gate: ") + (verdict->passed ? "PASS" : "FAIL") + " - " + verdict->reason + "\n";
  } else {
    text += "pass_gate: (none)\n";
  }
  text += "\n" + left("subject_key", kSubjectKeyWidth) + " | " + right("pass_rate", 10) + " | " +
          left("passed / total", 14) + "\n" + std::string(kSubjectRuleWidth, '-') + "\n";
  for (const auto& [key, subject] : results.subjects) {
    text += left(zorv::truncate_with_ellipsis(key, kSubjectKeyWidth), kSubjectKeyWidth) + " | " +
            right(fixed4(subject.metrics.pass_rate), 10) + " | " + std::to_string(subject.metrics.passed_tasks) +
            " / " + std::to_string(subject.metrics.total_tasks) + "\n";
  }
  text += "\n" + left("scenario_id", kScenarioIdWidth) + " | " + right("passed", 6) + " | " + right("duration_ms", 10) +
          "\n" + std::string(kScenarioRuleWidth, '-') + "\n";
  for (const auto& [id, scenario] : results.scenarios) {
    text += left(zorv::truncate_with_ellipsis(id, kScenarioIdWidth), kScenarioIdWidth) + " | " +
            right(scenario.scenario_passed ? "true" : "false", 6) + " | " +
            right(std::to_string(scenario.duration_ms), 10) + "\n";
  }
  if (comparison) {
    text += "comparison: " + std::to_string(comparison->subjects.size()) + " subject delta(s), " +
            std::to_string(comparison->scenarios.size()) + " scenario delta(s)\n";
  }
  text += "results: " + cards::path_display_text(output_directory / "results.json") + "\n";
  return text;
}

}  // namespace velk::cli
