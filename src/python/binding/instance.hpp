#pragma once

#include <Python.h>

#include <cstddef>
#include <new>
#include <string>
#include <utility>

#include "python/binding/borrow_flag.hpp"
#include "python/binding/class_spec.hpp"
#include "python/binding/guard.hpp"
#include "python/binding/once_cell.hpp"
#include "python/binding/panic.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/binding/type_name.hpp"

namespace velk::python {

// The description of the Python class of a native type. Each class declares
// its specialization next to it and defines it with a ClassBuilder.
template <class T>
const ClassSpec& class_spec();

// Per-instance storage: the object header, the borrow counter and the native value.
struct InstanceHeader {
  PyObject object;
  BorrowFlag borrow;
  bool has_value;
};

template <class T>
struct Instance {
  InstanceHeader header;
  alignas(T) std::byte storage[sizeof(T)];

  T& value() noexcept { return *std::launder(reinterpret_cast<T*>(storage)); }

  static Instance* of(PyObject* object) noexcept { return reinterpret_cast<Instance*>(object); }
};

// The class's type object, created once per process on first need.
template <class T>
PyTypeObject* type_object() {
  static OnceCell<PyTypeObject*> cell;
  return cell.get_or_init([] { return create_type(class_spec<T>()); });
}

// The type object for checking an argument: a class that cannot be created
// there is an internal fault of the boundary.
template <class T>
PyTypeObject* type_object_for_check() {
  try {
    return type_object<T>();
  } catch (const PythonError& failure) {
    failure.restore();
    PyErr_WriteUnraisable(nullptr);
    throw Panic("failed to create type object for `" + class_spec<T>().name + "`");
  }
}

// Allocates an instance of `type` (the class or a Python subclass of it) and
// moves the value into it with the borrow counter at 0.
template <class T>
Ref allocate_instance(PyTypeObject* type, T&& value) {
  auto allocate = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
  Ref object = Ref::checked(allocate(type, 0));
  Instance<T>* instance = Instance<T>::of(object.get());
  new (&instance->header.borrow) BorrowFlag();
  instance->header.has_value = false;
  new (instance->storage) T(std::move(value));
  instance->header.has_value = true;
  return object;
}

template <class T>
Ref new_instance(T&& value) {
  return allocate_instance<T>(type_object<T>(), std::move(value));
}

// A borrow of the native value of an instance, taken after checking the
// object's class: shared, or exclusive for operations that change the value.
// Refusals: "'<type>' object is not an instance of '<class>'" (TypeError),
// "Already mutably borrowed" and "Already borrowed" (RuntimeError).
template <class T, bool Exclusive>
class Borrow {
 public:
  explicit Borrow(PyObject* object) {
    if (!PyObject_TypeCheck(object, type_object_for_check<T>())) {
      throw_not_an_instance(object, class_spec<T>().name);
    }
    Instance<T>* instance = Instance<T>::of(object);
    if constexpr (Exclusive) {
      if (!instance->header.borrow.try_take_exclusive()) throw_runtime_error("Already borrowed");
    } else {
      if (!instance->header.borrow.try_share()) throw_runtime_error("Already mutably borrowed");
    }
    instance_ = instance;
  }
  Borrow(Borrow&& other) noexcept : instance_(std::exchange(other.instance_, nullptr)) {}
  Borrow(const Borrow&) = delete;
  Borrow& operator=(const Borrow&) = delete;
  Borrow& operator=(Borrow&&) = delete;
  ~Borrow() {
    if (instance_ == nullptr) return;
    if constexpr (Exclusive) {
      instance_->header.borrow.give_back_exclusive();
    } else {
      instance_->header.borrow.unshare();
    }
  }

  T& value() const noexcept { return instance_->value(); }

 private:
  Instance<T>* instance_ = nullptr;
};

template <class T>
using SharedBorrow = Borrow<T, false>;
template <class T>
using ExclusiveBorrow = Borrow<T, true>;

// Deallocation: the native value is released under the guard, then the memory
// is given back through the type's free slot.
template <class T>
void instance_dealloc(PyObject* self) noexcept {
  PyTypeObject* type = Py_TYPE(self);
  if ((PyType_GetFlags(type) & Py_TPFLAGS_HAVE_GC) != 0) PyObject_GC_UnTrack(self);
  guarded_unraisable(self, [&] {
    Instance<T>* instance = Instance<T>::of(self);
    if (instance->header.has_value) {
      instance->header.has_value = false;
      instance->value().~T();
    }
  });
  auto free_memory = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
  free_memory(self);
  Py_DECREF(type);
}

// Visits the type and, unless the value is being changed right now, the
// Python objects the value holds (T::traverse(visitproc, void*) const).
template <class T>
int instance_traverse(PyObject* self, visitproc visit, void* arg) noexcept {
  Py_VISIT(Py_TYPE(self));
  Instance<T>* instance = Instance<T>::of(self);
  if (!instance->header.has_value || instance->header.borrow.exclusively_borrowed()) return 0;
  ForbiddenScope forbidden;
  return instance->value().traverse(visit, arg);
}

// Drops the Python objects the value holds (T::clear()), unless it is borrowed.
template <class T>
int instance_clear(PyObject* self) noexcept {
  return guarded_status([&] {
    Instance<T>* instance = Instance<T>::of(self);
    if (!instance->header.has_value || !instance->header.borrow.try_take_exclusive()) return;
    struct GiveBack {
      BorrowFlag& flag;
      ~GiveBack() { flag.give_back_exclusive(); }
    } give_back{instance->header.borrow};
    instance->value().clear();
  });
}

// Visits one held reference from a T::traverse.
inline int visit_ref(const Ref& ref, visitproc visit, void* arg) { return ref ? visit(ref.get(), arg) : 0; }

}  // namespace velk::python
