// The explorer in a real memory cgroup, on input far longer than the limit
// allows for its log of operations: memory that grows with the input is
// asked for first, so the explorer is never killed. Where the log stops,
// the exploration goes on to its summary and `compare` says how much it
// replays; where a command needs memory that cannot be had, the explorer
// ends with a message and status 1.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "memory_cgroup.h"
#include "program.h"
#include "scratch_dir.h"

namespace {

using union_find_test::MemoryCgroup;
using union_find_test::Options;
using union_find_test::Result;
using union_find_test::run;
using union_find_test::sameTranscript;

constexpr std::size_t kMiB = std::size_t{1} << 20;

std::string repeated(std::string_view line, std::size_t times) {
  std::string text;
  text.reserve(line.size() * times);
  for (std::size_t i = 0; i < times; ++i) {
    text += line;
  }
  return text;
}

// One row of compare's table: a strategy's links, links per find, and its
// tallest tree ever and now, both `height`.
std::string row(std::string_view name, std::uint64_t links, std::uint64_t finds, int height) {
  char perFind[32];
  std::snprintf(perFind, sizeof perFind, "%.2f",
                static_cast<double>(links) / static_cast<double>(finds));
  char line[160];
  std::snprintf(line, sizeof line, "%-38.*s %10llu %10s %7d %7d\n", static_cast<int>(name.size()),
                name.data(), static_cast<unsigned long long>(links), perFind, height, height);
  return line;
}

// The number that follows `before` in text, or -1.
long long numberAfter(std::string_view text, std::string_view before) {
  const auto at = text.find(before);
  if (at == std::string_view::npos) {
    return -1;
  }
  return std::strtoll(std::string(text.substr(at + before.size(), 24)).c_str(), nullptr, 10);
}

// What `compare` shows after replaying `replayed` operations, the
// baselines having followed `replayedLinks` links and the class `links`,
// in `finds` finds, on two nodes joined as 0 with 1 under it.
std::string comparison(long long replayed, std::uint64_t replayedLinks, std::uint64_t links,
                       std::uint64_t finds);

// The same after the log has kept only the first `kept` of `operations`.
std::string cutComparison(long long kept, std::uint64_t operations, std::uint64_t replayed,
                          std::uint64_t links, std::uint64_t finds) {
  return "compare: the log holds only the first " + std::to_string(kept) + " of " +
         std::to_string(operations) +
         " operations (memory ran short for more), so the baselines replay only those; the "
         "class's row counts all\n" +
         comparison(kept, replayed, links, finds);
}

std::string comparison(long long kept, std::uint64_t replayed, std::uint64_t links,
                       std::uint64_t finds) {
  return "compare: " + std::to_string(kept) + " operations replayed, " + std::to_string(finds) +
         " finds\n" +
         "                                            links  links per    tallest tree\n"
         "                                         followed       find    ever     now\n" +
         row("no size rule, no compression", replayed, finds, 1) +
         row("size rule, no compression", replayed, finds, 1) +
         row("compression, no size rule", replayed, finds, 1) +
         row("size rule and compression (the class)", links, finds, 1) +
         row("rank rule and compression", replayed, finds, 1) +
         "Links are followed only by lookups (two for each union and connected, one for\n"
         "each find), so a tall tree costs nothing until its deep nodes are looked up.\n\n";
}

std::string twoNodeSummary(std::uint64_t finds, std::uint64_t links, std::uint64_t redundant,
                           std::string_view perFind) {
  return "summary: 1 group of 2 nodes\n"
         "group of root 0, size 2: 0 1\n"
         "tallest tree: root 0, height 1\n"
         "finds made: " +
         std::to_string(finds) + ", links followed: " + std::to_string(links) +
         ", links per find: " + std::string(perFind) + "\n" +
         "redundant pairs: " + std::to_string(redundant) + " (already in one group)\n" +
         "getParentCount = " + std::to_string(links) +
         " (links followed by getGroup, the lookup)\n"
         "compareCount = 0 (nodes examined by countGroups, union-find's listing scan)\n";
}

class ExploreMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef UNION_FIND_SANITIZE
    GTEST_SKIP() << "AddressSanitizer's shadow memory is more than these small cgroups hold";
#endif
  }
};

