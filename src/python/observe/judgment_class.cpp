#include "python/observe/judgment_class.hpp"

#include <string>

#include "base/record/record.hpp"
#include "python/binding/class_builder.hpp"
#include "python/binding/module.hpp"
#include "python/cards/card_ref_class.hpp"
#include "python/convert/json_into_python.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kJudgmentDoc =
    "Python view of one direct verification judgment.\n"
    "\n"
    "A read-only projection of the wire `Judgment` the platform answered; `passed` is\n"
    "derived from the verdict, not carried on the wire. Every getter builds a new value.";

template <class Enumeration>
std::string wire_name(Enumeration value) {
  return record::write_value(value).template get<std::string>();
}

std::string execution_id(const JudgmentObject& self) { return self.judgment.execution_id; }
Ref verifier(const JudgmentObject& self) { return card_ref_into_python(self.judgment.verifier); }
Ref subject(const JudgmentObject& self) { return card_ref_into_python(self.judgment.subject); }
std::string kind(const JudgmentObject& self) { return wire_name(self.judgment.kind); }
std::string verdict(const JudgmentObject& self) { return wire_name(self.judgment.verdict); }
bool passed(const JudgmentObject& self) { return self.judgment.verdict == spec::VerificationVerdict::Passed; }
std::string summary(const JudgmentObject& self) { return self.judgment.summary; }

Ref counts(const JudgmentObject& self) {
  if (!self.judgment.counts) return Ref::borrow(Py_None);
  return json_value_into_python(record::write_value(*self.judgment.counts));
}

Ref detail(const JudgmentObject& self) { return json_value_into_python(record::write_value(self.judgment.detail)); }

}  // namespace

template <>
const ClassSpec& class_spec<JudgmentObject>() {
  static const ClassSpec spec =
      ClassBuilder<JudgmentObject>("Judgment", "velk._velk.observe", std::string(kJudgmentDoc))
          .getter<&execution_id>("execution_id",
                                 "The transient identity of this execution, as a lower-case hyphenated UUID.")
          .getter<&verifier, "velk.cards.CardRef">("verifier", "The exact Verifier `CardRef` that was executed.")
          .getter<&subject, "velk.cards.CardRef">("subject", "The exact subject `CardRef` that was judged.")
          .getter<&kind>("kind", "The server's classification of the Verifier, such as \"drift_psi\".")
          .getter<&verdict>("verdict", "\"passed\", \"failed\" or \"inconclusive\".")
          .getter<&passed>("passed", "True exactly when the verdict is \"passed\".")
          .getter<&summary>("summary", "The server's short human-readable summary of the verdict.")
          .getter<&counts, "JsonObject | None">("counts",
                                                "The count rollup as a dict, \"implementation\" first, or None.")
          .getter<&detail, "JsonObject">("detail",
                                         "The engine report as a dict with one key: \"drift\", \"eval\" or \"task\".")
          .not_subclassable()
          .build();
  return spec;
}

void add_judgment_class(PyObject* module) { add_class<JudgmentObject>(module); }

}  // namespace velk::python
