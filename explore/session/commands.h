// The commands' names, and the nearest one to a word that is none of them,
// which an unknown command's message names.
#pragma once

#include <string_view>

#include "../../input/input_words.h"

namespace union_find_explore {

// The nearest command to a word that is none, or nothing: the same word in
// another case, a command by another name (exit, q; merge, unite), or one
// at most two edits away.
std::string_view nearestCommand(const Word& word);

}  // namespace union_find_explore
