// What the environment can do to the program: lost output, too little
// memory, no input at all. None of it may crash it, hang it or end it with a
// false success.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "memory_cgroup.h"
#include "program.h"
#include "scratch_dir.h"
#include "storage_refusal.h"

namespace {

using union_find_test::MemoryCgroup;
using union_find_test::Options;
using union_find_test::Result;
using union_find_test::run;
using union_find_test::sameTranscript;
using union_find_test::Terminal;

using namespace std::chrono_literals;

constexpr std::string_view kCountPrompt = "Union Find\nHow many nodes would you like? ";
constexpr std::string_view kOutputLost = "union-find: cannot write to standard output\n";
constexpr std::size_t kMiB = std::size_t{1} << 20;

// Checks a refused node count: nothing after the count prompt, status 1, and
// a message with the bytes needed (8 a node, 1/512 of that for the page
// tables, and 1 MiB for the rest) and what was found to be available, no
// more than the limit that the test imposed.
void expectStorageRefused(const Result& result, long nodes, std::string_view needed,
                          std::size_t limit) {
  EXPECT_EQ(result.out, kCountPrompt);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(union_find_test::isStorageRefusal(result.err, "union-find", nodes, needed, limit));
}

TEST(RobustnessTest, OutputThatCannotBeWrittenEndsWithStatusOne) {
  // Both a finished dialogue and one cut short by its input: neither may
  // claim success once its output is lost.
  for (const std::string_view input : {"3\n0 1\n1 2\n", "3\n0 1\n", ""}) {
    Options options;
    options.outputToDevFull = true;
    const auto result = run(input, options);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1) << "input: " << input;
    EXPECT_EQ(result.err, kOutputLost) << "input: " << input;
  }
}

// Runs the program with room for only `cut` bytes of output: it must write
// exactly those bytes of the transcript, say once that the rest was lost,
// and end with status 1.
// With the input left open, nothing ends the program but its own check.
void expectOutputLostAfter(std::size_t cut, std::string_view input, std::string_view transcript,
                           bool inputLeftOpen = false) {
  Options options;
  options.outputFileLimit = cut;
  options.inputLeftOpen = inputLeftOpen;
  options.timeout = 10s;
  const auto result = run(input, options);
  SCOPED_TRACE("output cut after " + std::to_string(cut) + " bytes" +
               (inputLeftOpen ? ", input left open" : ""));
  ASSERT_FALSE(result.timedOut) << "the program waited with its output lost";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kOutputLost);
  EXPECT_TRUE(sameTranscript(transcript.substr(0, cut), result.out));
}

// Output that runs out partway, as on a disk that fills up: a file that may
// grow to only so many bytes. Whatever line the loss falls in, the program
// must notice it at that line's end, say so once, and not claim success.
TEST(RobustnessTest, OutputLostAtAnyLineEndsWithStatusOne) {
  const std::string_view input = "4\n0 1\n3 0 2 3\n";
  const auto whole = run(input);
  ASSERT_EQ(whole.status, 0);
  const std::string& transcript = whole.out;

  // Every line end, the last included, and the byte just before it.
  std::vector<std::size_t> cuts;
  for (std::size_t at = transcript.find('\n'); at != std::string::npos;
       at = transcript.find('\n', at + 1)) {
    cuts.push_back(at);
    cuts.push_back(at + 1);
  }
  cuts.pop_back();  // the whole transcript fits: that run must succeed
  for (const std::size_t cut : cuts) {
    expectOutputLostAfter(cut, input, transcript);
  }

  Options roomEnough;
  roomEnough.outputFileLimit = transcript.size();
  const auto result = run(input, roomEnough);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, transcript);
}

