// union-find-explore run as a process, for the suites that meet it as a
// learner or a script does: one row of a table is the arguments, the input
// and all that the explorer must answer.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "program.h"

namespace union_find_test {

// One row. Raw string literals are laid out as the terminal shows them.
// Status 2 says that some line was rejected while the exploration went on;
// 1 that it could not go on.
struct ExploreCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string_view input;
  std::string_view out;  // standard output, exactly
  std::string_view err;  // standard error, exactly
  int status;
};

inline void PrintTo(const ExploreCase& c, std::ostream* os) { *os << c.name; }

// Runs the explorer with arguments on input.
inline Result explore(const std::vector<std::string>& arguments, std::string_view input,
                      Options options = {}) {
  options.explorer = true;
  options.arguments = arguments;
  return run(input, options);
}

// Runs a row and checks both streams and the status.
inline void checkExploreCase(const ExploreCase& c) {
  const Result result = explore(c.arguments, c.input);
  ASSERT_FALSE(result.timedOut);
  EXPECT_TRUE(sameTranscript(c.out, result.out)) << "standard output";
  EXPECT_TRUE(sameTranscript(c.err, result.err)) << "standard error";
  EXPECT_EQ(result.status, c.status);
}

// A table's rows named in the test list.
inline std::string exploreCaseName(const ::testing::TestParamInfo<ExploreCase>& info) {
  return info.param.name;
}

}  // namespace union_find_test
