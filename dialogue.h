// The dialogue of union-find: the prompts, the answers and the listings,
// from the node count until one group remains, as one function, so that
// the program (main.cpp) and the fuzz target run the same code. It reads
// standard input through input/answer_reader.h, which checks every read
// for an error, skips a byte-order mark that starts the input, and, at a
// terminal, refuses a line the terminal may have cut and starts a new
// line on the screen where Ctrl-D ended one. Before it builds the nodes
// it asks the kernel how much memory it may have
// (platform/memory_limits.h), so that a count that cannot fit is refused
// rather than killed.
#pragma once

#include <climits>
#include <cstdlib>
#include <iostream>
#include <new>

#include "input/answer_reader.h"
#include "platform/memory_limits.h"
#include "platform/message_line.h"
#include "structure/union_find.h"

#ifndef UNION_FIND_TRACE
#define UNION_FIND_TRACE 0
#endif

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

// Runs the dialogue on standard input and output, the node count checked
// against what memory measures; returns the exit status.
// One file of a program includes this header and calls it once, from main
// (main.cpp, the fuzz target). It has internal linkage, as main's own body
// would: the compiler then keeps countAndPrintGroups' scan a function of
// its own, as it does when the dialogue is main itself, where an inline
// function of external linkage drew the scan into the dialogue's loop and
// cost the dialogue 20 % at 6,000 nodes.
static int runDialogue(const memory_limits::MemorySource& memory = memory_limits::theKernel()) {
  const bool debug = UNION_FIND_TRACE != 0;

  // Once a write has failed, the dialogue stops rather than go on, wait for
  // an answer, or report success, with its output lost: each read checks
  // its prompt, and the rest is checked after each line end.
  const auto outputLost = [] { return !std::cout.good(); };
  const auto cannotWrite = [] {
    complain(kCannotWrite);
    return 1;
  };

  AnswerReader answers;
  const auto cannotRead = [&answers] {
    complain("cannot read standard input: ", answers.error());
    return 1;
  };

  std::cout << "Union Find\n";
  std::cout << kCountPrompt;
  int N = 0;
  switch (answers.read(N)) {
    case Read::lostOutput:
      return cannotWrite();
    case Read::failed:
      return cannotRead();
    case Read::tooLarge:
      complain(CountBeyondRange{});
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
    complain(CountBelowZero{N});
    return 1;
  }

  endWhenStorageRunsOut(N);

  const auto outOfRange = [N](int node) { return node < 0 || node >= N; };

  try {
    if (memory_limits::refuseNodes(N, complain, 0, memory)) {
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
