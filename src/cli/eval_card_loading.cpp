#include "cli/eval_card_loading.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/utf8.hpp"
#include "cards/path_text.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/verifier_card_file.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/verifier/eval_plan.hpp"
#include "spec/verifier/eval_validation.hpp"
#include "spec/verifier/verifier_spec.hpp"

namespace velk::cli {

namespace {

constexpr std::string_view kJudgeMockNotice =
    "[judge-mock] LlmJudge tasks will return {\"passed\": true}; enable a provider for real verdicts.\n";

[[noreturn]] void fail_eval_spec(std::string text) { throw CliError(CliErrorKind::EvalSpecInvalid, {std::move(text)}); }

cards::Card read_card(const std::filesystem::path& path) {
  std::string text;
  try {
    text = fs::read_file(path);
  } catch (const fs::FsError& error) {
    throw CliError(CliErrorKind::Io, {error.what()});
  }
  if (!text::is_valid_utf8(text)) throw CliError(CliErrorKind::Io, {"stream did not contain valid UTF-8"});
  const std::string shown = cards::path_display_text(path);
  try {
    return read_verifier_card_file(path, text);
  } catch (const VerifierCardFileError& error) {
    if (error.kind() == VerifierCardFileError::Kind::CardExtensionUnsupported) {
      throw CliError(CliErrorKind::CardExtensionUnsupported, {shown});
    }
    // "<label> parse failed for <path>: <reader's text>"
    const std::string report = error.what();
    const std::string middle = " parse failed for " + shown + ": ";
    const std::size_t cut = report.find(middle);
    throw CliError(CliErrorKind::Parse, {report.substr(0, cut), shown, report.substr(cut + middle.size())});
  }
}

}  // namespace

LoadedEvalCard load_eval_verifier_card(const std::string& path_text) {
  const std::filesystem::path path(path_text);
  std::error_code look_up;
  const std::filesystem::file_status status = std::filesystem::status(path, look_up);
  if (look_up || status.type() == std::filesystem::file_type::not_found)
    throw CliError(CliErrorKind::RegistryRefUnsupported, {path_text});
  cards::Card card = read_card(path);
  const auto* verifier = card.spec.get_if<spec::VerifierSpec>();
  const auto* eval = verifier == nullptr ? nullptr : std::get_if<spec::EvalSpec>(&verifier->implementation);
  if (card.kind != spec::CardKind::Verifier || eval == nullptr) throw CliError(CliErrorKind::NotEvalCard, {});
  try {
    spec::validate_eval_spec(*eval);
  } catch (const spec::EvalPlanError& error) {
    fail_eval_spec(std::string("dag validation failed: ") + error.what());
  } catch (const spec::VelkError& error) {
    fail_eval_spec("validation failed: " + error.text());
  }
  const auto& version = card.metadata.version;
  if (!version) fail_eval_spec("metadata.version is required to run an eval-backed Verifier card");
  if (version->kind != spec::RegisterVersion::Kind::Pin) {
    fail_eval_spec("metadata.version must be an exact semver pin, not a range");
  }
  if (!card.metadata.space) fail_eval_spec("metadata.space is required to run an eval-backed Verifier card");
  spec::CardRef eval_ref{spec::CardKind::Verifier, card.metadata.name, spec::VersionBlock::parse(version->text),
                         card.metadata.space, card.metadata.uid};
  auto shared_eval = std::make_shared<const spec::EvalSpec>(*eval);
  return LoadedEvalCard{std::move(card), std::move(shared_eval), std::move(eval_ref)};
}

bool has_llm_judge_tasks(const spec::EvalSpec& eval) {
  for (const auto& [id, task] : eval.tasks) {
    if (std::holds_alternative<spec::LlmJudgeTask>(task)) return true;
  }
  return false;
}

std::shared_ptr<const zorv::JudgeInvoker> print_judge_mock_notice(const spec::EvalSpec& eval, bool judge_mock) {
  const bool judged = has_llm_judge_tasks(eval);
  if (judged && !judge_mock) throw CliError(CliErrorKind::JudgeMockRequired, {});
  if (judged) std::fwrite(kJudgeMockNotice.data(), 1, kJudgeMockNotice.size(), stderr);
  if (!judge_mock) return nullptr;
  return zorv::judge_mock_invoker();
}

}  // namespace velk::cli
