// The explorer's memory check handed what it measures, in-process: a heap
// with a fixed room, as the web page hands it the wasm heap's, decides
// which counts are built and which lines are held, in the words the
// kernel's files would have them said.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "../explore/session/explorer.h"
#include "../platform/memory_limits.h"
#include "program.h"
#include "scratch_dir.h"

namespace {

using memory_limits::Bytes;

constexpr Bytes kMiB = Bytes{1} << 20;

// A heap whose room is set by the test.
class FixedHeap final : public memory_limits::MemorySource {
 public:
  explicit FixedHeap(Bytes room) : room_(room) {}
  Bytes available() const override { return room_; }

 private:
  Bytes room_;
};

struct Explored {
  std::string out;
  std::string err;
  int status;
};

Explored explore(const std::vector<std::string>& args, const std::string& input,
                 const memory_limits::MemorySource& memory) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  union_find_explore::Surroundings surroundings;
  surroundings.memory = &memory;
  const int status = union_find_explore::runExplorer(args, in, out, err, surroundings);
  return {out.str(), err.str(), status};
}

constexpr const char* kThreeNodesSummary = R"(summary: 2 groups of 3 nodes
group of root 0, size 2: 0 1
group of root 2, size 1: 2
tallest tree: root 0, height 1
finds made: 2, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)";

// The explorer charges a node 44 bytes (the class's two ints, its child
// links and compare's scratch, nine ints more): 3 nodes are charged
// 132 bytes and a mebibyte, 1,048,708 in all, and 100,000 nodes 4,400,000
// bytes, their page tables and a mebibyte, 5,457,169. Under --strategy
// rank the forest keeps a rank array besides: 48 bytes, 1,048,720 for 3.
TEST(ExploreMemorySourceTest, TheCountIsBuiltOrRefusedByTheRoomHandedIn) {
  const struct {
    const char* strategy;
    const char* input;
    Bytes room;
    const char* out;
    const char* err;
    int status;
  } cases[] = {
      {"both", "3\n0 1\n", 1'048'708, kThreeNodesSummary, "", 0},
      {"both", "3\n0 1\n", 1'048'707, "",
       "union-find-explore: cannot allocate storage for 3 nodes (1048708 bytes needed, 1048707 "
       "available)\n",
       1},
      {"both", "100000\n0 1\n", 4 * kMiB, "",
       "union-find-explore: cannot allocate storage for 100000 nodes (5457169 bytes needed, "
       "4194304 available)\n",
       1},
      {"naive", "3\n0 1\n", 1'048'707, "",
       "union-find-explore: cannot allocate storage for 3 nodes (1048708 bytes needed, 1048707 "
       "available)\n",
       1},
      {"rank", "3\n0 1\n", 1'048'719, "",
       "union-find-explore: cannot allocate storage for 3 nodes (1048720 bytes needed, 1048719 "
       "available)\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " in a room of " + std::to_string(c.room) + " under " +
                 c.strategy);
    const FixedHeap heap(c.room);
    const Explored run =
        explore({"--quiet", std::string("--strategy=") + c.strategy}, c.input, heap);
    EXPECT_TRUE(union_find_test::sameTranscript(c.out, run.out));
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
  }
}

