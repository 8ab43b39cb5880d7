// What the session says of the nodes a line names. See node_messages.h.

#include "node_messages.h"

namespace union_find_explore {
namespace {

// Needs n of at least 1: for 0 it would say "between 0 and -1", so both callers test n first.
std::string nodeRange(int n) { return "between 0 and " + std::to_string(n - 1); }

}  // namespace

std::string expectedNodes(int n, std::size_t count, std::string_view command, const Word* got) {
  std::string text = count == 1 ? "expected one node number" : "expected two node numbers";
  if (n > 0) {
    text += ' ' + nodeRange(n);
  }
  if (!command.empty()) {
    text += " after '" + std::string(command) + "'";
  }
  if (got != nullptr) {
    text += ", not '" + printable(*got) + "'";
  }
  // Stands last so that the reason closes the message: "expected one node number after 'find':
  // there are no nodes".
  if (n == 0) {
    text += ": there are no nodes";
  }
  return text;
}

std::string nodeOutOfRange(int n, const Number& number, const Word& word) {
  // With no nodes even 0 is out of range, so no range can be named.
  if (n == 0) {
    return "node " + numberInMessage(number, word) + " is out of range: there are no nodes";
  }
  return "node " + numberInMessage(number, word) + " is not " + nodeRange(n);
}

}  // namespace union_find_explore
