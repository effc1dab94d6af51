#pragma once

#include <Python.h>

#include <string>
#include <string_view>
#include <vector>

#include "python/binding/ref.hpp"
#include "python/binding/signature.hpp"

namespace velk::python {

// The arguments of one call matched to the parameters of its signature.
struct BoundArguments {
  // One slot per named parameter (positional ones, then keyword-only ones):
  // the object given for it (borrowed from the call), or null when absent.
  std::vector<PyObject*> slots;
  // The extra positional arguments as a tuple, when the signature accepts them.
  Ref var_args;
  // The extra keyword arguments as a new dict, when the signature accepts them.
  Ref var_kwargs;
};

// "<class>.<function>()" for a class member, "<function>()" otherwise.
std::string full_name(std::string_view class_name, std::string_view function);

// Matches a vector call (positional arguments, then the values of the
// keyword names) to the signature. Refusals are TypeErrors naming the call
// as full_name(owner, function); `owner` is the class name or empty.
BoundArguments bind_vector_call(const Signature& signature, std::string_view owner, PyObject* const* args,
                                Py_ssize_t nargs, PyObject* kwnames);

// Matches an argument tuple and keyword dict (or null) to the signature.
BoundArguments bind_tuple_call(const Signature& signature, std::string_view owner, PyObject* args, PyObject* kwargs);

// "'a'", "'a' and 'b'", "'a', 'b', and 'c'".
std::string quoted_name_list(const std::vector<std::string_view>& names);

}  // namespace velk::python
