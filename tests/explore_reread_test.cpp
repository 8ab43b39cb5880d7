// union-find-explore with a regular file as standard input, which it keeps
// no log of: `compare` and a first drawing read the operations again from
// the file. A part already read that has changed under it (truncated, or
// rewritten in place) is said and neither drawn nor compared; data
// appended after it, and a file replaced under its name, change nothing.
// Every compare case of the pipe reads the same from a file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "explore_cases.h"
#include "program.h"
#include "scratch_dir.h"

namespace {

using union_find_test::Options;
using union_find_test::sameTranscript;

// A scratch file, removed at the end.
class InputFile {
 public:
  InputFile() {
    std::string name = union_find_test::scratchDir() + "/union-find-explore-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0) {
      close(fd);
    }
    path_ = name;
  }
  ~InputFile() { std::remove(path_.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  const std::string& path() const { return path_; }
  void write(std::string_view text) const { std::ofstream(path_, std::ios::binary) << text; }

 private:
  std::string path_;
};

constexpr std::string_view kHelp = R"--(commands, one a line:
  union A B       merge the groups of A and B (a bare pair A B does the same)
  find A          the root of A's group, and the path walked to it
  connected A B   whether A and B are in one group; merges nothing
  show            the whole forest and the parent array
  show A          A's tree alone, with A's path kept in view
  path A          A's path to its root, read without compressing it
  compare         replay everything so far without linking by size, without
                  path compression, without either, and linking by rank
  help            the list of commands
  quit            end, with the summary

)--";

// So many lists of commands that the explorer, whose output the test does
// not read yet, is held in its writes well before the lines after them:
// 400 lists are 400 KiB, standard output's buffer and a pipe 128 KiB.
constexpr int kHelps = 400;

std::string repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) {
    all += text;
  }
  return all;
}

// Two unions, the lists of commands, then the lines that read the
// operations again.
std::string input(std::string_view last) {
  return "5\n0 1\n1 2\n" + repeated("help\n", kHelps) + std::string(last);
}

// What the explorer shows of the five nodes after 0 1 and 1 2, from `show`.
constexpr std::string_view kShowAndCompare = R"--(show
0
├── 1
└── 2
3
4
parents: 0:0 1:0 2:0 3:3 4:4

compare: 2 operations replayed, 4 finds
                                            links  links per    tallest tree
                                         followed       find    ever     now
no size rule, no compression                    1       0.25       1       1
size rule, no compression                       1       0.25       1       1
compression, no size rule                       1       0.25       1       1
size rule and compression (the class)           1       0.25       1       1
rank rule and compression                       1       0.25       1       1
Links are followed only by lookups (two for each union and connected, one for
each find), so a tall tree costs nothing until its deep nodes are looked up.

)--";

constexpr std::string_view kSummary = R"--(summary: 3 groups of 5 nodes
group of root 0, size 3: 0 1 2
group of root 3, size 1: 3
group of root 4, size 1: 4
tallest tree: root 0, height 1
finds made: 4, links followed: 1, links per find: 0.25
redundant pairs: 0 (already in one group)
getParentCount = 1 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--";

// The summary once the pair 3 4 that was appended has been read too.
constexpr std::string_view kSummaryWithTheAppendedPair = R"--(summary: 2 groups of 5 nodes
group of root 0, size 3: 0 1 2
group of root 3, size 2: 3 4
tallest tree: root 0, height 1
finds made: 6, links followed: 1, links per find: 0.17
redundant pairs: 0 (already in one group)
getParentCount = 1 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--";

struct ChangeCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string_view last;                                // the input's lines after the lists
  std::function<void(const std::string& path)> change;  // made once the explorer has read
  std::string out;  // standard output after the lists of commands, exactly
  std::string err;
  int status;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

void rewriteAtStart(const std::string& path, std::string_view text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  close(fd);
}

const std::string kDrawRefused =
    "union-find-explore: cannot draw the forest: standard input changed after it was read\n";

const std::string kCompareRefused =
    "union-find-explore: cannot compare: standard input changed after it was read\n";

const ChangeCase kChangeCases[] = {
    {"TruncatedBeforeAFirstDrawing",
     {"--quiet"},
     "show\ncompare\n",
     [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 6), 0); },
     "",
     kDrawRefused,
     1},
    // "0 1" becomes "0 2": the file keeps its length, and its first union
    // is another.
    {"RewrittenInPlaceBeforeAFirstDrawing",
     {"--quiet"},
     "show\ncompare\n",
     [](const std::string& path) { rewriteAtStart(path, "5\n0 2\n"); },
     "",
     kDrawRefused,
     1},
    {"RewrittenInPlaceBeforeCompare",
     {"--quiet"},
     "compare\n",
     [](const std::string& path) { rewriteAtStart(path, "5\n1 0\n"); },
     "",
     kCompareRefused,
     1},
    // Without --quiet every step is drawn as it is made: only `compare`
    // reads the operations again.
    {"RewrittenInPlaceBeforeCompareAfterEveryStepWasDrawn",
     {},
     "compare\n",
     [](const std::string& path) { rewriteAtStart(path, "5\n0 3\n"); },
     "",
     kCompareRefused,
     1},
    {"AppendedTo",
     {"--quiet"},
     "show\ncompare\n",
     [](const std::string& path) { std::ofstream(path, std::ios::app) << "3 4\n"; },
     std::string(kShowAndCompare) + std::string(kSummaryWithTheAppendedPair),
     "",
     0},
    {"ReplacedUnderItsName",
     {"--quiet"},
     "show\ncompare\n",
     [](const std::string& path) {
       const std::string other = path + ".new";
       std::ofstream(other) << "5\n3 4\n";
       ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
     },
     std::string(kShowAndCompare) + std::string(kSummary),
     "",
     0},
};

class ExploreRereadTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ExploreRereadTest, ChangesUnderTheExplorer) {
  const ChangeCase& c = GetParam();
  InputFile file;
  file.write(input(c.last));
  Options options;
  options.explorer = true;
  options.arguments = c.arguments;
  options.inputPath = file.path();
  union_find_test::Session session(options);
  // Once the first list is out, the explorer has read the file (one read
  // takes all of it) and is held writing the lists before the lines that
  // read it again.
  const std::optional<std::string> first = session.readUntil(kHelp);
  ASSERT_TRUE(first.has_value());
  c.change(file.path());
  const int status = session.finish();
  EXPECT_TRUE(sameTranscript(repeated(kHelp, kHelps - 1) + c.out, session.rest()));
  EXPECT_EQ(session.error(), c.err);
  EXPECT_EQ(status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExploreRereadTest, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
