#include "agent/card/agent_card_documents.hpp"

#include <system_error>
#include <utility>

#include "agent/agent_card_error.hpp"
#include "agent/agent_loop_error.hpp"
#include "agent/card/agent_card_projection.hpp"
#include "base/failure/read_error.hpp"
#include "base/failure/write_error.hpp"
#include "base/fs/atomic_write.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/json/value_depth.hpp"
#include "base/record/record.hpp"
#include "base/text/utf8_check.hpp"
#include "base/yaml/emitter.hpp"
#include "cards/envelope_readers.hpp"
#include "cards/envelope_writer.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::agent {
namespace {

// The card's document; a refused metadata member becomes a writer failure
// with the platform error's text.
cards::Card agent_card_writable_document(const cards::AgentCard& card) {
  try {
    return cards::agent_card_document(card);
  } catch (const spec::VelkError& refused) {
    throw WriteError(refused.text());
  }
}

std::string agent_card_path_text(const std::filesystem::path& path) { return text::utf8_lossy(path.native()); }

AgentCardError agent_card_yaml_error(std::string source) {
  return AgentCardError(AgentCardError::Yaml{std::move(source)});
}

AgentCardError agent_card_io_error(const std::filesystem::path& path, std::string source) {
  return AgentCardError(AgentCardError::Io{agent_card_path_text(path), std::move(source)});
}

}  // namespace

std::string write_agent_card_json(const cards::AgentCard& card) {
  return cards::write_card_envelope_json(agent_card_writable_document(card));
}

std::string write_agent_card_yaml(const Agent& agent) {
  const cards::AgentCard card = project_agent_card(agent);
  try {
    return cards::write_card_yaml(agent_card_writable_document(card));
  } catch (const WriteError& failure) {
    throw agent_card_yaml_error(failure.what());
  } catch (const json::ValueTooDeepError& failure) {
    throw agent_card_yaml_error(failure.what());
  } catch (const yaml::EmitError& failure) {
    throw agent_card_yaml_error(failure.what());
  }
}

void save_agent_card(const Agent& agent, const std::filesystem::path& path) {
  const std::string document = write_agent_card_yaml(agent);
  const std::filesystem::path parent = path.parent_path();
  if (!parent.empty()) {
    std::error_code failure;
    std::filesystem::create_directories(parent, failure);
    if (failure) throw agent_card_io_error(parent, fs::os_error_text(failure.value()));
  }
  try {
    fs::write_file_atomically(path, document);
  } catch (const fs::FsError& failure) {
    throw agent_card_io_error(path, failure.what());
  }
}

cards::AgentCard read_agent_card_json(std::string_view text) {
  try {
    record::TextSource source(text, record::kJsonFlavour);
    cards::Card card = cards::finish_card_envelope(record::Codec<cards::CardHelper>::read(source));
    cards::AgentCard agent_card = cards::agent_card_from_parts(cards::validate_agent_card_envelope(std::move(card)));
    source.finish();
    return agent_card;
  } catch (const ReadError& failure) {
    throw invalid_argument_error("json", failure.what());
  } catch (const spec::VelkError& refused) {
    throw invalid_argument_error("json", refused.text());
  }
}

cards::AgentCard read_agent_card_yaml_file(const std::filesystem::path& path) {
  std::string text;
  try {
    text = fs::read_file(path);
  } catch (const fs::FsError& failure) {
    throw agent_card_io_error(path, failure.what());
  }
  if (text::find_utf8_error(text)) throw agent_card_io_error(path, "stream did not contain valid UTF-8");
  try {
    return cards::agent_card_from_parts(cards::validate_agent_card_envelope(cards::read_card_envelope_yaml(text)));
  } catch (const ReadError& failure) {
    throw agent_card_yaml_error(failure.what());
  } catch (const spec::VelkError& refused) {
    throw agent_card_yaml_error(refused.text());
  }
}

}  // namespace velk::agent
