#include "loader/drift_checks.hpp"

#include "spec/verifier/drift_validation.hpp"

namespace velk::loader {

std::optional<LoaderDiagnostic> check_drift_verifier(const LoadedCard& card) {
  const auto* verifier = card.spec.get_if<spec::VerifierSpec>();
  if (verifier == nullptr) return std::nullopt;
  const auto* drift = std::get_if<spec::DriftSpec>(&verifier->implementation);
  if (drift == nullptr) return std::nullopt;
  const std::optional<spec::DriftSpecViolation> violation = spec::validate_drift_spec(*drift);
  if (!violation) return std::nullopt;
  return diagnostic_from_error(spec::drift_violation_to_error(*violation), card.source_path);
}

}  // namespace velk::loader
