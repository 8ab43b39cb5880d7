// union-find-explore --dot FILE: the forest as a Graphviz graph, which
// Graphviz draws, and a file that cannot be written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "explore_cases.h"

namespace {

using union_find_test::explore;
using union_find_test::Result;
using union_find_test::sameTranscript;

// A file of the test's own, removed afterwards.
class DotFile {
 public:
  DotFile() {
    char name[] = "/tmp/union-find-explore-XXXXXX.dot";
    const int fd = mkstemps(name, 4);
    if (fd >= 0) {
      close(fd);
    }
    path_ = name;
  }
  ~DotFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }
  std::string text() const {
    std::ifstream file(path_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};

TEST(ExploreDotTest, TheForestIsWrittenRootsMarkedAndSized) {
  DotFile dot;
  const Result result = explore({"--quiet", "--dot", dot.path(), "5"}, "0 1\n2 3\n0 2\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(
      sameTranscript(R"(// The forest of union-find-explore: an edge from each node to its parent;
// roots are double circles, with the size of their group.
digraph forest {
  rankdir=BT;
  node [shape=circle];
  0 [shape=doublecircle, label="0\nsize 4"];
  1 -> 0;
  2 -> 0;
  3 -> 2;
  4 [shape=doublecircle, label="4\nsize 1"];
}
)",
                     dot.text()));
}

// Under --strategy the file is the forest of that strategy: without the
// size rule, 4's root stays and the larger group goes under it.
TEST(ExploreDotTest, TheForestIsTheChosenStrategys) {
  DotFile dot;
  const Result result =
      explore({"--quiet", "--strategy", "naive", "--dot", dot.path(), "5"}, "0 1\n2 3\n4 2\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(
      sameTranscript(R"(// The forest of union-find-explore: an edge from each node to its parent;
// roots are double circles, with the size of their group.
digraph forest {
  rankdir=BT;
  node [shape=circle];
  0 [shape=doublecircle, label="0\nsize 2"];
  1 -> 0;
  2 -> 4;
  3 -> 2;
  4 [shape=doublecircle, label="4\nsize 3"];
}
)",
                     dot.text()));
}

// Returns the path of a program found on PATH, or nothing.
std::string onPath(std::string_view program) {
  const char* const path = std::getenv("PATH");
  std::stringstream dirs(path == nullptr ? "" : path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + '/' + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return "";
}

TEST(ExploreDotTest, GraphvizDrawsTheFile) {
  const std::string dotProgram = onPath("dot");
  if (dotProgram.empty()) {
    GTEST_SKIP() << "Graphviz is not installed (apt-get install graphviz): dot cannot check "
                    "the file";
  }
  std::string input = "100\n";
  for (int i = 0; i < 150; ++i) {
    input += std::to_string((i * 37) % 100) + ' ' + std::to_string((i * 61 + 7) % 100) + '\n';
  }
  DotFile dot;
  const Result result = explore({"--quiet", "--dot=" + dot.path()}, input);
  ASSERT_EQ(result.status, 0) << result.err;
  const Result drawn = union_find_test::run(
      "", {.executable = dotProgram, .arguments = {"-Tsvg", dot.path()}, .outputDiscarded = true});
  EXPECT_EQ(drawn.status, 0) << drawn.err << dot.text();
}

// A row of 624 siblings, as wide as mediumUF's: drawn as rows, Graphviz
// would have to scale the picture down to a third ("graph is too large for
// cairo-renderer bitmaps"); sideways, in small nodes, it draws it as it is.
TEST(ExploreDotTest, AWideForestIsDrawnUnscaled) {
  const std::string dotProgram = onPath("dot");
  if (dotProgram.empty()) {
    GTEST_SKIP() << "Graphviz is not installed (apt-get install graphviz): dot cannot draw "
                    "the file";
  }
  std::string input = "625\n";
  for (int i = 1; i < 625; ++i) {
    input += "0 " + std::to_string(i) + '\n';
  }
  DotFile dot;
  const Result result = explore({"--quiet", "--dot", dot.path()}, input);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(dot.text().find("\n  rankdir=RL;\n"), std::string::npos);
  DotFile png;
  const Result drawn = union_find_test::run(
      "", {.executable = dotProgram, .arguments = {"-Tpng", "-o", png.path(), dot.path()}});
  EXPECT_EQ(drawn.status, 0);
  EXPECT_EQ(drawn.err, "");
}

// A forest is laid out sideways once one depth holds more than 24 nodes:
// the roots' row or a row of children, at exactly that width and one more.
TEST(ExploreDotTest, ARowOfMoreThanTwentyFourNodesTurnsTheLayoutSideways) {
  const auto star = [](int nodes) {
    std::string input = std::to_string(nodes) + "\n";
    for (int i = 1; i < nodes; ++i) {
      input += "0 " + std::to_string(i) + "\n";
    }
    return input;
  };
  const struct {
    const char* what;
    std::string input;
    bool sideways;
  } cases[] = {
      {"24 roots", "24\n", false},
      {"25 roots", "25\n", true},
      {"a root with 24 children", star(25), false},
      {"a root with 25 children", star(26), true},
  };
  constexpr std::string_view head =
      "// The forest of union-find-explore: an edge from each node to its parent;\n"
      "// roots are double circles, with the size of their group.\n"
      "digraph forest {\n";
  constexpr std::string_view rows = "  rankdir=BT;\n  node [shape=circle];\n  0 [";
  constexpr std::string_view sideways =
      "  // Too wide to draw as rows: laid out sideways, in small nodes close together.\n"
      "  rankdir=RL;\n"
      "  nodesep=0.05;\n"
      "  node [shape=circle, width=0.3, fixedsize=true, fontsize=9];\n"
      "  0 [";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DotFile dot;
    const Result result = explore({"--quiet", "--dot", dot.path()}, c.input);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string expected = std::string(head) + std::string(c.sideways ? sideways : rows);
    EXPECT_TRUE(sameTranscript(expected, dot.text().substr(0, expected.size())));
  }
}

