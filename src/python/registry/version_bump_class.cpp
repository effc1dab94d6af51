#include "python/registry/version_bump_class.hpp"

#include <optional>
#include <string>
#include <utility>

namespace velk::python {
namespace {

using cards::VersionBump;

VersionBump major_bump() { return cards::MajorBump{}; }
VersionBump minor_bump() { return cards::MinorBump{}; }
VersionBump patch_bump() { return cards::PatchBump{}; }

VersionBump pre_bump(std::string identifier) { return cards::PreBump{std::move(identifier)}; }
VersionBump build_bump(std::string metadata) { return cards::BuildBump{std::move(metadata)}; }
VersionBump pre_build_bump(std::string pre, std::string build) {
  return cards::PreBuildBump{std::move(pre), std::move(build)};
}

// Equality only: the same variant with the same texts.
std::optional<bool> version_bump_compare(const VersionBump& left, const VersionBump& right, CompareOp op) {
  if (op != CompareOp::equal && op != CompareOp::not_equal) return std::nullopt;
  return (left == right) == (op == CompareOp::equal);
}

}  // namespace

template <>
const ClassSpec& class_spec<VersionBump>() {
  static const ClassSpec spec =
      ClassBuilder<VersionBump>("VersionBump", "velk.cards", "Python version bump used by registration.")
          .class_attribute<&major_bump>("Major")
          .class_attribute<&minor_bump>("Minor")
          .class_attribute<&patch_bump>("Patch")
          .static_method<"pre(identifier)", &pre_bump>(
              "Create a pre-release bump.\n\nThe identifier is appended as the semantic-version pre-release token.")
          .static_method<"build(metadata)", &build_bump>(
              "Create a build-metadata bump.\n\nThe metadata is appended as the semantic-version build token.")
          .static_method<"pre_build(pre, build)", &pre_build_bump>("Create a pre-release and build-metadata bump.")
          .compare<&version_bump_compare>()
          .build();
  return spec;
}

void add_version_bump_class(PyObject* module) { add_class<VersionBump>(module); }

}  // namespace velk::python
