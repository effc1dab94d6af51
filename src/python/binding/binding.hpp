#pragma once

// The binding layer over the CPython stable C API in one include: owning
// references, the entry guard, argument binding, native classes and modules.
#include "python/binding/arguments.hpp"
#include "python/binding/class_builder.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/entries.hpp"
#include "python/binding/guard.hpp"
#include "python/binding/module.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/binding/thread_record.hpp"
#include "python/binding/type_registry.hpp"
