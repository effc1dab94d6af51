#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "spec/common/ref.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::spec {

// One reference holder met while walking a card spec: where it stands and
// what it holds. A card or sibling form names a card; a path form names a
// card file; an inline body names nothing.
struct SpecRefHolder {
  enum class Form { Card, Sibling, Path, Inline };
  std::string label;  // spec.card_refs[0], spec.components[1].verified_by[0].verifier, ...
  Form form = Form::Card;
  CardRef card;      // Card and Sibling
  std::string path;  // Path

  friend bool operator==(const SpecRefHolder&, const SpecRefHolder&) = default;
};

SpecRefHolder named_card_holder(std::string label, SpecRefHolder::Form form, const CardRef& card);
SpecRefHolder path_holder(std::string label, std::string path);
SpecRefHolder inline_body_holder(std::string label);
SpecRefHolder ref_holder(std::string label, const Ref& ref);

// The card reference of a card or sibling form; nullptr for a path or an
// inline body.
const CardRef* named_card(const SpecRefHolder& holder) noexcept;

using SpecRefVisitor = std::function<void(const SpecRefHolder&)>;

// The listings over the holders of one spec in walk order; repeats kept.
// Card listing: every card and sibling form. Path listing: every path form.
// Sibling listing: every sibling form.
std::vector<CardRef> collect_spec_card_refs(const std::vector<SpecRefHolder>& holders);
std::vector<std::string> collect_spec_path_refs(const std::vector<SpecRefHolder>& holders);
std::vector<CardRef> collect_spec_sibling_refs(const std::vector<SpecRefHolder>& holders);

}  // namespace velk::spec
