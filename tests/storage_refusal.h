// The refusal of a node count whose storage the memory check finds no room
// for: "PROGRAM: cannot allocate storage for N nodes (X bytes needed, Y
// available)". Y depends on the machine; a test checks that it is a number
// no larger than the limit it imposed.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace union_find_test {

// Checks that err is that one line, for a refusal of `nodes` nodes by
// `program` with `needed` bytes needed, and that what it found available
// is a number no larger than limit.
inline ::testing::AssertionResult isStorageRefusal(std::string_view err, std::string_view program,
                                                   long long nodes, std::string_view needed,
                                                   std::size_t limit) {
  const std::string head = std::string(program) + ": cannot allocate storage for " +
                           std::to_string(nodes) + " nodes (" + std::string(needed) +
                           " bytes needed, ";
  const std::string_view tail = " available)\n";
  if (!err.starts_with(head) || !err.ends_with(tail) || err.size() <= head.size() + tail.size()) {
    return ::testing::AssertionFailure()
           << "expected \"" << head << "AVAILABLE" << tail << "\", got \"" << err << '"';
  }
  const std::string available(err.substr(head.size(), err.size() - head.size() - tail.size()));
  if (available.find_first_not_of("0123456789") != std::string::npos) {
    return ::testing::AssertionFailure() << "what is available is not a number: " << err;
  }
  if (available.size() > 19 || std::stoull(available) > limit) {
    return ::testing::AssertionFailure()
           << available << " bytes available, more than the limit of " << limit << ": " << err;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace union_find_test
