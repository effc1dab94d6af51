#pragma once

// What a registration's caller hears of one artifact upload, and the relay
// that stamps the artifact's path onto every event of that upload.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velk::client {

struct UploadEvent {
  // The artifact's relative path: the member the relay stamps.
  std::string relative_path;
  // True for the one event that opens an upload, with its file's size.
  bool started = false;
  std::uint64_t sent = 0;
  std::optional<std::uint64_t> size;
};

// Shared by every upload of a registration.
using UploadEventCallback = std::shared_ptr<const std::function<void(const UploadEvent&)>>;

// Holds a text and its share of the callback. Each call passes on a copy of
// the event with the text in place of its relative path, at once, on the
// calling thread; a call neither changes nor consumes the relay.
class UploadEventRelay {
 public:
  UploadEventRelay(std::string text, UploadEventCallback callback);
  void operator()(const UploadEvent& event) const;

 private:
  std::string text_;
  UploadEventCallback callback_;
};

UploadEventRelay upload_event_relay(std::string text, UploadEventCallback callback);

}  // namespace velk::client
