#include "drune/anthropic/content_blocks.hpp"

namespace velk::drune {

using namespace record;

// In positional form a block may end before its trailing optional members.

const RecordSpec& describe(Tag<AnthropicTextBlock>) {
  using B = AnthropicTextBlock;
  static const RecordSpec spec("AnthropicTextBlock", Unknown::Ignore,
                               {
                                   required<&B::text>("text"),
                                   optional<&B::cache_control>("cache_control"),
                                   optional<&B::citations>("citations"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicImageBlock>) {
  using B = AnthropicImageBlock;
  static const RecordSpec spec("AnthropicImageBlock", Unknown::Ignore,
                               {
                                   required<&B::source>("source"),
                                   optional<&B::cache_control>("cache_control"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicDocumentBlock>) {
  using B = AnthropicDocumentBlock;
  static const RecordSpec spec("AnthropicDocumentBlock", Unknown::Ignore,
                               {
                                   required<&B::source>("source"),
                                   optional<&B::cache_control>("cache_control"),
                                   optional<&B::title>("title"),
                                   optional<&B::context>("context"),
                                   optional<&B::citations>("citations"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicThinkingBlock>) {
  using B = AnthropicThinkingBlock;
  static const RecordSpec spec("AnthropicThinkingBlock", Unknown::Ignore,
                               {
                                   required<&B::thinking>("thinking"),
                                   required<&B::signature>("signature"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicRedactedThinkingBlock>) {
  static const RecordSpec spec("AnthropicRedactedThinkingBlock", Unknown::Ignore,
                               {required<&AnthropicRedactedThinkingBlock::data>("data")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicToolUseBlock>) {
  using B = AnthropicToolUseBlock;
  static const RecordSpec spec("AnthropicToolUseBlock", Unknown::Ignore,
                               {
                                   required<&B::id>("id"),
                                   required<&B::name>("name"),
                                   required<&B::input>("input"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicToolResultBlock>) {
  using B = AnthropicToolResultBlock;
  static const RecordSpec spec("AnthropicToolResultBlock", Unknown::Ignore,
                               {
                                   required<&B::tool_use_id>("tool_use_id"),
                                   required<&B::content>("content"),
                                   optional<&B::is_error>("is_error"),
                                   optional<&B::cache_control>("cache_control"),
                               });
  return spec;
}

const UnionSpec& describe(Tag<AnthropicToolResultContent>) {
  static const UnionSpec spec = UnionDecl<AnthropicToolResultContent>::untagged("AnthropicToolResultContent")
                                    .variant<std::string>("Text")
                                    .variant<std::vector<AnthropicContentBlock>>("Blocks");
  return spec;
}

const UnionSpec& describe(Tag<AnthropicContentBlock>) {
  static const UnionSpec spec =
      UnionDecl<AnthropicContentBlock>::internally_tagged("AnthropicContentBlock", "type")
          .struct_variant<AnthropicTextBlock>("text", "Text")
          .struct_variant<AnthropicImageBlock>("image", "Image")
          .struct_variant<AnthropicDocumentBlock>("document", "Document")
          .struct_variant<AnthropicThinkingBlock>("thinking", "Thinking")
          .struct_variant<AnthropicRedactedThinkingBlock>("redacted_thinking", "RedactedThinking")
          .struct_variant<AnthropicToolUseBlock>("tool_use", "ToolUse")
          .struct_variant<AnthropicToolResultBlock>("tool_result", "ToolResult");
  return spec;
}

std::vector<AnthropicContentBlock> read_anthropic_content_blocks_value(const Json& value) {
  return read_from_value<std::vector<AnthropicContentBlock>>(value);
}

}  // namespace velk::drune
