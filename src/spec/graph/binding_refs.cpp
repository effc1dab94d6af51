#include "spec/graph/binding_refs.hpp"

#include <utility>

namespace velk::spec {

void visit_binding_refs(std::string_view label, const std::vector<VerificationBinding>& bindings,
                        const SpecRefVisitor& visit) {
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const VerificationBinding& binding = bindings[i];
    const std::string entry = std::string(label) + "[" + std::to_string(i) + "]";
    visit(ref_holder(entry + ".verifier", binding.verifier));
    if (binding.runs_on) visit(ref_holder(entry + ".runs_on", *binding.runs_on));
    for (std::size_t j = 0; j < binding.on_failure.size(); ++j) {
      visit(ref_holder(entry + ".on_failure[" + std::to_string(j) + "]", binding.on_failure[j]));
    }
  }
}

}  // namespace velk::spec
