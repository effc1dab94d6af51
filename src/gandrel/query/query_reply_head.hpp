#pragma once

// The checks of a query reply's headers before its body is read.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velk::gandrel {

// The media type must be the query stream's (parameters after ";"
// allowed, letter case not), the reply's request id the one sent, and the
// deadline header a non-negative decimal integer. Throws VelkError
// UpstreamFailure "query response used an unsupported content type"
// {expected, actual}, UpstreamFailure "query response request identity did
// not match" {reason: request_id_mismatch}, or the protocol violation
// "query response omits a valid x-velk-query-deadline-ms".
void check_query_reply_head(const std::vector<std::pair<std::string, std::string>>& headers,
                            std::string_view request_id);

}  // namespace velk::gandrel
