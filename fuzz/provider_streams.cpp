// A provider's streamed reply, read by each provider's stream reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "drune/providers/anthropic_stream.hpp"
#include "drune/providers/gemini_stream.hpp"
#include "drune/providers/openai_stream.hpp"
#include "drune/providers/provider_error.hpp"
#include "fuzz_input.hpp"

namespace {

template <class Read>
void read_reply(Read&& read) {
  try {
    read();
  } catch (const velk::drune::ProviderError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply = velk::fuzz::input_text(data, size);
  read_reply([&] { velk::drune::openai_chat_stream_chunks(reply); });
  read_reply([&] { velk::drune::openai_responses_stream_events(reply); });
  read_reply([&] { velk::drune::anthropic_stream_events(reply); });
  read_reply([&] { velk::drune::gemini_stream_events("google", reply); });
  return 0;
}