// The program's listing buffer holds 64 KiB. The dialogue is cut inside
// the first buffer, past it, just before the listing's line end and inside
// the prompt that follows; and its input then goes on, ends, or goes bad,
// or stays open with nothing more in it. Whatever comes next, the lost
// output is what gets reported, without waiting for more input.
TEST(RobustnessTest, OutputLostInsideALongListingEndsWithStatusOne) {
  constexpr int nodes = 10'000;
  std::string script = std::to_string(nodes) + "\n";
  for (int i = 1; i < nodes; ++i) {
    script += "0 " + std::to_string(i) + "\n";
  }
  const std::string head = std::string(kCountPrompt) + "UnionFind constructor: Creating " +
                           std::to_string(nodes) + " nodes \n";
  std::string listing = "printGroups(id:size): ";
  for (int i = 0; i < nodes; ++i) {
    listing += std::to_string(i) + ":1, ";
  }
  const std::string expected =
      head + listing + "\nWhat nodes two would you like to unify (between 0 & 9999) ? ";
  const std::size_t prompt = head.size() + listing.size() + 1;
  for (const std::string& input :
       {script, std::to_string(nodes) + "\n", script.substr(0, 6) + "x\n"}) {
    SCOPED_TRACE("input of " + std::to_string(input.size()) + " bytes");
    for (const std::size_t cut : {head.size() + 1000, head.size() + 70'000, prompt - 2, prompt - 1,
                                  prompt + 10, expected.size() - 1}) {
      expectOutputLostAfter(cut, input, expected);
      expectOutputLostAfter(cut, input, expected, true);
    }
  }
}

// Nobody answers: standard input stays open and empty. Output lost in the
// title, a listing or a prompt must still be noticed, and the program stop,
// before it waits for an answer that would never come.
TEST(RobustnessTest, OutputLostIsNoticedBeforeTheProgramWaitsForAnAnswer) {
  const std::string head = std::string(kCountPrompt) + "UnionFind constructor: Creating 3 nodes \n";
  const std::string listing = "printGroups(id:size): 0:1, 1:1, 2:1, \n";
  const std::string prompt = "What nodes two would you like to unify (between 0 & 2) ? ";
  const std::string expected = head + listing + prompt;
  for (const std::size_t cut : {std::size_t{4}, kCountPrompt.size() - 1, head.size() + 10,
                                head.size() + listing.size() - 1, expected.size() - 1}) {
    SCOPED_TRACE("output cut after " + std::to_string(cut) + " bytes");
    Options options;
    options.outputFileLimit = cut;
    options.inputLeftOpen = true;
    options.timeout = 10s;
    const auto result = run(cut < kCountPrompt.size() ? "" : "3\n", options);
    ASSERT_FALSE(result.timedOut) << "the program waited for input with its output lost";
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, kOutputLost);
    EXPECT_TRUE(sameTranscript(std::string_view(expected).substr(0, cut), result.out));
  }
}

// A read that fails is reported at once and once, with its own reason,
// whichever read meets it: a number that was being read, the blanks before
// one, or the rest of a bad line being skipped. Non-blocking input that has
// run dry fails with EAGAIN.
TEST(RobustnessTest, AReadErrorAtAnyReadIsReportedWithItsReason) {
  const std::string_view failed =
      "union-find: cannot read standard input: Resource temporarily unavailable\n";
  const struct {
    std::string_view input;
    std::string err;
  } cases[] = {
      {"3", std::string(failed)},
      {"3\n0", std::string(failed)},
      {"3\n0 1\n", std::string(failed)},
      {"3\n0 x", "union-find: expected two node numbers between 0 and 2\n" + std::string(failed)},
      {"300000 x",
       "union-find: expected two node numbers between 0 and 299999\n" + std::string(failed)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input \"" + std::string(c.input) + "\"");
    Options options;
    options.nonBlockingInput = true;
    options.outputDiscarded = true;
    const auto result = run(c.input, options);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 1);
  }
}