// `yes "0 1" | head -n 4000000 | union-find-explore --quiet 2` in 16 MiB:
// 32 MB of log would be needed; the log stops, the pairs go on being merged
// and counted, and compare and show say what that changes.
TEST_F(ExploreMemoryTest, AStreamOfPairsLongerThanTheLogCanHoldRunsToItsSummary) {
  const MemoryCgroup cgroup(16 * kMiB);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  Options options;
  options.explorer = true;
  options.cgroup = cgroup.dir();
  options.arguments = {"--quiet", "2"};
  options.timeout = std::chrono::seconds(60);
  constexpr std::uint64_t pairs = 4'000'000;
  const Result result = run(repeated("0 1\n", pairs) + "compare\nshow\n", options);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const long long kept = numberAfter(result.out, "the log holds only the first ");
  ASSERT_GT(kept, 0) << result.out.substr(0, 400);
  ASSERT_LT(kept, static_cast<long long>(pairs));
  const std::string expected =
      cutComparison(kept, pairs, static_cast<std::uint64_t>(kept) - 1, pairs - 1, 2 * pairs) +
      "(children are drawn in node order, not in the order they joined: memory ran short for "
      "the log of operations that says it)\n"
      "show\n0\n└── 1\nparents: 0:0 1:0\n\n" +
      twoNodeSummary(2 * pairs, pairs - 1, pairs - 1, "0.50");
  EXPECT_TRUE(sameTranscript(expected, result.out));
}

// The same stream from a regular file: no log is kept, compare and show
// read the pairs again from the file, and replay them all.
TEST_F(ExploreMemoryTest, AStreamOfPairsFromAFileIsReplayedWhole) {
  const MemoryCgroup cgroup(16 * kMiB);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  std::string path = union_find_test::scratchDir() + "/union-find-explore-pairs-XXXXXX";
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  constexpr std::uint64_t pairs = 4'000'000;
  const std::string input = repeated("0 1\n", pairs) + "compare\nshow\n";
  const bool written = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(fd);
  Options options;
  options.explorer = true;
  options.cgroup = cgroup.dir();
  options.arguments = {"--quiet", "2"};
  options.timeout = std::chrono::seconds(60);
  options.inputPath = path;
  const Result result = written ? run("", options) : Result{};
  std::remove(path.c_str());
  ASSERT_TRUE(written);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string expected = comparison(pairs, pairs - 1, pairs - 1, 2 * pairs) +
                               "show\n0\n└── 1\nparents: 0:0 1:0\n\n" +
                               twoNodeSummary(2 * pairs, pairs - 1, pairs - 1, "0.50");
  EXPECT_TRUE(sameTranscript(expected, result.out));
}

// The same with `find`, a command line each, which the log keeps as it
// keeps pairs; and the watched run, which draws every step.
TEST_F(ExploreMemoryTest, AStreamOfFindsLongerThanTheLogCanHoldRunsToItsSummary) {
  const MemoryCgroup cgroup(16 * kMiB);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  Options options;
  options.explorer = true;
  options.cgroup = cgroup.dir();
  options.timeout = std::chrono::seconds(60);
  constexpr std::uint64_t finds = 2'500'000;
  const std::string input = "2\n0 1\n" + repeated("find 1\n", finds) + "compare\n";
  for (const bool quiet : {true, false}) {
    SCOPED_TRACE(quiet ? "--quiet" : "watched");
    options.arguments = quiet ? std::vector<std::string>{"--quiet"} : std::vector<std::string>{};
    const Result result = run(input, options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto start = result.out.find("compare: the log holds");
    ASSERT_NE(start, std::string::npos) << result.out.substr(result.out.size() - 400);
    const std::string_view out = std::string_view(result.out).substr(start);
    const long long kept = numberAfter(out, "the log holds only the first ");
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, static_cast<long long>(finds));
    const std::string expected =
        cutComparison(kept, finds + 1, static_cast<std::uint64_t>(kept) - 1, finds, finds + 2) +
        twoNodeSummary(finds + 2, finds, 0, "1.00");
    EXPECT_TRUE(sameTranscript(expected, out));
  }
}

