#include "gandrel/observe/eval_media.hpp"

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel::observe {

std::vector<spec::MediaRef> read_media_refs(std::string_view text) {
  try {
    return record::read_from_text<std::vector<spec::MediaRef>>(text);
  } catch (const ReadError& error) {
    Json details = Json::object();
    details["field"] = "media";
    throw spec::VelkError(spec::VelkErrorKind::Validation,
                          std::string("observe.eval media is invalid: ") + error.what(), std::move(details));
  }
}

}  // namespace velk::gandrel::observe
