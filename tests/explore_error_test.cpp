// union-find-explore when it cannot go on: a read that fails, output that
// cannot be written, and storage the memory check or the allocation refuses.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "explore_cases.h"
#include "storage_refusal.h"

namespace {

using union_find_test::explore;
using union_find_test::isStorageRefusal;
using union_find_test::Options;
using union_find_test::Result;
using union_find_test::sameTranscript;

// The error promises of union-find, kept by the explorer: a read that fails
// is not the end of the input, and lost output is never a success.
TEST(ExploreErrorTest, InputThatCannotBeReadEndsWithStatusOne) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    Options options;
    std::string_view out;
    std::string_view err;
  } cases[] = {
      {"a directory, at the count",
       {},
       {.inputPath = "/"},
       "",
       "union-find-explore: cannot read standard input: Is a directory\n"},
      {"a directory, after the count",
       {"--quiet", "3"},
       {.inputPath = "/"},
       "",
       "union-find-explore: cannot read standard input: Is a directory\n"},
      {"a closed descriptor",
       {"2"},
       {.closeInput = true},
       "2 nodes, each a group of its own\n0\n1\nparents: 0:0 1:1\n\n",
       "union-find-explore: cannot read standard input: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result result = explore(c.arguments, "", c.options);
    EXPECT_TRUE(sameTranscript(c.out, result.out));
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 1);
  }
}

TEST(ExploreErrorTest, OutputThatCannotBeWrittenEndsWithStatusOne) {
  const struct {
    std::vector<std::string> arguments;
    std::string_view input;
  } cases[] = {
      {{}, "3\n0 1\n1 2\n"}, {{"--quiet"}, "3\n0 1\n"}, {{"3"}, "compare\nquit\n"},
      {{"--help"}, ""},      {{"--version"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Options options;
    options.outputToDevFull = true;
    const Result result = explore(c.arguments, c.input, options);
    EXPECT_EQ(result.err, "union-find-explore: cannot write to standard output\n");
    EXPECT_EQ(result.status, 1);
  }
}

// Output that stops fitting part-way (a file that reached `ulimit -f`):
// what was written stays, and the status says it is not all.
TEST(ExploreErrorTest, OutputCutShortPartWayEndsWithStatusOne) {
  std::string input = "1000\n";
  for (int i = 1; i < 1000; ++i) {
    input += std::to_string(i - 1) + ' ' + std::to_string(i) + '\n';
  }
  Options options;
  options.outputFileLimit = 100000;
  const Result result = explore({}, input, options);
  EXPECT_EQ(result.out.size(), 100000u);
  EXPECT_EQ(result.err, "union-find-explore: cannot write to standard output\n");
  EXPECT_EQ(result.status, 1);
}

// The memory check charges what the explorer keeps per node as well as the
// class's two arrays: 8 + 36 bytes a node, 1/512 of that, and 1 MiB. The
// largest count an int holds is a count, refused only for its storage.
TEST(ExploreErrorTest, CountBeyondWhatMemoryHoldsIsRefusedBeforeAnythingIsBuilt) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
  constexpr std::size_t limit = std::size_t{256} << 20;
  const struct {
    std::string_view input;
    long long nodes;
    std::string_view needed;
  } cases[] = {
      {"100000000\n0 1\n", 100000000, "4409642326"},
      {"2147483647\n0 1\n", 2147483647, "94674878419"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Options options;
    options.addressSpaceLimit = limit;
    const Result result = explore({}, c.input, options);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(isStorageRefusal(result.err, "union-find-explore", c.nodes, c.needed, limit));
  }
#endif
}

// The check passes and the allocation fails anyway: a message, never an abort.
TEST(ExploreErrorTest, StorageThatCannotBeHadAfterTheCheckIsRefused) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer must come first among the program's libraries";
#else
  Options options;
  options.preload = UNION_FIND_FAIL_ALLOCATIONS;
  const Result result = explore({}, "1000000\n0 1\n", options);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "union-find-explore: cannot allocate storage for 1000000 nodes\n");
  EXPECT_EQ(result.status, 1);
#endif
}

