// What the environment can do to the program: lost output, too little
// memory, no input at all. None of it may crash it, hang it or end it with a
// false success.

#include <gtest/gtest.h>

#include <csignal>

#include "program.h"

namespace {

using union_find_test::Options;
using union_find_test::run;

constexpr std::string_view kCountPrompt = "Union Find\nHow many nodes would you like? ";

TEST(RobustnessTest, OutputThatCannotBeWrittenEndsWithStatusOne) {
  // Both a finished dialogue and one cut short by its input: neither may
  // claim success once its output is lost.
  for (const std::string_view input : {"3\n0 1\n1 2\n", "3\n0 1\n", ""}) {
    Options options;
    options.outputToDevFull = true;
    const auto result = run(input, options);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1) << "input: " << input;
    EXPECT_NE(result.err.find("union-find: "), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one message: " << result.err;
  }
}

TEST(RobustnessTest, AReaderThatGoesAwayEndsTheProgramLikeAnyFilter) {
  Options options;
  options.outputUnread = true;
  const auto result = run("3\n0 1\n1 2\n", options);
  EXPECT_EQ(result.status, 128 + SIGPIPE);
}

TEST(RobustnessTest, ClosedInputIsAnEmptyDialogue) {
  Options options;
  options.closeInput = true;
  const auto result = run("", options);
  EXPECT_EQ(result.out, std::string(kCountPrompt) +
                            "UnionFind constructor: Creating 0 nodes \n"
                            "Done - all groups have nodes are part of the same group\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

TEST(RobustnessTest, CountBeyondTheMemoryLimitIsRefusedBeforeTheStructureSpeaks) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
  Options options;
  options.addressSpaceLimit = std::size_t{256} << 20;  // 8 bytes a node need 800 MB
  const auto result = run("100000000\n0 1\n", options);
  EXPECT_EQ(result.out, kCountPrompt);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("100000000"), std::string::npos) << result.err;
#endif
}

}  // namespace
