#include "python/binding/argument_binder.hpp"

#include <utility>

#include "python/binding/python_error.hpp"

namespace velk::python {
namespace {

using Keyword = std::pair<PyObject*, PyObject*>;  // name, value; both borrowed

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::string(count == 1 ? one : many);
}

[[noreturn]] void throw_too_many_positional(const Signature& signature, const std::string& name, std::size_t given) {
  std::string message = name;
  if (signature.required_positional == signature.positional_count) {
    message += " takes " + std::to_string(signature.positional_count);
  } else {
    message += " takes from " + std::to_string(signature.required_positional) + " to " +
               std::to_string(signature.positional_count);
  }
  message += " positional arguments but " + std::to_string(given) + plural(given, " was given", " were given");
  throw_type_error(message);
}

[[noreturn]] void throw_missing(const std::string& name, std::string_view kind,
                                const std::vector<std::string_view>& missing) {
  throw_type_error(name + " missing " + std::to_string(missing.size()) + " required " + std::string(kind) +
                   plural(missing.size(), " argument: ", " arguments: ") + quoted_name_list(missing));
}

// The index of the named parameter with this name among [from, to), or -1.
long find_parameter(const Signature& signature, std::size_t from, std::size_t to, std::string_view keyword) {
  for (std::size_t i = from; i < to; ++i) {
    if (signature.named(i).name == keyword) return static_cast<long>(i);
  }
  return -1;
}

BoundArguments bind(const Signature& signature, std::string_view owner, PyObject* const* args, std::size_t nargs,
                    const std::vector<Keyword>& keywords) {
  auto name = [&] { return full_name(owner, signature.function); };
  BoundArguments bound;
  bound.slots.assign(signature.named_count(), nullptr);
  const std::size_t positional = signature.positional_count;
  if (nargs > positional) {
    if (!signature.accepts_var_args()) throw_too_many_positional(signature, name(), nargs);
    bound.var_args = Ref::checked(PyTuple_New(static_cast<Py_ssize_t>(nargs - positional)));
    for (std::size_t i = positional; i < nargs; ++i) {
      Py_INCREF(args[i]);
      PyTuple_SetItem(bound.var_args.get(), static_cast<Py_ssize_t>(i - positional), args[i]);
    }
  } else if (signature.accepts_var_args()) {
    bound.var_args = Ref::checked(PyTuple_New(0));
  }
  for (std::size_t i = 0; i < nargs && i < positional; ++i) bound.slots[i] = args[i];
  if (signature.accepts_var_kwargs()) bound.var_kwargs = Ref::checked(PyDict_New());

  std::vector<std::string_view> positional_only_as_keyword;
  for (const auto& [keyword_object, value] : keywords) {
    const std::string_view keyword = utf8_view(keyword_object);
    long index = find_parameter(signature, signature.positional_only, signature.named_count(), keyword);
    if (index >= 0) {
      PyObject*& slot = bound.slots[static_cast<std::size_t>(index)];
      if (slot != nullptr) {
        throw_type_error(name() + " got multiple values for argument '" + std::string(keyword) + "'");
      }
      slot = value;
    } else if (signature.accepts_var_kwargs()) {
      if (PyDict_SetItem(bound.var_kwargs.get(), keyword_object, value) != 0) PythonError::throw_pending();
    } else if (find_parameter(signature, 0, signature.positional_only, keyword) >= 0) {
      positional_only_as_keyword.push_back(keyword);
    } else {
      throw_type_error(name() + " got an unexpected keyword argument '" + std::string(keyword) + "'");
    }
  }
  if (!positional_only_as_keyword.empty()) {
    throw_type_error(name() + " got some positional-only arguments passed as keyword arguments: " +
                     quoted_name_list(positional_only_as_keyword));
  }

  std::vector<std::string_view> missing;
  for (std::size_t i = 0; i < signature.required_positional; ++i) {
    if (bound.slots[i] == nullptr) missing.push_back(signature.positional[i].name);
  }
  if (!missing.empty()) throw_missing(name(), "positional", missing);
  for (std::size_t i = 0; i < signature.keyword_only_count; ++i) {
    if (signature.keyword_only[i].required() && bound.slots[positional + i] == nullptr) {
      missing.push_back(signature.keyword_only[i].name);
    }
  }
  if (!missing.empty()) throw_missing(name(), "keyword", missing);
  return bound;
}

}  // namespace

std::string full_name(std::string_view class_name, std::string_view function) {
  std::string name;
  if (!class_name.empty()) {
    name.append(class_name);
    name += '.';
  }
  name.append(function);
  name += "()";
  return name;
}

std::string quoted_name_list(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      if (names.size() == 2) {
        out += " and ";
      } else {
        out += i + 1 == names.size() ? ", and " : ", ";
      }
    }
    out += '\'';
    out.append(names[i]);
    out += '\'';
  }
  return out;
}

BoundArguments bind_vector_call(const Signature& signature, std::string_view owner, PyObject* const* args,
                                Py_ssize_t nargs, PyObject* kwnames) {
  std::vector<Keyword> keywords;
  if (kwnames != nullptr) {
    const Py_ssize_t count = PyTuple_Size(kwnames);
    if (count < 0) PythonError::throw_pending();
    keywords.reserve(static_cast<std::size_t>(count));
    for (Py_ssize_t i = 0; i < count; ++i) {
      keywords.emplace_back(PyTuple_GetItem(kwnames, i), args[nargs + i]);
    }
  }
  return bind(signature, owner, args, static_cast<std::size_t>(nargs), keywords);
}

BoundArguments bind_tuple_call(const Signature& signature, std::string_view owner, PyObject* args, PyObject* kwargs) {
  const Py_ssize_t nargs = PyTuple_Size(args);
  if (nargs < 0) PythonError::throw_pending();
  std::vector<PyObject*> positional(static_cast<std::size_t>(nargs));
  for (Py_ssize_t i = 0; i < nargs; ++i) positional[static_cast<std::size_t>(i)] = PyTuple_GetItem(args, i);
  std::vector<Keyword> keywords;
  if (kwargs != nullptr) {
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(kwargs, &position, &key, &value) != 0) keywords.emplace_back(key, value);
  }
  return bind(signature, owner, positional.data(), positional.size(), keywords);
}

}  // namespace velk::python
