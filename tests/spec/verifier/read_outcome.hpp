#pragma once

// Reading a JSON document as a verifier record, for tables of documents and
// the message each read gives.

#include <string>
#include <string_view>

#include "base/error/read_error.hpp"
#include "base/json/json.hpp"
#include "base/record/record.hpp"
#include "spec/verifier/reading.hpp"

namespace velk::spec::testing {

// "read" when the document reads, else the reader's message.
template <typename T, typename As = record::Codec<T>>
std::string read_outcome(std::string_view document) {
  try {
    static_cast<void>(read_spec_value<T, As>(Json::parse(document)));
    return "read";
  } catch (const ReadError& error) {
    return error.what();
  }
}

// The same document read from its buffered copy, which keeps a repeated
// member name (as a YAML document may hold it).
template <typename T, typename As = record::Codec<T>>
std::string buffered_outcome(std::string_view document) {
  try {
    record::TextSource text(document, kSpecValueFlavour);
    const record::Content content = text.take_content();
    static_cast<void>(record::read_from_buffered<T, As>(content, kSpecValueFlavour));
    return "read";
  } catch (const ReadError& error) {
    return error.what();
  }
}

template <typename T, typename As = record::Codec<T>>
T read_document(std::string_view document) {
  return read_spec_value<T, As>(Json::parse(document));
}

struct OutcomeCase {
  std::string document;
  std::string outcome;
};

}  // namespace velk::spec::testing
