#pragma once

// Checks of a model signature and a whole model spec. A check throws the
// first failure it finds as a ModelSpecError; the caller turns it into the
// platform error with its to_velk_error.

#include <cstdint>
#include <exception>
#include <string>
#include <variant>

#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/model_data/model_spec.hpp"

namespace velk::spec {

namespace model_check {

struct InputsEmpty {
  friend bool operator==(const InputsEmpty&, const InputsEmpty&) = default;
};
struct OutputsEmpty {
  friend bool operator==(const OutputsEmpty&, const OutputsEmpty&) = default;
};
struct DuplicateFieldName {
  std::string name;
  std::string side;  // "inputs" or "outputs"
  friend bool operator==(const DuplicateFieldName&, const DuplicateFieldName&) = default;
};
struct InvalidDtype {
  std::string dtype;
  friend bool operator==(const InvalidDtype&, const InvalidDtype&) = default;
};
struct NonPositiveDim {
  std::string field;
  std::int64_t value = 0;
  friend bool operator==(const NonPositiveDim&, const NonPositiveDim&) = default;
};
struct FrameworkVersionEmpty {
  std::string interface_kind;
  friend bool operator==(const FrameworkVersionEmpty&, const FrameworkVersionEmpty&) = default;
};
struct HfRepoIdEmpty {
  friend bool operator==(const HfRepoIdEmpty&, const HfRepoIdEmpty&) = default;
};
struct HfRevisionInvalid {
  std::string revision;
  friend bool operator==(const HfRevisionInvalid&, const HfRevisionInvalid&) = default;
};
struct CustomLoaderFieldEmpty {
  std::string field;  // "loader_module" or "loader_class"
  friend bool operator==(const CustomLoaderFieldEmpty&, const CustomLoaderFieldEmpty&) = default;
};

}  // namespace model_check

using ModelSpecFailure =
    std::variant<model_check::InputsEmpty, model_check::OutputsEmpty, model_check::DuplicateFieldName,
                 model_check::InvalidDtype, model_check::NonPositiveDim, model_check::FrameworkVersionEmpty,
                 model_check::HfRepoIdEmpty, model_check::HfRevisionInvalid, model_check::CustomLoaderFieldEmpty>;

class ModelSpecError : public CatalogueFailure {
 public:
  explicit ModelSpecError(ModelSpecFailure failure) : failure_(std::move(failure)) {}
  const ModelSpecFailure& failure() const { return failure_; }
  const char* what() const noexcept override { return "model spec check failed"; }

  VelkError to_velk_error() const override;

 private:
  ModelSpecFailure failure_;
};

// Both lists non-empty, names unique per list, then per field (inputs
// first) a canonical untrimmed dtype and positive fixed dimensions.
// Throws ModelSpecError.
void validate_signature(const ModelSignature& signature);

// The signature, then the interface's meta record. Throws ModelSpecError.
void validate_model_spec(const ModelSpec& spec);

// A signature of the two lists once validate_signature accepts them.
// Throws ModelSpecError.
ModelSignature new_model_signature(std::vector<FieldSpec> inputs, std::vector<FieldSpec> outputs);

// True for 7 to 40 bytes of 0-9 and a-f.
bool is_hex_revision(std::string_view revision) noexcept;

}  // namespace velk::spec
