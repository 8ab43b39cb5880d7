// The explorer's options: what the command line asks for, read in the GNU
// way, with --help and --version.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "../../platform/message_line.h"

namespace union_find_explore {

// The name every message of the explorer starts with.
constexpr std::string_view kProgram = "union-find-explore";

// Writes one message, a line of its own: "union-find-explore: " and the
// parts, whole, in one write (message_line.h). Every message of the
// explorer is written here.
template <typename... Parts>
void writeMessage(std::ostream& err, const Parts&... parts) {
  ::writeMessage(err, kProgram, parts...);
}

// --color=WHEN
enum class Color { automatic, always, never };

// What the command line asked for.
struct Settings {
  Color color = Color::automatic;
  bool quiet = false;                    // draw nothing, give only the summary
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
