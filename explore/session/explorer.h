// union-find-explore: shows a learner the disjoint-set structure of union-find
// at work on their own input. It reads what union-find reads (a node count,
// then pairs of nodes) and commands one a line, drives the real UnionFind
// class, and after each operation draws the trees, the parent array and the
// path each lookup walked, learnt from the class's public state before and
// after the call.
//
// The whole program is one entry function, so that the command-line program
// (explore/main.cpp), the fuzz target and the benchmark run the same code.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "../../platform/memory_limits.h"
#include "../model/operation_log.h"

namespace union_find_explore {

// What the caller knows about the streams and the environment.
struct Surroundings {
  bool inputIsTerminal = false;   // prompt, and ask again after a rejected line
  bool outputIsTerminal = false;  // --color=auto colours only then
  bool noColor = false;           // NO_COLOR is set to a non-empty value: auto means never
  // Where, at a terminal, the line end goes that Ctrl-D left out: to the
  // screen alone, through out if it is that terminal, else err if that is,
  // never into a file or a pipe.
  enum class Screen { output, errors, none };
  Screen screen = Screen::output;
  // What the memory check measures: the kernel's files under "/" for the
  // real program; the fuzz target passes its prepared tree, the web page
  // the room in the wasm heap.
  const memory_limits::MemorySource* memory = &memory_limits::theKernel();
  // Standard input's descriptor where it is a regular file, else -1. The
  // explorer then keeps no log of the operations: it reads them again from
  // the file, through the same descriptor, when `compare` or a first
  // drawing needs them, and refuses them where the part it had read no
  // longer reads as it did. in must then read that descriptor, and nothing
  // else may have moved its offset. From a pipe or a terminal, which cannot
  // be read again, the operations are logged as they are made.
  int inputFile = -1;
};

// What an exploration that ends with its summary did, for a caller that
// steps through it again (the web page).
struct Explored {
  int nodes = -1;  // the node count; -1 while no summary was reached
  // Every accepted pair or union, find and connected, in order, as far as
  // the log kept them.
  std::vector<Operation> operations;
};

// Runs the explorer to its end and returns its exit status.
//
//   args   the command-line arguments, without the program's name
//   in     the input: a node count (unless args gave it), then pairs of
//          nodes and commands. A read error is a std::system_error thrown
//          by in's stream buffer, or, when it is an InputBuffer
//          (input/input_buffer.h), its error(); it is reported with its message
//          and ends the run with status 1. A stream buffer that simply ends
//          is the end of the input.
//   out    everything the explorer shows. It is flushed before each read
//          when the input is a terminal, and at the end; once it has failed
//          (badbit) the run ends with a message and status 1.
//   err    one line per problem, "union-find-explore: ..."
//
// Exit status: 0 when the input was explored to its end (or to `quit`) and
// every line was accepted; 2 when it was explored to its end but some line
// was rejected (a node out of range, a line that is not a command or a
// pair); 1 when it could not go on: a bad option or count, a count whose
// storage the memory check refuses, no count before the input ended, a read
// error, output that could not be written, or memory exhausted (including
// --dot FILE that cannot be written). --help and --version exit with 0.
//
// While it builds the structure it points std::cout, where the class
// announces its nodes, at nothing; the explorer writes only to out and err.
//
//   explored  when given, where the run leaves what it did, once it has
//          reached its summary
int runExplorer(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err, const Surroundings& surroundings, Explored* explored = nullptr);

}  // namespace union_find_explore