// Each message goes out in one write, so that two programs writing to one
// standard error cannot interleave in the middle of a line.
TEST(RobustnessTest, EachMessageIsOneWrite) {
  struct Case {
    bool explorer;
    std::string_view input;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {false,
       "3\n0 x\n0 9\n0 1\n",
       {"union-find: expected two node numbers between 0 and 2\n",
        "union-find: node 9 is not between 0 and 2\n",
        "union-find: input ended before all nodes were joined (2 groups remain)\n"}},
      {false, "", {"union-find: input ended before the node count\n"}},
      {false, "-1\n", {"union-find: node count -1 is not between 0 and 2147483647\n"}},
      {true,
       "3\n0 x\n0 9\n",
       {"union-find-explore: expected two node numbers between 0 and 2, not 'x'\n",
        "union-find-explore: node 9 is not between 0 and 2\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Options options;
    options.explorer = c.explorer;
    options.errorInWrites = true;
    options.outputDiscarded = true;
    const Result result = run(c.input, options);
    EXPECT_EQ(result.errWrites, c.messages);
  }
}

TEST(RobustnessTest, AReaderThatGoesAwayEndsTheProgramLikeAnyFilter) {
  Options options;
  options.outputUnread = true;
  const auto result = run("3\n0 1\n1 2\n", options);
  EXPECT_EQ(result.status, 128 + SIGPIPE);
}

// A read that fails is not the end of the input: it is reported with its
// reason, and nothing more is written.
TEST(RobustnessTest, InputThatCannotBeReadEndsWithStatusOne) {
  const struct {
    const char* what;
    Options options;
    std::string_view err;
  } cases[] = {
      {"a directory",
       {.inputPath = "/"},
       "union-find: cannot read standard input: Is a directory\n"},
      {"a closed descriptor",
       {.closeInput = true},
       "union-find: cannot read standard input: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = run("", c.options);
    EXPECT_EQ(result.out, kCountPrompt);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 1);
  }
}

// A terminal whose window is closed while the program waits for an answer:
// the read fails with EIO, at the node count as much as in the middle of the
// dialogue, or after a number that Ctrl-D handed over before its end was
// typed. (Once the hang-up is complete, a new read finds end of input.)
TEST(RobustnessTest, ATerminalThatHangsUpIsAReadError) {
  const struct {
    const char* when;
    std::string_view typed;  // before the hang-up
    std::string_view shown;  // on standard output after the count prompt
  } cases[] = {
      {"at the node count", "", ""},
      // Ctrl-D ends the count it follows: the dialogue goes on to the pairs.
      {"after a node count ended by Ctrl-D", "3\x04",
       "UnionFind constructor: Creating 3 nodes \n"
       "printGroups(id:size): 0:1, 1:1, 2:1, \n"
       "What nodes two would you like to unify (between 0 & 2) ? "},
      {"in the middle of the dialogue", "3\n",
       "UnionFind constructor: Creating 3 nodes \n"
       "printGroups(id:size): 0:1, 1:1, 2:1, \n"
       "What nodes two would you like to unify (between 0 & 2) ? "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    Terminal terminal(false);
    if (const auto why = terminal.whyReadingCannotBeSeen()) {
      GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(terminal.readUntil(kCountPrompt));
    terminal.type(c.typed);
    if (!c.shown.empty()) {
      EXPECT_EQ(terminal.readUntil(c.shown), c.shown);
    }
    ASSERT_TRUE(terminal.waitUntilReading());
    terminal.hangUp();
    const Result result = terminal.finish();
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "union-find: cannot read standard input: Input/output error\n");
    EXPECT_EQ(result.status, 1);
  }
}

// Ctrl-D at the prompt ends the input with the cursor after the prompt: the
// message must not run on from it. The screen shows what was typed, and the
// terminal turns every line end into "\r\n".
TEST(RobustnessTest, AtATerminalEndOfInputIsReportedOnALineOfItsOwn) {
  Terminal terminal(true);
  ASSERT_TRUE(terminal.readUntil(kCountPrompt.substr(kCountPrompt.find('\n') + 1)));
  terminal.type("3\n");
  ASSERT_TRUE(terminal.readUntil("(between 0 & 2) ? "));
  terminal.type("0 1\n");
  ASSERT_TRUE(terminal.readUntil("(between 0 & 2) ? "));
  terminal.type("\x04");  // Ctrl-D
  const Result result = terminal.finish();
  EXPECT_TRUE(sameTranscript(
      "\r\nunion-find: input ended before all nodes were joined (2 groups remain)\r\n",
      result.out));
  EXPECT_EQ(result.status, 1);
}

TEST(RobustnessTest, TheDialogueRunsOnASmallStack) {
  Options options;
  options.stackLimit = 32 * 1024;  // as `ulimit -s 32` sets
  const auto result = run("3\n0 1\n1 2\n", options);
  EXPECT_TRUE(sameTranscript(std::string(kCountPrompt) +
                                 "UnionFind constructor: Creating 3 nodes \n"
                                 "printGroups(id:size): 0:1, 1:1, 2:1, \n"
                                 "What nodes two would you like to unify (between 0 & 2) ? "
                                 "Unifying 0 with 1...\n"
                                 "printGroups(id:size): 0:2, 2:1, \n"
                                 "What nodes two would you like to unify (between 0 & 2) ? "
                                 "Unifying 1 with 2...\n"
                                 "Done - all groups have nodes are part of the same group\n",
                             result.out));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// The check passes, and then the allocation fails anyway, as when another
// process takes the memory in between.
TEST(RobustnessTest, StorageThatCannotBeHadAfterTheCheckIsRefused) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer must come first among the program's libraries";
#else
  Options options;
  options.preload = UNION_FIND_FAIL_ALLOCATIONS;
  const auto result = run("1000000\n0 1\n", options);
  EXPECT_EQ(result.out, kCountPrompt);
  EXPECT_EQ(result.err, "union-find: cannot allocate storage for 1000000 nodes\n");
  EXPECT_EQ(result.status, 1);
#endif
}

// The dialogue of three nodes merged in two steps, as the tests below
// expect it whole wherever memory is enough.
constexpr std::string_view kThreeNodes = "3\n0 1\n1 2\n";
constexpr std::string_view kThreeNodesTranscript =
    "Union Find\n"
    "How many nodes would you like? UnionFind constructor: Creating 3 nodes \n"
    "printGroups(id:size): 0:1, 1:1, 2:1, \n"
    "What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...\n"
    "printGroups(id:size): 0:2, 2:1, \n"
    "What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...\n"
    "Done - all groups have nodes are part of the same group\n";

// Any one allocation that fails, in the memory check or in building the
// nodes, gives the message and status 1: never an abort. The preload fails
// the Nth allocation, for every N from the first up to the first N that the
// program never reaches, where the dialogue runs whole.
TEST(RobustnessTest, AnyOneAllocationThatFailsIsReported) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer must come first among the program's libraries";
#else
  const struct {
    std::string_view input;
    std::string_view err;
    std::string_view transcript;  // when no allocation fails
    int leastFailing;             // allocations that must have failed one by one
  } cases[] = {
      // The check's own allocations and the two arrays.
      {kThreeNodes, "union-find: cannot allocate storage for 3 nodes\n", kThreeNodesTranscript, 3},
      // No check for so few nodes: the two arrays alone.
      {"1\n", "union-find: cannot allocate storage for 1 node\n",
       "Union Find\nHow many nodes would you like? UnionFind constructor: Creating 1 nodes \n"
       "Done - all groups have nodes are part of the same group\n",
       2},
      {"0\n", "union-find: cannot allocate storage for 0 nodes\n",
       "Union Find\nHow many nodes would you like? UnionFind constructor: Creating 0 nodes \n"
       "Done - all groups have nodes are part of the same group\n",
       2},
  };
  for (const auto& c : cases) {
    int failing = 1;
    for (; failing < 100'000; ++failing) {
      Options options;
      options.preload = UNION_FIND_FAIL_ALLOCATIONS;
      options.environment = {"UNION_FIND_FAIL_ALLOCATION=" + std::to_string(failing)};
      const Result result = run(c.input, options);
      if (result.status == 0 && result.out == c.transcript && result.err.empty()) {
        break;  // the program makes fewer allocations than that
      }
      SCOPED_TRACE("input \"" + std::string(c.input) + "\", allocation " + std::to_string(failing) +
                   " failing");
      ASSERT_EQ(result.err, c.err);
      ASSERT_EQ(result.out, kCountPrompt);
      ASSERT_EQ(result.status, 1);
    }
    EXPECT_GT(failing, c.leastFailing) << "input \"" << c.input << "\": too few allocations failed";
  }
#endif
}

// Under a data limit that leaves little room (`ulimit -d`), the program
// either cannot be loaded at all (the loader's own message), or its check
// runs out of memory, or it refuses the count, or the dialogue runs whole:
// never an abort. Where the check itself runs out, not even an exception
// can be had, so only the handler of the failed allocation can speak.
TEST(RobustnessTest, ADataLimitThatLeavesLittleRoomNeverAborts) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer needs more data than the limits leave";
#else
  const std::string refusal =
      "union-find: cannot allocate storage for 3 nodes (1048600 bytes needed, ";
  int checkRanOut = 0;
  int refused = 0;
  int ran = 0;
  for (std::size_t kib = 256; kib <= 2048; kib += 4) {
    Options options;
    options.dataSizeLimit = kib * 1024;
    const Result result = run(kThreeNodes, options);
    SCOPED_TRACE("ulimit -d " + std::to_string(kib) + ": status " + std::to_string(result.status) +
                 ", " + result.err);
    if (result.status == 127 && result.out.empty() &&
        (result.err.find("error while loading shared libraries") != std::string::npos ||
         result.err.find("cannot allocate TLS") != std::string::npos)) {
      continue;  // the loader could not map the program: it never ran
    }
    if (result.status == 0) {
      ++ran;
      ASSERT_TRUE(sameTranscript(kThreeNodesTranscript, result.out));
      ASSERT_EQ(result.err, "");
      continue;
    }
    ASSERT_EQ(result.status, 1);
    ASSERT_EQ(result.out, kCountPrompt);
    if (result.err == "union-find: cannot allocate storage for 3 nodes\n") {
      ++checkRanOut;
      continue;
    }
    ASSERT_TRUE(result.err.starts_with(refusal) && result.err.ends_with(" available)\n"));
    const std::string available = result.err.substr(refusal.size());
    ASSERT_LT(std::stoull(available), 1048600u);
    ++refused;
  }
  EXPECT_GT(refused, 0) << "no data limit tried made the check refuse the count";
  EXPECT_GT(ran, 0) << "no data limit tried let the dialogue run";
  if (checkRanOut == 0) {
    GTEST_SKIP() << "no data limit from 256 to 2048 KiB left the check itself short of memory "
                    "on this machine";
  }
#endif
}

// Says how a run ended, for a failure message: a signal by its name.
std::string howItEnded(int status) {
  if (status > 128) {
    return "was killed by signal " + std::to_string(status - 128) + " (" + strsignal(status - 128) +
           ")";
  }
  return "ended with status " + std::to_string(status);
}

// The check keeps its buffers off the stack: with 16 KiB of it, no run may
// crash. The kernel puts the arguments and the environment on that stack
// too, below a random gap of up to 8 KiB, and the loader and the C library
// take their share before main: with 3,000 bytes of environment, one run in
// ten has too little left even for a program as small as this one. So the
// program runs with no environment at all: some 1.5 KiB is then to spare in
// every run, while a stack array of 4 KiB in the program ends it.
TEST(RobustnessTest, TheDialogueRunsOnAStackOfSixteenKiB) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer itself needs more than 16 KiB of stack";
#endif
  Options options;
  options.stackLimit = 16 * 1024;  // as `ulimit -s 16` sets
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text = *variable;
    options.environment.emplace_back(text.substr(0, text.find('=')));
  }
  for (int i = 0; i < 60; ++i) {
    const auto result = run(kThreeNodes, options);
    SCOPED_TRACE("run " + std::to_string(i + 1) + " of 60");
    ASSERT_EQ(result.status, 0) << "the run " << howItEnded(result.status)
                                << "; its error output: " << result.err;
    ASSERT_TRUE(sameTranscript(kThreeNodesTranscript, result.out));
    ASSERT_EQ(result.err, "");
  }
}

