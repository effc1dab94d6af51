#include "gandrel/grpc/batch_links.hpp"

#include <optional>
#include <string>

#include "base/text/hex.hpp"

namespace velk::gandrel {
namespace {

std::optional<std::string> bytes_from_hex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t at = 0; at < text.size(); at += 2) {
    const int high = text::hex_digit_value(text[at]);
    const int low = text::hex_digit_value(text[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>((high << 4) | low));
  }
  return bytes;
}

}  // namespace

std::vector<ingest::BatchSpanLink> batch_links(
    const std::vector<std::shared_ptr<const ingest::CorrelationContext>>& contexts) {
  std::vector<ingest::BatchSpanLink> links;
  links.reserve(contexts.size());
  for (const auto& context : contexts) {
    std::optional<std::string> trace_id = bytes_from_hex(context->first_identity);
    std::optional<std::string> span_id = bytes_from_hex(context->second_identity);
    if (!trace_id || !span_id) continue;
    links.push_back(ingest::BatchSpanLink{*std::move(trace_id), *std::move(span_id), context->flag, context->extra});
  }
  return links;
}

bool usable_as_metadata(std::string_view value) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\t') continue;
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace velk::gandrel
