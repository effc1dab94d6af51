#include "python/observe/verify_method.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "gandrel/observe/direct_verification.hpp"
#include "gandrel/observe/verification_input.hpp"
#include "python/binding/instance.hpp"
#include "python/convert/record_json.hpp"
#include "python/observe/judgment_class.hpp"
#include "python/runtime/run_blocking.hpp"

namespace velk::python {
namespace {

std::string input_json(PyObject* input) {
  if (PyList_Check(input)) return media_descriptors_from_python("input", input);
  return py_object_to_json("input", input);
}

std::vector<spec::MediaRef> media_refs(PyObject* media) {
  if (media == nullptr || media == Py_None) return {};
  return gandrel::observe::read_verification_media(media_descriptors_from_python("media", media));
}

}  // namespace

Ref observe_verify(const ObserveObject& self, const std::string& verifier, PyObject* input, PyObject* media) {
  std::string input_text = input_json(input);
  std::vector<spec::MediaRef> refs = media_refs(media);
  client::Judgment judgment = run_blocking_traced(
      gandrel::observe::execute_verification(self.run, verifier, std::move(input_text), std::move(refs)));
  return new_instance(JudgmentObject{std::move(judgment)});
}

}  // namespace velk::python
