// The quiet run's fast way through the input: the lines that are nothing
// but a pair of node numbers, read by hand straight from the stream
// buffer's block, without words or strings. Every other line (a command,
// a sign, a number out of range, one number or three, a line that the
// block holds only in part) is left where it starts, for the reader of
// words to read as it reads every line.
#pragma once

#include <cstddef>
#include <streambuf>

namespace union_find_explore {

// Reads whole lines of the form "A B" (blanks around them allowed, A and B
// decimal digits naming nodes below n) into pairs[0], pairs[1], pairs[2]...,
// at most `most` pairs; returns how many. Stops before the first line of
// any other form. When the block is empty it is filled first, which may
// throw as any read of buffer does.
std::size_t readPlainPairs(std::streambuf& buffer, int n, int* pairs, std::size_t most);

}  // namespace union_find_explore
