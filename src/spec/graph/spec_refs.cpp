#include "spec/graph/spec_refs.hpp"

#include <utility>

namespace velk::spec {

SpecRefHolder named_card_holder(std::string label, SpecRefHolder::Form form, const CardRef& card) {
  SpecRefHolder holder;
  holder.label = std::move(label);
  holder.form = form;
  holder.card = card;
  return holder;
}

SpecRefHolder path_holder(std::string label, std::string path) {
  SpecRefHolder holder;
  holder.label = std::move(label);
  holder.form = SpecRefHolder::Form::Path;
  holder.path = std::move(path);
  return holder;
}

SpecRefHolder inline_body_holder(std::string label) {
  SpecRefHolder holder;
  holder.label = std::move(label);
  holder.form = SpecRefHolder::Form::Inline;
  return holder;
}

SpecRefHolder ref_holder(std::string label, const Ref& ref) {
  if (const auto* card = std::get_if<CardRef>(&ref.form)) {
    return named_card_holder(std::move(label), SpecRefHolder::Form::Card, *card);
  }
  if (const auto* sibling = std::get_if<SiblingRef>(&ref.form)) {
    return named_card_holder(std::move(label), SpecRefHolder::Form::Sibling, sibling->sibling);
  }
  return path_holder(std::move(label), std::get<PathRef>(ref.form).path);
}

const CardRef* named_card(const SpecRefHolder& holder) noexcept {
  const bool names_card = holder.form == SpecRefHolder::Form::Card || holder.form == SpecRefHolder::Form::Sibling;
  return names_card ? &holder.card : nullptr;
}

std::vector<CardRef> collect_spec_card_refs(const std::vector<SpecRefHolder>& holders) {
  std::vector<CardRef> refs;
  for (const SpecRefHolder& holder : holders) {
    if (const CardRef* card = named_card(holder)) refs.push_back(*card);
  }
  return refs;
}

std::vector<std::string> collect_spec_path_refs(const std::vector<SpecRefHolder>& holders) {
  std::vector<std::string> paths;
  for (const SpecRefHolder& holder : holders) {
    if (holder.form == SpecRefHolder::Form::Path) paths.push_back(holder.path);
  }
  return paths;
}

std::vector<CardRef> collect_spec_sibling_refs(const std::vector<SpecRefHolder>& holders) {
  std::vector<CardRef> refs;
  for (const SpecRefHolder& holder : holders) {
    if (holder.form == SpecRefHolder::Form::Sibling) refs.push_back(holder.card);
  }
  return refs;
}

}  // namespace velk::spec
