#include "spec/verifier/target_ref.hpp"

namespace velk::spec {

using namespace velk::record;

const CardRef* named_card(const TargetRef& ref) noexcept {
  if (const auto* card = std::get_if<CardRef>(&ref)) return card;
  if (const auto* sibling = std::get_if<SiblingCardRef>(&ref)) return &sibling->sibling;
  return nullptr;
}

const CardRef* named_card(const InlineTargetRef& ref) noexcept {
  if (const auto* card = std::get_if<CardRef>(&ref)) return card;
  if (const auto* sibling = std::get_if<SiblingCardRef>(&ref)) return &sibling->sibling;
  return nullptr;
}

const RecordSpec& describe(Tag<SiblingCardRef>) {
  static const RecordSpec spec =
      RecordSpec("Sibling", Unknown::Ignore, {required<&SiblingCardRef::sibling>("sibling")}).without_positional_form();
  return spec;
}

const UnionSpec& describe(Tag<TargetRef>) {
  static const UnionSpec spec = UnionDecl<TargetRef>::untagged("Ref")
                                    .variant<CardRef>("CardRef")
                                    .variant<SiblingCardRef>("Sibling")
                                    .variant<LocalCardPath, LocalCardPathCodec>("Path");
  return spec;
}

const UnionSpec& describe(Tag<InlineTargetRef>) {
  static const UnionSpec spec = UnionDecl<InlineTargetRef>::untagged("InlineableRef")
                                    .variant<CardRef>("CardRef")
                                    .variant<SiblingCardRef>("Sibling")
                                    .variant<InlineCardBody, InlineCardBodyCodec>("Inline")
                                    .variant<LocalCardPath, LocalCardPathCodec>("Path");
  return spec;
}

}  // namespace velk::spec
