#include "python/gandrel/poisoning_lock.hpp"

#include "python/errors/boundary_errors.hpp"

namespace velk::python {

PoisoningLock::Held::~Held() {
  if (std::uncaught_exceptions() > exceptions_at_entry_) lock_.poisoned_ = true;
  lock_.mutex_.unlock();
}

PoisoningLock::Held PoisoningLock::take() {
  mutex_.lock();
  if (poisoned_) {
    mutex_.unlock();
    throw gandrel_boundary_error(poisoned_message_);
  }
  return Held(*this);
}

}  // namespace velk::python
