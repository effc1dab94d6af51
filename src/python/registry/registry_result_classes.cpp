#include "python/registry/registry_result_classes.hpp"

#include <optional>
#include <string>
#include <vector>

#include "base/time/rfc3339_format.hpp"
#include "python/cards/card_kind_class.hpp"
#include "python/cards/card_ref_class.hpp"

namespace velk::python {
namespace {

using client::CardSummary;

std::string summary_uid(const CardSummary& summary) { return summary.card_uid; }
Ref summary_kind(const CardSummary& summary) { return card_kind_object(summary.kind); }
std::string summary_space(const CardSummary& summary) { return summary.space; }
std::string summary_name(const CardSummary& summary) { return summary.name; }
std::string summary_version(const CardSummary& summary) { return summary.version; }
std::string summary_spec_hash(const CardSummary& summary) { return summary.spec_hash; }
std::optional<std::string> summary_artifact_hash(const CardSummary& summary) { return summary.artifact_hash; }
std::string summary_status(const CardSummary& summary) { return std::string(client::card_status_name(summary.status)); }
std::string summary_created_at(const CardSummary& summary) { return time::rfc3339_utc_text(summary.created_at); }
std::string summary_updated_at(const CardSummary& summary) { return time::rfc3339_utc_text(summary.updated_at); }
Ref summary_card_ref(const CardSummary& summary) { return card_ref_into_python(card_summary_ref(summary)); }

std::vector<CardSummary> page_items(const CardListPage& page) { return page.items; }
std::vector<spec::CardRef> page_refs(const CardListPage& page) { return page.refs; }
std::optional<std::string> page_next_cursor(const CardListPage& page) { return page.next_cursor; }

}  // namespace

template <>
const ClassSpec& class_spec<CardSummary>() {
  static const ClassSpec spec =
      ClassBuilder<CardSummary>("CardSummary", "velk.cards", "A metadata-only Card list item.")
          .getter<&summary_uid>("uid", "Card UID.")
          .getter<&summary_kind, "velk.cards.CardKind">("kind", "Card kind.")
          .getter<&summary_space>("space", "Card space.")
          .getter<&summary_name>("name", "Card name.")
          .getter<&summary_version>("version", "Exact resolved version.")
          .getter<&summary_spec_hash>("spec_hash", "BLAKE3 specification hash.")
          .getter<&summary_artifact_hash>("artifact_hash", "Optional BLAKE3 artifact manifest hash.")
          .getter<&summary_status>("status", "Server lifecycle status.")
          .getter<&summary_created_at>("created_at", "Creation timestamp in RFC 3339 form.")
          .getter<&summary_updated_at>("updated_at", "Last update timestamp in RFC 3339 form.")
          .getter<&summary_card_ref, "velk.cards.CardRef">("card_ref",
                                                           "Exact Card reference represented by this summary.")
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<CardListPage>() {
  static const ClassSpec spec =
      ClassBuilder<CardListPage>("CardList", "velk.cards", "Cursor-paginated metadata-only Card list.")
          .getter<&page_items>("items", "Metadata-only Card summaries in this page.")
          .getter<&page_refs>("refs", "Exact references in this page.")
          .getter<&page_next_cursor>("next_cursor", "Opaque cursor for the next page.")
          .build();
  return spec;
}

void add_card_summary_class(PyObject* module) { add_class<CardSummary>(module); }
void add_card_list_class(PyObject* module) { add_class<CardListPage>(module); }

}  // namespace velk::python
