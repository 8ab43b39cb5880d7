// union-find-explore run as a process, for the suites that meet it as a
// learner or a script does: one row of a table is the arguments, the input
// and all that the explorer must answer.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "program.h"
#include "scratch_dir.h"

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

// Runs a row and checks both streams and the status: with the input from
// a pipe, which the explorer logs as it reads, and from a regular file,
// which it reads again where `compare` or a first drawing needs what it
// read.
inline void checkExploreCase(const ExploreCase& c) {
  const auto check = [&c](const Result& result, const char* from) {
    ASSERT_FALSE(result.timedOut) << from;
    EXPECT_TRUE(sameTranscript(c.out, result.out)) << "standard output, " << from;
    EXPECT_TRUE(sameTranscript(c.err, result.err)) << "standard error, " << from;
    EXPECT_EQ(result.status, c.status) << from;
  };
  check(explore(c.arguments, c.input), "input from a pipe");
  std::string path = scratchDir() + "/union-find-explore-case-XXXXXX";
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  const bool written =
      ::write(fd, c.input.data(), c.input.size()) == static_cast<ssize_t>(c.input.size());
  close(fd);
  Options fromFile;
  fromFile.inputPath = path;
  const Result result = explore(c.arguments, "", fromFile);
  std::remove(path.c_str());
  ASSERT_TRUE(written);
  check(result, "input from a file");
}

// A table's rows named in the test list.
inline std::string exploreCaseName(const ::testing::TestParamInfo<ExploreCase>& info) {
  return info.param.name;
}

}  // namespace union_find_test
