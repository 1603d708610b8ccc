#pragma once

// The form in which peer text goes into log lines.

#include <string>
#include <string_view>

namespace zarn_client::client::session {

// Text from the peer as it may go into a log line: control characters
// (C0, DEL, C1) escaped as \n, \r, \t or \xNN / \u{NN}, so no peer can end a
// line or forge the next one.
std::string printable(std::string_view text);

}  // namespace zarn_client::client::session
