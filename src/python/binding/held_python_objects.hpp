#pragma once

// Native parts that hold Python objects behind shared handles (a tool, a
// hook, a session store of an agent record), seen by the cycle collector
// through the Python object that owns the part.

#include <Python.h>

#include <memory>

namespace velk::python {

// A part that holds strong references to Python objects for its whole life.
class HoldsPythonObjects {
 public:
  HoldsPythonObjects() = default;
  HoldsPythonObjects(const HoldsPythonObjects&) = delete;
  HoldsPythonObjects& operator=(const HoldsPythonObjects&) = delete;
  virtual ~HoldsPythonObjects() = default;

  // Visits each object once per strong reference the part holds.
  virtual int visit_python_objects(visitproc visit, void* arg) const = 0;
};

// Visits the objects of a part that `part` is the only handle of: the owner
// of that handle owns what the part holds. A part shared with any other
// holder (another record, a run in flight, a delegate) is not visited, so
// the collector counts its objects as held from outside and never frees
// them under the other holder. A part that holds no Python objects has
// nothing to visit.
template <class Part>
int visit_solely_held(const std::shared_ptr<Part>& part, visitproc visit, void* arg) {
  if (part.use_count() != 1) return 0;
  const auto* holder = dynamic_cast<const HoldsPythonObjects*>(part.get());
  return holder == nullptr ? 0 : holder->visit_python_objects(visit, arg);
}

}  // namespace velk::python