// The soft limits are the ones the kernel enforces; the hard ones are left
// unlimited here, so a check that read them would let the count through.
TEST(RobustnessTest, CountBeyondASoftLimitIsRefusedBeforeTheStructureSpeaks) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer needs more address space and data than the limits leave";
#else
  Options addressSpace;
  addressSpace.addressSpaceLimit = 256 * kMiB;  // 8 bytes a node need 800 MB
  expectStorageRefused(run("100000000\n0 1\n", addressSpace), 100'000'000, "802611076", 256 * kMiB);
  // The largest count there is: the memory refusal, not the range message.
  expectStorageRefused(run("2147483647\n", addressSpace), 2147483647, "17214472183", 256 * kMiB);

  Options dataSize;
  dataSize.dataSizeLimit = 256 * kMiB;
  expectStorageRefused(run("100000000\n0 1\n", dataSize), 100'000'000, "802611076", 256 * kMiB);
#endif
}

// A memory cgroup's limit is not enforced when memory is granted, but when
// it is first touched, by killing the process: the program must ask first.
TEST(RobustnessTest, CountBeyondAMemoryCgroupIsRefusedAndOneWithinItRuns) {
  const MemoryCgroup cgroup(256 * kMiB);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  Options options;
  options.cgroup = cgroup.dir();

  expectStorageRefused(run("100000000\n0 1\n", options), 100'000'000, "802611076", 256 * kMiB);

  // 80 MB of arrays fit: the program announces the nodes, lists them all
  // and asks for a pair, and then finds that input has ended.
  constexpr int nodes = 10'000'000;
  const auto fits = run(std::to_string(nodes) + "\n", options);
  EXPECT_EQ(fits.status, 1);
  EXPECT_EQ(fits.err,
            "union-find: input ended before all nodes were joined (10000000 groups remain)\n");
  const std::string announcement = "UnionFind constructor: Creating 10000000 nodes \n";
  const std::string prompt = "What nodes two would you like to unify (between 0 & 9999999) ? ";
  std::size_t listing = std::string_view("printGroups(id:size): \n").size();
  for (int i = 0; i < nodes; ++i) {
    listing += std::to_string(i).size() + std::string_view(":1, ").size();
  }
  const std::string_view out = fits.out;
  EXPECT_EQ(out.size(), kCountPrompt.size() + announcement.size() + listing + prompt.size());
  const std::string head =
      std::string(kCountPrompt) + announcement + "printGroups(id:size): 0:1, 1:1, 2:1, ";
  EXPECT_TRUE(sameTranscript(head, out.substr(0, head.size())));
  EXPECT_TRUE(
      sameTranscript("9999999:1, \n" + prompt, out.substr(out.size() - 12 - prompt.size())));
}

