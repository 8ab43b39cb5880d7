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
// structure breaks its own guarantee.
//
// The class is structure/union_find.h; the dialogue that drives it is
// dialogue.h. Both are reached from here by their paths, so this file
// builds alone: c++ -std=c++20 main.cpp.

#include "dialogue.h"  // the class, structure/union_find.h, and then the dialogue

int main() { return runDialogue(); }
