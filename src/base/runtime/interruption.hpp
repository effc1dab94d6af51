#pragma once

#include <exception>
#include <utility>

namespace velk::runtime {

// The user interrupted the work (Ctrl-C, or a callback that raised its
// interpreter's interrupt): it ends the work it escapes from like a
// cancellation, never as a failure of that work, and the caller that waits
// for the work raises `cause` again.
class Interruption : public std::exception {
 public:
  explicit Interruption(std::exception_ptr cause) noexcept : cause_(std::move(cause)) {}

  const std::exception_ptr& cause() const noexcept { return cause_; }
  const char* what() const noexcept override { return "interrupted"; }

 private:
  std::exception_ptr cause_;
};

// Whether the thrown value is an Interruption.
inline bool is_interruption(const std::exception_ptr& thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const Interruption&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace velk::runtime