// A line longer than the explorer holds without asking is held only when
// the heap has room for it: refused, it is rejected whole, with the room
// the heap reported, and the exploration goes on to its summary. 100,000
// pairs are 200,000 numbers, 800,000 bytes and more as they are held: more
// than 1,100,000 bytes leave beside the charges, though they admit the 3
// nodes.
TEST(ExploreMemorySourceTest, ALongLineIsHeldOnlyWhenTheRoomHandedInHoldsIt) {
  std::string line;
  for (int i = 0; i < 100'000; ++i) {
    line += "1 2 ";
  }
  const std::string input = "3\n" + line + "\n0 1\n";
  const FixedHeap roomy(64 * kMiB);
  const Explored held = explore({"--quiet"}, input, roomy);
  EXPECT_EQ(held.err, "");
  EXPECT_EQ(held.status, 0);

  const FixedHeap tight(1'100'000);
  const Explored refused = explore({"--quiet"}, input, tight);
  const std::string start =
      "union-find-explore: cannot hold a line of " + std::to_string(line.size()) + " bytes (";
  ASSERT_TRUE(refused.err.starts_with(start)) << refused.err;
  const std::string needed =
      refused.err.substr(start.size(), refused.err.find(' ', start.size()) - start.size());
  EXPECT_GT(std::stoull(needed), 1'100'000u);
  EXPECT_EQ(refused.err, start + needed + " bytes needed, 1100000 available)\n");
  EXPECT_TRUE(union_find_test::sameTranscript(kThreeNodesSummary, refused.out));
  EXPECT_EQ(refused.status, 2);
}

// A heap with little room while a file is being read, and much once it
// has been read to its end.
class RoomOnceRead final : public memory_limits::MemorySource {
 public:
  RoomOnceRead(int fd, off_t size, Bytes whileRead, Bytes once)
      : fd_(fd), size_(size), whileRead_(whileRead), once_(once) {}
  Bytes available() const override { return lseek(fd_, 0, SEEK_CUR) < size_ ? whileRead_ : once_; }

 private:
  int fd_;
  off_t size_;
  Bytes whileRead_;
  Bytes once_;
};

// A file read as the program reads standard input: read(2) on its
// descriptor, a block at a time.
class FileInput final : public std::streambuf {
 public:
  explicit FileInput(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override {
    const ssize_t count = ::read(fd_, block_, sizeof block_);
    if (count <= 0) {
      return traits_type::eof();
    }
    setg(block_, block_, block_ + count);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int fd_;
  char block_[4096];
};

// What compare shows of three nodes after the one union 0 1.
constexpr const char* kOneUnionCompared = R"(compare: 1 operation replayed, 2 finds
                                            links  links per    tallest tree
                                         followed       find    ever     now
no size rule, no compression                    0       0.00       1       1
size rule, no compression                       0       0.00       1       1
compression, no size rule                       0       0.00       1       1
size rule and compression (the class)           0       0.00       1       1
rank rule and compression                       0       0.00       1       1
Links are followed only by lookups (two for each union and connected, one for
each find), so a tall tree costs nothing until its deep nodes are looked up.

)";

// From a file, which compare reads again: a line that memory could not
// hold when it was read is refused again, though there is room for it by
// then, and the file reads as it did.
TEST(ExploreMemorySourceTest, ALineRefusedIsRefusedAgainWhenReadAgain) {
  std::string line;
  for (int i = 0; i < 100'000; ++i) {
    line += "1 2 ";
  }
  const std::string input = "3\n" + line + "\n0 1\ncompare\n";
  std::string path = union_find_test::scratchDir() + "/union-find-explore-line-XXXXXX";
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  const bool written =
      ::write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size()) &&
      lseek(fd, 0, SEEK_SET) == 0;
  std::remove(path.c_str());
  ASSERT_TRUE(written);
  // 1.1 MB while the line is first read; 64 MiB when compare reads it again.
  const RoomOnceRead memory(fd, static_cast<off_t>(input.size()), 1'100'000, 64 * kMiB);
  FileInput buffer(fd);
  std::istream in(&buffer);
  std::ostringstream out;
  std::ostringstream err;
  union_find_explore::Surroundings surroundings;
  surroundings.memory = &memory;
  surroundings.inputFile = fd;
  const int status = union_find_explore::runExplorer({"--quiet"}, in, out, err, surroundings);
  close(fd);
  const std::string start =
      "union-find-explore: cannot hold a line of " + std::to_string(line.size()) + " bytes (";
  const std::string said = err.str();
  EXPECT_TRUE(said.starts_with(start)) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_TRUE(union_find_test::sameTranscript(std::string(kOneUnionCompared) + kThreeNodesSummary,
                                              out.str()));
  EXPECT_EQ(status, 2);
}

}  // namespace
