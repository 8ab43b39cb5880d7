// What the session says of the nodes a line names, among n nodes: the
// nodes it expected, and a node out of range.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "../../input/input_words.h"

namespace union_find_explore {

// "expected two node numbers between 0 and 3 after 'union'"; with no nodes
// at all there is no range to name, and the message says why. Given what
// stood there instead, names it.
std::string expectedNodes(int n, std::size_t count, std::string_view command = {},
                          const Word* got = nullptr);

// "node 9 is not between 0 and 3", of the number that word was read as.
std::string nodeOutOfRange(int n, const Number& number, const Word& word);

}  // namespace union_find_explore
