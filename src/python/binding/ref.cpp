#include "python/binding/ref.hpp"

#include <mutex>
#include <utility>
#include <vector>

#include "python/binding/python_error.hpp"
#include "python/binding/thread_record.hpp"

namespace velk::python {
namespace {

struct DeferredReleases {
  std::mutex mutex;
  std::vector<PyObject*> objects;
};

// Never destroyed: references may still be released while the process exits.
DeferredReleases& deferred() {
  static auto* releases = new DeferredReleases();
  return *releases;
}

}  // namespace

Ref Ref::borrow(PyObject* object) noexcept {
  Py_XINCREF(object);
  return Ref(object);
}

Ref Ref::checked(PyObject* result) {
  if (result == nullptr) PythonError::throw_pending();
  return Ref(result);
}

Ref::Ref(const Ref& other) noexcept : object_(other.object_) { Py_XINCREF(object_); }

Ref& Ref::operator=(const Ref& other) noexcept {
  if (this != &other) {
    Py_XINCREF(other.object_);
    reset();
    object_ = other.object_;
  }
  return *this;
}

Ref& Ref::operator=(Ref&& other) noexcept {
  if (this != &other) {
    reset();
    object_ = std::exchange(other.object_, nullptr);
  }
  return *this;
}

Ref::~Ref() { reset(); }

PyObject* Ref::release() noexcept { return std::exchange(object_, nullptr); }

void Ref::reset() noexcept {
  if (PyObject* object = std::exchange(object_, nullptr)) release_reference(object);
}

void release_reference(PyObject* object) noexcept {
  if (thread_holds_interpreter()) {
    Py_DECREF(object);
    return;
  }
  DeferredReleases& releases = deferred();
  std::lock_guard lock(releases.mutex);
  releases.objects.push_back(object);
}

void apply_deferred_releases() noexcept {
  DeferredReleases& releases = deferred();
  std::vector<PyObject*> pending;
  {
    std::lock_guard lock(releases.mutex);
    if (releases.objects.empty()) return;
    pending.swap(releases.objects);
  }
  for (PyObject* object : pending) Py_DECREF(object);
}

}  // namespace velk::python