TEST(ExploreDotTest, AFileThatCannotBeWrittenIsReported) {
  const struct {
    const char* path;
    std::string_view out;
    std::string_view err;
  } cases[] = {
      // Opened before anything is explored: a wrong path costs no session.
      {"/nonexistent/forest.dot", "",
       "union-find-explore: cannot open '/nonexistent/forest.dot' for writing: No such file or "
       "directory\n"},
      {"/dev/full", "summary: 1 group of 2 nodes\n",
       "union-find-explore: cannot write '/dev/full': No space left on device\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Result result = explore({"--quiet", "--dot", c.path, "2"}, "0 1\n");
    EXPECT_TRUE(result.out.starts_with(c.out)) << result.out;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 1);
  }
}

// The graph never takes the place of what it is drawn from or of the
// transcript: a --dot file that is standard input itself, or standard
// output's own file, is refused before a byte of it is touched, and with
// standard output closed the file does not become descriptor 1, where the
// transcript would land in it.
TEST(ExploreDotTest, TheFileIsNeitherTheInputNorTheOutput) {
  DotFile same;
  const std::string data = "0 1\n2 3\n";
  std::ofstream(same.path()) << data;
  union_find_test::Options fromFile;
  fromFile.inputPath = same.path();
  const Result refused = explore({"--quiet", "--dot", same.path(), "4"}, "", fromFile);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "union-find-explore: '" + same.path() +
                             "' is standard input: the graph would overwrite it\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(same.text(), data);

  // Standard output's file, where the transcript would overwrite the graph.
  union_find_test::Options toFile;
  toFile.outputPath = same.path();
  const Result overwritten = explore({"--dot", same.path(), "3"}, "0 1\n", toFile);
  EXPECT_EQ(overwritten.err, "union-find-explore: '" + same.path() +
                                 "' is standard output: the transcript would overwrite the "
                                 "graph\n");
  EXPECT_EQ(overwritten.status, 1);
  EXPECT_EQ(same.text(), "");

  DotFile dot;
  union_find_test::Options closed;
  closed.closeOutput = true;
  const Result lost = explore({"--dot", dot.path(), "2"}, "0 1\n", closed);
  EXPECT_EQ(lost.err, "union-find-explore: cannot write to standard output\n");
  EXPECT_EQ(lost.status, 1);
  EXPECT_TRUE(dot.text().starts_with("// The forest of union-find-explore")) << dot.text();
  EXPECT_NE(dot.text().find("1 -> 0;"), std::string::npos) << dot.text();
}

// With standard error closed, the file does not become descriptor 2
// either: the message of a rejected line goes nowhere, and the graph is the
// graph alone.
TEST(ExploreDotTest, MessagesWithStandardErrorClosedStayOutOfTheFile) {
  DotFile dot;
  union_find_test::Options closed;
  closed.closeError = true;
  const Result result = explore({"--quiet", "--dot", dot.path(), "2"}, "0 9\n0 1\n", closed);
  EXPECT_TRUE(sameTranscript(R"(summary: 1 group of 2 nodes
group of root 0, size 2: 0 1
tallest tree: root 0, height 1
finds made: 2, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)",
                             result.out));
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(
      sameTranscript(R"(// The forest of union-find-explore: an edge from each node to its parent;
// roots are double circles, with the size of their group.
digraph forest {
  rankdir=BT;
  node [shape=circle];
  0 [shape=doublecircle, label="0\nsize 2"];
  1 -> 0;
}
)",
                     dot.text()));
}

// Where no forest was made (quit, or the input ended, before a count),
// the file is still a graph: one of no nodes.
TEST(ExploreDotTest, NoForestIsAnEmptyGraph) {
  constexpr std::string_view empty =
      R"(// The forest of union-find-explore: an edge from each node to its parent;
// roots are double circles, with the size of their group.
digraph forest {
  rankdir=BT;
  node [shape=circle];
}
)";
  const struct {
    std::string_view input;
    int status;
  } cases[] = {{"quit\n", 0}, {"", 1}, {"many\n", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    DotFile dot;
    const Result result = explore({"--quiet", "--dot", dot.path()}, c.input);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_TRUE(sameTranscript(empty, dot.text()));
  }
}

}  // namespace
