// The explorer's options: what the command line asks for, read in the GNU
// way, with --help and --version.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../model/strategies.h"
#include "explore_message.h"

namespace union_find_explore {

// --color=WHEN
enum class Color { automatic, always, never };

// What the command line asked for.
struct Settings {
  Color color = Color::automatic;
  bool quiet = false;                    // draw nothing, give only the summary
  Strategy strategy = Strategy::both;    // --strategy WORD: the forest walked
  std::optional<std::string> dotPath;    // --dot FILE
  std::optional<std::string> countWord;  // the count, when given as the argument
};

// Whether changed links are marked in colour rather than with '*': when
// asked always, or by default at a terminal where NO_COLOR is not set.
bool marksInColor(Color color, bool outputIsTerminal, bool noColor);

// Reads the command line into settings; returns an exit status when the
// run ends there: --help or --version written to out (0, or 1 when out
// fails), or a bad argument named on err (1).
std::optional<int> parseArguments(const std::vector<std::string>& args, Settings& settings,
                                  std::ostream& out, std::ostream& err);

}  // namespace union_find_explore