// A cgroup whose name begins with two dots is an ordinary cgroup: its limit
// counts like any other.
TEST(RobustnessTest, ACgroupNamedWithTwoLeadingDotsKeepsItsLimit) {
  const MemoryCgroup cgroup(64 * kMiB, "..b");
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  Options options;
  options.cgroup = cgroup.dir();
  expectStorageRefused(run("10000000\n", options), 10'000'000, "81204826", 64 * kMiB);
  expectStorageRefused(run("2147483647\n", options), 2147483647, "17214472183", 64 * kMiB);
  options.outputDiscarded = true;
  const auto fits = run("1000000\n", options);
  EXPECT_EQ(fits.err,
            "union-find: input ended before all nodes were joined (1000000 groups remain)\n");
  EXPECT_EQ(fits.status, 1);
}

// The folders that a crashed run left, named with a process that is gone,
// are removed before new ones are made beside them; those of a running
// process stay.
TEST(RobustnessTest, CgroupsLeftByACrashedRunAreRemoved) {
  const MemoryCgroup cgroup(64 * kMiB);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  const std::string parent = cgroup.dir().substr(0, cgroup.dir().rfind('/'));
  const pid_t gone = fork();  // a pid that is surely gone: a child's, reaped
  ASSERT_GE(gone, 0);
  if (gone == 0) {
    _exit(0);
  }
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string left = parent + "/union-find-test-" + std::to_string(gone) + "-0";
  const std::string running = parent + "/union-find-test-" + std::to_string(getpid()) + "-kept";
  ASSERT_EQ(mkdir(left.c_str(), 0755), 0) << left << ": " << std::strerror(errno);
  ASSERT_EQ(mkdir((left + "/..b").c_str(), 0755), 0) << std::strerror(errno);
  ASSERT_EQ(mkdir(running.c_str(), 0755), 0) << running << ": " << std::strerror(errno);
  MemoryCgroup::removeLeftovers(parent);
  struct stat info {};
  EXPECT_NE(stat(left.c_str(), &info), 0) << left << " is still there";
  EXPECT_EQ(stat(running.c_str(), &info), 0) << running << " was removed";
  rmdir((left + "/..b").c_str());
  rmdir(left.c_str());
  rmdir(running.c_str());
}

