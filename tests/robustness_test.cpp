// What the environment can do to the program: lost output, too little
// memory, no input at all. None of it may crash it, hang it or end it with a
// false success.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "program.h"

namespace {

using union_find_test::Options;
using union_find_test::run;
using union_find_test::sameTranscript;

constexpr std::string_view kCountPrompt = "Union Find\nHow many nodes would you like? ";
constexpr std::string_view kOutputLost = "union-find: cannot write to standard output\n";
constexpr std::size_t kMiB = std::size_t{1} << 20;

// Checks the message for a node count whose storage cannot be had: the
// bytes needed, and what was found to be available, no more than the limit
// that the test imposed.
void expectStorageRefused(const std::string& err, long nodes, std::size_t limit) {
  const std::string head = "union-find: cannot allocate storage for " + std::to_string(nodes) +
                           " nodes (" + std::to_string(8 * nodes) + " bytes needed, ";
  const std::string_view tail = " available)\n";
  ASSERT_TRUE(err.starts_with(head) && err.ends_with(tail)) << err;
  const std::string available = err.substr(head.size(), err.size() - head.size() - tail.size());
  ASSERT_FALSE(available.empty()) << err;
  ASSERT_EQ(available.find_first_not_of("0123456789"), std::string::npos) << err;
  EXPECT_LE(std::stoull(available), limit) << err;
}

// A memory cgroup of the test's own making, a child of the cgroup that the
// test runs in, with a limit; removed when it goes out of scope. Where the
// machine has no memory cgroup that can be written (cgroup v1 or v2), none
// is made and why() says so.
class MemoryCgroup {
 public:
  explicit MemoryCgroup(std::size_t limit) {
    std::string v1Path;
    std::string v2Path;
    std::ifstream cgroups("/proc/self/cgroup");
    for (std::string line; std::getline(cgroups, line);) {
      const auto first = line.find(':');
      const auto second = line.find(':', first + 1);
      const std::string controllers = line.substr(first + 1, second - first - 1);
      if (controllers.empty()) {
        v2Path = line.substr(second + 1);
      } else if (controllers == "memory") {
        v1Path = line.substr(second + 1);
      }
    }
    const std::string name = "/union-find-test-" + std::to_string(getpid());
    if (!v1Path.empty() && isDirectory("/sys/fs/cgroup/memory" + v1Path)) {
      make("/sys/fs/cgroup/memory" + v1Path, name, "memory.limit_in_bytes", limit);
    } else if (!v2Path.empty()) {
      for (const std::string top : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"}) {
        const std::string parent = top + (v2Path == "/" ? "" : v2Path);
        if (isDirectory(parent) && std::ifstream(parent + "/cgroup.controllers")) {
          // The memory controller must be on for the parent's children.
          std::ofstream(parent + "/cgroup.subtree_control") << "+memory";
          make(parent, name, "memory.max", limit);
          break;
        }
      }
    }
    if (dir_.empty() && why_.empty()) {
      why_ = "this machine mounts no memory cgroup where the test runs";
    }
  }
  ~MemoryCgroup() {
    if (!dir_.empty()) {
      rmdir(dir_.c_str());
    }
  }
  MemoryCgroup(const MemoryCgroup&) = delete;
  MemoryCgroup& operator=(const MemoryCgroup&) = delete;

  const std::string& dir() const { return dir_; }  // empty when none was made
  const std::string& why() const { return why_; }

 private:
  static bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  void make(const std::string& parent, const std::string& name, const std::string& limitFile,
            std::size_t limit) {
    const std::string dir = parent + name;
    if (mkdir(dir.c_str(), 0755) != 0) {
      why_ = "cannot make the cgroup " + dir + ": " + std::strerror(errno);
      return;
    }
    std::ofstream file(dir + "/" + limitFile);
    file << limit << std::flush;
    if (!file) {
      why_ = "cannot set " + dir + "/" + limitFile;
      rmdir(dir.c_str());
      return;
    }
    dir_ = dir;
  }

  std::string dir_;
  std::string why_;
};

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
void expectOutputLostAfter(std::size_t cut, std::string_view input, std::string_view transcript) {
  Options options;
  options.outputFileLimit = cut;
  const auto result = run(input, options);
  SCOPED_TRACE("output cut after " + std::to_string(cut) + " bytes");
  ASSERT_FALSE(result.timedOut);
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

TEST(RobustnessTest, OutputLostInsideALongListingEndsWithStatusOne) {
  // 10,000 nodes: the first listing alone is longer than the program's
  // formatting buffer, and the script would go on to complete the dialogue.
  constexpr int nodes = 10'000;
  std::string input = std::to_string(nodes) + "\n";
  for (int i = 1; i < nodes; ++i) {
    input += "0 " + std::to_string(i) + "\n";
  }
  const std::string head = std::string(kCountPrompt) + "UnionFind constructor: Creating " +
                           std::to_string(nodes) + " nodes \n";
  std::string listing = "printGroups(id:size): ";
  for (int i = 0; i < nodes; ++i) {
    listing += std::to_string(i) + ":1, ";
  }
  const std::string expected = head + listing + "\n";
  for (const std::size_t cut : {head.size() + 1000, head.size() + 70'000, expected.size() - 1}) {
    expectOutputLostAfter(cut, input, expected);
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
  options.addressSpaceLimit = 256 * kMiB;  // 8 bytes a node need 800 MB
  const auto result = run("100000000\n0 1\n", options);
  EXPECT_EQ(result.out, kCountPrompt);
  EXPECT_EQ(result.status, 1);
  expectStorageRefused(result.err, 100'000'000, 256 * kMiB);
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

  const auto refused = run("100000000\n0 1\n", options);
  EXPECT_EQ(refused.out, kCountPrompt);
  EXPECT_EQ(refused.status, 1);
  expectStorageRefused(refused.err, 100'000'000, 256 * kMiB);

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

}  // namespace
