// union-find-explore's messages: the name each starts with, and the writer
// that puts every one of them on standard error.
#pragma once

#include <ostream>
#include <string_view>

#include "../../platform/message_line.h"

namespace union_find_explore {

// The name every message of the explorer starts with.
constexpr std::string_view kProgram = "union-find-explore";

// Writes one message, a line of its own: "union-find-explore: " and the
// parts, whole, in one write (message_line.h). Every message of the
// explorer is written here.
template <typename... Parts>
void writeMessage(std::ostream& err, const Parts&... parts) {
  ::writeMessage(err, kProgram, parts...);
}

}  // namespace union_find_explore
