#include "python/submodules/mock_provider_class.hpp"

#include <optional>
#include <string>
#include <vector>

#include "python/submodules/submodules.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kMockProviderDoc =
    "Offline, deterministic `mock` provider with caller-set canned responses.\n"
    "\n"
    "Prompts that declare the provider `mock` dispatch here when an Agent is\n"
    "built with `mock_provider=`. Each call returns the next canned response\n"
    "text in order as an assistant message; once the queue is exhausted the\n"
    "provider echoes the last user message. No network, credentials, or\n"
    "randomness are involved. Clones share one queue, so a provider passed to\n"
    "several Agents is consumed across all of their runs.";

// Nothing is queued unless every response converted.
drune::MockProvider make_mock_provider(std::optional<std::vector<std::string>> responses) {
  drune::MockProvider mock(drune::ProviderName::custom("mock"));
  if (responses) {
    for (std::string& text : *responses) mock.push_text(std::move(text));
  }
  return mock;
}

void mock_provider_push(drune::MockProvider& mock, std::string text) { mock.push_text(std::move(text)); }

std::size_t mock_provider_remaining(const drune::MockProvider& mock) { return mock.remaining(); }

}  // namespace

template <>
const ClassSpec& class_spec<drune::MockProvider>() {
  static const ClassSpec spec =
      ClassBuilder<drune::MockProvider>("MockProvider", "velk.agent", std::string(kMockProviderDoc))
          .constructor<"__new__(responses=None)", &make_mock_provider>()
          .method<"push(text)", &mock_provider_push>("Queue one more canned assistant response.")
          .getter<&mock_provider_remaining>("remaining", "Return how many canned responses are still queued.")
          .build();
  return spec;
}

drune::MockProvider mock_provider_from_python(PyObject* object) {
  return extract_argument<const drune::MockProvider&>(object, "mock_provider").value();
}

void add_mock_provider_class(PyObject* agent) { add_class<drune::MockProvider>(agent); }

}  // namespace velk::python
