// The explorer's commands, in one table. See commands.h.

#include "commands.h"

#include <algorithm>

#include "../model/operation_log.h"
#include "session.h"

namespace union_find_explore {
namespace {

// The commands, in the order the list gives them; each runs one of the
// session's operations.
constexpr Command kCommands[] = {
    {kindName(Kind::unite), "A B", "merge the groups of A and B (a bare pair A B does the same)",
     "merge unite",
     [](Session& session, const int* nodes) {
       // Reads two entries because the row's operands are "A B". An index here must stay below the
       // number of operand words, since that is as many nodes as the caller hands over.
       session.unite(nodes[0], nodes[1]);
       return true;
     }},
    {kindName(Kind::find), "A", "the root of A's group, and the path walked to it", "",
     [](Session& session, const int* nodes) {
       session.find(nodes[0]);
       return true;
     }},
    {kindName(Kind::connected), "A B", "whether A and B are in one group; merges nothing", "",
     [](Session& session, const int* nodes) {
       session.connected(nodes[0], nodes[1]);
       return true;
     }},
    {"show", "", "the whole forest and the parent array", "",
     [](Session& session, const int*) {
       session.show();
       return true;
     }},
    {"show", "A", "A's tree alone, with A's path kept in view", "",
     [](Session& session, const int* nodes) {
       session.showTree(nodes[0]);
       return true;
     }},
    {"path", "A", "A's path to its root, read without compressing it", "",
     [](Session& session, const int* nodes) {
       session.path(nodes[0]);
       return true;
     }},
    {"compare", "",
     "replay everything so far without linking by size, without path compression, without "
     "either, and linking by rank",
     "",
     [](Session& session, const int*) {
       session.compare();
       return true;
     }},
    {kHelp, "", "the list of commands", "",
     [](Session& session, const int*) {
       session.help();
       return true;
     }},
    {kQuit, "", "end, with the summary", "exit q", [](Session&, const int*) { return false; }},
};

// Where each command's help line starts, and the width the list fits in: an
// 80-column terminal.
constexpr std::size_t kHelpColumn = 18;
constexpr std::size_t kListWidth = 79;

// Calls f on each blank-separated word of text.
template <typename F>
void forEachWord(std::string_view text, F f) {
  while (!text.empty()) {
    // With no blank left, find gives npos, which min turns into the end of the text, so the last
    // word needs no blank after it.
    const std::size_t end = std::min(text.find(' '), text.size());
    if (end > 0) {
      f(text.substr(0, end));
    }
    // Drops the word and its blank. After the last word there is no blank to drop, and the cap
    // keeps remove_prefix within the text, as it requires.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

std::string form(const Command& command) {
  std::string text(command.name);
  if (!command.operands.empty()) {
    text += ' ';
    text += command.operands;
  }
  return text;
}

// The edit distance between a and b, row by row.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // One row of the table is enough: after round i, row[j] is the distance between the first i
  // characters of a and the first j of b. It starts as round 0, where j insertions make b's prefix
  // from nothing.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    row[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // Takes the cheapest of dropping a's character, inserting b's, or matching the two, which is
      // free when they are equal. row[j] is still the previous round's value and row[j - 1]
      // already this round's; diagonal saves the previous round's row[j - 1], overwritten a step
      // earlier.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// Counted from operands, so the text the list shows and the number of nodes taken cannot disagree:
// "A B" gives 2, an empty text 0.
std::size_t Command::nodeCount() const {
  std::size_t count = 0;
  forEachWord(operands, [&count](std::string_view) { ++count; });
  return count;
}

std::span<const Command> commands() { return kCommands; }

// An exact fit returns at once; otherwise the widest row of that name is remembered. "show" with
// two words after it fits neither of its rows and gets "show A". The pointer is into the constant
// table, so it stays valid.
const Command* lookUpCommand(const Word& name, std::size_t operandCount) {
  const Command* most = nullptr;
  for (const Command& command : kCommands) {
    if (name != command.name) {
      continue;
    }
    if (command.nodeCount() == operandCount) {
      return &command;
    }
    if (most == nullptr || command.nodeCount() > most->nodeCount()) {
      most = &command;
    }
  }
  return most;
}

std::vector<std::string> commandForms() {
  std::vector<std::string> forms;
  for (const Command& command : kCommands) {
    forms.push_back(form(command));
  }
  return forms;
}

std::string commandList() {
  std::string list;
  for (const Command& command : kCommands) {
    std::string line = "  " + form(command);
    // Pads the form to the help column: "  show A" is 8 characters and gets 10 blanks. A form that
    // reaches the column still gets one blank, which also keeps the subtraction from wrapping
    // below zero.
    line.append(line.size() < kHelpColumn ? kHelpColumn - line.size() : 1, ' ');
    bool lineStart = true;  // no word of the help line on this line yet
    forEachWord(command.help, [&](std::string_view word) {
      // The 1 counts the blank before the word. The first word of a line is placed even if it is
      // too wide, so no line is left without text.
      if (!lineStart && line.size() + 1 + word.size() > kListWidth) {
        list += line + '\n';
        line.assign(kHelpColumn, ' ');
        lineStart = true;
      }
      if (!lineStart) {
        line += ' ';
      }
      line += word;
      lineStart = false;
    });
    list += line + '\n';
  }
  return list;
}

std::string_view nearestCommand(const Word& word) {
  if (!word.whole()) {
    return {};
  }
  std::string lower(word.kept());
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  std::string_view nearest;
  for (const Command& command : kCommands) {
    // Other names are tried before distances because they may lie too far away: "q" is three edits
    // from "quit", which the search below would not accept.
    forEachWord(command.otherNames, [&](std::string_view other) {
      if (lower == other) {
        nearest = command.name;
      }
    });
  }
  if (!nearest.empty()) {
    return nearest;
  }
  // A word longer than any command by more than two is none of them.
  std::size_t best = 3;
  for (const Command& command : kCommands) {
    if (lower.size() > command.name.size() + 2) {
      continue;
    }
    // Starting from 3, this accepts at most two edits, and on a tie the earlier row stays. Swapped
    // letters cost two, so "hlep" still finds "help".
    if (const std::size_t d = editDistance(lower, command.name); d < best) {
      best = d;
      nearest = command.name;
    }
  }
  return nearest;
}

}  // namespace union_find_explore