// Near the boundary of the check made before the nodes: what it admitted
// runs, compare included, and shows inside the cgroup what it shows
// outside it.
TEST_F(ExploreMemoryTest, NodesNearTheLimitWithCompareShowWhatTheyShowOutside) {
  const MemoryCgroup cgroup(32 * kMiB);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  constexpr int nodes = 650'000;
  std::string input = std::to_string(nodes) + "\n";
  unsigned state = 20261221;
  for (int i = 0; i < 300'000; ++i) {
    state = state * 1103515245 + 12345;
    const unsigned a = (state >> 8) % nodes;
    state = state * 1103515245 + 12345;
    input += std::to_string(a) + ' ' + std::to_string((state >> 8) % nodes) + '\n';
  }
  input += "compare\n";
  for (const bool quiet : {true, false}) {
    SCOPED_TRACE(quiet ? "--quiet" : "watched");
    Options options;
    options.explorer = true;
    options.arguments = quiet ? std::vector<std::string>{"--quiet"} : std::vector<std::string>{};
    options.outputDiscarded = !quiet;
    options.timeout = std::chrono::seconds(60);
    const Result outside = run(input, options);
    ASSERT_EQ(outside.status, 0) << outside.err;
    options.cgroup = cgroup.dir();
    const Result inside = run(input, options);
    EXPECT_EQ(inside.err, "");
    EXPECT_EQ(inside.status, 0);
    EXPECT_TRUE(sameTranscript(outside.out, inside.out));
  }
}

// A line of 1.5 million pairs, in 16 MiB: its numbers would need more than
// the cgroup has, so the line is rejected, with its length and the memory,
// nothing of it merged, and the exploration goes on to its summary.
TEST_F(ExploreMemoryTest, ALineLongerThanMemoryCanHoldIsRejectedWhole) {
  const MemoryCgroup cgroup(16 * kMiB);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  Options options;
  options.explorer = true;
  options.cgroup = cgroup.dir();
  options.arguments = {"--quiet", "3"};
  options.timeout = std::chrono::seconds(60);
  const std::string line = repeated("0 1 ", 1'500'000);
  const Result result = run(line + "\n1 2\n", options);
  EXPECT_EQ(result.status, 2);
  const std::string start =
      "union-find-explore: cannot hold a line of " + std::to_string(line.size()) + " bytes (";
  ASSERT_TRUE(result.err.starts_with(start)) << result.err;
  const long long needed = numberAfter(result.err, start);
  const long long available = numberAfter(result.err, " bytes needed, ");
  EXPECT_GT(needed, available);
  EXPECT_EQ(result.err, start + std::to_string(needed) + " bytes needed, " +
                            std::to_string(available) + " available)\n");
  EXPECT_TRUE(sameTranscript(R"(summary: 2 groups of 3 nodes
group of root 1, size 2: 1 2
group of root 0, size 1: 0
tallest tree: root 1, height 1
finds made: 2, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)",
                             result.out));
}

// compare's scratch goes back once it has compared: a first drawing after
// it has what it was promised, and shows what it shows outside the cgroup.
// 10^6 nodes, 50,000 pairs, compare, then show, in 54 MiB, where compare's
// scratch kept (20 MB) would leave too little for the drawing.
TEST_F(ExploreMemoryTest, AFirstDrawingAfterCompareHasItsMemory) {
  const MemoryCgroup cgroup(54 * kMiB);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  std::string input = "1000000\n";
  for (int i = 0; i < 50'000; ++i) {
    input += std::to_string(2 * i) + ' ' + std::to_string(2 * i + 1) + '\n';
  }
  input += "compare\nshow 3\n";
  Options options;
  options.explorer = true;
  options.arguments = {"--quiet"};
  options.timeout = std::chrono::seconds(60);
  const Result outside = run(input, options);
  ASSERT_EQ(outside.status, 0) << outside.err;
  ASSERT_NE(outside.out.find("show 3\n2\n└── 3\n"), std::string::npos) << outside.out;
  options.cgroup = cgroup.dir();
  const Result inside = run(input, options);
  EXPECT_EQ(inside.err, "");
  EXPECT_EQ(inside.status, 0);
  EXPECT_TRUE(sameTranscript(outside.out, inside.out));
}

