#include "card_document.hpp"

#include <cstdint>
#include <string>

#include "base/json/json_writer.hpp"
#include "base/value/json.hpp"

namespace velk::bench {

namespace {

// A small linear congruential generator: the same document on every run.
class Numbers {
 public:
  std::uint64_t next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_ >> 33;
  }
  std::uint64_t below(std::uint64_t bound) { return next() % bound; }
  double unit() { return static_cast<double>(next() % 1000000) / 1000000.0; }

 private:
  std::uint64_t state_ = 0x5EED;
};

const char* const kWords[] = {"vision",    "text",       "audio",        "tabular",   "résumé", "encoder",
                              "decoder",   "classifier", "ranker",       "embedding", "batch",  "stream",
                              "quantized", "distilled",  "multilingual", "日本語"};

std::string words(Numbers& numbers, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    out += kWords[numbers.below(std::size(kWords))];
  }
  return out;
}

Json card(Numbers& numbers, int index) {
  Json labels = Json::object();
  for (int i = 0; i < 4; ++i) labels["label-" + std::to_string(i)] = words(numbers, 1);
  Json metrics = Json::array();
  for (int i = 0; i < 12; ++i) metrics.push_back(numbers.unit() * 100);
  Json tags = Json::array();
  for (int i = 0; i < 5; ++i) tags.push_back(words(numbers, 1));
  Json layers = Json::array();
  for (int i = 0; i < 3; ++i) {
    layers.push_back(Json::object({{"name", "layer_" + std::to_string(i)},
                                   {"units", numbers.below(4096)},
                                   {"activation", i % 2 == 0 ? "relu" : "gelu"},
                                   {"dropout", numbers.unit()},
                                   {"trainable", i != 0}}));
  }
  return Json::object({
      {"apiVersion", "velk/v1"},
      {"kind", index % 3 == 0 ? "Model" : (index % 3 == 1 ? "Data" : "Prompt")},
      {"metadata", Json::object({{"name", "card-" + std::to_string(index)},
                                 {"version", std::to_string(index % 7) + "." + std::to_string(index % 11) + ".0"},
                                 {"space", "team-" + std::to_string(index % 5)},
                                 {"description", words(numbers, 12) + " \"quoted\"\n\tline"},
                                 {"labels", labels},
                                 {"created", 1700000000 + static_cast<std::int64_t>(numbers.below(100000000))},
                                 {"offset", -static_cast<std::int64_t>(numbers.below(1000))}})},
      {"spec", Json::object({{"framework", "torch"},
                             {"shape", Json::array({1, 224, 224, 3})},
                             {"metrics", metrics},
                             {"tags", tags},
                             {"layers", layers},
                             {"learning_rate", 0.001 * (1 + numbers.unit())},
                             {"enabled", index % 2 == 0},
                             {"parent", nullptr}})},
  });
}

}  // namespace

std::string card_document_json(std::size_t target_bytes) {
  Numbers numbers;
  Json cards = Json::array();
  std::string text;
  // Grow in steps and stop once the text reaches the target size.
  for (int index = 0; text.size() < target_bytes; ++index) {
    cards.push_back(card(numbers, index));
    if (index % 50 == 49) text = json::indented_json_text(cards);
  }
  return json::indented_json_text(cards);
}

}  // namespace velk::bench