// Runs `work` in a child process inside the cgroup, and waits for it.
template <typename Work>
void runInside(const MemoryCgroup& cgroup, Work work) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string why;
    if (!MemoryCgroup::put(cgroup.dir() + "/cgroup.procs", "0", why)) {
      _exit(2);
    }
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2)
      << "the child could not move into " << cgroup.dir();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the work inside the cgroup failed";
}

// A scratch file, removed however the test ends.
struct ScratchFile {
  std::string path;
  ~ScratchFile() { unlink(path.c_str()); }
};

// Fills the cgroup with shared memory, from a process inside it: a file of
// `bytes` on /dev/shm, whose pages stay charged to the cgroup after the
// writer has gone. Skips the test where /dev/shm has no room for it.
void fillWithSharedMemory(const MemoryCgroup& cgroup, const ScratchFile& file, std::size_t bytes) {
  if (struct statvfs shm{};
      statvfs("/dev/shm", &shm) != 0 || shm.f_bavail * shm.f_frsize < bytes + 16 * kMiB) {
    GTEST_SKIP() << "/dev/shm has less than " << (bytes >> 20) + 16
                 << " MiB free for the shared memory the test needs";
  }
  runInside(cgroup, [&file, bytes] {
    std::ofstream out(file.path, std::ios::binary | std::ios::app);
    const std::vector<char> block(std::size_t{64} * 1024, 'x');
    for (std::size_t left = bytes; left > 0;) {
      const std::size_t n = std::min(left, block.size());
      out.write(block.data(), static_cast<std::streamsize>(n));
      left -= n;
    }
    return static_cast<bool>(out.flush());
  });
}