// A pipe's writing end, closed with the object.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    for (const int fd : {read, write}) {
      if (fd >= 0) {
        close(fd);
      }
    }
  }
};

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string readAll(int fd) {
  std::string text;
  char block[4096];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(n));
  }
  return text;
}

std::size_t cgroupUsage(const MemoryCgroup& cgroup) {
  std::ifstream file(cgroup.dir() + (cgroup.v2() ? "/memory.current" : "/memory.usage_in_bytes"));
  std::size_t usage = 0;
  file >> usage;
  return usage;
}

// A quiet run keeps no child links; the first `show` needs them. When the
// cgroup has since been filled by someone else, they cannot be had: the
// explorer says so and ends with status 1, instead of being killed.
TEST_F(ExploreMemoryTest, AFirstDrawingWithoutMemoryForItEndsWithAMessage) {
  constexpr std::size_t limit = 32 * kMiB;
  const MemoryCgroup cgroup(limit);
  if (cgroup.dir().empty()) {
    GTEST_SKIP() << cgroup.why();
  }
  const std::string shm = "/dev/shm/union-find-test-" + std::to_string(getpid());
  struct Unlink {
    std::string path;
    ~Unlink() { unlink(path.c_str()); }
  } const removeShm{shm};
  if (struct statvfs s{}; statvfs("/dev/shm", &s) != 0 || s.f_bavail * s.f_frsize < limit * 2) {
    GTEST_SKIP() << "/dev/shm has no room for the memory that fills the cgroup";
  }
  Pipe input;
  Pipe output;
  Pipe error;
  ASSERT_GE(input.read, 0);
  ASSERT_GE(output.read, 0);
  ASSERT_GE(error.read, 0);
  const pid_t explorer = fork();
  ASSERT_GE(explorer, 0);
  if (explorer == 0) {
    std::string why;
    if (!MemoryCgroup::put(cgroup.dir() + "/cgroup.procs", "0", why) || dup2(input.read, 0) < 0 ||
        dup2(output.write, 1) < 0 || dup2(error.write, 2) < 0) {
      _exit(126);
    }
    execl(UNION_FIND_EXPLORER, UNION_FIND_EXPLORER, "--quiet", "400000", nullptr);
    _exit(127);
  }
  close(std::exchange(input.read, -1));
  close(std::exchange(output.write, -1));
  close(std::exchange(error.write, -1));
  ASSERT_TRUE(writeAll(input.write, "0 1\n2 3\n1 3\n"));
  // The explorer has its forest and waits for more; the cgroup is filled
  // to within a mebibyte of its limit, by a process inside it.
  usleep(300'000);
  const std::size_t usage = cgroupUsage(cgroup);
  ASSERT_LT(usage + 2 * kMiB, limit);
  const pid_t filler = fork();
  ASSERT_GE(filler, 0);
  if (filler == 0) {
    std::string why;
    if (!MemoryCgroup::put(cgroup.dir() + "/cgroup.procs", "0", why)) {
      _exit(2);
    }
    std::ofstream out(shm, std::ios::binary);
    const std::string block(std::size_t{64} * 1024, 'x');
    for (std::size_t left = limit - usage - kMiB; left >= block.size(); left -= block.size()) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    _exit(out.flush() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(filler, &status, 0), filler);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(writeAll(input.write, "show\n"));
  close(std::exchange(input.write, -1));
  const std::string out = readAll(output.read);
  const std::string err = readAll(error.read);
  ASSERT_EQ(waitpid(explorer, &status, 0), explorer);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(out, "");
  const std::string message = "union-find-explore: cannot allocate storage to draw the forest (";
  EXPECT_TRUE(err.starts_with(message)) << err;
  const long long needed = numberAfter(err, message);
  const long long available = numberAfter(err, "needed, ");
  EXPECT_GT(needed, available) << err;
  EXPECT_TRUE(err.ends_with(" available)\n")) << err;
}

}  // namespace
