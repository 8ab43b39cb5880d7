// union-find: an interactive console demonstration of the disjoint-set
// (union-find) structure.
//
// The user chooses how many nodes there are; every node starts in a group of
// its own. The program lists the groups with their sizes, asks for two nodes
// whose groups are to be merged, and repeats until one group remains. Groups
// merge by size (the smaller tree goes under the root of the larger) and
// every lookup compresses the path it walked.
//
// Build and run:  cmake -S . -B build && cmake --build build && build/union-find
// Tracing build:  add -DUNION_FIND_TRACE=ON to the first cmake command.
//
// The dialogue goes to standard output; problems go to standard error, one
// line each. Exit status: 0 when the dialogue completed; 1 when the node
// count is missing or refused, input cannot be read or ends before one
// group remains, or output cannot be written; an abort only if the
// structure breaks its own guarantee. Before it builds the nodes it asks
// the kernel how much memory it may have (memory_limits.h, beside this
// file), so that a count that cannot fit is refused rather than killed.
// Its answers are read through answer_reader.h, also beside this file,
// which checks every read for an error, skips a byte-order mark that
// starts the input, and, at a terminal, refuses a line the terminal may
// have cut and starts a new line on the screen where Ctrl-D ended one.

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <streambuf>
#include <string_view>

#include "answer_reader.h"
#include "memory_limits.h"
#include "message_line.h"
#include "write_all.h"

#ifndef UNION_FIND_TRACE
#define UNION_FIND_TRACE 0
#endif

// ---- The disjoint-set structure ----

// std::make_unique_for_overwrite<T[]>(n): n elements left uninitialised, for
// the constructor fills them at once. libc++ 14 lacks it; new T[n] is the
// same thing. A count whose bytes overflow is refused here, as every
// compiler's new T[n] should but not every one's sanitizer does.
template <typename T>
std::unique_ptr<T[]> arrayForOverwrite(std::size_t n) {
  if (n > PTRDIFF_MAX / sizeof(T)) {
    throw std::bad_array_new_length();
  }
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<T[]>(n);
#else
  return std::unique_ptr<T[]>(new T[n]);
#endif
}

// Writes one trace line of the structure. It lives out of line and is marked
// cold so that the tracing branches, taken only in a tracing build, leave the
// hot lookup and merge code as small as if they were not there.
template <typename... Parts>
[[gnu::cold, gnu::noinline]] void traceLine(const Parts&... parts) {
  (std::cout << ... << parts) << std::endl;
}

// Digit pairs "00" to "99", for the listing's numbers: two digits a copy.
inline constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes value, 0 to 9999, in decimal at out; returns the end of the digits.
inline char* appendUpToFourDigits(char* out, int value) {
  if (value < 100) {
    if (value < 10) {
      *out = static_cast<char>('0' + value);
      return out + 1;
    }
    std::memcpy(out, &digitPairs[2 * value], 2);
    return out + 2;
  }
  if (value < 1000) {
    *out = static_cast<char>('0' + value / 100);
    std::memcpy(out + 1, &digitPairs[2 * (value % 100)], 2);
    return out + 3;
  }
  std::memcpy(out, &digitPairs[2 * (value / 100)], 2);
  std::memcpy(out + 2, &digitPairs[2 * (value % 100)], 2);
  return out + 4;
}