// A file on disk read three times inside the cgroup leaves its pages there,
// most of them active. The kernel drops them before it would kill anything,
// so they must not keep out a count that fits beside what else is used.
TEST(RobustnessTest, FileCacheInTheCgroupDoesNotKeepOutACountThatFits) {
  const MemoryCgroup cgroup(256 * kMiB);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  // On disk, not on /tmp, which is often tmpfs.
  const std::string dir = union_find_test::scratchDir("/var/tmp");
  std::string name = dir + "/union-find-cache-XXXXXX";
  const int fd = mkstemp(name.data());
  ASSERT_GE(fd, 0) << name << ": " << std::strerror(errno);
  unlink(name.c_str());
  if (struct statfs disk{}; fstatfs(fd, &disk) == 0 && disk.f_type == TMPFS_MAGIC) {
    close(fd);
    GTEST_SKIP() << dir << " is on tmpfs here: its pages would be shared memory, not file cache";
  }
  const std::vector<char> block(kMiB, 'x');
  for (int i = 0; i < 150; ++i) {
    ASSERT_EQ(write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
  }
  // Written from outside, the pages are charged outside: drop them, so that
  // the reads inside the cgroup bring them in afresh and are charged there.
  ASSERT_EQ(fsync(fd), 0);
  ASSERT_EQ(posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
  runInside(cgroup, [fd] {
    std::vector<char> buffer(kMiB);
    for (int pass = 0; pass < 3; ++pass) {
      for (off_t at = 0; pread(fd, buffer.data(), buffer.size(), at) > 0; at += kMiB) {
      }
    }
    return true;
  });
  const std::string prefix = cgroup.v2() ? "" : "total_";
  const std::size_t active = cgroup.stat(prefix + "active_file");
  const std::size_t cache = active + cgroup.stat(prefix + "inactive_file");
  ASSERT_GE(cache, 100 * kMiB) << "the reads left too little of the file in the cgroup";
  // Which pages the kernel keeps active is its own policy: where it keeps
  // few, the test cannot show that active pages are counted as free.
  if (active < 100 * kMiB) {
    close(fd);
    GTEST_SKIP() << "the kernel kept only " << (active >> 20)
                 << " MiB of the file's pages active, less than the 100 MiB the test needs";
  }

  Options options;
  options.cgroup = cgroup.dir();
  options.outputDiscarded = true;
  const auto result = run("25000000\n", options);
  close(fd);  // only now: the pages of an unlinked file go with its last descriptor
  EXPECT_EQ(result.err,
            "union-find: input ended before all nodes were joined (25000000 groups remain)\n");
  EXPECT_EQ(result.status, 1);
}

// Shared memory (a file on tmpfs) cannot be dropped without swap: what it
// holds is used, and a count that does not fit beside it is refused.
TEST(RobustnessTest, SharedMemoryInTheCgroupCountsAsUsed) {
  const MemoryCgroup cgroup(256 * kMiB);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  const ScratchFile file{"/dev/shm/union-find-test-" + std::to_string(getpid())};
  fillWithSharedMemory(cgroup, file, 100 * kMiB);
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  Options options;
  options.cgroup = cgroup.dir();
  options.outputDiscarded = true;
  const auto result = run("25000000\n", options);
  // 200 MB of nodes beside 100 MiB in the cgroup's 256 MiB.
  EXPECT_EQ(result.status, 1);
  const std::string head =
      "union-find: cannot allocate storage for 25000000 nodes (201439201 bytes needed, ";
  ASSERT_TRUE(result.err.starts_with(head)) << result.err;
  EXPECT_LE(std::stoull(result.err.substr(head.size())), 156 * kMiB) << result.err;
}

// Fewer than two nodes need no memory to speak of: in a cgroup with less
// than a mebibyte left, two nodes are refused, and none or one still run.
TEST(RobustnessTest, NoCountBelowTwoIsRefusedInANearlyFullCgroup) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer's own memory is more than the nearly full cgroup has left";
#endif
  const MemoryCgroup cgroup(32 * kMiB);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  const ScratchFile file{"/dev/shm/union-find-test-" + std::to_string(getpid())};
  // Filled until two nodes are refused: the kernel's charges move by a few
  // hundred KiB from run to run (its per-CPU batches), so the last step is
  // taken in small ones, and the room left stays just below a mebibyte.
  fillWithSharedMemory(cgroup, file, 30 * kMiB);
  Options options;
  options.cgroup = cgroup.dir();
  const std::string refusal =
      "union-find: cannot allocate storage for 2 nodes (1048592 bytes needed, ";
  Result two;
  for (int step = 0; step < 32 && !IsSkipped() && !HasFatalFailure(); ++step) {
    two = run("2\n", options);
    if (two.status != 0 && !two.err.starts_with("union-find: input ended")) {
      break;
    }
    fillWithSharedMemory(cgroup, file, std::size_t{128} * 1024);
  }
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  ASSERT_EQ(two.status, 1) << two.err;
  ASSERT_TRUE(two.err.starts_with(refusal)) << "the cgroup was not filled: " << two.err;
  // The explorer keeps more for each node than union-find, so a cgroup that
  // refuses union-find two nodes is nearly full for the explorer too.
  Options explorer = options;
  explorer.explorer = true;
  constexpr std::string_view summary =
      "redundant pairs: 0 (already in one group)\n"
      "getParentCount = 0 (links followed by getGroup, the lookup)\n"
      "compareCount = 0 (nodes examined by countGroups, union-find's listing scan)\n";
  const struct {
    bool explorer;
    std::string_view input;
    std::string transcript;
  } cases[] = {
      {false, "0\n",
       "Union Find\nHow many nodes would you like? UnionFind constructor: Creating 0 nodes \n"
       "Done - all groups have nodes are part of the same group\n"},
      {false, "1\n",
       "Union Find\nHow many nodes would you like? UnionFind constructor: Creating 1 nodes \n"
       "Done - all groups have nodes are part of the same group\n"},
      {true, "0\n",
       "0 nodes\n\nsummary: 0 groups of 0 nodes\nfinds made: 0, links followed: 0\n" +
           std::string(summary)},
      {true, "1\n",
       "1 node, a group of its own\n0\nparents: 0:0\n\nsummary: 1 group of 1 node\n"
       "group of root 0, size 1: 0\ntallest tree: root 0, height 0\n"
       "finds made: 0, links followed: 0\n" +
           std::string(summary)},
  };
  for (const auto& c : cases) {
    const Result result = run(c.input, c.explorer ? explorer : options);
    SCOPED_TRACE((c.explorer ? "explorer, input " : "input ") + std::string(c.input));
    EXPECT_TRUE(sameTranscript(c.transcript, result.out));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

}  // namespace
