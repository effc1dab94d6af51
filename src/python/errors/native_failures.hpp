#pragma once

#include <exception>

namespace velk::python {

// The boundary's one translator of native failures. Every failure of the
// native code derives from velk::Failure and reports the catalogue error it
// stands for (Failure::report): it is raised as that error's exception
// (VelkError or the subclass its code chooses), with the report's cause
// text as the exception's cause. An interruption raises again what
// interrupted the work (the callback's KeyboardInterrupt, say). Returns
// false for any other exception, and for a report whose code the catalogue
// does not have: the guard raises those as a panic, because only a bug
// throws one.
bool translate_native_failure(const std::exception_ptr& error);

// Sets it as the module's one failure translator (set_failure_translator);
// module exec steps call it before anything can fail.
void register_native_failure_translator();

}  // namespace velk::python