// Writes value, 0 or more, in decimal at out; returns the end of the digits.
// Numbers below 10^8, all but the largest there can be in a listing, are
// written from the table of digit pairs, four digits at a time; the rest by
// std::to_chars.
inline char* appendDecimal(char* out, int value) {
  if (value < 10'000) {
    return appendUpToFourDigits(out, value);
  }
  if (value >= 100'000'000) {
    return std::to_chars(out, out + std::numeric_limits<int>::digits10 + 1, value).ptr;
  }
  out = appendUpToFourDigits(out, value / 10'000);
  const int low = value % 10'000;
  std::memcpy(out, &digitPairs[2 * (low / 100)], 2);
  std::memcpy(out + 2, &digitPairs[2 * (low % 100)], 2);
  return out + 4;
}

// How much of a listing is formatted before it is handed on.
constexpr std::size_t listingBufferBytes = std::size_t{1} << 16;

// std::cout's stream buffer as the program starts: the one that writes to
// standard output, in step with stdio. (Each file that includes this one
// has its copy, made after <iostream> has made std::cout.)
const std::streambuf* const standardOutputBuffer = std::cout.rdbuf();

// One line of "id:value, " entries after a heading. A listing can run to
// 10^8 entries, and a scripted dialogue is mostly listings, so the entries
// are formatted by hand into a buffer that is handed on whenever the next
// entry might not fit, and the line end goes into the same buffer: the cost
// stays close to that of the bytes themselves, and the memory bounded. The
// buffer is allocated once, on the heap: a small `ulimit -s` has no room for
// it on the stack.
//
// While std::cout writes to standard output through its own buffer, the
// listing goes past it, straight to write(2), one call for each buffer
// full, and so one call for a whole line of up to 64 KiB: stdio's buffer of
// 4 KiB would split a long line into three calls. Once something else
// stands in for std::cout's buffer (a test's, or a fuzz target's), the
// listing goes to that.
class ListingLine {
 public:
  explicit ListingLine(std::string_view heading)
      : start_(buffer()),
        lastFit_(start_ + listingBufferBytes - longestEntry - 1),
        out_(start_ + heading.copy(start_, heading.size())) {}

  // Appends "id:value, ".
  void add(int id, int value) {
    if (out_ > lastFit_) [[unlikely]] {
      out_ = handOver(start_, out_);
    }
    out_ = appendDecimal(out_, id);
    *out_++ = ':';
    out_ = appendDecimal(out_, value);
    *out_++ = ',';
    *out_++ = ' ';
  }

  // Writes what is left and the line end, the bytes of std::endl, and
  // flushes std::cout as std::endl does.
  void end() {
    *out_++ = '\n';
    handOver(start_, out_);
    std::cout.flush();
  }

  // Allocates the buffer now, if it is not yet, for a caller that would
  // rather meet a lack of memory before it writes anything.
  static void reserve() { buffer(); }

 private:
  static constexpr std::size_t longestEntry = 2 * (std::numeric_limits<int>::digits10 + 1) + 3;

  static char* buffer() {
    static const std::unique_ptr<char[]> storage = arrayForOverwrite<char>(listingBufferBytes);
    return storage.get();
  }
  // Writes the buffer up to out, and returns where the next entry goes. It
  // is given the pointers, not the object, so that the object's own
  // address never escapes and its cursor can stay in a register.
  [[gnu::noinline]] static char* handOver(char* start, const char* out) {
    std::string_view bytes(start, static_cast<std::size_t>(out - start));
    if (std::cout.rdbuf() != standardOutputBuffer) {
      std::cout << bytes;
      return start;
    }
    // What std::cout holds goes first. A write that fails marks std::cout
    // as one that failed, as its own would, and nothing more is written.
    if (!std::cout.flush()) {
      return start;
    }
    if (!writeAll(STDOUT_FILENO, bytes)) {
      std::cout.setstate(std::ios::badbit);
    }
    return start;
  }

  char* const start_;    // the buffer
  char* const lastFit_;  // the last place where any entry still fits
  char* out_;            // where the next entry goes
};

class UnionFind {
 public:
  int N;                             // number of nodes, fixed at construction
  std::unique_ptr<int[]> parents;    // parent of each node; a root is its own parent
  std::unique_ptr<int[]> groupSize;  // size of a root's group; 0 for every non-root
  int groupCount;                    // number of groups: N, less one per merge
  bool debug;                        // trace lookups and merges on standard output
  int compareCount = 0;              // nodes examined by countGroups (wraps, never read)
  int getParentCount;                // links followed by getGroup (wraps, never read)

  // Builds n nodes, each the root of a group of one, and announces them.
  // Throws std::bad_alloc, before writing anything, when the storage cannot
  // be had; a negative n is such a count.
  UnionFind(int n, bool _debug)
      : N(n),
        parents(arrayForOverwrite<int>(static_cast<std::size_t>(n))),
        groupSize(arrayForOverwrite<int>(static_cast<std::size_t>(n))),
        groupCount(n),
        debug(_debug),
        getParentCount(0) {
    std::cout << "UnionFind constructor: Creating " << n << " nodes " << std::endl;
    for (int i = 0; i < n; ++i) {
      parents[i] = i;
      groupSize[i] = 1;
    }
  }

  // Returns the number of roots, found by examining every node.
  int countGroups() {
    const int* const parent = parents.get();
    int lcount = 0;
    // Blocks of eight nodes, each of a length the compiler knows, become a
    // few vector instructions even at -O2, which leaves a loop of unknown
    // length scalar: this scan runs on every pass of the dialogue.
    int i = 0;
    for (; N - i >= 8; i += 8) {
      for (int j = 0; j < 8; ++j) {
        lcount += parent[i + j] == i + j;
      }
    }
    for (; i < N; ++i) {
      lcount += parent[i] == i;
    }
    // One count per node examined, added at once so the scan stays a tight
    // loop; unsigned arithmetic lets the counter wrap instead of overflowing.
    compareCount = static_cast<int>(static_cast<unsigned>(compareCount) + static_cast<unsigned>(N));
    return lcount;
  }

  // Returns the root of a's group and points every node on the way at it.
  int getGroup(int a) {
    if (debug) [[unlikely]] {
      traceLine("Looking for node ", a);
    }
    const int* const parent = parents.get();
    int thisNode = a;
    unsigned linksFollowed = 0;
    while (parent[thisNode] != thisNode) {
      ++linksFollowed;
      thisNode = parent[thisNode];
    }
    getParentCount = static_cast<int>(static_cast<unsigned>(getParentCount) + linksFollowed);
    doCompress(a, thisNode);
    return thisNode;
  }

  // Points every node on the walk from a up to rootA (its root) at rootA.
  void doCompress(int a, int rootA) {
    int* const parent = parents.get();
    // The walk stops at the node that already points at the root: rewriting
    // that link would dirty its cache line for nothing, the costliest part of
    // a lookup on a large structure.
    int thisNode = a;
    while (parent[thisNode] != rootA) {
      const int temp = parent[thisNode];
      parent[thisNode] = rootA;
      thisNode = temp;
    }
  }

  // Merges the groups of a and b, the smaller root going under the larger
  // (on a tie, a's root stays); returns the root of the merged group.
  int unify(int a, int b) {
    // The two lookups do not depend on each other. On a structure too large
    // for the cache, asking early for b's link lets its memory read overlap
    // the walk from a instead of waiting behind it. (Asking early for the
    // size of a's root as well, before the walk from b, cost more than it
    // saved at 10^7 nodes.)
    __builtin_prefetch(&parents[b]);
    const int rootA = getGroup(a);
    const int rootB = getGroup(b);
    int result = rootA;
    if (rootA == rootB) {
      if (debug) [[unlikely]] {
        traceLine("Abort: ", a, " and ", b, " already have the same parent which is ", rootA);
      }
    } else {
      if (groupSize[rootA] < groupSize[rootB]) {
        parents[rootA] = rootB;
        groupSize[rootB] += groupSize[rootA];
        groupSize[rootA] = 0;
        result = rootB;
      } else {
        parents[rootB] = rootA;
        groupSize[rootA] += groupSize[rootB];
        groupSize[rootB] = 0;
      }
      --groupCount;
    }
    if (debug) [[unlikely]] {
      traceLine("unify(", a, ", ", b, ") = ", result);
    }
    return result;
  }

  // Whether a and b share a root; compresses both paths like getGroup.
  bool isConnected(int a, int b) {
    const int rootA = getGroup(a);
    const int rootB = getGroup(b);
    return rootA == rootB;
  }

  // Writes every node with its parent, in node order, on one line.
  void printParents() {
    std::cout << "printParents(id:parent): ";
    for (int i = 0; i < N; ++i) {
      std::cout << i << ':' << parents[i] << ", ";
    }
    std::cout << std::endl;
  }

  // Writes every root with its group size, in node order, on one line.
  void printGroups() {
    ListingLine line("printGroups(id:size): ");
    const int* const size = groupSize.get();
    for (int x = 0; x < N; ++x) {
      if (size[x] != 0) {
        line.add(x, size[x]);
      }
    }
    line.end();
  }

  // countGroups and then, if it found two roots or more, printGroups, in
  // one scan of the nodes: the dialogue begins every turn with both. Counts
  // the roots from the parent links and adds N to compareCount as
  // countGroups does, and writes the line printGroups writes; returns the
  // number of roots.
  int countAndPrintGroups() {
    ListingLine line("printGroups(id:size): ");
    // Locals, which the bytes written cannot change as far as the compiler
    // knows, where the fields would be read again after every entry.
    const int n = N;
    const int* const parent = parents.get();
    const int* const size = groupSize.get();
    int roots = 0;
    for (int x = 0; x < n; ++x) {
      if (parent[x] == x) {
        ++roots;
        line.add(x, size[x]);
      }
    }
    compareCount = static_cast<int>(static_cast<unsigned>(compareCount) + static_cast<unsigned>(N));
    // The buffer fills only after two entries or more, so a line dropped
    // here has not been handed on in part.
    if (roots >= 2) {
      line.end();
    }
    return roots;
  }
};

// ---- Problems ----

// Every problem is reported the same way: one line on standard error, under
// the program's name, written whole. An object rather than a function
// template, so that it can be handed to the memory check, which says its
// refusals through it.
inline constexpr auto complain = [](const auto&... parts) {
  writeMessage(std::cerr, "union-find", parts...);
};

// ---- When memory runs out ----

// From here on, an allocation that fails, for the memory check's own small
// needs or for the nodes, ends the program with a message and status 1.
// The handler runs where the allocation fails, before anything is thrown:
// with memory that short, the exception itself could not be had, and the
// throw would abort.
inline void endWhenStorageRunsOut(int nodes) {
  static int asked;  // for the handler, which can capture nothing
  asked = nodes;
  std::set_new_handler([] {
    memory_limits::reportNoStorage(asked, complain);
    std::_Exit(1);
  });
}

// ---- The dialogue ----

int main() {
  const bool debug = UNION_FIND_TRACE != 0;

  // Once a write has failed, the dialogue stops rather than go on, wait for
  // an answer, or report success, with its output lost: each read checks
  // its prompt, and the rest is checked after each line end.
  const auto outputLost = [] { return !std::cout.good(); };
  const auto cannotWrite = [] {
    complain("cannot write to standard output");
    return 1;
  };

  AnswerReader answers;
  const auto cannotRead = [&answers] {
    complain("cannot read standard input: ", answers.error());
    return 1;
  };

  std::cout << "Union Find\n";
  std::cout << "How many nodes would you like? ";
  int N = 0;
  switch (answers.read(N)) {
    case Read::lostOutput:
      return cannotWrite();
    case Read::failed:
      return cannotRead();
    case Read::tooLarge:
      complain("node count is beyond the range 0 to ", INT_MAX);
      return 1;
    case Read::ended:
      complain(kNoCount);
      return 1;
    case Read::invalid:
      complain(ExpectedCount{});
      return 1;
    case Read::cut:
      complain(LineMayBeCut{});
      return 1;
    case Read::number:
      break;
  }
  if (N < 0) {
    complain("node count ", N, " is not between 0 and ", INT_MAX);
    return 1;
  }

  endWhenStorageRunsOut(N);

  const auto outOfRange = [N](int node) { return node < 0 || node >= N; };

  try {
    if (memory_limits::refuseNodes(N, complain)) {
      return 1;
    }
    // The listing's buffer too is had before the structure announces
    // itself, so that a lack of memory is met before the dialogue goes on.
    ListingLine::reserve();
    UnionFind myUF(N, debug);
    if (outputLost()) {
      return cannotWrite();
    }
    int groups = 0;
    while ((groups = myUF.countAndPrintGroups()) >= 2) {
      if (outputLost()) {
        return cannotWrite();
      }
      std::cout << "What nodes two would you like to unify (between 0 & " << N - 1 << ") ? ";
      int node1 = 0;
      int node2 = 0;
      switch (answers.read(node1, node2)) {
        case Read::lostOutput:
          return cannotWrite();
        case Read::failed:
          return cannotRead();
        case Read::ended:
          complain("input ended before all nodes were joined (", groups, " groups remain)");
          return 1;
        case Read::invalid:
        case Read::tooLarge:
          // Skip the rest of the offending line and ask again for a whole pair.
          complain("expected two node numbers between 0 and ", N - 1);
          if (!answers.skipLine()) {
            return cannotRead();
          }
          continue;
        case Read::cut:
          complain(LineMayBeCut{});
          continue;
        case Read::number:
          break;
      }
      if (outOfRange(node1) || outOfRange(node2)) {
        complain("node ", outOfRange(node1) ? node1 : node2, " is not between 0 and ", N - 1);
        continue;
      }

      std::cout << "Unifying " << node1 << " with " << node2 << "..." << std::endl;
      myUF.unify(node1, node2);
      // The merge must have joined the two groups; if it did not, the
      // structure is broken and nothing it says can be trusted any more.
      if (!myUF.isConnected(node1, node2)) {
        complain("main(): isConnected() failed!");
        std::abort();
      }
      if (outputLost()) {
        return cannotWrite();
      }
    }
    std::cout << "Done - all groups have nodes are part of the same group" << std::endl;
    return outputLost() ? cannotWrite() : 0;
  } catch (const std::bad_alloc&) {
    // The handler above ends the program where an allocation fails; what
    // still arrives here is a request too large to be made at all.
    memory_limits::reportNoStorage(N, complain);
    return 1;
  }
}