// Any one allocation that fails, from the first on, gives a message and
// status 1: never an abort. The preload fails the Nth allocation, for every
// N up to the first that the run never reaches, where it ends as it should.
TEST(ExploreErrorTest, AnyOneAllocationThatFailsIsReported) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer must come first among the program's libraries";
#else
  constexpr std::string_view input = "3\n0 1\n";
  const Result whole = explore({"--quiet"}, input);
  ASSERT_EQ(whole.status, 0);
  int failing = 1;
  int storage = 0;
  for (; failing < 100'000; ++failing) {
    Options options;
    options.preload = UNION_FIND_FAIL_ALLOCATIONS;
    options.environment = {"UNION_FIND_FAIL_ALLOCATION=" + std::to_string(failing)};
    const Result result = explore({"--quiet"}, input, options);
    if (result.status == 0 && result.out == whole.out && result.err.empty()) {
      break;  // the run makes fewer allocations than that
    }
    SCOPED_TRACE("allocation " + std::to_string(failing) + " failing");
    ASSERT_EQ(result.status, 1) << result.err;
    ASSERT_EQ(result.out, "");
    if (result.err == "union-find-explore: cannot allocate storage for 3 nodes\n") {
      ++storage;
      continue;
    }
    ASSERT_EQ(result.err, "union-find-explore: memory exhausted\n");
  }
  EXPECT_GT(failing, 100) << "too few allocations failed";
  EXPECT_GT(storage, 0) << "no failing allocation was one of the forest's";
#endif
}

// Under a data limit that leaves little room (`ulimit -d`), the explorer
// either cannot be loaded at all (the loader's own message), or runs out of
// memory, or refuses the count, or runs whole: never an abort. Where memory
// runs out, not even an exception can be had, so only the handler of the
// failed allocation can speak.
TEST(ExploreErrorTest, ADataLimitThatLeavesLittleRoomNeverAborts) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer needs more data than the limits leave";
#else
  constexpr std::string_view input = "3\n0 1\n1 2\n";
  const Result whole = explore({"--quiet"}, input);
  ASSERT_EQ(whole.status, 0);
  int ranOut = 0;
  int refused = 0;
  int ran = 0;
  for (std::size_t kib = 200; kib <= 2048; kib += 4) {
    Options options;
    options.dataSizeLimit = kib * 1024;
    const Result result = explore({"--quiet"}, input, options);
    SCOPED_TRACE("ulimit -d " + std::to_string(kib) + ": status " + std::to_string(result.status) +
                 ", " + result.err);
    if (result.status == 127 && result.out.empty() &&
        (result.err.find("error while loading shared libraries") != std::string::npos ||
         result.err.find("cannot allocate TLS") != std::string::npos)) {
      continue;  // the loader could not map the program: it never ran
    }
    if (result.status == 0) {
      ++ran;
      ASSERT_EQ(result.out, whole.out);
      ASSERT_EQ(result.err, "");
      continue;
    }
    ASSERT_EQ(result.status, 1);
    ASSERT_EQ(result.out, "");
    if (result.err == "union-find-explore: memory exhausted\n") {
      ++ranOut;
      continue;
    }
    ASSERT_TRUE(result.err.starts_with("union-find-explore: cannot allocate storage for 3 nodes ("))
        << result.err;
    ++refused;
  }
  EXPECT_GT(refused, 0) << "no data limit tried made the check refuse the count";
  EXPECT_GT(ran, 0) << "no data limit tried let the exploration run";
  if (ranOut == 0) {
    GTEST_SKIP() << "no data limit from 200 to 2048 KiB left the explorer short of memory "
                    "before its check on this machine";
  }
#endif
}

}  // namespace
