#include "spec/prompt/substituted_request.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "base/record/record.hpp"

namespace velk::spec {
namespace {

// Writes compact JSON text through a TextSink, rewriting every string on the
// way and noting what the text form cannot stand for.
class SubstitutingSink final : public record::Sink {
 public:
  SubstitutingSink(std::string& out, const PlaceholderSubstitution& substitution, SubstitutedStrings strings)
      : text_(out, record::TextSink::Layout::Compact), substitution_(substitution), strings_(strings) {}

  // False once a member name came twice in one object or a string was refused.
  bool usable() const { return usable_; }

  void begin_object() override {
    object_starts_.push_back(names_.size());
    text_.begin_object();
  }
  void key(std::string_view name) override {
    const auto open = names_.begin() + static_cast<std::ptrdiff_t>(object_starts_.back());
    if (std::find(open, names_.end(), name) != names_.end()) usable_ = false;
    names_.emplace_back(name);
    text_.key(name);
  }
  void end_object() override {
    names_.resize(object_starts_.back());
    object_starts_.pop_back();
    text_.end_object();
  }
  void begin_array() override { text_.begin_array(); }
  void end_array() override { text_.end_array(); }
  void null() override { text_.null(); }
  void boolean(bool value) override { text_.boolean(value); }
  void unsigned_integer(std::uint64_t value) override { text_.unsigned_integer(value); }
  void signed_integer(std::int64_t value) override { text_.signed_integer(value); }
  void single(float value) override { text_.single(value); }
  void double_float(double value) override { text_.double_float(value); }

  void string(std::string_view text) override {
    check(text);
    if (const auto rewritten = substitution_.rewritten(text)) {
      text_.string(*rewritten);
    } else {
      text_.string(text);
    }
  }

  void json(const Json& value) override {
    if (strings_ == SubstitutedStrings::WithoutMediaOrEmpty) check_strings(value);
    if (!substitution_.applies_to_strings(value)) {
      text_.json(value);
      return;
    }
    Json rewritten = value;
    substitution_.rewrite_strings(rewritten);
    text_.json(rewritten);
  }

 private:
  void check(std::string_view text) {
    if (strings_ == SubstitutedStrings::WithoutMediaOrEmpty &&
        (text.empty() || text.find("${media:") != std::string_view::npos)) {
      usable_ = false;
    }
  }

  void check_strings(const Json& value) {
    std::vector<const Json*> pending{&value};
    while (!pending.empty()) {
      const Json& next = *pending.back();
      pending.pop_back();
      if (next.is_string()) {
        check(next.get_ref<const std::string&>());
      } else if (next.is_array() || next.is_object()) {
        for (const auto& element : next) pending.push_back(&element);
      }
    }
  }

  record::TextSink text_;
  const PlaceholderSubstitution& substitution_;
  SubstitutedStrings strings_;
  // The member names written so far in the open objects, and where each
  // open object's names begin.
  std::vector<std::string> names_;
  std::vector<std::size_t> object_starts_;
  bool usable_ = true;
};

}  // namespace

std::optional<drune::ProviderRequest> substitute_through_text(const drune::ProviderRequest& request,
                                                              const PlaceholderSubstitution& substitution,
                                                              SubstitutedStrings strings) {
  std::string text;
  try {
    SubstitutingSink sink(text, substitution, strings);
    record::Codec<drune::ProviderRequest>::write(sink, request);
    if (!sink.usable()) return std::nullopt;
    return record::read_from_text<drune::ProviderRequest>(text);
  } catch (const WriteError&) {
    return std::nullopt;
  } catch (const json::ValueTooDeepError&) {
    return std::nullopt;
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

}  // namespace velk::spec
