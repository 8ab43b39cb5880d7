// The explorer's commands, in one table: each command's name, the nodes it
// takes, its line in the list of commands, and what it does. The session
// looks a command line up in it; the list that `help` and --help give, the
// nearest command to a word that is none, and the forms the web page hints
// at are all read from it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../../input/input_words.h"

namespace union_find_explore {

class Session;

// One command. A name may have more than one row, one for each number of
// nodes it takes (`show` and `show A`).
struct Command {
  std::string_view name;
  std::string_view operands;  // the nodes it takes, as the list names them: "A B", "A" or none
  std::string_view help;      // its line in the list of commands, which wraps it to fit
  // Words that are not commands but mean this one, which an unknown
  // command's message then names ("exit q" for quit).
  std::string_view otherNames;
  // Carries the command out on its nodes, as many as operands names; false
  // when the exploration ends with it.
  bool (*run)(Session& session, const int* nodes);

  // How many nodes it takes.
  std::size_t nodeCount() const;
};

// The two commands that the count's prompt takes too, before any node is.
inline constexpr std::string_view kHelp = "help";
inline constexpr std::string_view kQuit = "quit";

// The commands, in the order the list gives them.
std::span<const Command> commands();

// The command a line that starts with name and has operandCount words
// after it asks for: the row of that name that takes that many nodes, or
// else the one of its rows that takes the most, which refuses the words;
// null when name is no command.
const Command* lookUpCommand(const Word& name, std::size_t operandCount);

// Each command as it is typed, its operands named ("union A B", "show",
// "show A"), in the list's order.
std::vector<std::string> commandForms();

// The list of commands, a line each ("  find A          the root of ..."),
// which `help` and --help frame each in their own words.
std::string commandList();

// The nearest command to a word that is none, or nothing: the same word in
// another case, one of a command's other names, or a command at most two
// edits away.
std::string_view nearestCommand(const Word& word);

}  // namespace union_find_explore
