#include "client/registry/upload_event_relay.hpp"

#include <utility>

namespace velk::client {

UploadEventRelay::UploadEventRelay(std::string text, UploadEventCallback callback)
    : text_(std::move(text)), callback_(std::move(callback)) {}

void UploadEventRelay::operator()(const UploadEvent& event) const {
  UploadEvent stamped = event;
  stamped.relative_path = text_;
  (*callback_)(stamped);
}

UploadEventRelay upload_event_relay(std::string text, UploadEventCallback callback) {
  return UploadEventRelay(std::move(text), std::move(callback));
}

}  // namespace velk::client
